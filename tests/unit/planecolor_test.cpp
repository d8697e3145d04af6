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
  // Casting to int prints each channel as a number whatever its stored type.
  return os << "rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

namespace {

// A rough perceived lightness, enough to order the ramps' steps.
double luma(const PlaneRgb& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

// City-block distance over the three channels. For example, (10, 20, 30) against (13, 20, 28)
// gives 3 + 0 + 2 = 5.
int distance(const PlaneRgb& a, const PlaneRgb& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST(PlaneColor, RampsMeetAtZeroAndPartByHue) {
  const PlaneRgb zero = lyapunovColor(0);
  const PlaneRgb justBelow = lyapunovColor(-1e-9);
  // A tolerance of 3 allows for rounding at the seam of the two ramps, not for a jump in colour.
  EXPECT_LE(distance(zero, justBelow), 3) << "expected the ramps to meet at 0: " << zero << " and " << justBelow;
  const PlaneRgb stable = lyapunovColor(-1);
  const PlaneRgb chaotic = lyapunovColor(0.5);
  // Red ahead of blue by more than 60 below zero, and blue ahead of red above zero, tells the two
  // ramps apart by hue.
  EXPECT_GT(stable.r, stable.b + 60) << "expected a gold below zero, found " << stable;
  EXPECT_GT(chaotic.b, chaotic.r + 60) << "expected a blue above zero, found " << chaotic;
}

TEST(PlaneColor, EachRampGrowsLighterAwayFromZeroAndStopsAtItsEnd) {
  struct Ramp {
    const char* name;
    double end;
  };
  for (const Ramp& r : {Ramp{"stable", kStableEnd}, Ramp{"chaotic", kChaoticEnd}}) {
    // Starting below any lightness lets the first step, at lambda 0, pass the strict check.
    double previous = -1;
    for (int i = 0; i <= 10; ++i) {
      // The ten steps run from 0 to the ramp's end, whose sign decides which ramp is walked.
      const double lambda = r.end * i / 10;
      const double l = luma(lyapunovColor(lambda));
      EXPECT_GT(l, previous) << r.name << " at " << lambda << ": expected lighter than " << previous << ", found " << l;
      previous = l;
    }
    const PlaneRgb end = lyapunovColor(r.end);
    const PlaneRgb beyond = lyapunovColor(r.end * 100);
    // copysign gives infinity with the end's sign, so each ramp is saturated on its own side of
    // zero.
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
    // A margin of more than 40 keeps every sampled exponent visibly apart from the grey of
    // not-a-number.
    EXPECT_GT(distance(lyapunovColor(lambda), grey), 40)
        << "lambda " << lambda << ": expected a colour far from grey, found " << lyapunovColor(lambda);
  }
}

TEST(PlaneColor, RotationNumbersGoRoundACycle) {
  // Rotation colours repeat with period 1, so 0 and 1, and likewise 0.25 and 1.25, give the same
  // colour.
  EXPECT_EQ(rotationColor(0), rotationColor(1)) << "expected 0 and 1 alike, found " << rotationColor(0) << " and "
                                                << rotationColor(1);
  EXPECT_EQ(rotationColor(0.25), rotationColor(1.25)) << "expected whole turns not to matter";
  EXPECT_LE(distance(rotationColor(0.999), rotationColor(0)), 12)
      << "expected the cycle to close smoothly, found " << rotationColor(0.999) << " and " << rotationColor(0);
  EXPECT_GT(distance(rotationColor(0), rotationColor(0.5)), 80)
      << "expected 0 and 1/2 clearly apart, found " << rotationColor(0) << " and " << rotationColor(0.5);
  // One lightness all round: no rotation number stands out.
  double lowest = 1e9, highest = -1;
  // The samples run from 0 to 0.99 in steps of 0.01, one whole turn.
  for (int i = 0; i < 100; ++i) {
    const double l = luma(rotationColor(i / 100.0));
    lowest = std::min(lowest, l);
    highest = std::max(highest, l);
  }
  EXPECT_LT(highest - lowest, 60) << "expected an even lightness, found from " << lowest << " to " << highest;
}

TEST(PlaneColor, TonguesAreColouredByTheirDenominator) {
  // A denominator of 0 serves as the colour of points that lock to no rational.
  const PlaneRgb unlocked = denominatorColor(0);
  const PlaneRgb grey{128, 128, 128};
  // Every pair of hued denominators must differ by more than 60, so neighbouring tongues stay
  // distinguishable.
  for (int a = 1; a <= kHuedDenominators; ++a) {
    for (int b = a + 1; b <= kHuedDenominators; ++b) {
      EXPECT_GT(distance(denominatorColor(a), denominatorColor(b)), 60)
          << "q = " << a << " and " << b << ": expected colours apart, found " << denominatorColor(a) << " and "
          << denominatorColor(b);
    }
    EXPECT_GT(distance(denominatorColor(a), unlocked), 60)
        << "q = " << a << ": expected apart from the unlocked grey, found " << denominatorColor(a);
    EXPECT_GT(luma(unlocked), luma(denominatorColor(a))) << "expected the unlocked grey lighter than q = " << a;
    EXPECT_LT(luma(denominatorColor(kHuedDenominators + 1)), luma(denominatorColor(a)))
        << "expected q beyond the hues darker than q = " << a;
  }
  EXPECT_GT(distance(unlocked, grey), 60) << "expected the unlocked grey apart from not-a-number's";
  // Past the hued range, the colours may only darken or stay level as q grows.
  for (int q = kHuedDenominators + 1; q < 60; ++q) {
    EXPECT_LE(luma(denominatorColor(q + 1)), luma(denominatorColor(q)))
        << "expected q = " << q + 1 << " no lighter than q = " << q;
  }
  EXPECT_LT(luma(denominatorColor(50)) + 30, luma(denominatorColor(9))) << "expected q = 50 clearly darker than 9";

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double rho;
    int32_t denominators;
    PlaneRgb expected;
  } values[] = {
      {0, 50, denominatorColor(1)},         {1.0 / 3, 50, denominatorColor(3)},
      {2.0 / 7, 50, denominatorColor(7)},   {17.0 / 40, 50, denominatorColor(40)},
      {1.0 / 3, 2, unlocked},               {0.3333, 50, unlocked},
      {nan, 50, grey},
  };
  for (const auto& v : values) {
    EXPECT_EQ(tonguesColor(v.rho, v.denominators), v.expected)
        << "rho " << v.rho << " with q up to " << v.denominators << ": expected " << v.expected << ", found "
        << tonguesColor(v.rho, v.denominators);
  }
  // 0.5 is 1/2, so a tongues plane with no limit given still finds q = 2.
  EXPECT_EQ(planeColor(PlaneKind::tongues, 0.5), denominatorColor(2)) << "expected the tongues' colours by default";
}

}  // namespace
