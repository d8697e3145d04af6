// Views: the rule for showable views (ordered, finite bounds whose pixel
// scales stay finite at every picture size) and the zoom and wheel
// arithmetic.
#include "core/view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace core;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The expected views are decimal values; the arithmetic may round in
// the last bits.
constexpr double kTolerance = 1e-12;

// One case's bounds, in the order boundsAreValid and viewIsShowable take them.
struct Bounds {
  double xmn, xmx, ymn, ymx;
};

// Bounds pass only when min < max on both axes, every bound is finite, and the extent is finite.
// -1e308 to 1e308 is refused because its extent of 2e308 is beyond the largest double.
TEST(Bounds, OnlyOrderedFiniteBoundsAreAccepted) {
  const struct {
    Bounds b;
    bool valid;
  } cases[] = {
      {{0, 1, 0, 1}, true},     {{-1e10, 1e10, -5, 1}, true}, {{1, 1, 0, 1}, false},
      {{2, 1, 0, 1}, false},    {{0, 1, 3, 3}, false},        {{kNaN, 1, 0, 1}, false},
      {{0, 1, 0, kNaN}, false}, {{-kInf, 1, 0, 1}, false},    {{-1e308, 1e308, 0, 1}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(boundsAreValid(c.b.xmn, c.b.xmx, c.b.ymn, c.b.ymx), c.valid)
        << "bounds (" << c.b.xmn << ", " << c.b.xmx << ", " << c.b.ymn << ", " << c.b.ymx << ")";
}

// Showable is stricter than valid. Subnormal extents are refused, and so is an extent of 1e-305,
// where a large enough picture would need a pixel scale that is not finite. An extent of 1e-15 on
// a bound of 1 still passes.
TEST(Bounds, AViewIsShowableWhenEveryPictureSizeHasFiniteScales) {
  const struct {
    const char* name;
    Bounds b;
    bool showable;
  } cases[] = {
      {"the unit square", {0, 1, 0, 1}, true},
      {"wide finite bounds", {-1e300, 1e300, -5, 1}, true},
      {"a tiny normal extent", {1, 1 + 1e-15, 0, 1}, true},
      {"inverted bounds", {2, 1, 0, 1}, false},
      {"not a number", {kNaN, 1, 0, 1}, false},
      {"an infinite bound", {0, 1, 0, kInf}, false},
      {"an extent that overflows", {-1e308, 1e308, 0, 1}, false},
      {"a subnormal x extent", {0, 1e-320, 0, 1}, false},
      {"a subnormal y extent", {0, 1, 0, 1e-320}, false},
      {"an extent too small for the largest picture", {0, 1e-305, 0, 1}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.showable, viewIsShowable(c.b.xmn, c.b.xmx, c.b.ymn, c.b.ymx))
        << c.name << ": expected " << (c.showable ? "showable" : "refused") << ", found the opposite";
}

// ---- the zoom arithmetic ----

std::string describe(const ViewBounds& b) {
  return "(" + std::to_string(b.xmn) + ", " + std::to_string(b.xmx) + ", " + std::to_string(b.ymn) + ", " +
         std::to_string(b.ymx) + ")";
}

const char* describe(ZoomOutcome o) {
  switch (o) {
    case ZoomOutcome::applied: return "applied";
    case ZoomOutcome::noExtent: return "no extent";
    case ZoomOutcome::outOfRange: return "out of range";
  }
  // Reached only for a value outside the three enumerators.
  return "?";
}

// Each bound is compared with the same absolute tolerance.
bool near(const ViewBounds& a, const ViewBounds& b, double tolerance) {
  return std::fabs(a.xmn - b.xmn) <= tolerance && std::fabs(a.xmx - b.xmx) <= tolerance &&
         std::fabs(a.ymn - b.ymn) <= tolerance && std::fabs(a.ymx - b.ymx) <= tolerance;
}

// ---- the arithmetic ----

struct ZoomCase {
  const char* name;
  // In the cases, 1 zooms in to the rectangle, while 0, 2 and 7 all zoom out.
  int type;
  // v and w are the two corners of the drag, in view coordinates, in either order.
  vect v;
  vect w;
  ViewBounds view;
  ZoomOutcome outcome;
  ViewBounds expected;  // the view afterwards, also when it must not change
};

TEST(ZoomBounds, FollowsTheZoomArithmetic) {
  const ViewBounds unit{0, 1, 0, 1};
  // Zooming out scales each bound about the rectangle's centre, by the view's extent over the
  // rectangle's. For view x 0..2 and rectangle x 0.5..1, the centre is 0.75 and the factor is 4,
  // so the bounds become 0.75 + 4·(0 - 0.75) = -2.25 and 0.75 + 4·(2 - 0.75) = 5.75. In the
  // overflow case the factor 2.4 gives finite bounds of ±1.44e308, but their extent of 2.88e308 is
  // not finite.
  const std::vector<ZoomCase> cases = {
      {"zoom in: the rectangle becomes the view", 1, {0.2, 0.8}, {0.6, 0.6}, unit, ZoomOutcome::applied,
       {0.2, 0.6, 0.6, 0.8}},
      {"zoom in: the reversed drag gives the same view", 1, {0.6, 0.6}, {0.2, 0.8}, unit, ZoomOutcome::applied,
       {0.2, 0.6, 0.6, 0.8}},
      {"zoom in: the other diagonal gives the same view", 1, {0.2, 0.6}, {0.6, 0.8}, unit, ZoomOutcome::applied,
       {0.2, 0.6, 0.6, 0.8}},
      {"zoom out: a centred half-size rectangle doubles the view", 2, {0.25, 0.25}, {0.75, 0.75}, unit,
       ZoomOutcome::applied, {-0.5, 1.5, -0.5, 1.5}},
      {"zoom out: the reversed drag gives the same view", 2, {0.75, 0.75}, {0.25, 0.25}, unit, ZoomOutcome::applied,
       {-0.5, 1.5, -0.5, 1.5}},
      {"zoom out: each axis scales about the rectangle's centre", 2, {0.5, 0}, {1, 0.5}, {0, 2, -1, 1},
       ZoomOutcome::applied, {-2.25, 5.75, -4.75, 3.25}},
      {"zoom out: a rectangle as large as the view keeps it", 2, {0, 0}, {1, 1}, unit, ZoomOutcome::applied, unit},
      {"type 7 zooms out", 7, {0.25, 0.25}, {0.75, 0.75}, unit, ZoomOutcome::applied, {-0.5, 1.5, -0.5, 1.5}},
      {"type 0 zooms out", 0, {0.25, 0.25}, {0.75, 0.75}, unit, ZoomOutcome::applied, {-0.5, 1.5, -0.5, 1.5}},
      {"flat along x: nothing to zoom to", 1, {0.3, 0.2}, {0.3, 0.9}, unit, ZoomOutcome::noExtent, unit},
      {"flat along y: nothing to zoom out by", 2, {0.1, 0.4}, {0.9, 0.4}, unit, ZoomOutcome::noExtent, unit},
      {"a click: no extent at all", 1, {0.5, 0.5}, {0.5, 0.5}, unit, ZoomOutcome::noExtent, unit},
      {"a corner that is not a number", 1, {kNaN, 0.2}, {0.5, 0.9}, unit, ZoomOutcome::noExtent, unit},
      {"zoom in to an infinite corner", 1, {0, 0}, {kInf, 1}, unit, ZoomOutcome::outOfRange, unit},
      {"zoom in below the smallest scale a double holds", 1, {0, 0}, {1e-310, 1e-310}, unit,
       ZoomOutcome::outOfRange, unit},
      {"zoom out until the bounds overflow", 2, {0, 0}, {1e-10, 1e-10}, {-1e300, 1e300, -1e300, 1e300},
       ZoomOutcome::outOfRange, {-1e300, 1e300, -1e300, 1e300}},
      {"zoom out to finite bounds whose extent overflows", 2, {-0.25e308, -1}, {0.25e308, 1},
       {-0.6e308, 0.6e308, -1, 1}, ZoomOutcome::outOfRange, {-0.6e308, 0.6e308, -1, 1}},
  };
  for (const ZoomCase& c : cases) {
    ViewBounds view = c.view;
    // The view is passed by reference and is to be left exactly as it was on any outcome but
    // applied.
    const ZoomOutcome outcome = zoomBounds(c.type, c.v, c.w, view);
    EXPECT_EQ(c.outcome, outcome) << c.name << ": expected outcome " << describe(c.outcome) << ", found "
                                  << describe(outcome);
    // A zero tolerance for refused zooms demands bit-for-bit the old view.
    const double tolerance = outcome == ZoomOutcome::applied ? kTolerance : 0;
    EXPECT_TRUE(near(c.expected, view, tolerance))
        << c.name << ": expected view " << describe(c.expected) << ", found " << describe(view);
  }
}

// ---- the wheel ----

struct WheelCase {
  const char* name;
  vect at;
  int notches;
  ViewBounds view;
  ZoomOutcome outcome;
  ViewBounds expected;
};

// Each notch moves every bound a fifth of its distance towards the point, or back by the inverse.
// Zooming in at 0.5 on 0..1 gives 0.1..0.9, and zooming out at 0.5 on 0.1..0.9 gives 0..1. Only
// the sign of notches counts, and zero notches is noExtent.
TEST(WheelBounds, ANotchScalesTheViewAboutThePoint) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<WheelCase> cases = {
      {"in at the centre", {0.5, 0.5}, 1, {0, 1, 0, 1}, ZoomOutcome::applied, {0.1, 0.9, 0.1, 0.9}},
      {"out at the centre", {0.5, 0.5}, -1, {0.1, 0.9, 0.1, 0.9}, ZoomOutcome::applied, {0, 1, 0, 1}},
      {"in at a corner keeps the corner", {0, 1}, 1, {0, 1, 0, 1}, ZoomOutcome::applied, {0, 0.8, 0.2, 1}},
      {"a huge turn in is one notch", {0.5, 0.5}, 30000, {0, 1, 0, 1}, ZoomOutcome::applied, {0.1, 0.9, 0.1, 0.9}},
      {"a huge turn out is one notch", {0.5, 0.5}, -30000, {0.1, 0.9, 0.1, 0.9}, ZoomOutcome::applied,
       {0, 1, 0, 1}},
      {"no turn changes nothing", {0.5, 0.5}, 0, {0, 1, 0, 1}, ZoomOutcome::noExtent, {0, 1, 0, 1}},
      {"out beyond the largest doubles is refused", {0, 0}, -1, {-1e308, 1e308, -1, 1}, ZoomOutcome::outOfRange,
       {-1e308, 1e308, -1, 1}},
      {"in where the doubles have run out is refused", {1, 1}, 1, {1, 1 + 2.220446049250313e-16, 0, 1},
       ZoomOutcome::outOfRange, {1, 1 + 2.220446049250313e-16, 0, 1}},
      {"a point at infinity is refused", {inf, 0.5}, 1, {0, 1, 0, 1}, ZoomOutcome::outOfRange, {0, 1, 0, 1}},
  };
  for (const WheelCase& c : cases) {
    ViewBounds view = c.view;
    ZoomOutcome outcome = wheelBounds(c.at, c.notches, view);
    EXPECT_EQ(int(outcome), int(c.outcome)) << c.name << ": expected outcome " << int(c.outcome) << ", found "
                                            << int(outcome);
    const double values[4] = {view.xmn, view.xmx, view.ymn, view.ymx};
    const double expected[4] = {c.expected.xmn, c.expected.xmx, c.expected.ymn, c.expected.ymx};
    for (int i = 0; i < 4; ++i) {
      // The tolerance is relative to the bound's size, with 1e-12 as its floor, so bounds near
      // 1e308 are judged by their own scale.
      EXPECT_NEAR(values[i], expected[i], 1e-12 * std::max(1.0, std::fabs(expected[i])))
          << c.name << ": expected bound " << i << " to be " << expected[i] << ", found " << values[i];
    }
  }
}

}  // namespace
