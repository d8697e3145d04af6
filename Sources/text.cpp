// The text output window: the application's log, one line per printToText,
// limited to the 32K characters a text record holds.
#include "text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "../common/utilities.h"
#include "windows.h"

// Keeps the log in one window holding a TextEdit record and a vertical scroll bar, held in these
// three globals that every other function reads; createOutput must run before any of them, except
// printToText, which returns while they are null. printToText appends a formatted line at the end
// and scrolls to it, after checkTextFull has erased everything if the line would not fit. The
// scroll bar's value counts whole lines scrolled: setVScrollMax sets its range from the record's
// line count, and adjustScroll moves the text to match its value. setView fits the view to whole
// lines and stores their count for setVScrollMax.
WindowPtr output = nullptr;
TEHandle hTE = nullptr;
ControlRef vScroll = nullptr;

static ControlActionUPP scrollProcUPP = nullptr;
static short lines = 0;  // whole lines that fit in the view

static constexpr short kMaxText = 32767;
static constexpr char kReturn = 0x0D;

void createOutput() {
  Rect windowRect = GetIdealWindowRect(1);
  CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &windowRect, &output);
  followDesktopSizes(output);
  SetPortWindowPort(output);
  TextFont(kFontIDMonaco);
  TextSize(9);

  Rect bounds;
  GetLocalWindowBounds(output, bounds);
  Rect barRect;
  // Sixteen pixels wide, one pixel past the window's top and right edges, and stopping short of
  // the bottom, clear of the grow box.
  SetRect(&barRect, short(bounds.right - 15), short(bounds.top - 1), short(bounds.right + 1), short(bounds.bottom - 16));
  static const unsigned char noTitle[1] = {0};
  // Value, minimum and maximum start at 0; setVScrollMax gives the range once there is text.
  vScroll = NewControl(output, &barRect, noTitle, true, 0, 0, 0, scrollBarProc, 0);
  scrollProcUPP = NewControlActionUPP(scrollProc);

  Rect textRect = bounds;
  textRect.right = short(textRect.right - 15);
  textRect.bottom = short(textRect.bottom - 15);
  InsetRect(&textRect, 4, 4);
  hTE = TENew(&textRect, &textRect);
  TEAutoView(true, hTE);
  // Trims the view to whole lines and counts them.
  setView(output);
}

void printToText(const char* fmt, ...) {
  // A program without its log (a render) has nowhere to print.
  if (output == nullptr || hTE == nullptr) return;
  GrafPtr savePort;
  GetPort(&savePort);
  SetPortWindowPort(output);

  // A line longer than the buffer keeps its first 255 characters.
  char pstring[256];
  va_list args;
  va_start(args, fmt);
  int formatted = vsnprintf(pstring, sizeof pstring, fmt, args);
  va_end(args);
  // On a formatting error the line is printed empty, with its return.
  if (formatted < 0) pstring[0] = '\0';
  short length = short(strlen(pstring));

  checkTextFull(length);
  // An offset past any text the record can hold puts the insertion point at the end.
  TESetSelect(kMaxText, kMaxText, hTE);
  TEInsert(pstring, length, hTE);
  TEInsert(&kReturn, 1, hTE);
  TESelView(hTE);
  setVScrollMax();
  // TESelView has already scrolled the text to the new line; the bar follows it to the bottom.
  SetControlValue(vScroll, GetControlMaximum(vScroll));
  SetPort(savePort);
}

void checkTextFull(short nchars) {
  // With 32700 characters held and a 70-character line coming, 32700 >= 32697, so the log is
  // erased first.
  if ((*hTE)->teLength >= kMaxText - nchars) {
    Advise(CFSTR(TEXTFULL));
    eraseOutput();
  }
}

// Automatic scrolling brings the emptied text back to the top.
void eraseOutput() {
  GrafPtr savePort;
  GetPort(&savePort);
  SetPortWindowPort(output);
  TESetSelect(0, kMaxText, hTE);
  TEDelete(hTE);
  setVScrollMax();
  SetPort(savePort);
}

void setVScrollMax() {
  TEPtr te = *hTE;
  // The lines beyond those that fit: 50 lines with 20 in view gives a maximum of 30. A text ending
  // in a return has one more, empty line, where the next insert goes.
  short n = short(te->nLines - lines);
  if (te->teLength > 0 && (*te->hText)[te->teLength - 1] == kReturn) n++;
  if (n < 0) n = 0;
  SetControlMaximum(vScroll, n);
}

// In 32 bits and in steps TEScroll can take: a long log is scrolled
// further than a 16-bit number can say.
void adjustScroll() {
  TEPtr te = *hTE;
  // Pixels the text is now scrolled up, against those the bar's value asks for: at value 3 with
  // 11-pixel lines, wanted is 33; if 11 are scrolled, dv is -22 and TEScroll moves the text up 22
  // more.
  long scrolled = te->viewRect.top - TEGetDestTop(hTE);
  long wanted = long(GetControlValue(vScroll)) * te->lineHeight;
  long dv = scrolled - wanted;
  while (dv != 0) {
    short step = short(std::clamp(dv, -32767L, 32767L));
    TEScroll(0, step, hTE);
    dv -= step;
  }
}

// One line of overlap between pages; a view of one line still pages by one.
void scrollProc(ControlRef theControl, ControlPartCode theCode) {
  if (theCode == kControlNoPart) return;
  TEPtr te = *hTE;
  // A view 110 pixels high with 11-pixel lines shows 10 lines and pages by 9.
  short pageSize = short((te->viewRect.bottom - te->viewRect.top) / te->lineHeight - 1);
  if (pageSize < 1) pageSize = 1;
  short change = 0;
  switch (theCode) {
    case kControlUpButtonPart: change = -1; break;
    case kControlDownButtonPart: change = 1; break;
    case kControlPageUpPart: change = short(-pageSize); break;
    case kControlPageDownPart: change = pageSize; break;
    default: return;
  }
  // The Control Manager pins the value to the bar's range, so paging past either end stops there.
  SetControlValue(theControl, short(GetControlValue(theControl) + change));
  adjustScroll();
}

void doScroll(EventRecord* theEvent) {
  GrafPtr savePort;
  GetPort(&savePort);
  SetPortWindowPort(output);
  Point where = theEvent->where;
  GlobalToLocal(&where);

  ControlRef control = nullptr;
  ControlPartCode part = FindControl(where, output, &control);
  if (control == nullptr) {
    TEPtr te = *hTE;
    if (PtInRect(where, &te->viewRect)) {
      TEClick(where, (theEvent->modifiers & shiftKey) != 0, hTE);
      // The handle is dereferenced again, since TEClick can move memory.
      te = *hTE;
      // Selecting with auto-view can scroll the text, so the bar is set from where the text now
      // is.
      SetControlValue(vScroll, short((te->viewRect.top - TEGetDestTop(hTE)) / te->lineHeight));
    }
  } else if (part == kControlIndicatorPart) {
    // The thumb moves without an action procedure; the text follows only once it is released.
    TrackControl(control, where, nullptr);
    adjustScroll();
  } else {
    // scrollProc runs repeatedly while an arrow or page part is held.
    TrackControl(control, where, scrollProcUPP);
  }
  SetPort(savePort);
}

void reSizeText() {
  GrafPtr savePort;
  GetPort(&savePort);
  SetPortWindowPort(output);
  Rect bounds;
  GetLocalWindowBounds(output, bounds);
  InvalWindowRect(output, &bounds);
  setView(output);
  MoveControl(vScroll, short(bounds.right - 15), short(bounds.top - 1));
  SizeControl(vScroll, 16, short(bounds.bottom - bounds.top - 13));
  Rect barRect;
  GetControlBounds(vScroll, &barRect);
  // The bar, redrawn by MoveControl and SizeControl, is taken out of the update region.
  ValidWindowRect(output, &barRect);
  setVScrollMax();
  adjustScroll();
  SetPort(savePort);
}

void setView(WindowPtr w) {
  Rect view;
  GetLocalWindowBounds(w, view);
  view.right = short(view.right - 15);
  view.bottom = short(view.bottom - 15);
  InsetRect(&view, 4, 4);
  TEPtr te = *hTE;
  // A view 200 pixels high with 11-pixel lines holds 18 lines; its bottom is cut to 198 so that no
  // partial line shows.
  lines = short((view.bottom - view.top) / te->lineHeight);
  view.bottom = short(view.top + te->lineHeight * lines);
  te->viewRect = view;
  // Lines wrap at the view's new width once TECalText recomputes them.
  te->destRect.right = view.right;
  TECalText(hTE);
}

void activateOutput(Boolean flag) {
  if (flag) {
    TEActivate(hTE);
    ShowControl(vScroll);
  } else {
    TEDeactivate(hTE);
    HideControl(vScroll);
  }
}

void upDateText() {
  SetPortWindowPort(output);
  Rect bounds;
  GetLocalWindowBounds(output, bounds);
  EraseRect(&bounds);
  DrawControls(output);
  DrawGrowIcon(output);
  TEUpdate(&bounds, hTE);
}
