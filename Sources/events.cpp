// The event loop and its dispatch, the cursor and its region, the cancel
// poll, and the handling of mouse-downs and key presses.
#include "events.h"

#include "../common/utilities.h"
#include "../maps.h"
#include "analysehere.h"
#include "appleEvents.h"
#include "graphics.h"
#include "menu.h"
#include "plotjob.h"
#include "sessionfile.h"
#include "statusline.h"
#include "text.h"
#include "viewhistory.h"
#include "windows.h"

RgnHandle cursorRgn = nullptr;
int gScaleOn = 0;
double gDelta = 0.1;

static WindowPtr eventWindow(const EventRecord& theEvent) { return reinterpret_cast<WindowPtr>(theEvent.message); }

namespace {

bool cancelLatched = false;
// The press that stopped a command, kept for the redraw the command asked for.
bool cancelCarried = false;

// Input that can begin a command of its own. The keys of Command-period
// itself (still queued when the press was seen held) and releases cannot.
bool beginsCommand(const EventRecord& e) {
  switch (e.what) {
    case mouseDown:
    case kHighLevelEvent:
      return true;
    case keyDown:
    case autoKey: {
      const unsigned code = unsigned((e.message & keyCodeMask) >> 8);
      const bool modifier = code == kVK_Command || code == kVK_Shift || code == kVK_Option ||
                            code == kVK_Control || code == kVK_CapsLock;
      return !modifier && !(code == kVK_ANSI_Period && (e.modifiers & cmdKey));
    }
    case osEvt:
      return ((e.message & osEvtMessageMask) >> 24) == mouseWheelMessage;
    default:
      return false;
  }
}

}  // namespace

void dispatchEvent(EventRecord& theEvent) {
  // Each event starts afresh, but a press carried from a stopped command
  // waits for the redraw of a plot.
  if (beginsCommand(theEvent)) forgetUserCancel();
  else beginUserCancel();
  switch (theEvent.what) {
    case osEvt:
      DoOSEvent(theEvent);
      break;
    case mouseDown:
      mouseDownEvent(theEvent);
      break;
    case keyDown:
    case autoKey: {
      char theChar = char(theEvent.message & charCodeMask);
      // Command-period stops the work that runs beside the event loop.
      if ((theEvent.modifiers & cmdKey) && ((theEvent.message & keyCodeMask) >> 8) == kVK_ANSI_Period) stopAllWork();
      if (theEvent.modifiers & cmdKey) {
        // The keys of Undo and Redo follow whether there is anything to take back.
        updateUndoItems();
        doCommand(MenuEvent(&theEvent));
      } else if (long choice = MenuEvent(&theEvent)) {
        doCommand(choice);  // a function key (F1: help)
      } else {
        keyDownEvent(theChar);
      }
      break;
    }
    case updateEvt: {
      WindowPtr window = eventWindow(theEvent);
      BeginUpdate(window);
      if (window == output) {
        upDateText();
      } else {
        upDatePlot(window);
        forgetUserCancel();  // a carried press was for this redraw
      }
      EndUpdate(window);
      break;
    }
    case activateEvt:
      MaintainCursor(theEvent.where);
      if (eventWindow(theEvent) == output) activateOutput(theEvent.modifiers & activeFlag);
      break;
    case kHighLevelEvent:
      AEProcessAppleEvent(&theEvent);
      break;
    default:
      break;
  }
}

// The layer's WaitNextEvent sleeps until input, a timer or the next caret
// blink, so a sleep of 0 does not spin.
namespace {

bool loopRunning = false;

}  // namespace

bool eventLoopRunning() { return loopRunning; }

void eventLoop() {
  EventRecord myEvent;
  loopRunning = true;
  for (;;) {
    if (output != nullptr && hTE != nullptr && FrontWindow() == output) TEIdle(hTE);
    if (WaitNextEvent(everyEvent, &myEvent, 0, cursorRgn)) {
      dispatchEvent(myEvent);
      noteSessionChanges();
    }
    // Rows and columns that the work beside the loop finished.
    if (TakeBackgroundNews()) takeJobNews();
    followMouse();
  }
}

void DoOSEvent(EventRecord& theEvent) {
  switch ((theEvent.message & osEvtMessageMask) >> 24) {
    case suspendResumeMessage:
      activateOutput(theEvent.message & resumeFlag);
      break;
    case mouseMovedMessage:
      MaintainCursor(theEvent.where);
      break;
    case mouseWheelMessage:
      wheelZoom(theEvent.where, SInt16(theEvent.message & 0xFFFF));
      break;
    default:
      break;
  }
}

// Rebuilds cursorRgn, in global coordinates, as the part of the front
// window where its own cursor holds; false when the front window has none.
static bool rebuildCursorRegion(WindowPtr front) {
  Rect area;
  if (isPlot(front)) {
    GetLocalWindowBounds(front, area);
    RectRgn(cursorRgn, &area);
    // The grow box keeps the arrow.
    Rect growBox{short(area.bottom - 15), short(area.right - 15), area.bottom, area.right};
    RgnHandle growRgn = NewRgn();
    RectRgn(growRgn, &growBox);
    DiffRgn(cursorRgn, growRgn, cursorRgn);
    DisposeRgn(growRgn);
  } else if (front == output && hTE != nullptr) {
    area = (*hTE)->viewRect;
    RectRgn(cursorRgn, &area);
  } else {
    return false;
  }
  MakeGlobalRegion(cursorRgn, front);
  return true;
}

void MaintainCursor(Point where) {
  Rect desktop;
  GetRegionBounds(GetGrayRgn(), &desktop);
  if (cursorRgn == nullptr) {
    cursorRgn = NewRgn();
    RectRgn(cursorRgn, &desktop);
  }

  WindowPtr front = FrontWindow();
  if (front == nullptr) {
    RectRgn(cursorRgn, &desktop);
    SetThemeCursor(kThemeArrowCursor);
    return;
  }

  GrafPtr savedPort;
  GetPort(&savedPort);
  SetPortWindowPort(front);
  bool frontIsPlot = isPlot(front);
  // Any other window keeps the region it had.
  rebuildCursorRegion(front);

  if (PtInRgn(where, cursorRgn)) {
    if (frontIsPlot) {
      if (gScaleOn == 1) {
        SetCCursor(GetCCursor(128));
      } else if (gScaleOn == 2) {
        SetCCursor(GetCCursor(129));
      } else {
        SetThemeCursor(kThemeCrossCursor);
      }
    } else if (front == output) {
      SetThemeCursor(kThemeIBeamCursor);
    }
  } else {
    // Outside: the arrow, and a region whose exit means the mouse came back.
    SetThemeCursor(kThemeArrowCursor);
    DiffRgn(GetGrayRgn(), cursorRgn, cursorRgn);
  }
  SetPort(savedPort);
}

void MakeGlobalRegion(RgnHandle theR, WindowPtr theW) {
  SetPortWindowPort(theW);
  Point origin{0, 0};
  LocalToGlobal(&origin);
  OffsetRgn(theR, origin.h, origin.v);
}

// Command-period, read from the key map (which also lets the front end post
// what was typed meanwhile) and from the queue, where a tap that is already
// over still waits as a key-down.
Boolean userCancel() {
  if (cancelLatched) return true;
  if (isPressed(kVK_ANSI_Period) && isPressed(kVK_Command)) cancelLatched = true;
  else if (CheckEventQueueForUserCancel()) cancelLatched = true;
  return cancelLatched;
}

void forgetUserCancel() { cancelLatched = cancelCarried = false; }

void carryUserCancelToRedraw() { cancelCarried = cancelLatched; }

void beginUserCancel() { cancelLatched = cancelCarried; }

static void clickInContent(WindowPtr whichWindow, EventRecord& theEvent) {
  bool isAPlot = isPlot(whichWindow);
  if (whichWindow != FrontWindow()) {
    // A click in a background window only brings it to the front.
    show(whichWindow);
  } else if (gScaleOn != 0 && isAPlot) {
    ViewChange change(GetPlotData(whichWindow), "Zoom");
    dragCoordinates(gScaleOn);
    gScaleOn = 0;
  } else if (isAPlot && (theEvent.modifiers & optionKey) && analysesOnAltClick(*GetPlotData(whichWindow))) {
    analyseClick(*GetPlotData(whichWindow), theEvent.where);
  } else if (isAPlot) {
    GetPlotData(whichWindow)->getInitialPoint(theEvent.where);
  } else if (whichWindow == output) {
    doScroll(&theEvent);
  }
}

void mouseDownEvent(EventRecord& theEvent) {
  WindowPtr whichWindow = nullptr;
  WindowPartCode part = FindWindow(theEvent.where, &whichWindow);
  switch (part) {
    case inMenuBar:
      updateMenus();
      doCommand(MenuSelect(theEvent.where));
      break;
    case inContent:
      clickInContent(whichWindow, theEvent);
      break;
    case inDrag:
      DragWindow(whichWindow, theEvent.where, nullptr);
      // The context follows its moved window.
      if (PlotData* data = GetPlotData(whichWindow)) aglUpdateContext(data->context());
      break;
    case inGrow:
      growTheWindow(whichWindow, theEvent.where);
      break;
    case inGoAway:
      if (TrackGoAway(whichWindow, theEvent.where)) {
        // The text window is only hidden; a plot window goes with its plot.
        HideWindow(whichWindow);
        if (isPlot(whichWindow)) disposePlot(whichWindow);
      }
      break;
    case inZoomIn:
    case inZoomOut:
      zoomTheWindow(whichWindow, theEvent.where, part);
      break;
    default:
      break;
  }
}

void keyDownEvent(char key) {
  PlotData* theData = GetPlotData();
  if (theData == nullptr) return;
  // The arrows and R are view commands; the space bar steps the orbit.
  const bool nKey = key == 0x1C || key == 0x1D, muKey = key == 0x1E || key == 0x1F, stdKey = key == 'R' || key == 'r';
  ViewChange change(nKey || muKey || stdKey ? theData : nullptr,
                    nKey ? "n Change" : muKey ? "\xB5 Change" : "Standard View");
  switch (key) {
    case 0x1C:  // left arrow
      theData->map()->setParameter(-1);
      break;
    case 0x1D:  // right arrow
      theData->map()->setParameter(1);
      break;
    case 0x1E:  // up arrow
      theData->map()->setParameter(gDelta);
      break;
    case 0x1F:  // down arrow
      theData->map()->setParameter(-gDelta);
      break;
    case ' ':
      // The orbit's steps go straight into the picture: no redraw may follow.
      stopPlotWork(*theData);
      theData->setDrawable();
      if (theData->getPlotType() == cobWebPlot) theData->map()->iterate(theData->window());
      break;
    case 'R':
    case 'r':
      theData->setStdScale();
      break;
    default:
      break;
  }
}

bool SplashPauses::pause(UInt32 ticks) {
  if (ended_) return false;
  const UInt32 end = TickCount() + ticks;
  EventRecord event;
  while (TickCount() < end) {
    // The press stays in the queue: start-up drops it with the rest.
    if (EventAvail(mDownMask | keyDownMask, &event)) {
      ended_ = true;
      return false;
    }
    Delay(1, nullptr);
  }
  return true;
}
