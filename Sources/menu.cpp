// The menu bar and the commands of its menus. Almost every command acts
// on the frontmost plot window, whichever window is in front.
#include "menu.h"

#include <cstring>

#include "../common/setValues.h"
#include "../common/preferences.h"
#include "../common/utilities.h"
#include "../maps.h"
#include "analysehere.h"
#include "color.h"
#include "copy.h"
#include "events.h"
#include "formuladialog.h"
#include "formulamap.h"
#include "main.h"
#include "planedraw.h"
#include "saveas.h"
#include "sessionfile.h"
#include "text.h"
#include "viewhistory.h"
#include "windows.h"

// Builds the menu bar from the application's nib and exits the program if either the nib cannot be
// opened or its menu bar cannot be set; the nib reference is released in both cases before that
// check.
void SetupMenus() {
  IBNibRef nib = nullptr;
  OSStatus err = CreateNibReference(CFSTR(AppName), &nib);
  if (err == noErr) {
    err = SetMenuBarFromNib(nib, CFSTR("MenuBar"));
    DisposeNibReference(nib);
  }
  if (err != noErr) ExitToShell();
  setupRecentMenu();
}

void doCommand(long mResult) {
  // The menu id sits in the high 16 bits and the item in the low 16, so 0x00830002 gives menu 131
  // (Map) and item 2.
  int theItem = int(mResult & 0xFFFF);
  short theMenu = short((mResult >> 16) & 0xFFFF);
  switch (theMenu) {
    case kAppleMenu:
      doApple(theItem);
      break;
    case kFileMenu:
      doFile(theItem);
      break;
    case kEditMenu:
      // Items 1 and 8 of Edit are the view history's undo and redo; every other item goes to
      // doEdit.
      if (theItem == 1) undoView();
      else if (theItem == 8) redoView();
      else doEdit(short(theItem));
      break;
    case kMapMenu:
      doMap(theItem);
      break;
    case kPlotMenu:
      // Analyse Here is found by its text, so it is matched first; any other item toggles a plot
      // type or flag as one view change, and the new Show Scale state is also saved as a
      // preference.
      if (PlotData* data = GetPlotData(); data != nullptr && theItem == analyseMenuItem()) {
        analyseHere(*data);
      } else if (PlotData* data = GetPlotData()) {
        ViewChange change(data, "Plot Type");
        const plotEnum choice = plotMenuChoice(short(theItem));
        data->toggleShow(choice);
        if (choice == showScale) WritePreference(kShowScalePreference, data->getShow(showScale));
      }
      break;
    case kParamMenu:
      doParam(theItem);
      break;
    case kWindowMenu:
      doWindow(theItem);
      break;
    case kHelpMenu:
      doHelp(theItem);
      break;
    case kRecentMenu:
      openRecentSession(theItem);
      break;
    default:
      break;
  }
  // The highlighted menu title is cleared after every command, including those of unknown menus.
  HiliteMenu(0);
}

void doApple(int theItem) {
  if (theItem == 1) DoAboutBox();
}

void doFile(int theItem) {
  switch (theItem) {
    case 1:
      show(createPlot());
      break;
    case 2:
      if (WindowPtr front = FrontWindow()) {
        // The text window is only hidden; a plot window goes with its plot.
        HideWindow(front);
        if (isPlot(front)) disposePlot(front);
      }
      break;
    case 7:
      // Quitting waits for mayDiscardSession's consent; a refusal leaves everything open.
      if (mayDiscardSession()) ExitToShell();
      break;
    case 9:
      savePictureAs();
      break;
    case 10:
      exportDataAs();
      break;
    case 12:
      openSessionCommand();
      break;
    case 13:
      saveSessionCommand();
      break;
    case 14:
      saveSessionAsCommand();
      break;
    default:
      break;
  }
}

void doMap(int theItem) {
  PlotData* data = GetPlotData();
  if (data == nullptr) return;
  ViewChange change(data, "Map Change");
  // The item number is the family number; an item without a family does nothing, a built-in family
  // is set directly and any other opens the formula dialog.
  const core::Family* family = core::findFamily(theItem);
  if (family == nullptr) return;
  if (family->builtIn) data->setMap(theItem);
  else runFormulaDialog(*data);
}

void doParam(int theItem) {
  PlotData* data = GetPlotData();
  if (data == nullptr) return;
  switch (theItem) {
    case 1: {
      // The braces limit this view change to the µ and n dialog.
      ViewChange change(data, "\xB5 and n");
      data->map()->setParameter();
      break;
    }
    case 2:
      // Restarts the orbit from its current point, so what was iterated so far is dropped.
      data->map()->eraseTransients();
      break;
    case 3:
      data->map()->setTime();
      requestUpdate(FrontPlotWindow());  // also when the dialog was cancelled
      break;
    case 4:
      // Zero iterations: the orbit is recomputed and xt becomes x0 again.
      data->map()->setTime(0);
      requestUpdate(FrontPlotWindow());
      break;
    case 5: {
      double x = data->map()->getInitial();
      Str255 desc;
      CopyCStringToPascal("Initial Condition", desc);
      // GetParams gives 1 only when the user confirms; a cancel leaves x0 and the picture alone.
      if (GetParams(desc, "x=%lf", &x) == 1) {
        data->map()->setInitial(x);
        requestUpdate(data->window());
      }
      break;
    }
    case 6: {
      // The dialog stores into gDelta only when the user confirms.
      Str255 desc;
      CopyCStringToPascal("Choose Parameter Increment", desc);
      GetParams(desc, "dx=%lf", &gDelta);
      break;
    }
    case 8:
      choosePlaneSettings(*data);
      break;
    default:
      break;
  }
}

void doWindow(int theItem) {
  switch (theItem) {
    case 1:
      if (WindowPtr next = NextPlotWindow()) show(next);
      break;
    case 2:
      show(output);
      break;
    case 4:
      eraseWindow(FrontWindow());
      break;
    case 6:
      if (PlotData* data = GetPlotData()) {
        ViewChange change(data, "Standard View");
        data->setStdScale();
      }
      break;
    case 7:
      if (PlotData* data = GetPlotData()) {
        ViewChange change(data, "View Bounds");
        data->chooseCoordinates();
      }
      break;
    case 8:
    case 9:
      // Item 8 sets gScaleOn to 1 with cursor 128, item 9 sets 2 with cursor 129.
      gScaleOn = theItem == 8 ? 1 : 2;
      SetCCursor(GetCCursor(theItem == 8 ? 128 : 129));
      break;
    case 11:
      if (PlotData* data = GetPlotData()) {
        data->map()->chooseColor();
        requestUpdate(data->window());
      }
      break;
    case 12:
    case 13:
    case 14:
      // Items 12, 13 and 14 choose backgrounds 0, 1 and 2.
      setBackground(theItem - 12);
      // The plot whose background changed, also when the text window is in front.
      requestUpdate(FrontPlotWindow());
      break;
    case 16:
      tileWindows();
      break;
    case 17:
      cascadeWindows();
      break;
    default:
      break;
  }
}

void doHelp(int theItem) {
  switch (theItem) {
    case 1:
      AHGotoPage(CFSTR("Vantor Help"), CFSTR("guide.md"), nullptr);
      break;
    case 2:
      DoAboutBox();
      break;
    case 4:  // after a separator: the language of typed formulas
      AHGotoPage(CFSTR("Vantor Help"), CFSTR("formulas.md"), nullptr);
      break;
    default:
      break;
  }
}

namespace {

// The Plot menu's items found by their texts: the items before them may
// grow in number.
const struct {
  plotEnum choice;
  const char* text;
} kNamedPlotItems[] = {
    {planePlot, "Parameter Plane"}, {showFit, "Scale Density to Fit"}, {showScale, "Show Scale"}};

// Scans from the last item back, comparing the Pascal length byte and then the characters, so the
// match nearest the end wins; 0 when the menu is missing or no item has that text.
short plotItemNamed(const char* name) {
  MenuRef plotMenu = GetMenuHandle(kPlotMenu);
  if (plotMenu == nullptr) return 0;
  const size_t length = std::strlen(name);
  for (short item = CountMenuItems(plotMenu); item > 0; --item) {
    Str255 text;
    GetMenuItemText(plotMenu, item, text);
    if (size_t(text[0]) == length && std::memcmp(text + 1, name, length) == 0) return item;
  }
  return 0;
}

}  // namespace

short planeMenuItem() { return plotItemNamed("Parameter Plane"); }

short analyseMenuItem() { return plotItemNamed("Analyse Here"); }

// Choices listed in kNamedPlotItems are found by their text; any other choice is its own item
// number.
short plotMenuItem(plotEnum choice) {
  for (const auto& named : kNamedPlotItems) {
    if (named.choice == choice) return plotItemNamed(named.text);
  }
  return short(choice);
}

// The reverse of plotMenuItem: an item at or below 0 gives plotEnum(0), a named item its choice,
// and any other item its low 8 bits as the choice; each call may scan the menu three times.
plotEnum plotMenuChoice(short item) {
  if (item <= 0) return plotEnum(0);
  for (const auto& named : kNamedPlotItems) {
    if (plotItemNamed(named.text) == item) return named.choice;
  }
  return plotEnum(item & 0xFF);
}

void updateMenus() {
  updateUndoItems();
  updateRecentMenu();
  PlotData* data = GetPlotData();
  MenuRef mapMenu = GetMenuHandle(kMapMenu);
  MenuRef plotMenu = GetMenuHandle(kPlotMenu);
  // Every check is cleared first, so with no front plot the menus show nothing checked.
  for (const core::Family& family : core::families()) CheckMenuItem(mapMenu, short(family.number), false);
  for (short item = cobWebPlot; item <= exitTimePlot; ++item) CheckMenuItem(plotMenu, item, false);
  const short plane = planeMenuItem();
  if (plane > 0) CheckMenuItem(plotMenu, plane, false);
  if (data == nullptr) return;
  // The parameter plane is checked at its found item; every other plot type at the item numbered
  // by its value.
  CheckMenuItem(plotMenu, data->getPlotType() == planePlot ? plane : short(data->getPlotType()), true);
  for (plotEnum flag : {showAxes, showSquare, showCritical, showShade})
    CheckMenuItem(plotMenu, flag, data->getShow(flag));
  for (plotEnum flag : {showFit, showScale}) {
    // Fit and scale are found by text and skipped when their item is absent.
    if (const short item = plotMenuItem(flag); item > 0) CheckMenuItem(plotMenu, item, data->getShow(flag));
  }
  CheckMenuItem(mapMenu, short(data->mapNumber()), true);
}
