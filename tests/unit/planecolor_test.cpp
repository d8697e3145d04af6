// The parameter plane's colours: the two exponent ramps meet at zero and
// part by hue, grow lighter away from it and stay at their ends; escaping
// orbits are neutral grey; rotation numbers go round a closed cycle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>

#include "Sources/planecolor.h"

// Found by the assertions' messages through the type's namespace.
std::ostream& operator<<(std::ostream& os, const PlaneRgb& c) {
  return os << "rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

namespace {

// A rough perceived lightness, enough to order the ramps' steps.
double luma(const PlaneRgb& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

int distance(const PlaneRgb& a, const PlaneRgb& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST(PlaneColor, RampsMeetAtZeroAndPartByHue) {
  const PlaneRgb zero = lyapunovColor(0);
  const PlaneRgb justBelow = lyapunovColor(-1e-9);
  EXPECT_LE(distance(zero, justBelow), 3) << "expected the ramps to meet at 0: " << zero << " and " << justBelow;
  const PlaneRgb stable = lyapunovColor(-1);
  const PlaneRgb chaotic = lyapunovColor(0.5);
  EXPECT_GT(stable.r, stable.b + 60) << "expected a gold below zero, found " << stable;
  EXPECT_GT(chaotic.b, chaotic.r + 60) << "expected a blue above zero, found " << chaotic;
}

TEST(PlaneColor, EachRampGrowsLighterAwayFromZeroAndStopsAtItsEnd) {
  struct Ramp {
    const char* name;
    double end;
  };
  for (const Ramp& r : {Ramp{"stable", kStableEnd}, Ramp{"chaotic", kChaoticEnd}}) {
    double previous = -1;
    for (int i = 0; i <= 10; ++i) {
      const double lambda = r.end * i / 10;
      const double l = luma(lyapunovColor(lambda));
      EXPECT_GT(l, previous) << r.name << " at " << lambda << ": expected lighter than " << previous << ", found " << l;
      previous = l;
    }
    const PlaneRgb end = lyapunovColor(r.end);
    const PlaneRgb beyond = lyapunovColor(r.end * 100);
    const PlaneRgb infinite = lyapunovColor(std::copysign(std::numeric_limits<double>::infinity(), r.end));
    EXPECT_EQ(beyond, end) << r.name << ": expected the end colour " << end << " beyond it, found " << beyond;
    EXPECT_EQ(infinite, end) << r.name << ": expected the end colour " << end << " at infinity, found " << infinite;
  }
}

TEST(PlaneColor, NotANumberIsNeutralGrey) {
  const PlaneRgb grey{128, 128, 128};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(lyapunovColor(nan), grey) << "expected grey for an escaping orbit, found " << lyapunovColor(nan);
  EXPECT_EQ(rotationColor(nan), grey) << "expected grey for no rotation number, found " << rotationColor(nan);
  // No exponent looks like an escape.
  for (double lambda : {-3.0, -1.0, -0.2, 0.0, 0.2, 0.7, 2.0}) {
    EXPECT_GT(distance(lyapunovColor(lambda), grey), 40)
        << "lambda " << lambda << ": expected a colour far from grey, found " << lyapunovColor(lambda);
  }
}

TEST(PlaneColor, RotationNumbersGoRoundACycle) {
  EXPECT_EQ(rotationColor(0), rotationColor(1)) << "expected 0 and 1 alike, found " << rotationColor(0) << " and "
                                                << rotationColor(1);
  EXPECT_EQ(rotationColor(0.25), rotationColor(1.25)) << "expected whole turns not to matter";
  EXPECT_LE(distance(rotationColor(0.999), rotationColor(0)), 12)
      << "expected the cycle to close smoothly, found " << rotationColor(0.999) << " and " << rotationColor(0);
  EXPECT_GT(distance(rotationColor(0), rotationColor(0.5)), 80)
      << "expected 0 and 1/2 clearly apart, found " << rotationColor(0) << " and " << rotationColor(0.5);
  // One lightness all round: no rotation number stands out.
  double lowest = 1e9, highest = -1;
  for (int i = 0; i < 100; ++i) {
    const double l = luma(rotationColor(i / 100.0));
    lowest = std::min(lowest, l);
    highest = std::max(highest, l);
  }
  EXPECT_LT(highest - lowest, 60) << "expected an even lightness, found from " << lowest << " to " << highest;
}

}  // namespace
