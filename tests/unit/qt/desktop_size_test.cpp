// The application window around the desktop: the size remembered between
// runs, the wheel's notches and the status line of the Qt front end.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <string>
#include <vector>

#include "toolbox/Events.h"
#include "toolbox/Frontend.h"
#include "toolbox/StatusLine.h"
#include "toolbox/internal/DesktopSize.h"
#include "toolbox/qt/DesktopWidget.h"
#include "toolbox/qt/QtFrontend.h"

namespace {

// Owns what the case makes.
struct Value {
  // The property list this case made, released when the Value goes out of scope at the end of the
  // loop body. A null ref is skipped because CFRelease must not be given null, so the "nothing
  // remembered" case needs no special handling.
  CFPropertyListRef ref = nullptr;
  ~Value() {
    if (ref != nullptr) CFRelease(ref);
  }
};

// Builds a CFArray holding one CFNumber of double type for each value, in the given order. The
// caller owns the returned array under the Create rule.
CFPropertyListRef numbers(const std::vector<double>& values) {
  std::vector<CFTypeRef> items;
  // Each CFNumberCreate returns a reference the loop below gives up once the array holds its own.
  for (double v : values) items.push_back(CFNumberCreate(kCFAllocatorDefault, kCFNumberDoubleType, &v));
  CFArrayRef array = CFArrayCreate(kCFAllocatorDefault, items.data(), CFIndex(items.size()), &kCFTypeArrayCallBacks);
  // kCFTypeArrayCallBacks made the array retain every item, so releasing the creation references
  // leaves the array as each number's only owner. Releasing the array later then frees the numbers
  // too.
  for (CFTypeRef item : items) CFRelease(item);
  return array;
}

// One stored value, with what rememberedWindowSize and initialWindowSize must both make of it.
struct RememberedCase {
  const char* name;
  // Not owned here: the loop hands it to a Value. It may be null, an array of the wrong length, or
  // not an array at all.
  CFPropertyListRef value;
  bool accepted;
  tb::WindowSize expected;  // the size to open at
};

TEST(RememberedWindowSize, OnlyASaneSizeThatFitsTheScreenIsTaken) {
  const tb::WindowSize screen{1920, 1050};
  // 1920 × 0.9 = 1728 and 1050 × 0.9 = 945. This is the size initialWindowSize opens at whenever
  // the remembered value is refused.
  const tb::WindowSize most{1728, 945};  // nine tenths of the screen
  // Each limit is tested from both sides. The whole screen is taken but one pixel wider is not,
  // and 640×480 is taken but 639 wide is not. Beyond those, fractions, NaN, the wrong count of
  // numbers, a string and values far past any screen are all refused.
  const std::vector<RememberedCase> cases = {
      {"a size that fits", numbers({1200, 800}), true, {1200, 800}},
      {"the whole screen", numbers({1920, 1050}), true, {1920, 1050}},
      {"the smallest window", numbers({640, 480}), true, {640, 480}},
      {"nothing remembered", nullptr, false, most},
      {"wider than the screen", numbers({1921, 800}), false, most},
      {"taller than the screen", numbers({1200, 5000}), false, most},
      {"below the smallest window", numbers({639, 480}), false, most},
      {"negative", numbers({-1200, 800}), false, most},
      {"a fraction", numbers({1200.5, 800}), false, most},
      {"not a number", numbers({std::nan(""), 800}), false, most},
      {"one number only", numbers({1200}), false, most},
      {"three numbers", numbers({1200, 800, 3}), false, most},
      {"a string", CFStringCreateWithCString(kCFAllocatorDefault, "1200x800", kCFStringEncodingUTF8), false, most},
      {"huge", numbers({1e300, 1e300}), false, most},
  };
  for (const RememberedCase& c : cases) {
    // Takes ownership so each case's value is released after both calls have read it. The loop has
    // no ASSERT that could leave early.
    Value owned{c.value};
    // Only the returned flag is checked. What size holds after a refusal is not examined.
    tb::WindowSize size;
    const bool accepted = tb::rememberedWindowSize(c.value, screen, size);
    EXPECT_EQ(accepted, c.accepted) << c.name << ": expected the size " << (c.accepted ? "taken" : "ignored")
                                    << ", found it " << (accepted ? "taken" : "ignored");
    // Must agree with rememberedWindowSize: the remembered size when it is taken, otherwise the
    // nine-tenths size.
    const tb::WindowSize opened = tb::initialWindowSize(c.value, screen);
    EXPECT_EQ(opened.width, c.expected.width) << c.name << ": expected to open " << c.expected.width
                                              << " wide, found " << opened.width;
    EXPECT_EQ(opened.height, c.expected.height) << c.name << ": expected to open " << c.expected.height
                                                << " high, found " << opened.height;
  }
}

TEST(RememberedWindowSize, ASmallScreenStillGetsTheSmallestWindow) {
  // Nine tenths of a 600×400 screen would be 540×360. The smallest window wins over fitting the
  // screen, so 640×480 is expected.
  const tb::WindowSize opened = tb::initialWindowSize(nullptr, tb::WindowSize{600, 400});
  EXPECT_EQ(opened.width, 640) << "expected at least 640 wide, found " << opened.width;
  EXPECT_EQ(opened.height, 480) << "expected at least 480 high, found " << opened.height;
}

struct NotchCase {
  const char* name;
  // Raw wheel deltas, where 120 makes one notch in either direction.
  std::vector<int> deltas;
  std::vector<int> notches;
};

TEST(WheelNotches, PartsAddUpAndAnyTurnIsAtMostOneNotch) {
  // "quarters add up" works like this: 30, 60 and 90 pending give no notch, 120 gives one, and the
  // fifth 30 starts over from nothing. "a change of direction": 100 is pending, and −220 brings it
  // to −120, giving −1.
  const std::vector<NotchCase> cases = {
      {"one notch away", {120}, {1}},
      {"one notch towards", {-120}, {-1}},
      {"quarters add up", {30, 30, 30, 30, 30}, {0, 0, 0, 1, 0}},
      {"a huge turn is one notch", {120000}, {1}},
      {"a huge turn leaves nothing over", {120000, 60}, {1, 0}},
      {"back and forth cancel", {90, -90, 90}, {0, 0, 0}},
      {"a change of direction", {100, -220}, {0, -1}},
  };
  for (const NotchCase& c : cases) {
    // The carry between turns, started fresh for each case so one case's leftover cannot reach the
    // next.
    int pending = 0;
    for (size_t i = 0; i < c.deltas.size(); ++i) {
      // The remainder must persist through pending from call to call. Otherwise the fourth quarter
      // could never complete a notch.
      const int found = tb::wheelNotches(pending, c.deltas[i]);
      EXPECT_EQ(found, c.notches[i]) << c.name << ", turn " << i + 1 << ": expected " << c.notches[i]
                                     << " notches, found " << found;
    }
  }
}

TEST(StatusLine, MessagesAndTextShowOnTheLine) {
  // The readback interface for what the front end shows. Null means there is no such front end,
  // and the ASSERT stops the test.
  tb::FrontendAutomation* fe = tb::frontend().automation();
  ASSERT_NE(fe, nullptr) << "expected the Qt front end, found none";
  // The message and the text are separate slots: statusMessage reads the first, statusText the
  // second. An empty string clears either one.
  ShowStatusMessage("Redraw stopped");
  EXPECT_EQ(fe->statusMessage(), "Redraw stopped") << "expected the message shown, found \"" << fe->statusMessage()
                                                   << "\"";
  ShowStatusMessage("");
  EXPECT_EQ(fe->statusMessage(), "") << "expected the message gone, found \"" << fe->statusMessage() << "\"";
  SetStatusText("x = 1  y = 2");
  EXPECT_EQ(fe->statusText(), "x = 1  y = 2") << "expected the text shown, found \"" << fe->statusText() << "\"";
  SetStatusText("");
  EXPECT_EQ(fe->statusText(), "") << "expected the text gone, found \"" << fe->statusText() << "\"";
}

// The mouse leaving the desktop for another program empties the line until
// it moves over the desktop again.
TEST(StatusLine, EmptyWhileTheMouseIsAway) {
  tb::FrontendAutomation* fe = tb::frontend().automation();
  auto* qt = tb::qtFrontend();
  ASSERT_NE(qt, nullptr) << "expected the Qt front end, found none";
  // The leave event must reach the desktop widget itself, since that is where leaving is noticed.
  auto* desktop = qobject_cast<tb::DesktopWidget*>(qt->mainWindow()->centralWidget());
  ASSERT_NE(desktop, nullptr) << "expected the desktop as the central widget, found none";
  SetStatusText("x = 1  y = 2");
  QEvent leave(QEvent::Leave);
  // sendEvent delivers at once, so the line is already empty when it is checked.
  QCoreApplication::sendEvent(desktop, &leave);
  EXPECT_EQ(fe->statusText(), "") << "expected the line emptied when the mouse left, found \"" << fe->statusText()
                                  << "\"";
  // While the mouse is away, new coordinates are held back and the line stays empty.
  SetStatusText("x = 3  y = 4");
  EXPECT_EQ(fe->statusText(), "") << "expected no coordinates while the mouse is away, found \"" << fe->statusText()
                                  << "\"";
  // A move delivered through the layer counts as the mouse being back over the desktop.
  tb::frontend().deliverMouse(tb::MouseAction::Move, Point{700, 1000}, 0);
  SetStatusText("x = 5  y = 6");
  EXPECT_EQ(fe->statusText(), "x = 5  y = 6") << "expected coordinates again once the mouse is back, found \""
                                              << fe->statusText() << "\"";
  SetStatusText("");
  // Clears the line and drops the events the move queued, so later tests start with an empty
  // queue.
  FlushEvents(everyEvent, 0);
}

}  // namespace
