// Rubber-band zoom: Constrain, and drags in a live plot
// window through the layer's input queue, with the band checked pixel by
// pixel while the drag runs.
#include "Sources/graphics.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "Sources/events.h"
#include "Sources/text.h"
#include "Sources/windows.h"
#include "toolbox/internal/EventQueue.h"
#include "toolbox/internal/WindowRecord.h"
#include "while_waiting.h"

namespace {

// The expected views are decimal values; the arithmetic may round in
// the last bits.
constexpr double kTolerance = 1e-12;

// Prints the bounds in field order xmn, xmx, ymn, ymx with std::to_string's six decimals, so a
// failure message may show two views as equal that differ below the sixth place.
std::string describe(const ViewBounds& b) {
  return "(" + std::to_string(b.xmn) + ", " + std::to_string(b.xmx) + ", " + std::to_string(b.ymn) + ", " +
         std::to_string(b.ymx) + ")";
}

// True only when each of the four bounds is within tolerance of its partner; a tolerance of 0
// demands exact equality, as the tests expecting an unchanged view use.
bool near(const ViewBounds& a, const ViewBounds& b, double tolerance) {
  return std::fabs(a.xmn - b.xmn) <= tolerance && std::fabs(a.xmx - b.xmx) <= tolerance &&
         std::fabs(a.ymn - b.ymn) <= tolerance && std::fabs(a.ymx - b.ymx) <= tolerance;
}

// ---- Constrain ----

struct ConstrainCase {
  // Labels the case in a failure message.
  const char* name;
  // The corner Constrain moves; it is passed by pointer and changed in place.
  Point moving;
  Point fixed;
  Point expected;
};

// The cases show that Constrain keeps h and sets v to fixed.v plus or minus |h - fixed.h|. It goes
// below when the moving point starts below, and above otherwise, including when the two points are
// level. In the last case 30000 + 10000 = 40000 does not fit a short and wraps to 40000 - 65536 =
// -25536.
TEST(Constrain, SquaresTheRectangleVertically) {
  // Point fields in their declaration order: v, h.
  const std::vector<ConstrainCase> cases = {
      {"30 right of and 10 below: moves to 30 below", {110, 130}, {100, 100}, {130, 130}},
      {"level with the fixed corner: moves |dx| above", {100, 130}, {100, 100}, {70, 130}},
      {"30 left of and 10 above: moves to 30 above", {90, 70}, {100, 100}, {70, 70}},
      {"30 left of and 10 below: moves to 30 below", {110, 70}, {100, 100}, {130, 70}},
      {"100 above, 5 right: moves to 5 above", {0, 105}, {100, 100}, {95, 105}},
      {"straight below: comes level", {150, 100}, {100, 100}, {100, 100}},
      {"a result beyond 16 bits wraps as a short does", {30001, 0}, {30000, 10000}, {-25536, 0}},
  };
  for (const ConstrainCase& c : cases) {
    // A copy, so the case table itself is never changed.
    Point p = c.moving;
    Constrain(&p, c.fixed);
    // Both coordinates are checked together; the message prints h before v although Point stores v
    // first.
    EXPECT_TRUE(p.v == c.expected.v && p.h == c.expected.h)
        << c.name << ": expected (h " << c.expected.h << ", v " << c.expected.v << "), found (h " << p.h << ", v "
        << p.v << ")";
  }
}

// ---- drags in a live plot window ----

struct Px {
  // Position relative to the window's content area, h across and v down; postMouse turns it into
  // global coordinates.
  int h;
  int v;
};

// How a picture differs from the one before: the band is a rectangle outline
// of inverted pixels.
struct Difference {
  // Number of pixels whose RGB differs, alpha ignored.
  int changed = 0;
  int notInverted = 0;  // changed pixels that are not the inverse of the old ones
  int offOutline = 0;   // changed pixels more than one pixel away from the box's edges
  // compare starts these inverted (left = width, top = height), so an unchanged picture leaves
  // left > right and top > bottom.
  int left = 0, top = 0, right = -1, bottom = -1;  // bounding box of the changed pixels
};

// Two passes are needed because deciding which changed pixels lie off the outline requires the
// finished bounding box from the first pass. Masking with 0xFFFFFF keeps only RGB, so an inverted
// pixel has all 24 bits flipped, e.g. white 0xFFFFFF becomes 0x000000.
Difference compare(const QImage& before, const QImage& after) {
  Difference d;
  d.left = after.width();
  d.top = after.height();
  for (int y = 0; y < after.height(); ++y) {
    for (int x = 0; x < after.width(); ++x) {
      const QRgb a = before.pixel(x, y) & 0xFFFFFF;
      const QRgb b = after.pixel(x, y) & 0xFFFFFF;
      if (a == b) continue;
      ++d.changed;
      if (b != (~a & 0xFFFFFF)) ++d.notInverted;
      d.left = std::min(d.left, x);
      d.right = std::max(d.right, x);
      d.top = std::min(d.top, y);
      d.bottom = std::max(d.bottom, y);
    }
  }
  for (int y = 0; y < after.height(); ++y) {
    for (int x = 0; x < after.width(); ++x) {
      if ((before.pixel(x, y) & 0xFFFFFF) == (after.pixel(x, y) & 0xFFFFFF)) continue;
      // A pixel counts as on the outline if its column is within one of the left or right edge, or
      // its row within one of the top or bottom edge. This allows a pixel of slack but rejects a
      // filled band.
      const bool onOutline = std::abs(x - d.left) <= 1 || std::abs(x - d.right) <= 1 || std::abs(y - d.top) <= 1 ||
                             std::abs(y - d.bottom) <= 1;
      if (!onOutline) ++d.offOutline;
    }
  }
  return d;
}

// Checks that `after` is `before` with a band from corner a to corner b.
void expectBand(const QImage& before, const QImage& after, Px a, Px b, const std::string& what) {
  const Difference d = compare(before, after);
  // The corners may come in any order; min and max give the band's box, e.g. start (100, 100) and
  // mouse (50, 30) give h 50..100, v 30..100.
  const int left = std::min(a.h, b.h), right = std::max(a.h, b.h);
  const int top = std::min(a.v, b.v), bottom = std::max(a.v, b.v);
  EXPECT_EQ(0, d.notInverted) << what << ": expected every changed pixel inverted, found " << d.notInverted
                              << " otherwise changed";
  EXPECT_EQ(0, d.offOutline) << what << ": expected changes only on the band's outline, found " << d.offOutline
                             << " elsewhere";
  EXPECT_TRUE(std::abs(d.left - left) <= 1 && std::abs(d.right - right) <= 1 && std::abs(d.top - top) <= 1 &&
              std::abs(d.bottom - bottom) <= 1)
      << what << ": expected the band's box h " << left << ".." << right << ", v " << top << ".." << bottom
      << " (within a pixel), found h " << d.left << ".." << d.right << ", v " << d.top << ".." << d.bottom;
  // A box 200 wide and 100 high has an outline of about 2*200 + 2*100 = 600 pixels; the tolerance
  // of 8 absorbs corners counted once or twice and a pixel's difference per edge.
  const int perimeter = 2 * (right - left) + 2 * (bottom - top);
  EXPECT_NEAR(perimeter, d.changed, 8) << what << ": expected about the outline's " << perimeter
                                       << " pixels inverted, found " << d.changed;
}

// Each test gets a fresh plot window of kSide by kSide pixels viewing (0, 1, 0, 1), with its first
// picture and its Window Bounds count taken as baselines.
class ZoomDrag : public ::testing::Test {
 protected:
  // Across a unit view one pixel is 0.002, so pixel h 100 reads as x 0.2, and v 100, counted down
  // from the top, reads as y 0.8.
  static constexpr int kSide = 500;

  void SetUp() override {
    // The output is created only when none exists, so it lasts between tests; text counts are
    // therefore compared against baselines rather than zero.
    if (output == nullptr) createOutput();
    // Discards input left over from earlier tests so it cannot reach the new window.
    FlushEvents(everyEvent, 0);
    window = createPlot();
    ASSERT_NE(nullptr, window) << "createPlot made no window";
    show(window);
    SizeWindow(window, kSide, kSide, false);
    data = GetPlotData(window);
    data->setCoordinates(0, 1, 0, 1);
    // Zoom mode is off before the update runs, so drawing the first picture cannot start a drag.
    gScaleOn = 0;
    runEvents();  // the update draws the picture
    // The baseline for every band check and every picture-unchanged check.
    picture = image();
    linesBefore = boundsLines();
  }

  void TearDown() override {
    gScaleOn = 0;
    // Posted even after tests that released Shift themselves, so a test that stops before its own
    // key-up does not leave Shift down.
    tb::RawInput up;  // no key stays down for the next test
    up.kind = tb::InputKind::KeyUp;
    up.keyCode = kVK_Shift;
    tb::postInput(up);
    FlushEvents(everyEvent, 0);
    if (window != nullptr) {
      HideWindow(window);
      disposePlot(window);
    }
  }

  // Loops until no event is left, so every posted input has been dispatched before the caller
  // checks anything.
  static void runEvents() {
    EventRecord e;
    while (GetNextEvent(everyEvent, &e)) dispatchEvent(e);
  }
  // QImage::copy detaches the pixels, so later drawing into the port does not alter a kept
  // picture.
  QImage image() const { return window->port.image.copy(); }

  void postMouse(tb::InputKind kind, Px p, EventModifiers modifiers = 0) const {
    tb::RawInput in;
    in.kind = kind;
    // Point takes v first; the short casts match Point's 16-bit fields, which wrap as the
    // Constrain case shows.
    in.where = Point{short(window->content.top + p.v), short(window->content.left + p.h)};
    in.modifiers = modifiers;
    tb::postInput(in);
  }
  static void postShift(bool down) {
    tb::RawInput in;
    in.kind = down ? tb::InputKind::KeyDown : tb::InputKind::KeyUp;
    in.keyCode = kVK_Shift;
    // Only the key-down carries shiftKey; the key-up posts no modifiers.
    in.modifiers = down ? shiftKey : 0;
    tb::postInput(in);
  }
  // A whole drag posted at once and run through the event loop's dispatch.
  void drag(int mode, const std::vector<Px>& path, EventModifiers modifiers = 0) {
    // 1 zooms in to the band and 2 zooms out by it; the tests expect the mode back at 0 once the
    // drag ends.
    gScaleOn = mode;
    // A one-point path gives a mouse-down and a mouse-up at the same point, i.e. a click; the
    // mouse-up always repeats the last point.
    postMouse(tb::InputKind::MouseDown, path.front(), modifiers);
    for (size_t i = 1; i < path.size(); ++i) postMouse(tb::InputKind::MouseMove, path[i], modifiers);
    postMouse(tb::InputKind::MouseUp, path.back(), modifiers);
    runEvents();
  }

  ViewBounds bounds() const {
    ViewBounds b;
    // Fills the bounds in the same order setCoordinates takes them: x min, x max, y min, y max.
    data->getCoordinates(&b.xmn, &b.xmx, &b.ymn, &b.ymx);
    return b;
  }
  void expectBounds(const ViewBounds& expected, double tolerance, const std::string& what) const {
    EXPECT_TRUE(near(expected, bounds(), tolerance))
        << what << ": expected view " << describe(expected) << ", found " << describe(bounds());
  }
  static size_t countOf(const std::string& needle) {
    // Copies teLength characters out of the text handle into a std::string.
    const std::string text(*(*hTE)->hText, size_t((*hTE)->teLength));
    size_t count = 0;
    // Searching again from at + 1 also counts overlapping matches.
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
  }
  static size_t boundsLines() { return countOf("Window Bounds:"); }

  WindowPtr window = nullptr;
  PlotData* data = nullptr;
  QImage picture;
  size_t linesBefore = 0;
};

// h 100..300 gives x 0.2..0.6, while v 100..200 gives y 0.8..0.6, flipped because v grows downward
// and y grows upward.
TEST_F(ZoomDrag, ZoomsInToTheDraggedRectangle) {
  drag(1, {{100, 100}, {200, 150}, {300, 200}});
  expectBounds({0.2, 0.6, 0.6, 0.8}, kTolerance, "drag from (100, 100) to (300, 200) on (0, 1, 0, 1)");
  EXPECT_EQ(0, gScaleOn) << "the zoom mode is used up by the drag";
  EXPECT_EQ(linesBefore + 1, boundsLines()) << "one new Window Bounds line";
  EXPECT_EQ(1u, countOf("Window Bounds: (0.2,0.6,0.6,0.8)")) << "the line names the new view";
}

// Starting at the opposite corner must give the same view, so the corners' order cannot matter.
TEST_F(ZoomDrag, TheReversedDragGivesTheSameView) {
  drag(1, {{300, 200}, {200, 150}, {100, 100}});
  expectBounds({0.2, 0.6, 0.6, 0.8}, kTolerance, "drag from (300, 200) back to (100, 100)");
}

// Zooming out maps the old view onto the rectangle. The rectangle is half the width, so the new
// view is 2 wide and starts 0.25 * 2 = 0.5 below 0, giving -0.5..1.5 on both axes.
TEST_F(ZoomDrag, ZoomsOutByTheDraggedRectangle) {
  // (h 125..375, v 125..375) is (0.25..0.75) x (0.25..0.75) in map coordinates.
  drag(2, {{125, 125}, {375, 375}});
  expectBounds({-0.5, 1.5, -0.5, 1.5}, kTolerance, "zoom out by the centred half-size rectangle");
  EXPECT_EQ(0, gScaleOn) << "the zoom mode is used up by the drag";
}

// A click leaves the view, the text, the update region and the picture as they were.
TEST_F(ZoomDrag, AClickWithoutMovementChangesNothing) {
  drag(1, {{200, 200}});
  expectBounds({0, 1, 0, 1}, 0, "a click in zoom-in mode");
  EXPECT_EQ(0, gScaleOn) << "the mode is used up by the click all the same";
  EXPECT_EQ(linesBefore, boundsLines()) << "no Window Bounds line";
  EXPECT_TRUE(window->updateRgn.isEmpty()) << "no redraw is requested";
  EXPECT_EQ(0, compare(picture, image()).changed) << "the picture is as it was";
}

// A drag with no height gives no zoom, and the band drawn during the moves must be erased again.
TEST_F(ZoomDrag, AFlatDragChangesNothingAndTakesItsBandAway) {
  drag(1, {{100, 200}, {250, 200}, {300, 200}});
  expectBounds({0, 1, 0, 1}, 0, "a horizontal drag");
  EXPECT_TRUE(window->updateRgn.isEmpty()) << "no redraw is requested";
  EXPECT_EQ(0, compare(picture, image()).changed) << "the band is gone, the picture as it was";
}

// The steps are queued before the mouse-down, and only the last posts the mouse-up, so the drag
// cannot end until every step has run; each check sees the band for the move before it.
TEST_F(ZoomDrag, TheBandFollowsTheMouseByInvertingPixels) {
  const Px start{100, 100};
  WhileWaiting person;
  person.then([&] {
          postMouse(tb::InputKind::MouseMove, {300, 200});
          return true;
        })
      .then([&] {
        expectBand(picture, image(), start, {300, 200}, "after the first movement");
        EXPECT_EQ(linesBefore, boundsLines()) << "the view does not change while dragging";
        postMouse(tb::InputKind::MouseMove, {150, 400});
        return true;
      })
      .then([&] {
        expectBand(picture, image(), start, {150, 400}, "after the second movement the first band is gone");
        postMouse(tb::InputKind::MouseMove, {50, 30});
        return true;
      })
      .then([&] {
        expectBand(picture, image(), start, {50, 30}, "dragged above and left of the start");
        postMouse(tb::InputKind::MouseUp, {50, 30});
        return true;
      });
  gScaleOn = 1;
  postMouse(tb::InputKind::MouseDown, start);
  runEvents();
  EXPECT_TRUE(person.finished()) << "every movement was taken";
  // The last band is h 50..100 and v 30..100: x 0.1..0.2, and y from 1 - 100/500 = 0.8 to 1 -
  // 30/500 = 0.94.
  expectBounds({0.1, 0.2, 0.8, 0.94}, kTolerance, "zoomed to the last band");
}

TEST_F(ZoomDrag, ShiftSquaresTheBandAndTheZoom) {
  WhileWaiting person;
  person.then([&] {
          postMouse(tb::InputKind::MouseMove, {300, 200}, shiftKey);
          return true;
        })
      .then([&] {
        // The mouse is 200 right of and 100 below the start, so, as in Constrain, the band's lower
        // edge moves to v 100 + 200 = 300.
        expectBand(picture, image(), {100, 100}, {300, 300}, "with Shift down the band is 200 x 200");
        postMouse(tb::InputKind::MouseUp, {300, 200}, shiftKey);
        return true;
      });
  // Shift goes down before the mouse-down, and every mouse event of this drag carries shiftKey.
  postShift(true);
  gScaleOn = 1;
  postMouse(tb::InputKind::MouseDown, {100, 100}, shiftKey);
  runEvents();
  // The view is the square the band showed: v 100..300 is y 0.8..0.4.
  expectBounds({0.2, 0.6, 0.4, 0.8}, kTolerance, "zoom in with Shift held");
  // TearDown posts a Shift key-up as well.
  postShift(false);
}

TEST_F(ZoomDrag, PressingShiftTakesEffectAtTheNextMovement) {
  const Px start{100, 100};
  QImage unsquared;
  WhileWaiting person;
  person.then([&] {
          postMouse(tb::InputKind::MouseMove, {300, 200});
          return true;
        })
      .then([&] {
        unsquared = image();
        expectBand(picture, unsquared, start, {300, 200}, "before Shift, the band follows the mouse");
        postShift(true);
        return true;
      })
      .then([&] {
        // Pressing Shift alone redraws nothing; the band changes only at the next move.
        EXPECT_EQ(0, compare(unsquared, image()).changed) << "pressing Shift alone leaves the band as it was";
        postMouse(tb::InputKind::MouseMove, {320, 210}, shiftKey);
        return true;
      })
      .then([&] {
        // With Shift, (320, 210) is 220 right of the start, so v becomes 100 + 220 = 320.
        expectBand(picture, image(), start, {320, 320}, "the next movement squares the band");
        postShift(false);
        return true;
      })
      .then([&] {
        postMouse(tb::InputKind::MouseMove, {330, 150});
        return true;
      })
      .then([&] {
        expectBand(picture, image(), start, {330, 150}, "after Shift is released the band follows the mouse again");
        postMouse(tb::InputKind::MouseUp, {330, 150});
        return true;
      });
  gScaleOn = 1;
  postMouse(tb::InputKind::MouseDown, start);
  runEvents();
  EXPECT_TRUE(person.finished()) << "every step was taken";
  // The final band (100, 100) to (330, 150) gives x 0.2..0.66 and y 0.8..0.7.
  expectBounds({0.2, 0.66, 0.7, 0.8}, kTolerance, "zoomed to the last, unsquared band");
}

TEST_F(ZoomDrag, CancellingTheDragKeepsTheView) {
  WhileWaiting person;
  person.then([&] {
          postMouse(tb::InputKind::MouseMove, {300, 200});
          return true;
        })
      .then([&] {
        tb::RawInput escape;
        escape.kind = tb::InputKind::KeyDown;
        escape.keyCode = kVK_Escape;
        // 0x1B is the ASCII escape character, sent together with the Escape key code.
        escape.charCode = 0x1B;
        tb::postInput(escape);
        escape.kind = tb::InputKind::KeyUp;
        tb::postInput(escape);
        return true;
      });
  gScaleOn = 1;
  postMouse(tb::InputKind::MouseDown, {100, 100});
  runEvents();
  // This mouse-up comes only after the cancelled drag has returned, so it reaches the event loop
  // on its own and must not zoom.
  postMouse(tb::InputKind::MouseUp, {300, 200});
  runEvents();
  expectBounds({0, 1, 0, 1}, 0, "a drag cancelled with Escape");
  EXPECT_EQ(0, gScaleOn) << "the mode is used up all the same";
  EXPECT_EQ(0, compare(picture, image()).changed) << "the band is gone, the picture as it was";
}

TEST_F(ZoomDrag, AZoomOutThatOverflowsKeepsTheView) {
  // Zooming out by a 20-pixel square of 500 multiplies the width 2e307 by 25 to 5e308, past the
  // largest double of about 1.8e308.
  const ViewBounds huge{-1e307, 1e307, -1e307, 1e307};
  data->setCoordinates(huge.xmn, huge.xmx, huge.ymn, huge.ymx);
  // The events run and the picture is retaken so the baseline shows the new view.
  runEvents();
  picture = image();
  drag(2, {{240, 240}, {260, 260}});
  expectBounds(huge, 0, "zooming out by a small rectangle beyond the largest double");
  EXPECT_EQ(1u, countOf("Zoom ignored: the view would be too small or too large to show"))
      << "the text window says why nothing happened";
  EXPECT_EQ(0, compare(picture, image()).changed) << "the band is gone, the picture as it was";
}

TEST_F(ZoomDrag, AZoomInBeyondTheDoublesKeepsTheView) {
  // One unit in the last place of 1 across 500 pixels: pixels 100 and 200
  // both read as x = 1.
  const ViewBounds tiny{1, std::nextafter(1.0, 2.0), 0, 1};
  // xmx is 2^-52 above xmn; pixel 100 adds a fifth of that to 1 and pixel 200 two fifths, and both
  // round to 1, so the band would have no width.
  data->setCoordinates(tiny.xmn, tiny.xmx, tiny.ymn, tiny.ymx);
  runEvents();
  // Counted first, since earlier tests may already have written refusals.
  const size_t refusals = countOf("Zoom ignored:");
  drag(1, {{100, 100}, {200, 200}});
  expectBounds(tiny, 0, "zooming in where the doubles have run out");
  EXPECT_EQ(refusals + 1, countOf("Zoom ignored:")) << "the text window says why nothing happened";
}

}  // namespace
