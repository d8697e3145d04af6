// Window placement, rectangle conversion, grow limits and the small window
// utilities of the plot window module.
#include "Sources/windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/utilities.h"
#include "toolbox/internal/EventQueue.h"
#include "toolbox/internal/WindowRecord.h"

namespace {

std::string describe(const Rect& r) {
  return "{top " + std::to_string(r.top) + ", left " + std::to_string(r.left) + ", bottom " +
         std::to_string(r.bottom) + ", right " + std::to_string(r.right) + "}";
}

void expectRect(const Rect& expected, const Rect& found, const std::string& what) {
  EXPECT_TRUE(expected.top == found.top && expected.left == found.left && expected.bottom == found.bottom &&
              expected.right == found.right)
      << what << ": expected " << describe(expected) << ", found " << describe(found);
}

// Rect fields in their declaration order: top, left, bottom, right.
constexpr Rect kWideScreen{22, 0, 768, 1024};
constexpr Rect kTallScreen{22, 0, 1024, 768};

struct PlacementCase {
  const char* name;
  int code;
  Rect screen;
  std::optional<Rect> frontPlot;
  Rect expected;
};

TEST(IdealWindowRect, FollowsThePlacementRule) {
  const std::vector<PlacementCase> cases = {
      // A wide screen: the plot square on the left, the text window beside it.
      {"wide: first plot window is a 694-pixel square", 2, kWideScreen, std::nullopt, {64, 2, 758, 696}},
      {"wide: text window fills the rest to the right", 1, kWideScreen, std::nullopt, {64, 699, 728, 1024}},
      {"wide: second plot moves 40/40, bottom pulled to 5 inside", 2, kWideScreen, Rect{64, 2, 758, 696},
       {104, 42, 763, 736}},
      {"wide: other codes give the whole usable area", 3, kWideScreen, std::nullopt, {64, 2, 768, 1024}},
      {"wide: code 0 gives the whole usable area", 0, kWideScreen, Rect{64, 2, 758, 696}, {64, 2, 768, 1024}},
      // A tall screen: the plot square on top, the text window below it.
      {"tall: first plot window is a 766-pixel square", 2, kTallScreen, std::nullopt, {64, 2, 830, 768}},
      {"tall: text window lies below the square", 1, kTallScreen, std::nullopt, {855, 2, 1029, 728}},
      // Odd and even squares.
      {"wide, odd height - 10: square one pixel larger", 2, Rect{22, 0, 767, 1024}, std::nullopt,
       {64, 2, 758, 696}},
      {"wide, odd height - 10: text window", 1, Rect{22, 0, 767, 1024}, std::nullopt, {64, 699, 727, 1024}},
      {"tall, odd width: square one pixel smaller", 2, Rect{22, 0, 1024, 769}, std::nullopt, {64, 2, 830, 768}},
      {"tall, odd width: text window", 1, Rect{22, 0, 1024, 769}, std::nullopt, {855, 2, 1029, 728}},
      {"negative odd square is not adjusted", 2, Rect{0, 0, 45, 2000}, std::nullopt, {42, 2, 35, -5}},
      // Further plot windows near the edges.
      {"moved top exactly at bottom - 40 stays, bottom pulled in", 2, kWideScreen, Rect{688, 2, 750, 100},
       {728, 42, 763, 140}},
      {"moved top below bottom - 40 starts again at the square", 2, kWideScreen, Rect{689, 2, 750, 100},
       {64, 2, 758, 696}},
      {"moved right exactly at right - 40 stays", 2, kWideScreen, Rect{64, 400, 200, 944}, {104, 440, 240, 984}},
      {"moved right beyond right - 40 starts again at the square", 2, kWideScreen, Rect{64, 401, 200, 945},
       {64, 2, 758, 696}},
      // Screens barely wider or taller than high or wide, as a resized
      // application window makes them: the square shrinks so that the text
      // window keeps 40 pixels on the desktop.
      {"barely tall: the square leaves room below", 2, Rect{22, 0, 708, 640}, std::nullopt, {64, 2, 642, 580}},
      {"barely tall: text window 41 pixels on the desktop", 1, Rect{22, 0, 708, 640}, std::nullopt,
       {667, 2, 713, 540}},
      {"barely wide: the square leaves room to the right", 2, Rect{22, 0, 700, 660}, std::nullopt,
       {64, 2, 678, 616}},
      {"barely wide: text window 41 pixels wide", 1, Rect{22, 0, 700, 660}, std::nullopt, {64, 619, 660, 660}},
  };
  for (const PlacementCase& c : cases) {
    const Rect* front = c.frontPlot ? &*c.frontPlot : nullptr;
    expectRect(c.expected, idealWindowRect(c.code, c.screen, 22, front), c.name);
  }
}

// Whatever size the application window gives the desktop (from the smallest
// --desktop to large screens), the first plot and the text window each show
// at least 40 x 40 pixels of content on it.
TEST(IdealWindowRect, EveryWindowKeepsFortyPixelsOnAnyDesktop) {
  for (int width = 320; width <= 2000; width += 9) {
    for (int height = 240; height <= 2000; height += 9) {
      const Rect screen{22, 0, short(height), short(width)};
      for (int code : {1, 2}) {
        const Rect r = idealWindowRect(code, screen, 22, nullptr);
        const int shownWidth = std::min<int>(r.right, width) - std::max<int>(r.left, 0);
        const int shownHeight = std::min<int>(r.bottom, height) - std::max<int>(r.top, 0);
        if (shownWidth < 40 || shownHeight < 40) {
          FAIL() << "expected at least 40 x 40 pixels of the " << (code == 1 ? "text" : "plot")
                 << " window on a " << width << " x " << height << " desktop, found " << shownWidth << " x "
                 << shownHeight;
        }
      }
    }
  }
}

TEST(IdealWindowRect, MenuBarHeightMovesTheSquareDown) {
  // top = screen top + menu bar + 20; on a wide screen the square is 10
  // pixels shorter than what remains below top.
  const std::vector<std::pair<short, Rect>> cases = {
      {0, {20, 2, 590, 572}},
      {40, {60, 2, 590, 532}},
  };
  for (const auto& [menuBar, expected] : cases) {
    expectRect(expected, idealWindowRect(2, Rect{0, 0, 600, 1000}, menuBar, nullptr),
               "first plot window with a menu bar of " + std::to_string(menuBar));
  }
}

// The live placement on the test desktop (1024 x 768, menu bar 22), which is
// the wide example above.
TEST(GetIdealWindowRect, UsesTheDesktopBelowTheMenuBar) {
  expectRect(Rect{22, 0, 768, 1024}, ScreenBounds(), "usable area of the 1024 x 768 desktop");
  expectRect(Rect{64, 699, 728, 1024}, GetIdealWindowRect(1), "text window on the test desktop");
  expectRect(Rect{64, 2, 768, 1024}, GetIdealWindowRect(0), "whole usable area on the test desktop");
}

// A plain document window (no plot), disposed at the end of each test.
class PlainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const Rect content{100, 50, 300, 350};
    ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &window))
        << "creating a document window";
    ShowWindow(window);
    SelectWindow(window);
    FlushEvents(everyEvent, 0);
  }
  void TearDown() override {
    DisposeWindow(window);
    FlushEvents(everyEvent, 0);
  }
  WindowPtr window = nullptr;
};

struct ConversionCase {
  const char* name;
  Rect local;
  Rect global;
};

TEST_F(PlainWindow, RectanglesConvertBetweenWindowAndGlobal) {
  // The content's top-left corner is at (h 50, v 100) on the desktop.
  const std::vector<ConversionCase> cases = {
      {"origin square", {0, 0, 10, 10}, {100, 50, 110, 60}},
      {"whole content", {0, 0, 200, 300}, {100, 50, 300, 350}},
      {"above and left of the content", {-20, -30, -10, -5}, {80, 20, 90, 45}},
  };
  for (const ConversionCase& c : cases) {
    Rect r = c.local;
    LocalToGlobalRect(window, r);
    expectRect(c.global, r, std::string(c.name) + ", local to global");
    GlobalToLocalRect(window, r);
    expectRect(c.local, r, std::string(c.name) + ", back to local");
  }
  GrafPtr current;
  GetPort(&current);
  EXPECT_EQ(GetWindowPort(window), current) << "the converted window's port stays current";
}

TEST_F(PlainWindow, LocalBoundsStartAtTheOrigin) {
  Rect bounds;
  GetLocalWindowBounds(window, bounds);
  expectRect(Rect{0, 0, 200, 300}, bounds, "local bounds of a 300 x 200 content");
}

TEST_F(PlainWindow, RequestUpdateInvalidatesTheWholeContent) {
  window->updateRgn = QRegion();
  requestUpdate(window);
  EXPECT_EQ(QRegion(0, 0, 300, 200), window->updateRgn) << "update region after requestUpdate";
  requestUpdate(nullptr);  // ignored; must not crash
}

TEST_F(PlainWindow, ShowBringsAHiddenWindowToTheFront) {
  const Rect other{120, 80, 220, 180};
  WindowPtr front = nullptr;
  ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &other, &front));
  ShowWindow(front);
  HideWindow(window);
  show(window);
  EXPECT_TRUE(IsWindowVisible(window)) << "show makes a hidden window visible";
  EXPECT_EQ(window, FrontWindow()) << "show makes the window frontmost";
  DisposeWindow(front);
}

// Drags the grow box of the window by (dh, dv) through posted mouse input.
void growBy(WindowPtr window, int dh, int dv) {
  const Point start{short(window->content.bottom - 5), short(window->content.right - 5)};
  tb::RawInput move;
  move.kind = tb::InputKind::MouseMove;
  move.where = Point{short(start.v + dv), short(start.h + dh)};
  tb::postInput(move);
  tb::RawInput up = move;
  up.kind = tb::InputKind::MouseUp;
  tb::postInput(up);
  growTheWindow(window, start);
}

struct GrowCase {
  const char* name;
  int dh;
  int dv;
  int expectedWidth;
  int expectedHeight;
};

TEST_F(PlainWindow, GrowStaysWithinItsLimits) {
  // The window starts at 300 x 200 with its content at (50, 100).
  const std::vector<GrowCase> cases = {
      {"grow by 40 x 30", 40, 30, 340, 230},
      {"shrink below the minimum stops at 40 x 40", -1000, -1000, 40, 40},
      {"release at the start changes nothing", 0, 0, 40, 40},
      {"beyond the desktop stops at its right and bottom edges", 3000, 3000, 1024, 768},
  };
  for (const GrowCase& c : cases) {
    growBy(window, c.dh, c.dv);
    const int width = window->content.right - window->content.left;
    const int height = window->content.bottom - window->content.top;
    EXPECT_EQ(c.expectedWidth, width) << c.name << ": width";
    EXPECT_EQ(c.expectedHeight, height) << c.name << ": height";
  }
}

TEST(WindowUtilities, NullAndNonPlotWindowsAreIgnored) {
  // None of these may touch a window that is not there or not a plot.
  disposePlot(nullptr);
  eraseWindow(nullptr);
  upDatePlot(nullptr);
  show(nullptr);
  SUCCEED() << "no crash on null windows";
}

// Tile and cascade on desktops of several sizes, for counts from one window
// to more than a cascade has places for.
struct ArrangeCase {
  Rect desktop;
  int count;
};

bool within(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

const std::vector<ArrangeCase> kArrangeCases = {
    {{22, 0, 768, 1024}, 1}, {{22, 0, 768, 1024}, 2}, {{22, 0, 768, 1024}, 3},  {{22, 0, 768, 1024}, 5},
    {{22, 0, 768, 1024}, 7}, {{22, 0, 480, 640}, 12}, {{22, 0, 1200, 1920}, 40},
};

TEST(ArrangeWindows, TilesCoverTheDesktopWithoutOverlap) {
  for (const ArrangeCase& c : kArrangeCases) {
    const std::vector<Rect> frames = tiledFrames(c.desktop, c.count);
    ASSERT_EQ(size_t(c.count), frames.size()) << "frames for " << c.count << " windows";
    long area = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
      EXPECT_TRUE(within(frames[i], c.desktop))
          << c.count << " windows: frame " << i << " " << describe(frames[i]) << " expected within "
          << describe(c.desktop);
      area += long(frames[i].right - frames[i].left) * (frames[i].bottom - frames[i].top);
      for (size_t j = 0; j < i; ++j) {
        Rect common;
        EXPECT_FALSE(SectRect(&frames[i], &frames[j], &common))
            << c.count << " windows: frames " << j << " " << describe(frames[j]) << " and " << i << " "
            << describe(frames[i]) << " expected apart";
      }
    }
    const long desktopArea = long(c.desktop.right - c.desktop.left) * (c.desktop.bottom - c.desktop.top);
    EXPECT_EQ(desktopArea, area) << c.count << " windows: the frames' area, expected the whole desktop";
    // The front window at the top left.
    EXPECT_EQ(c.desktop.left, frames[0].left) << c.count << " windows: front frame's left";
    EXPECT_EQ(c.desktop.top, frames[0].top) << c.count << " windows: front frame's top";
  }
}

TEST(ArrangeWindows, CascadeShowsEveryTitleBarItCan) {
  const int step = 24;
  for (const ArrangeCase& c : kArrangeCases) {
    const std::vector<Rect> frames = cascadedFrames(c.desktop, c.count, step);
    ASSERT_EQ(size_t(c.count), frames.size()) << "frames for " << c.count << " windows";
    for (size_t i = 0; i < frames.size(); ++i) {
      EXPECT_TRUE(within(frames[i], c.desktop))
          << c.count << " windows: frame " << i << " " << describe(frames[i]) << " expected within "
          << describe(c.desktop);
      EXPECT_EQ(frames[0].right - frames[0].left, frames[i].right - frames[i].left) << "frame " << i << "'s width";
      EXPECT_EQ(frames[0].bottom - frames[0].top, frames[i].bottom - frames[i].top) << "frame " << i << "'s height";
    }
    // The back window at the corner; each nearer window one step further
    // down and right, until the places run out and the walk starts again.
    EXPECT_EQ(c.desktop.left, frames.back().left) << c.count << " windows: back frame's left";
    EXPECT_EQ(c.desktop.top, frames.back().top) << c.count << " windows: back frame's top";
    for (size_t i = 0; i + 1 < frames.size(); ++i) {
      const int dh = frames[i].left - frames[i + 1].left, dv = frames[i].top - frames[i + 1].top;
      const bool next = dh == step && dv == step;
      const bool wrapped = frames[i].left == c.desktop.left && frames[i].top == c.desktop.top;
      EXPECT_TRUE(next || wrapped) << c.count << " windows: frame " << i << " " << describe(frames[i])
                                   << " expected one step in front of frame " << i + 1 << " "
                                   << describe(frames[i + 1]) << " or back at the corner";
    }
    // The offsets take at most a third of the desktop.
    const int width = frames[0].right - frames[0].left, height = frames[0].bottom - frames[0].top;
    EXPECT_GE(3 * width, 2 * (c.desktop.right - c.desktop.left) - 3 * step) << c.count << " windows: width " << width;
    EXPECT_GE(3 * height, 2 * (c.desktop.bottom - c.desktop.top) - 3 * step)
        << c.count << " windows: height " << height;
  }
}

TEST(ArrangeWindows, NoWindowsNoFrames) {
  EXPECT_TRUE(tiledFrames(Rect{22, 0, 768, 1024}, 0).empty()) << "tiled frames for no window";
  EXPECT_TRUE(cascadedFrames(Rect{22, 0, 768, 1024}, 0, 24).empty()) << "cascaded frames for no window";
}

}  // namespace
