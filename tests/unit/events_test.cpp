// The cancel poll, the cursor without plot windows, and mouse-downs in the
// parts of ordinary windows.
#include "Sources/events.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Sources/windows.h"
#include "toolbox/Frontend.h"
#include "toolbox/internal/EventQueue.h"
#include "toolbox/internal/WindowRecord.h"
#include "unit/app_desktop.h"
#include "unit/keys.h"

namespace {

// One key transition to replay: down picks press or release, code is the virtual key, and
// modifiers is the modifier state posted with it.
struct KeyStep {
  bool down;
  unsigned char code;
  EventModifiers modifiers;
};

// A named key sequence and the answer userCancel must give once every step has been replayed.
struct CancelCase {
  const char* name;
  std::vector<KeyStep> steps;
  bool expected;
};

// Each case builds its key state from its own HeldKeys, polls once, then forgets the cancel. Order
// of the two presses does not matter while both are down at the poll ("period, then Command" is
// true). In "period tapped before Command went down", the period's press and release both carry
// modifiers 0 and Command goes down only afterwards, so the answer is false.
TEST(UserCancel, NeedsCommandAndPeriodTogether) {
  const std::vector<CancelCase> cases = {
      {"nothing held", {}, false},
      {"period alone", {{true, kVK_ANSI_Period, 0}}, false},
      {"Command alone", {{true, kVK_Command, cmdKey}}, false},
      {"Command, then period", {{true, kVK_Command, cmdKey}, {true, kVK_ANSI_Period, cmdKey}}, true},
      {"period, then Command", {{true, kVK_ANSI_Period, 0}, {true, kVK_Command, cmdKey}}, true},
      {"Command with another key", {{true, kVK_Command, cmdKey}, {true, kVK_ANSI_R, cmdKey}}, false},
      // A tap over before the poll still counts: its key-down waits in the queue.
      {"Command-period tapped, period released",
       {{true, kVK_Command, cmdKey}, {true, kVK_ANSI_Period, cmdKey}, {false, kVK_ANSI_Period, cmdKey}},
       true},
      {"Command-period tapped, both released",
       {{true, kVK_Command, cmdKey},
        {true, kVK_ANSI_Period, cmdKey},
        {false, kVK_ANSI_Period, cmdKey},
        {false, kVK_Command, 0}},
       true},
      {"period tapped before Command went down",
       {{true, kVK_ANSI_Period, 0}, {false, kVK_ANSI_Period, 0}, {true, kVK_Command, cmdKey}},
       false},
  };
  for (const CancelCase& c : cases) {
    HeldKeys keys;
    for (const KeyStep& step : c.steps) {
      if (step.down) {
        keys.press(step.code, step.modifiers);
      } else {
        keys.release(step.code, step.modifiers);
      }
    }
    // Only one poll is made per case, after all steps, so a case tests the state the queue and
    // keys are left in.
    const bool found = userCancel();
    EXPECT_EQ(c.expected, found) << c.name << ": expected " << c.expected << ", found " << found;
    // A remembered cancel lasts until forgotten (see ATapIsRememberedUntilForgotten), so without
    // this a true case would turn the next case true as well.
    forgetUserCancel();
  }
}

// After a full Command-period tap with both keys released, two polls in a row answer true. Only
// forgetUserCancel ends it, and the message at the third poll ties this to the key-down being
// taken.
TEST(UserCancel, ATapIsRememberedUntilForgotten) {
  {
    HeldKeys keys;
    keys.press(kVK_Command, cmdKey);
    keys.press(kVK_ANSI_Period, cmdKey);
    keys.release(kVK_ANSI_Period, cmdKey);
    keys.release(kVK_Command, 0);
    const bool first = userCancel();
    EXPECT_TRUE(first) << "expected the tap seen at the first poll, found " << first;
    const bool second = userCancel();
    EXPECT_TRUE(second) << "expected the tap still answered at a later poll, found " << second;
    forgetUserCancel();
    const bool after = userCancel();
    EXPECT_FALSE(after) << "expected nothing after forgetUserCancel (the key-down was taken), found " << after;
  }
  // Cleared again outside the block, once keys has gone out of scope, so the next test starts with
  // nothing remembered.
  forgetUserCancel();
}

// userCancel only looks: after a true answer both key presses must still be waiting for the event
// loop.
TEST(UserCancel, TakesNoEventFromTheQueue) {
  HeldKeys keys;
  keys.press(kVK_Command, cmdKey);
  keys.press(kVK_ANSI_Period, cmdKey);
  // ASSERT rather than EXPECT, so the queue check below runs only when the cancel was actually
  // seen.
  ASSERT_TRUE(userCancel()) << "Command-period held";
  EXPECT_TRUE(tb::hasInput()) << "the two key presses are still queued for the event loop";
  forgetUserCancel();
}

// A click or a key during the splash ends it: the pause it falls in stops
// and the later ones do not wait; the press stays queued for start-up to
// drop. Without one every pause waits its time.
TEST(SplashPauses, AClickOrAKeyEndsTheSplash) {
  // press false means nothing is posted, and kind is then only a filler.
  struct Case {
    const char* name;
    bool press;
    tb::InputKind kind;
  };
  for (const Case& c : {Case{"nothing pressed", false, tb::InputKind::MouseDown},
                        Case{"a click", true, tb::InputKind::MouseDown},
                        Case{"a key", true, tb::InputKind::KeyDown}}) {
    // Input left by an earlier case or test would end the splash at once, so the queue is emptied
    // first.
    FlushEvents(everyEvent, 0);
    if (c.press) {
      // One record fills the fields of both kinds: a click uses where, a key uses charCode and
      // keyCode, so the same posting serves either case.
      tb::RawInput in;
      in.kind = c.kind;
      in.where = Point{300, 300};
      in.charCode = ' ';
      in.keyCode = kVK_Space;
      tb::postInput(in);
    }
    // A new SplashPauses for each case, because one whose splash has ended keeps waiting no more.
    SplashPauses pauses;
    const UInt32 start = TickCount();
    // pause returns whether it waited its full time, here 2 ticks; a queued press ends it early
    // and it returns false.
    const bool waited = pauses.pause(2);
    EXPECT_EQ(!c.press, waited) << c.name << ": the first pause " << (c.press ? "expected to end" : "expected to wait");
    if (!c.press) {
      // TickCount is unsigned; the elapsed ticks are checked only when the pause claims to have
      // waited.
      EXPECT_GE(TickCount() - start, 2u) << c.name << ": the ticks waited";
    }
    // The pause sees the press but does not take it: it must still be queued after pause returns.
    EXPECT_EQ(c.press, tb::hasInput()) << c.name << ": the press left in the queue";
    FlushEvents(everyEvent, 0);
    // The press is gone now: a splash that has ended still waits no more.
    EXPECT_EQ(!c.press, pauses.pause(1)) << c.name << ": the next pause";
  }
  FlushEvents(everyEvent, 0);
}

// EventAvail peeks: it reports the first event the mask allows without removing it, as the queue
// check after it shows.
TEST(EventAvail, SeesClicksAndKeysTheMaskAllowsAndTakesNone) {
  FlushEvents(everyEvent, 0);
  tb::RawInput key;
  key.kind = tb::InputKind::KeyDown;
  key.charCode = ' ';
  key.keyCode = kVK_Space;
  // A modifier is set so the test can see modifiers carried into the EventRecord.
  key.modifiers = shiftKey;
  tb::postInput(key);
  EventRecord event;
  // The mask excludes key downs, so the queued key is not reported and what is set to nullEvent.
  EXPECT_FALSE(EventAvail(mDownMask, &event)) << "a key down under a mask of mouse downs";
  EXPECT_EQ(nullEvent, event.what) << "the event when none is available";
  ASSERT_TRUE(EventAvail(keyDownMask, &event)) << "a key down under a mask of key downs";
  EXPECT_EQ(keyDown, event.what) << "its kind";
  // The message keeps the key code in its second byte and the character in its low byte: ' ' is
  // 0x20, so the expected value is kVK_Space shifted left by 8, ORed with 0x20.
  EXPECT_EQ(UInt32(kVK_Space) << 8 | ' ', event.message & (keyCodeMask | charCodeMask)) << "its key code and character";
  EXPECT_TRUE(event.modifiers & shiftKey) << "its modifiers";
  EXPECT_TRUE(tb::hasInput()) << "the key left in the queue";
  FlushEvents(everyEvent, 0);
  EXPECT_FALSE(EventAvail(everyEvent, &event)) << "an empty queue";
}

// Hides every visible window for one test and shows them again afterwards.
class EmptyDesktop : public ::testing::Test {
 protected:
  // Visible windows are collected before any is hidden, so HideWindow never runs inside the loop
  // over the window manager's list.
  void SetUp() override {
    for (WindowRecord* w : tb::windowManager().windows) {
      if (w->visible) hidden.push_back(w);
    }
    for (WindowRecord* w : hidden) HideWindow(w);
  }
  // Only the windows this fixture hid are shown again; ones that were already hidden stay hidden.
  void TearDown() override {
    for (WindowRecord* w : hidden) ShowWindow(w);
  }
  std::vector<WindowRecord*> hidden;
};

// The watch is set first, so an arrow afterwards proves MaintainCursor chose the shape. With
// nothing visible, the region is the whole 1024 by 768 desktop, as the bounds check shows.
TEST_F(EmptyDesktop, NoFrontWindowGivesTheArrowAndTheWholeDesktop) {
  SetThemeCursor(kThemeWatchCursor);
  MaintainCursor(Point{300, 300});
  EXPECT_EQ(tb::CursorShape::Arrow, tb::frontend().cursor()) << "cursor with no window in front";
  // cursorRgn is a global region that the first MaintainCursor call creates and later calls
  // rebuild.
  ASSERT_NE(nullptr, cursorRgn) << "the cursor region exists after the first call";
  Rect bounds;
  GetRegionBounds(cursorRgn, &bounds);
  EXPECT_TRUE(bounds.top == 0 && bounds.left == 0 && bounds.bottom == 768 && bounds.right == 1024)
      << "cursor region: expected the desktop {0, 0, 768, 1024}, found {" << bounds.top << ", " << bounds.left
      << ", " << bounds.bottom << ", " << bounds.right << "}";
}

// Two ordinary (non-plot) windows; `back` lies partly under `front`.
class TwoWindows : public EmptyDesktop {
 protected:
  // Rects are {top, left, bottom, right}. back {100, 100, 300, 400} and front {200, 300, 400, 600}
  // overlap in v 200 to 300 and h 300 to 400. back is shown first, and SelectWindow makes front
  // the front window.
  void SetUp() override {
    EmptyDesktop::SetUp();
    const Rect backRect{100, 100, 300, 400}, frontRect{200, 300, 400, 600};
    ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &backRect, &back));
    ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &frontRect, &front));
    ShowWindow(back);
    ShowWindow(front);
    SelectWindow(front);
    // Any events queued before the test's own clicks are dropped, and zoom mode starts at 0 so no
    // mode left by an earlier test applies.
    FlushEvents(everyEvent, 0);
    gScaleOn = 0;
  }
  // Windows are disposed before the base fixture shows its hidden windows again, so only the
  // original windows come back.
  void TearDown() override {
    gScaleOn = 0;
    DisposeWindow(front);
    DisposeWindow(back);
    FlushEvents(everyEvent, 0);
    EmptyDesktop::TearDown();
  }

  // A mouse-down at a global point, with the release (and a move before it)
  // already posted for the tracking that follows.
  static void clickAt(Point down, Point up) {
    // The move and release are posted before the mouse-down is handled, so any tracking loop
    // inside mouseDownEvent finds them. Because the move comes first, the pointer is already at up
    // when the button is released.
    tb::RawInput move;
    move.kind = tb::InputKind::MouseMove;
    move.where = up;
    tb::postInput(move);
    // A copy of the move, so the release happens at the same point, up.
    tb::RawInput release = move;
    release.kind = tb::InputKind::MouseUp;
    tb::postInput(release);
    EventRecord ev{};
    ev.what = mouseDown;
    ev.where = down;
    mouseDownEvent(ev);
    // Drops any input the tracking did not consume, so one click cannot leak into the next.
    FlushEvents(everyEvent, 0);
  }
  // Midpoint as {v, h}; for example {100, 100, 300, 400} gives {200, 250}, with integer division
  // truncating.
  static Point centre(const Rect& r) { return Point{short((r.top + r.bottom) / 2), short((r.left + r.right) / 2)}; }

  WindowPtr back = nullptr;
  WindowPtr front = nullptr;
};

// {150, 150} lies in back but above front, whose top is v 200. The click only selects back, so the
// pending zoom mode 1 must survive.
TEST_F(TwoWindows, ClickInABackgroundWindowOnlyBringsItForward) {
  gScaleOn = 1;
  const Point inBack{150, 150};
  clickAt(inBack, inBack);
  EXPECT_EQ(back, FrontWindow()) << "front window after a click in the background window";
  EXPECT_EQ(1, gScaleOn) << "a pending zoom mode after a click that only brought a window forward";
}

// {300, 450} is inside front only, since back ends at h 400. The click lands in the content of a
// non-plot window, and mode 2 stays pending.
TEST_F(TwoWindows, ClickInAFrontNonPlotWindowLeavesZoomModePending) {
  gScaleOn = 2;
  const Point inFront{300, 450};
  clickAt(inFront, inFront);
  EXPECT_EQ(front, FrontWindow()) << "front window after a click in its content";
  EXPECT_EQ(2, gScaleOn) << "zoom mode after a click in a window that is no plot";
}

// isAlive tells a hidden window from a disposed one: close must hide a window that is no plot, not
// dispose it.
TEST_F(TwoWindows, CloseBoxHidesAWindowThatIsNoPlot) {
  const Point box = centre(tb::closeBoxRect(*front));
  clickAt(box, box);
  EXPECT_FALSE(IsWindowVisible(front)) << "a window closed with its close box";
  EXPECT_TRUE(tb::isAlive(front)) << "a window that is no plot is only hidden";
}

// The press is on the close box, but the release at {300, 450} is in the content, so the close is
// abandoned.
TEST_F(TwoWindows, CloseBoxReleasedOutsideDoesNothing) {
  const Point box = centre(tb::closeBoxRect(*front));
  clickAt(box, Point{300, 450});
  EXPECT_TRUE(IsWindowVisible(front)) << "a window whose close box was left before the release";
}

// The drag is 30 down and 50 left, so content top moves from 200 to 230 and left from 300 to 250.
// The height stays 400 - 200 = 200.
TEST_F(TwoWindows, TitleBarDragMovesTheWindow) {
  const Point start = centre(tb::titleBarRect(*front));
  clickAt(start, Point{short(start.v + 30), short(start.h - 50)});
  EXPECT_EQ(230, front->content.top) << "content top after dragging the title bar 30 down";
  EXPECT_EQ(250, front->content.left) << "content left after dragging the title bar 50 left";
  EXPECT_EQ(200, front->content.bottom - front->content.top) << "height after a drag";
}

// The zoom box is recomputed before the second click, because the first zoom moves or resizes the
// window and its box with it.
TEST_F(TwoWindows, ZoomBoxTogglesBetweenTwoSizes) {
  const Rect before = front->content;
  Point box = centre(tb::zoomBoxRect(*front));
  clickAt(box, box);
  EXPECT_FALSE(EqualRect(&before, &front->content)) << "content after zooming out: expected a new rectangle";
  box = centre(tb::zoomBoxRect(*front));
  clickAt(box, box);
  EXPECT_TRUE(EqualRect(&before, &front->content)) << "content after zooming back: expected the first rectangle";
}

// The first call builds the cursor region around this point. The second call, at a point inside
// that region, leaves the shape alone, so the watch set between them stays.
TEST_F(TwoWindows, CursorStaysOverAWindowThatIsNoPlot) {
  MaintainCursor(Point{300, 450});  // builds the region for this front window
  SetThemeCursor(kThemeWatchCursor);
  MaintainCursor(Point{300, 450});
  EXPECT_EQ(tb::CursorShape::Watch, tb::frontend().cursor())
      << "the cursor over a front window that is neither a plot nor the text window";
}

using AppEvents = AppDesktop;

// key is the character given to keyDownEvent; muChange and nChange are the expected changes to the
// front plot's mu and n.
struct KeyCase {
  const char* name;
  char key;
  double muChange;
  int nChange;
};

// Each case uses a fresh plot, hidden and disposed afterwards, so the next newPlot is the front
// plot. The expected 0.1 steps are the gDelta named in the case names; n starts at 2 so the left
// arrow can show a step down.
TEST_F(AppEvents, KeysChangeMuAndNOfTheFrontPlot) {
  const std::vector<KeyCase> cases = {
      {"up arrow adds gDelta to mu", 0x1E, 0.1, 0},
      {"down arrow takes gDelta from mu", 0x1F, -0.1, 0},
      {"right arrow adds one to n", 0x1D, 0, 1},
      {"left arrow takes one from n", 0x1C, 0, -1},
      {"a letter other than R does nothing", 'x', 0, 0},
      {"a Mac Roman character above 0x7F does nothing", char(0xB5), 0, 0},
  };
  for (const KeyCase& c : cases) {
    WindowPtr plot = newPlot();
    Map* map = GetPlotData(plot)->map();
    map->setParameter(map->mu, 2);  // n = 2, so that the left arrow may step down
    const double mu = map->mu;
    const int n = map->n;
    keyDownEvent(c.key);
    // A tolerance because mu plus 0.1 is a floating-point sum.
    EXPECT_NEAR(mu + c.muChange, map->mu, 1e-12) << c.name << ": mu";
    EXPECT_EQ(n + c.nChange, map->n) << c.name << ": n";
    HideWindow(plot);
    disposePlot(plot);
  }
}

// A new plot has n = 1, and the left arrow must not take it below 1.
TEST_F(AppEvents, LeftArrowStopsAtNEqualOne) {
  WindowPtr plot = newPlot();
  Map* map = GetPlotData(plot)->map();
  ASSERT_EQ(1, map->n) << "n of a new plot";
  keyDownEvent(0x1C);
  EXPECT_EQ(1, map->n) << "n after the left arrow at n = 1";
}

// The arrow step is read from gDelta at the time of the key: with 0.25, the up arrow adds 0.25 to
// mu.
TEST_F(AppEvents, ArrowStepFollowsGDelta) {
  WindowPtr plot = newPlot();
  Map* map = GetPlotData(plot)->map();
  gDelta = 0.25;
  const double mu = map->mu;
  keyDownEvent(0x1E);
  EXPECT_NEAR(mu + 0.25, map->mu, 1e-12) << "mu after the up arrow with gDelta = 0.25";
}

// The space bar adds one iteration, 10 to 11, in a cobweb plot. Once the plot shows a bifurcation
// plot, the same key leaves t at 11.
TEST_F(AppEvents, SpaceBarStepsOnlyACobweb) {
  WindowPtr plot = newPlot();
  Map* map = GetPlotData(plot)->map();
  map->setTime(10);
  keyDownEvent(' ');
  EXPECT_EQ(11, map->t) << "iterations after the space bar in a cobweb plot";
  GetPlotData(plot)->toggleShow(bifurcationPlot);
  keyDownEvent(' ');
  EXPECT_EQ(11, map->t) << "iterations after the space bar in a bifurcation plot";
}

// The standard bounds are read from a new plot. Before each key the bounds are moved to 0.25 to
// 0.5, so a restore is visible, and std::array equality compares all four exactly.
TEST_F(AppEvents, RRestoresTheStandardViewInEitherCase) {
  WindowPtr plot = newPlot();
  PlotData* data = GetPlotData(plot);
  std::array<double, 4> standard, found;
  data->getCoordinates(&standard[0], &standard[1], &standard[2], &standard[3]);
  for (char key : {'R', 'r'}) {
    data->setCoordinates(0.25, 0.5, 0.25, 0.5);
    keyDownEvent(key);
    data->getCoordinates(&found[0], &found[1], &found[2], &found[3]);
    EXPECT_EQ(standard, found) << "bounds after the key " << key;
  }
}

// With the text window output in front, arrow keys still reach the plot behind it.
TEST_F(AppEvents, KeysActOnThePlotBehindTheTextWindow) {
  WindowPtr plot = newPlot();
  show(output);
  Map* map = GetPlotData(plot)->map();
  const int n = map->n;
  keyDownEvent(0x1D);
  EXPECT_EQ(n + 1, map->n) << "n of the plot behind the text window after the right arrow";
}

// dispatchEvent sends plain keyDown and autoKey events to the plot, so an up arrow and its repeat
// add 0.1 each. With cmdKey the key goes to the menus: Command-N adds a second plot in front,
// while Command-H is no shortcut and changes nothing.
TEST_F(AppEvents, CommandKeysGoToTheMenusOtherKeysToThePlot) {
  WindowPtr plot = newPlot();
  Map* map = GetPlotData(plot)->map();
  const double mu = map->mu;

  EventRecord plain{};
  plain.what = keyDown;
  // Only the character byte is set; the key code byte stays 0.
  plain.message = 0x1E;
  dispatchEvent(plain);
  EXPECT_NEAR(mu + 0.1, map->mu, 1e-12) << "mu after an up arrow key event";

  EventRecord repeat = plain;
  repeat.what = autoKey;
  dispatchEvent(repeat);
  EXPECT_NEAR(mu + 0.2, map->mu, 1e-12) << "mu after an auto-key repeat of the up arrow";

  EventRecord newPlotKey{};
  newPlotKey.what = keyDown;
  newPlotKey.message = 'n';
  newPlotKey.modifiers = cmdKey;
  dispatchEvent(newPlotKey);
  EXPECT_EQ(2, plotWindowCount()) << "plot windows after Command-N";
  EXPECT_NE(plot, FrontWindow()) << "Command-N puts the new plot window in front";

  EventRecord noShortcut = newPlotKey;
  noShortcut.message = 'h';
  dispatchEvent(noShortcut);
  EXPECT_EQ(2, plotWindowCount()) << "plot windows after Command-H, which is no shortcut";
}

// requestUpdate leaves the plot with an update region; the event carries the window pointer in
// message. Handling it must empty that region and replace the watch cursor.
TEST_F(AppEvents, UpdateEventRedrawsAPlotAndRestoresTheCursor) {
  WindowPtr plot = newPlot();
  requestUpdate(plot);
  EventRecord update{};
  update.what = updateEvt;
  update.message = reinterpret_cast<uintptr_t>(plot);
  dispatchEvent(update);
  EXPECT_TRUE(plot->updateRgn.isEmpty()) << "update region after the update event";
  EXPECT_NE(tb::CursorShape::Watch, tb::frontend().cursor()) << "the watch is gone after the redraw";
}

// One cursor check: zoom mode, which window is in front, the global mouse point and the shape
// MaintainCursor must choose.
struct CursorCase {
  const char* name;
  int scaleOn;
  bool overText;   // the text window in front instead of the plot
  Point where;
  tb::CursorShape expected;
};

// Content bottom 758 and right 696 put the grow box at v 743 to 758, h 681 to 696. {750, 690} is
// inside it, while {750, 678} is 3 pixels to its left and still content.
TEST_F(AppEvents, CursorFollowsTheFrontWindowAndTheZoomMode) {
  // The plot is the square {64, 2, 758, 696}; its grow box is the 15 x 15
  // corner, the text window lies at {64, 699, 728, 1024}.
  const std::vector<CursorCase> cases = {
      {"plot content", 0, false, {300, 300}, tb::CursorShape::Cross},
      {"plot content in zoom-in mode", 1, false, {300, 300}, tb::CursorShape::ZoomIn},
      {"plot content in zoom-out mode", 2, false, {300, 300}, tb::CursorShape::ZoomOut},
      {"plot grow box in zoom-in mode", 1, false, {750, 690}, tb::CursorShape::Arrow},
      {"just left of the grow box", 0, false, {750, 678}, tb::CursorShape::Cross},
      {"outside the plot", 0, false, {300, 900}, tb::CursorShape::Arrow},
      {"text window's view", 0, true, {200, 800}, tb::CursorShape::IBeam},
      {"text window's scroll bar", 0, true, {200, 1015}, tb::CursorShape::Arrow},
      {"plot content behind the text window", 0, true, {300, 300}, tb::CursorShape::Arrow},
  };
  WindowPtr plot = newPlot();
  for (const CursorCase& c : cases) {
    // Showing the chosen window brings it in front for this case.
    show(c.overText ? output : plot);
    gScaleOn = c.scaleOn;
    // The watch first, so the shape checked afterwards is the one MaintainCursor set.
    SetThemeCursor(kThemeWatchCursor);
    MaintainCursor(c.where);
    EXPECT_EQ(int(c.expected), int(tb::frontend().cursor())) << c.name;
    // Inside or outside the window's area, the new region holds the mouse,
    // so that the next mouse-moved event comes when the shape must change.
    EXPECT_TRUE(PtInRgn(c.where, cursorRgn)) << c.name << ": expected the mouse inside the cursor region";
  }
}

// Over the content, the region is the content without its grow box. Outside, it is the complement:
// the desktop together with the grow box, but not the content.
TEST_F(AppEvents, CursorRegionIsThePlotsAreaOrItsComplement) {
  newPlot();  // content {64, 2, 758, 696}
  const Point content{300, 300}, growBox{750, 690}, outside{300, 900};

  MaintainCursor(content);
  EXPECT_TRUE(PtInRgn(content, cursorRgn)) << "mouse over the content: the content is in the region";
  EXPECT_FALSE(PtInRgn(growBox, cursorRgn)) << "mouse over the content: the grow box is not in the region";
  EXPECT_FALSE(PtInRgn(outside, cursorRgn)) << "mouse over the content: the desktop outside is not in the region";

  MaintainCursor(outside);
  EXPECT_TRUE(PtInRgn(outside, cursorRgn)) << "mouse outside: the desktop outside is in the region";
  EXPECT_TRUE(PtInRgn(growBox, cursorRgn)) << "mouse outside: the grow box is in the region";
  EXPECT_FALSE(PtInRgn(content, cursorRgn)) << "mouse outside: the content is not in the region";
}

// A click in a cobweb plot sets x0 to the physical x of the clicked point and logs a line in the
// text window. In a bifurcation plot the same click leaves x0 unchanged.
TEST_F(AppEvents, ClickInTheFrontPlotSetsTheInitialPointOfACobweb) {
  WindowPtr plot = newPlot();
  PlotData* data = GetPlotData(plot);
  Map* map = data->map();
  // Window point (h 347, v 300) of the front plot, in global coordinates.
  const Point where{short(plot->content.top + 300), short(plot->content.left + 347)};
  Point local{300, 347};
  const double clickedX = data->physicalCoordinates(local).x;

  // The line count of the text window's record, taken before the click, to show the log grew.
  const short linesBefore = (*hTE)->nLines;
  EventRecord click{};
  click.what = mouseDown;
  click.where = where;
  mouseDownEvent(click);
  EXPECT_NEAR(clickedX, map->x0, 1e-12) << "initial condition after a click in a cobweb plot";
  EXPECT_GT((*hTE)->nLines, linesBefore) << "the clicked point is logged";

  data->toggleShow(bifurcationPlot);
  const double x0 = map->x0;
  mouseDownEvent(click);
  EXPECT_EQ(x0, map->x0) << "initial condition after a click in a bifurcation plot";
}

}  // namespace
