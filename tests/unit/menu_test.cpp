// The menu commands and their checkmarks, on real plot windows and the text
// window.
#include "Sources/menu.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Sources/formuladialog.h"
#include "Sources/formulamap.h"
#include "toolbox/Frontend.h"
#include "toolbox/internal/MenuBar.h"
#include "unit/app_desktop.h"

namespace {

// Turns a Rect into text for the failure messages of the window-placement test.
std::string describe(const Rect& r) {
  return "{top " + std::to_string(r.top) + ", left " + std::to_string(r.left) + ", bottom " +
         std::to_string(r.bottom) + ", right " + std::to_string(r.right) + "}";
}

// The commands run in order on a fresh plot, and then the Map and Plot menu marks must match the
// expected ones.
struct CheckCase {
  const char* name;
  std::vector<long> commands;
  int checkedMap;                 // Map menu item: a family's number
  int checkedPlotType;            // Plot menu item, 1-5
  // Index 0 is item 7, so item i is found at overlays[i - 7].
  std::array<bool, 4> overlays;   // Plot menu items 7, 8, 9, 10
};

using MenuCommands = AppDesktop;

TEST_F(MenuCommands, CheckmarksFollowTheFrontPlot) {
  // command() packs a menu and an item into the long that doCommand takes. Its low 16 bits are the
  // item, as the Command-key check later shows when it masks with 0xFFFF.
  const long tent = command(kMapMenu, 6), logistic = command(kMapMenu, 1), cubic = command(kMapMenu, 3);
  const long density = command(kPlotMenu, 3), axes = command(kPlotMenu, 7), square = command(kPlotMenu, 8),
             critical = command(kPlotMenu, 9), shade = command(kPlotMenu, 10);
  // A new plot shows logistic (Map 1), plot type 1 and axes (Plot 7) only. Tent followed by
  // logistic ends back at the defaults, and shade chosen twice toggles off again.
  const std::vector<CheckCase> cases = {
      {"a new plot", {}, 1, 1, {true, false, false, false}},
      {"tent, then logistic", {tent, logistic}, 1, 1, {true, false, false, false}},
      {"cubic", {cubic}, 3, 1, {true, false, false, false}},
      {"density with the unit square", {density, square}, 1, 3, {true, true, false, false}},
      {"axes off, critical point on", {axes, critical}, 1, 1, {false, false, true, false}},
      {"shade by density on", {shade}, 1, 1, {true, false, false, true}},
      {"shade by density on and off again", {shade, shade}, 1, 1, {true, false, false, false}},
      {"Plot items 6 and 11 name nothing", {command(kPlotMenu, 6), command(kPlotMenu, 11)}, 1, 1,
       {true, false, false, false}},
  };
  // Each case gets its own plot, which is hidden and disposed at the end, so marks cannot carry
  // over from an earlier case's plot.
  for (const CheckCase& c : cases) {
    WindowPtr plot = newPlot();
    for (long cmd : c.commands) doCommand(cmd);
    // Marks are read only after updateMenus, which sets them from the plot the commands changed.
    updateMenus();
    MenuRef mapMenu = GetMenuHandle(kMapMenu), plotMenu = GetMenuHandle(kPlotMenu);
    // Only the family whose number is expected keeps its mark; every other family's item must be
    // clear.
    for (const core::Family& family : core::families()) {
      const short item = short(family.number);
      EXPECT_EQ(item == c.checkedMap, bool(IsMenuItemChecked(mapMenu, item))) << c.name << ": Map item " << item;
    }
    // Plot items 1 to 5 are the plot types, so exactly one of them is checked.
    for (short item = 1; item <= 5; ++item) {
      EXPECT_EQ(item == c.checkedPlotType, bool(IsMenuItemChecked(plotMenu, item)))
          << c.name << ": Plot item " << item;
    }
    // The overlays are checked on their own, so any mix of them can be on at the same time.
    for (short item = 7; item <= 10; ++item) {
      const bool expected = c.overlays[size_t(item - 7)], found = IsMenuItemChecked(plotMenu, item);
      EXPECT_EQ(expected, found) << c.name << ": Plot item " << item << " expected checked " << expected
                                 << ", found " << found;
    }
    HideWindow(plot);
    disposePlot(plot);
  }
}

// The built-in families in their order, a separator, then Formula; the
// texts are the table's (pinned by tests/core/families_test.cpp).
TEST_F(MenuCommands, TheMapMenuEndsWithFormulaAfterASeparator) {
  MenuRef mapMenu = GetMenuHandle(kMapMenu);
  std::vector<std::string> expected;
  for (const core::Family& family : core::families())
    if (family.builtIn) expected.push_back(family.menuText);
  // The empty text stands for the separator item between the built-in families and Formula.
  expected.push_back("");  // a separator
  expected.push_back(core::findFamily(core::kFormulaFamily)->menuText);
  // Formula's family number must equal its position, which is the built-in count plus the
  // separator plus one.
  ASSERT_EQ(size_t(core::kFormulaFamily), expected.size()) << "expected Formula to be the last Map item";
  ASSERT_EQ(size_t(CountMenuItems(mapMenu)), expected.size())
      << "expected " << expected.size() << " Map items, found " << CountMenuItems(mapMenu);
  for (short item = 1; item <= short(expected.size()); ++item) {
    Str255 text;
    GetMenuItemText(mapMenu, item, text);
    // Str255 is a Pascal string: text[0] holds the length and the characters start at text + 1.
    const std::string found(reinterpret_cast<const char*>(text + 1), text[0]);
    EXPECT_EQ(found, expected[size_t(item - 1)]) << "expected Map item " << item << " '" << expected[size_t(item - 1)]
                                                 << "', found '" << found << "'";
  }
}

// The File menu keeps its items and numbers, and its session items follow
// a separator: Command keys O, S and Shift-S, and Open Recent opening its
// submenu.
TEST_F(MenuCommands, TheFileMenuEndsWithTheSessionItems) {
  MenuRef fileMenu = GetMenuHandle(kFileMenu);
  const struct {
    short item;
    // The trailing bytes in the texts below are compared raw, not decoded.
    const char* text;  // "" for a separator
    char key;
    bool shift;
  } items[] = {{1, "New Plot", 'N', false},          {2, "Close Window", 'W', false},
               {7, "Quit Vantor", 'Q', false},       {9, "Save Picture As\xC9", 0, false},
               {10, "Export Data As\xC9", 0, false}, {11, "", 0, false},
               {12, "Open Session\xC9", 'O', false}, {13, "Save Session", 'S', false},
               {14, "Save Session As\xC9", 'S', true}, {15, "Open Recent", 0, false}};
  // All 15 items must exist; the table leaves out items 3 to 6 and 8, so their texts and keys are
  // not compared.
  ASSERT_EQ(CountMenuItems(fileMenu), 15) << "expected 15 File items, found " << CountMenuItems(fileMenu);
  for (const auto& c : items) {
    Str255 text;
    GetMenuItemText(fileMenu, c.item, text);
    const std::string found(reinterpret_cast<const char*>(text + 1), text[0]);
    // model.items is zero-based while menu items count from 1.
    const tb::MenuItemModel& model = fileMenu->model.items[size_t(c.item - 1)];
    EXPECT_EQ(found, c.text) << "expected File item " << c.item << " '" << c.text << "', found '" << found << "'";
    // The key and the Shift flag are checked together. In the message, a missing key prints as
    // '-'.
    EXPECT_TRUE(model.commandKey == c.key && model.shiftKey == c.shift)
        << "File item " << c.item << ": expected the key " << (c.shift ? "Shift-" : "") << (c.key ? c.key : '-')
        << ", found " << (model.shiftKey ? "Shift-" : "") << (model.commandKey ? model.commandKey : '-');
  }
  // Element 14 of the zero-based model is item 15, Open Recent.
  EXPECT_TRUE(fileMenu->model.items[14].hierarchical) << "expected Open Recent to open a submenu";
  // hierarchicalIDs is keyed by the one-based item number, unlike model.items.
  const auto recent = fileMenu->hierarchicalIDs.find(15);
  ASSERT_TRUE(recent != fileMenu->hierarchicalIDs.end()) << "expected Open Recent to name its submenu";
  EXPECT_EQ(recent->second, kRecentMenu) << "expected the submenu " << kRecentMenu << ", found " << recent->second;
  EXPECT_NE(GetMenuHandle(kRecentMenu), nullptr) << "expected the Open Recent menu among the hierarchical menus";
}

// The nib's Map menu and the family table name the same families: each
// family's item has its text, and Command and a built-in family's number
// choose it.
TEST_F(MenuCommands, TheMapMenuHoldsEveryFamilyOfTheTable) {
  MenuRef mapMenu = GetMenuHandle(kMapMenu);
  newPlot();
  for (const core::Family& family : core::families()) {
    Str255 text;
    GetMenuItemText(mapMenu, short(family.number), text);
    const std::string found(reinterpret_cast<const char*>(text + 1), text[0]);
    EXPECT_EQ(found, family.menuText) << "expected Map item " << family.number << " '" << family.menuText
                                      << "', found '" << found << "'";
    if (!family.builtIn) continue;
    // MenuKey receives the digit character of the family's number. '0' + number is a digit only
    // for numbers 0 to 9. Only built-in families are tried.
    const long chosen = MenuKey(short('0' + family.number));
    EXPECT_EQ(chosen, command(kMapMenu, family.number))
        << "expected Command-" << family.number << " to choose " << family.key << ", found item " << (chosen & 0xFFFF);
  }
}

TEST_F(MenuCommands, FormulaIsCheckedWhileAFormulaIsTheFamily) {
  WindowPtr plot = newPlot();
  // The formula's text is what applyFormula installs as the plot's family.
  FormulaDefinition definition;
  definition.text = "mu*x*(1-x)^2";
  applyFormula(*GetPlotData(plot), definition);
  updateMenus();
  MenuRef mapMenu = GetMenuHandle(kMapMenu);
  // While a formula is the family, only the Formula item may carry the Map mark; choosing Cosine
  // (item 2) must then move the mark to item 2.
  for (short item = 1; item <= 9; ++item) {
    EXPECT_EQ(item == kFormulaFamily, bool(IsMenuItemChecked(mapMenu, item)))
        << "expected Map item " << item << (item == kFormulaFamily ? " checked" : " unchecked") << " with a formula";
  }
  doCommand(command(kMapMenu, 2));
  updateMenus();
  EXPECT_FALSE(IsMenuItemChecked(mapMenu, kFormulaFamily)) << "expected Formula unchecked after Cosine, found it checked";
  EXPECT_TRUE(IsMenuItemChecked(mapMenu, 2)) << "expected Cosine checked, found it unchecked";
}

TEST_F(MenuCommands, CheckmarksShowThePlotBehindTheTextWindow) {
  newPlot();
  doCommand(command(kMapMenu, 5));
  // The text window is brought in front of the plot, so updateMenus must look past it to the plot
  // behind.
  show(output);
  ASSERT_EQ(output, FrontWindow()) << "the text window is in front";
  updateMenus();
  EXPECT_TRUE(IsMenuItemChecked(GetMenuHandle(kMapMenu), 5)) << "Map item 5 (tangent) of the plot behind";
  EXPECT_FALSE(IsMenuItemChecked(GetMenuHandle(kMapMenu), 1)) << "Map item 1 after choosing tangent";
}

// After the last plot is gone, Map marks and plot-type marks are cleared. Axes (item 7, on by
// default) and the unit square (item 8, turned on above) keep their marks.
TEST_F(MenuCommands, WithoutAPlotOnlyMapAndTypeMarksAreCleared) {
  WindowPtr plot = newPlot();
  doCommand(command(kPlotMenu, 8));  // unit square on
  updateMenus();
  HideWindow(plot);
  disposePlot(plot);
  updateMenus();
  MenuRef mapMenu = GetMenuHandle(kMapMenu), plotMenu = GetMenuHandle(kPlotMenu);
  for (const core::Family& family : core::families()) {
    EXPECT_FALSE(IsMenuItemChecked(mapMenu, short(family.number))) << "Map item " << family.number
                                                                    << " with no plot window";
  }
  for (short item = 1; item <= 5; ++item) {
    EXPECT_FALSE(IsMenuItemChecked(plotMenu, item)) << "Plot item " << item << " with no plot window";
  }
  EXPECT_TRUE(IsMenuItemChecked(plotMenu, 7)) << "Plot item 7 keeps its mark with no plot window";
  EXPECT_TRUE(IsMenuItemChecked(plotMenu, 8)) << "Plot item 8 keeps its mark with no plot window";
}

TEST_F(MenuCommands, MenusActOnThePlotBehindTheTextWindow) {
  WindowPtr plot = newPlot();
  show(output);
  ASSERT_EQ(output, FrontWindow()) << "the text window is in front";
  // Map 6 is tent, Plot 2 is the bifurcation type and Parameters 4 is Reset Orbit. All three must
  // reach the hidden plot without bringing it forward.
  doCommand(command(kMapMenu, 6));
  doCommand(command(kPlotMenu, 2));
  doCommand(command(kParamMenu, 4));
  PlotData* data = GetPlotData(plot);
  EXPECT_EQ(6, data->mapNumber()) << "family of the plot behind the text window";
  EXPECT_EQ(bifurcationPlot, data->getPlotType()) << "plot type of the plot behind the text window";
  EXPECT_EQ(0, data->map()->t) << "iterations after Reset Orbit";
  EXPECT_EQ(output, FrontWindow()) << "the text window stays in front";
}

TEST_F(MenuCommands, NewPlotWindowsStepDownAndRight) {
  doFile(1);
  WindowPtr first = FrontWindow();
  ASSERT_TRUE(isPlot(first)) << "File > New puts a plot window in front";
  doFile(1);
  WindowPtr second = FrontWindow();
  ASSERT_TRUE(isPlot(second) && second != first) << "a second File > New puts another plot window in front";

  // The second window's top-left and right edge sit 40 pixels further along, but its bottom grows
  // only by 5, to 763, which keeps it inside the 768-pixel-high desktop set in main.
  const Rect firstExpected{64, 2, 758, 696}, secondExpected{104, 42, 763, 736};
  EXPECT_TRUE(EqualRect(&firstExpected, &first->content))
      << "first plot: expected " << describe(firstExpected) << ", found " << describe(first->content);
  EXPECT_TRUE(EqualRect(&secondExpected, &second->content))
      << "second plot: expected " << describe(secondExpected) << ", found " << describe(second->content);
}

TEST_F(MenuCommands, CloseDisposesAPlotAndOnlyHidesTheTextWindow) {
  WindowPtr plot = newPlot();
  // File item 2 disposes a plot window outright.
  doFile(2);
  EXPECT_FALSE(tb::isAlive(plot)) << "a plot window closed with File > Close is gone";
  EXPECT_EQ(0, plotWindowCount()) << "plot windows after closing the only one";

  // The printed text brings the text window to the front, as the next assertion requires, and its
  // length is saved to show that hiding keeps the text.
  printToText("kept");
  const short textLength = (*hTE)->teLength;
  ASSERT_EQ(output, FrontWindow()) << "the text window comes to the front";
  doFile(2);
  EXPECT_FALSE(IsWindowVisible(output)) << "the text window after File > Close";
  EXPECT_TRUE(tb::isAlive(output)) << "the text window is only hidden";

  // With the plot disposed and the text window hidden, nothing is in front, so this Close must do
  // nothing. Window item 2 then shows the text window again.
  doFile(2);  // no window in front: nothing happens
  doWindow(2);
  EXPECT_EQ(output, FrontWindow()) << "Window > Text Window brings the hidden text window back in front";
  EXPECT_EQ(textLength, (*hTE)->teLength) << "the text window keeps its text";
}

TEST_F(MenuCommands, NextPlotBringsAnotherPlotForward) {
  WindowPtr a = newPlot();
  // With one plot, Next Plot keeps it in front. With b in front it moves to a, and then back to b.
  doWindow(1);
  EXPECT_EQ(a, FrontWindow()) << "Window > Next Plot with a single plot window";
  WindowPtr b = newPlot();
  doWindow(1);
  EXPECT_EQ(a, FrontWindow()) << "Window > Next Plot from the second plot";
  doWindow(1);
  EXPECT_EQ(b, FrontWindow()) << "Window > Next Plot again";
}

TEST_F(MenuCommands, OrbitCommands) {
  WindowPtr plot = newPlot();
  Map* map = GetPlotData(plot)->map();
  // Ten steps give a known orbit end to compare against after Erase Transients.
  map->setTime(10);
  const double end = map->xt;
  doParam(2);
  // Erase Transients moves the former end xt into x0 and keeps t at 10.
  EXPECT_EQ(end, map->x0) << "Erase Transients starts the orbit at its former end";
  EXPECT_EQ(10, map->t) << "Erase Transients keeps the iteration count";

  // The update region is emptied first, so a non-empty region afterwards can only come from Reset
  // Orbit.
  plot->updateRgn = QRegion();
  doParam(4);
  EXPECT_EQ(0, map->t) << "iterations after Reset Orbit";
  EXPECT_EQ(map->x0, map->xt) << "the orbit point after Reset Orbit";
  EXPECT_FALSE(plot->updateRgn.isEmpty()) << "Reset Orbit requests a redraw";
}

TEST_F(MenuCommands, StandardViewRestoresTheBounds) {
  WindowPtr plot = newPlot();
  PlotData* data = GetPlotData(plot);
  std::array<double, 4> standard, found;
  // The four out-parameters come back in the same order that setCoordinates takes them; the small
  // window set next is undone by Window item 6.
  data->getCoordinates(&standard[0], &standard[1], &standard[2], &standard[3]);
  data->setCoordinates(0.25, 0.5, 0.25, 0.5);
  doWindow(6);
  data->getCoordinates(&found[0], &found[1], &found[2], &found[3]);
  EXPECT_EQ(standard, found) << "bounds after Window > Standard View";
}

TEST_F(MenuCommands, EraseWindowClearsTheFrontTextWindow) {
  newPlot();
  printToText("a line to erase");
  show(output);
  // Window item 4 erases the text window in front, leaving it with zero characters.
  doWindow(4);
  EXPECT_EQ(0, (*hTE)->teLength) << "characters in the text window after Window > Erase";
}

// One view of the program's state; the defaulted == compares every field, so any change to
// windows, front plot, family, plot type, t or text window shows up.
struct Snapshot {
  int plots;
  WindowPtr front;
  int mapNumber;
  int plotType;
  int t;
  bool textVisible;
  bool operator==(const Snapshot&) const = default;
};

TEST_F(MenuCommands, UnlistedMenusAndItemsDoNothing) {
  newPlot();
  // Captures the plot-window count, the front window, the text window's visibility and the family,
  // plot type and t of the plot that GetPlotData() returns.
  auto snapshot = [] {
    PlotData* data = GetPlotData();
    return Snapshot{plotWindowCount(), FrontWindow(), data->mapNumber(), data->getPlotType(), data->map()->t,
                    bool(IsWindowVisible(output))};
  };
  const Snapshot before = snapshot();
  // A 0 command, menu IDs 127 and 135, and unlisted items of the known menus. After each one the
  // snapshot must equal the one taken before.
  const std::vector<std::pair<const char*, long>> commands = {
      {"no choice", 0},
      {"menu 127", command(127, 1)},
      {"menu 135", command(135, 1)},
      {"Apple item 2", command(kAppleMenu, 2)},
      {"File item 3", command(kFileMenu, 3)},
      {"Edit item 4", command(kEditMenu, 4)},
      {"Parameters item 7", command(kParamMenu, 7)},
      {"Window item 3", command(kWindowMenu, 3)},
      {"Window item 15", command(kWindowMenu, 15)},
  };
  for (const auto& [name, cmd] : commands) {
    doCommand(cmd);
    EXPECT_TRUE(before == snapshot()) << name << " changed the windows or the front plot";
  }
}

TEST_F(MenuCommands, ZoomModesSetTheModeAndTheCursor) {
  newPlot();
  struct Case {
    int item;
    int mode;
    tb::CursorShape cursor;
  };
  for (const Case& c : {Case{8, 1, tb::CursorShape::ZoomIn}, Case{9, 2, tb::CursorShape::ZoomOut}}) {
    // The mode and the cursor are reset before each case, so a value left by the other case cannot
    // satisfy the check.
    gScaleOn = 0;
    SetThemeCursor(kThemeArrowCursor);
    doCommand(command(kWindowMenu, c.item));
    // Window item 8 sets zoom mode 1 and item 9 sets mode 2, each with its matching cursor.
    EXPECT_EQ(c.mode, gScaleOn) << "Window item " << c.item << ": expected zoom mode " << c.mode << ", found "
                                << gScaleOn;
    EXPECT_TRUE(tb::frontend().cursor() == c.cursor) << "Window item " << c.item << ": the colour cursor shows";
  }
}

TEST_F(MenuCommands, BackgroundCommandsRedrawThePlotBehindTheTextWindow) {
  WindowPtr plot = newPlot();
  show(output);
  for (int item : {13, 14}) {
    // The region is emptied before each command, so a non-empty region means that command asked
    // the plot behind the text window to redraw.
    plot->updateRgn = QRegion();
    doCommand(command(kWindowMenu, item));
    EXPECT_FALSE(plot->updateRgn.isEmpty())
        << "Window item " << item << ": expected a redraw of the plot whose background changed, found none";
  }
}

}  // namespace
