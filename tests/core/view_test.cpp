// The rule for showable views: ordered, finite bounds whose pixel scales
// stay finite at every picture size.
#include "core/view.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using core::boundsAreValid;
using core::viewIsShowable;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Bounds {
  double xmn, xmx, ymn, ymx;
};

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

}  // namespace
