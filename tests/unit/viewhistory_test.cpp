// Undo and redo of the view: the two lists on their own, then the commands
// of a live plot taken back and done again through the Edit menu.
#include "Sources/viewhistory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Sources/graphics.h"
#include "unit/app_desktop.h"

namespace {

// ---- the lists ----

// A state told apart by its µ alone.
ViewState stateNumber(int id) {
  // Only µ is set, so states made from different numbers differ and a state's number can be read
  // back from µ.
  ViewState s;
  s.mu = id;
  return s;
}

// One step of a history case: a command with its label, an undo, or a redo.
struct HistoryStep {
  char op;  // 'c' a command, 'u' undo, 'r' redo
  const char* label;
};

struct HistoryCase {
  const char* name;
  std::vector<HistoryStep> steps;
  // Undo and redo labels are empty when there is nothing to undo or redo.
  int shown;                // the state shown at the end (commands make 1, 2, 3, ...)
  const char* undoLabel;
  const char* redoLabel;
};

TEST(ViewHistoryLists, SequencesOfCommandsUndoAndRedo) {
  // Worked case "a new command drops what could be redone": Zoom shows 1, and Standard View shows
  // 2. Undo goes back to 1. Plot Type records 1 and shows 3, which drops the redo. Redo then does
  // nothing, so 3 stays shown.
  const std::vector<HistoryCase> cases = {
      {"nothing done", {}, 0, "", ""},
      {"one command", {{'c', "Zoom"}}, 1, "Zoom", ""},
      {"one command undone", {{'c', "Zoom"}, {'u', ""}}, 0, "", "Zoom"},
      {"undone and redone", {{'c', "Zoom"}, {'u', ""}, {'r', ""}}, 1, "Zoom", ""},
      {"two undone in reverse order", {{'c', "Zoom"}, {'c', "Map Change"}, {'u', ""}, {'u', ""}}, 0, "",
       "Zoom"},
      {"undo with nothing left keeps the state", {{'c', "Zoom"}, {'u', ""}, {'u', ""}, {'u', ""}}, 0, "", "Zoom"},
      {"redo with nothing left keeps the state", {{'c', "Zoom"}, {'r', ""}}, 1, "Zoom", ""},
      {"a new command drops what could be redone",
       {{'c', "Zoom"}, {'c', "Standard View"}, {'u', ""}, {'c', "Plot Type"}, {'r', ""}}, 3, "Plot Type", ""},
      {"redo twice after undoing twice",
       {{'c', "Zoom"}, {'c', "View Bounds"}, {'u', ""}, {'u', ""}, {'r', ""}, {'r', ""}}, 2, "View Bounds", ""},
      {"undo in the middle", {{'c', "Zoom"}, {'c', "View Bounds"}, {'c', "n Change"}, {'u', ""}}, 2, "View Bounds",
       "n Change"},
  };
  for (const HistoryCase& c : cases) {
    ViewHistory history;
    int shown = 0, made = 0;
    for (const HistoryStep& step : c.steps) {
      ViewState next;
      if (step.op == 'c') {
        // A command records the state shown before it under its label. The new state is numbered
        // after every state made so far.
        history.record(stateNumber(shown), step.label);
        shown = ++made;
      } else if (step.op == 'u' ? history.undo(stateNumber(shown), next) : history.redo(stateNumber(shown), next)) {
        shown = int(next.mu);
      }
    }
    EXPECT_EQ(shown, c.shown) << c.name << ": expected state " << c.shown << " shown, found " << shown;
    EXPECT_EQ(history.undoLabel(), c.undoLabel) << c.name << ": expected undo label \"" << c.undoLabel
                                                 << "\", found \"" << history.undoLabel() << "\"";
    EXPECT_EQ(history.redoLabel(), c.redoLabel) << c.name << ": expected redo label \"" << c.redoLabel
                                                 << "\", found \"" << history.redoLabel() << "\"";
  }
}

TEST(ViewHistoryLists, KeepsTheLastHundredSteps) {
  ViewHistory history;
  // Records states 0 to 149. State 150 is the one shown after the last command.
  for (int i = 0; i < 150; ++i) history.record(stateNumber(i), "Zoom");
  ViewState current = stateNumber(150), previous;
  int undone = 0;
  while (history.undo(current, previous)) {
    current = previous;
    ++undone;
  }
  EXPECT_EQ(undone, 100) << "expected 100 steps to undo after 150 commands, found " << undone;
  // Only the last 100 of the 150 steps are kept, so undoing stops at state 150 - 100 = 50.
  EXPECT_EQ(current.mu, 50) << "expected the oldest state kept to be the 51st, found state " << current.mu;
  int redone = 0;
  while (history.redo(current, previous)) {
    current = previous;
    ++redone;
  }
  EXPECT_EQ(redone, 100) << "expected all 100 undone steps to redo, found " << redone;
  EXPECT_EQ(current.mu, 150) << "expected the last state back after redoing, found state " << current.mu;
}

TEST(ViewHistoryLists, NotANumberEqualsItselfAndBoundsDiffer) {
  ViewState a, b;
  // NaN never equals itself under ==, so sameView must treat two NaN µ values as equal.
  a.mu = b.mu = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(sameView(a, b)) << "expected a not-a-number µ to equal itself, found the states different";
  b.ymx = 2;
  EXPECT_FALSE(sameView(a, b)) << "expected states with other bounds to differ, found them the same";
  ViewState c = a;
  c.x0 = 0.3;  // the orbit's start is the map's, not the view's
  EXPECT_TRUE(sameView(a, c)) << "expected a state differing in x0 only to count as the same view, found it different";
}

// ---- a live plot ----

class ViewUndo : public AppDesktop {
 protected:
  // Each test gets a fresh plot on the app's desktop and keeps its window and plot data.
  void SetUp() override {
    AppDesktop::SetUp();
    window = newPlot();
    data = GetPlotData(window);
    ASSERT_NE(data, nullptr) << "expected a new plot, found none";
  }
  // The view as it stands now, taken from the plot data.
  ViewState now() { return captureView(*data); }
  // Reads an Edit menu item's text, a Pascal string.
  std::string itemText(short item) {
    Str255 text;
    GetMenuItemText(GetMenuHandle(kEditMenu), item, text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  bool itemEnabled(short item) { return IsMenuItemEnabled(GetMenuHandle(kEditMenu), item); }

  WindowPtr window = nullptr;
  PlotData* data = nullptr;
};

struct CommandCase {
  const char* name;
  std::function<void(PlotData*)> command;
  const char* undoText;  // Mac Roman
};

// Every command starts from the same view and the same x0. Each must change the view, name itself
// in Edit item 1, undo back to the earlier view without touching x0, and redo to the later view.
TEST_F(ViewUndo, EachViewCommandIsUndoneAndRedone) {
  const std::vector<CommandCase> cases = {
      {"wheel", [](PlotData* d) {
         Rect content;
         GetWindowBounds(d->window(), kWindowContentRgn, &content);
         wheelZoom(centreOf(content), 1);
       }, "Undo Zoom"},
      {"Standard View", [](PlotData*) { doCommand(command(kWindowMenu, 6)); }, "Undo Standard View"},
      {"plot type", [](PlotData*) { doCommand(command(kPlotMenu, 2)); }, "Undo Plot Type"},
      {"family", [](PlotData*) { doCommand(command(kMapMenu, 7)); }, "Undo Map Change"},
      {"up arrow", [](PlotData*) { keyDownEvent(0x1E); }, "Undo \xB5 Change"},
      {"right arrow", [](PlotData*) { keyDownEvent(0x1D); }, "Undo n Change"},
      {"R key", [](PlotData*) { keyDownEvent('r'); }, "Undo Standard View"},
  };
  for (const CommandCase& c : cases) {
    // Start from a view that every command changes.
    data->setCoordinates(0.2, 0.4, 0.1, 0.9);
    data->map()->x0 = 0.3;
    const ViewState before = now();
    c.command(data);
    const ViewState after = now();
    ASSERT_FALSE(sameView(before, after)) << c.name << ": expected the command to change the view, found it the same";
    // The Edit menu text and its enabled state are refreshed here before they are read.
    updateUndoItems();
    const std::string expectedText = c.undoText;
    EXPECT_EQ(itemText(1), expectedText) << c.name << ": expected Edit item 1 \"" << expectedText << "\", found \""
                                         << itemText(1) << "\"";
    EXPECT_TRUE(itemEnabled(1)) << c.name << ": expected Undo enabled, found it disabled";
    ASSERT_TRUE(undoView()) << c.name << ": expected undo to take the command back, found nothing to undo";
    EXPECT_TRUE(sameView(before, now())) << c.name << ": expected the view before the command back, found µ "
                                         << now().mu << " n " << now().n << " type " << int(now().plotType);
    // x0 is not part of the view, so undo must leave it at 0.3.
    EXPECT_EQ(data->map()->x0, 0.3) << c.name << ": expected the orbit's start kept, found " << data->map()->x0;
    ASSERT_TRUE(redoView()) << c.name << ": expected redo to do the command again, found nothing to redo";
    EXPECT_TRUE(sameView(after, now())) << c.name << ": expected the view after the command again, found µ "
                                        << now().mu << " n " << now().n << " type " << int(now().plotType);
  }
}

// Two of the four actions change the view and two do not. Only the two view changes become steps,
// so two undos use up the history.
TEST_F(ViewUndo, CommandsFromTheMenusAndKeysRecordTheirOwnSteps) {
  doCommand(command(kPlotMenu, 3));   // density
  doCommand(command(kPlotMenu, 8));   // the unit square: not a view change
  keyDownEvent(0x1E);                 // µ up
  keyDownEvent(' ');                  // a step of the orbit: not a view change
  updateUndoItems();
  EXPECT_EQ(itemText(1), "Undo \xB5 Change") << "expected the last view command named, found \"" << itemText(1) << "\"";
  EXPECT_EQ(itemText(8), "Redo") << "expected a plain Redo with nothing to redo, found \"" << itemText(8) << "\"";
  EXPECT_FALSE(itemEnabled(8)) << "expected Redo disabled with nothing to redo, found it enabled";
  doCommand(command(kEditMenu, 1));
  doCommand(command(kEditMenu, 1));
  // The type before density was cobweb, so undoing µ and then the plot type gives cobweb back.
  EXPECT_EQ(data->getPlotType(), cobWebPlot) << "expected two undos to give back the cobweb, found type "
                                             << int(data->getPlotType());
  // The unit square was never recorded as a step, so undoing past it leaves it shown.
  EXPECT_TRUE(data->getShow(showSquare)) << "expected the unit square to stay shown, found it hidden";
  updateUndoItems();
  EXPECT_EQ(itemText(1), "Undo") << "expected a plain Undo with nothing left, found \"" << itemText(1) << "\"";
  EXPECT_FALSE(itemEnabled(1)) << "expected Undo disabled with nothing left, found it enabled";
  EXPECT_EQ(itemText(8), "Redo Plot Type") << "expected Redo to name the plot type, found \"" << itemText(8) << "\"";
  // Edit item 8 is Redo, so this does the plot type change again.
  doCommand(command(kEditMenu, 8));
  EXPECT_EQ(data->getPlotType(), densityPlot) << "expected redo to give back the density plot, found type "
                                              << int(data->getPlotType());
}

// Undoing a family change must give back the whole earlier map: µ, n, x0, t, the orbit point and
// the colour, not only the family number.
TEST_F(ViewUndo, FamilyChangeUndoneGivesBackTheOldMap) {
  data->map()->setParameter(3.7, 2);
  data->map()->setInitial(0.25);
  data->map()->setTime(5);
  data->map()->plotColor[2] = 1;
  // The orbit point is taken before the change, so the undone map must reach the same value again.
  const double xt = data->map()->xt;
  doCommand(command(kMapMenu, 2));
  ASSERT_EQ(data->mapNumber(), 2) << "expected the cosine family, found " << data->mapNumber();
  ASSERT_TRUE(undoView()) << "expected the family change to undo, found nothing to undo";
  Map& m = *data->map();
  EXPECT_EQ(data->mapNumber(), 1) << "expected the logistic family back, found " << data->mapNumber();
  EXPECT_EQ(m.mu, 3.7) << "expected µ 3.7 back, found " << m.mu;
  EXPECT_EQ(m.n, 2) << "expected n 2 back, found " << m.n;
  EXPECT_EQ(m.x0, 0.25) << "expected x0 0.25 back, found " << m.x0;
  EXPECT_EQ(m.t, 5) << "expected t 5 back, found " << m.t;
  EXPECT_EQ(m.xt, xt) << "expected the orbit point recomputed as before, found " << m.xt;
  EXPECT_EQ(m.plotColor[2], 1) << "expected the map's colour back, found blue " << m.plotColor[2];
}

TEST_F(ViewUndo, FormulaChangesGiveBackTheFormulaShownBefore) {
  FormulaDefinition first;
  first.text = "mu*x*(1-x)^2";
  FormulaDefinition second = first;
  second.text = "mu*sin(pi*x)";
  auto formulaShown = [&]() -> std::string {
    auto* f = dynamic_cast<formulaMap*>(data->map());
    return f != nullptr ? f->definition().text : std::string("(a built-in family)");
  };
  {
    ViewChange change(data, "Map Change");
    data->setMap(new formulaMap(first), kFormulaFamily);
  }
  {
    ViewChange change(data, "Map Change");
    data->setMap(new formulaMap(second), kFormulaFamily);
  }
  // After the first undo the first formula is back. After the second, the built-in logistic family
  // returns.
  ASSERT_TRUE(undoView()) << "expected the second formula to undo, found nothing to undo";
  EXPECT_EQ(formulaShown(), first.text) << "expected the first formula back";
  ASSERT_TRUE(undoView()) << "expected the first formula to undo, found nothing to undo";
  EXPECT_EQ(data->mapNumber(), 1) << "expected the logistic family back, found " << data->mapNumber();
  EXPECT_EQ(formulaShown(), "(a built-in family)") << "expected no formula after undoing both";
  ASSERT_TRUE(redoView()) << "expected the first formula to redo";
  ASSERT_TRUE(redoView()) << "expected the second formula to redo";
  EXPECT_EQ(formulaShown(), second.text) << "expected the second formula after two redos";
}

// Each plot keeps its own history. Closing the second plot must leave the first plot's step in
// place, and a new plot must start with nothing to undo.
TEST_F(ViewUndo, TheHistoryGoesWithItsPlot) {
  doCommand(command(kWindowMenu, 6));
  data->setCoordinates(0, 2, 0, 2);
  {
    ViewChange change(data, "Zoom");
    data->setCoordinates(0, 1, 0, 1);
  }
  WindowPtr second = newPlot();
  PlotData* secondData = GetPlotData(second);
  {
    ViewChange change(secondData, "Zoom");
    secondData->setCoordinates(0.5, 0.6, 0.5, 0.6);
  }
  // Closed as File > Close Window closes it.
  doCommand(command(kFileMenu, 2));
  ASSERT_EQ(GetPlotData(), data) << "expected the first plot in front after closing the second";
  ASSERT_TRUE(undoView()) << "expected the first plot's own step to undo, found nothing";
  double xmn, xmx, ymn, ymx;
  data->getCoordinates(&xmn, &xmx, &ymn, &ymx);
  EXPECT_EQ(xmx, 2) << "expected the first plot's earlier bounds, found xmax " << xmx;
  EXPECT_FALSE(undoView()) << "expected nothing more to undo, found another step";
  // A plot made now (perhaps where the closed one lived) starts afresh.
  PlotData* third = GetPlotData(newPlot());
  EXPECT_FALSE(historyOf(third)->canUndo()) << "expected a new plot to have nothing to undo, found \""
                                            << historyOf(third)->undoLabel() << "\"";
}

TEST_F(ViewUndo, ShiftCommandZIsRedoOnlyWhenThereIsSomethingToRedo) {
  // Builds a key-down event carrying the character in the low byte of message.
  auto keyEvent = [](char ch, EventModifiers modifiers) {
    EventRecord e{};
    e.what = keyDown;
    e.message = static_cast<unsigned char>(ch);
    e.modifiers = modifiers;
    return e;
  };
  const EventRecord shiftZ = keyEvent('Z', cmdKey | shiftKey), z = keyEvent('z', cmdKey);
  const EventRecord shiftR = keyEvent('R', cmdKey | shiftKey);
  updateUndoItems();
  // With no history, neither Shift-Command-Z nor Command-Z maps to any command, so MenuEvent gives
  // 0.
  EXPECT_EQ(MenuEvent(&shiftZ), 0) << "expected Shift-Command-Z to do nothing without a redo, found a command";
  EXPECT_EQ(MenuEvent(&z), 0) << "expected Command-Z to do nothing without an undo, found a command";
  // Shift-Command-R is not affected by undo state and stays Window menu item 6.
  EXPECT_EQ(MenuEvent(&shiftR), command(kWindowMenu, 6))
      << "expected Shift-Command-R to stay Standard View, found " << MenuEvent(&shiftR);
  {
    ViewChange change(data, "Zoom");
    data->setCoordinates(0, 0.5, 0, 0.5);
  }
  updateUndoItems();
  EXPECT_EQ(MenuEvent(&z), command(kEditMenu, 1)) << "expected Command-Z to be Undo, found " << MenuEvent(&z);
  // With something to undo but nothing to redo, Shift-Command-Z must not fall back to Undo.
  EXPECT_EQ(MenuEvent(&shiftZ), 0) << "expected Shift-Command-Z not to undo, found " << MenuEvent(&shiftZ);
  undoView();
  updateUndoItems();
  // Once a step is undone there is something to redo, and Shift-Command-Z becomes Edit item 8.
  EXPECT_EQ(MenuEvent(&shiftZ), command(kEditMenu, 8))
      << "expected Shift-Command-Z to be Redo, found " << MenuEvent(&shiftZ);
}

// Two notches in and one notch out give three separate steps. Undoing all three gives back the
// first 0 to 1 bounds.
TEST_F(ViewUndo, EachWheelNotchIsOneStep) {
  data->setCoordinates(0, 1, 0, 1);
  Rect content;
  GetWindowBounds(window, kWindowContentRgn, &content);
  const Point centre = centreOf(content);
  wheelZoom(centre, 1);
  wheelZoom(centre, 1);
  wheelZoom(centre, -1);
  double xmn, xmx, ymn, ymx;
  int undone = 0;
  while (undoView()) ++undone;
  EXPECT_EQ(undone, 3) << "expected three notches to be three steps, found " << undone;
  data->getCoordinates(&xmn, &xmx, &ymn, &ymx);
  EXPECT_EQ(xmn, 0) << "expected the first view back, found xmin " << xmn;
  EXPECT_EQ(xmx, 1) << "expected the first view back, found xmax " << xmx;
}

}  // namespace
