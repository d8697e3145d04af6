// The parameter plane's numbers: known exponents and rotation numbers, the
// product's renormalisation against a logarithm a step, escaping orbits,
// patterns, threads against one thread, a plane from a plot description,
// and its CSV rows.
#include <gtest/gtest.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/plane.h"

namespace {

// Looks up a built-in family by number and builds its stepper, passing 0 as the second argument.
// The result of findFamily is dereferenced without a check, so the number must name an existing
// family. The circle case in PlaneRow passes 0.618 there instead.
core::Stepper stepsOf(int family) { return core::Stepper(*core::findFamily(family), 0); }

// A point of a built-in family from x0 = 0.5, as a new map starts.
core::PlanePoint pointOf(int family, const char* pattern, int32_t transient, int32_t averaged) {
  // Only steps, pattern, the two step counts and x0 are set here. Kind, denominators and every
  // other field keep PlanePoint's own defaults; tonguesOf sets kind explicitly afterwards.
  core::PlanePoint p;
  p.steps = stepsOf(family);
  p.pattern = pattern;
  p.transient = transient;
  p.averaged = averaged;
  p.x0 = 0.5;
  return p;
}

// A circle-map point with pattern A, switched to the tongues kind. The rotation tests later read
// its denominators field as the largest q that rotationNumberAt and lockedRatio may recognise.
core::PlanePoint tonguesOf(int32_t transient, int32_t averaged) {
  core::PlanePoint p = pointOf(core::Circle::kNumber, "A", transient, averaged);
  p.kind = core::PlaneKind::tongues;
  return p;
}

// Family numbers kept as short constants so the case tables below stay readable.
constexpr int kLogistic = core::Logistic::kNumber;
constexpr int kTent = core::Tent::kNumber;
constexpr int kCubic = core::Cubic::kNumber;

TEST(PlaneLyapunov, PatternAGivesTheOneParameterCurveOnEveryRow) {
  // The one-parameter sweep averages t steps from x0 with no transient; a
  // plane with pattern A, no transient and t averaged steps must agree at
  // every a, whatever b is.
  const int32_t t = 500;
  // With pattern A every step uses a, so b never enters the orbit. All three b values below must
  // then give the same exponent.
  const core::PlanePoint p = pointOf(kLogistic, "A", 0, t);
  const double as[] = {2.5, 3.2, 3.5, 3.5699456, 3.7, 3.83, 3.9, 4.0};
  const double bs[] = {2.0, 3.1, 4.0};
  for (double a : as) {
    // The reference comes from the one-parameter average. Its trailing lambda answers false for
    // every step index it is given.
    const double expected = core::lyapunovMean<core::Logistic>(0.5, a, 0, t, [](int32_t) { return false; });
    for (double b : bs) {
      const double found = core::lyapunovAt(p, a, b);
      EXPECT_NEAR(found, expected, 1e-12) << "a " << a << " b " << b << ": expected the curve's " << expected
                                          << ", found " << found;
    }
  }
}

// Each case carries its own tolerance. Exact slopes, as for the tent map, get 1e-12. Orbits that
// only approach a fixed point or cycle during the transient get 1e-9.
TEST(PlaneLyapunov, KnownExponents) {
  struct Case {
    const char* name;
    int family;
    const char* pattern;
    double a, b;
    double expected, tolerance;
  };
  // Worked example for the first case. At a = 2.8 the fixed point is 1 - 1/2.8 ≈ 0.642857. The
  // slope there is a(1 - 2x) = 2.8 · (-0.2857) = -0.8, so the exponent is ln 0.8 ≈ -0.2231. For
  // the 2-cycle case, 4 + 6.4 - 10.24 = 0.16 over two steps, and halving ln 0.16 gives ≈ -0.9163.
  const Case cases[] = {
      // A stable fixed point 1 - 1/a has slope 2 - a.
      {"logistic fixed point", kLogistic, "A", 2.8, 0, std::log(0.8), 1e-9},
      // The tent map's slope is its parameter: the mean of the logs of the pattern.
      {"tent AB", kTent, "AB", 1.5, 1.9, 0.5 * (std::log(1.5) + std::log(1.9)), 1e-12},
      {"tent AAB", kTent, "AAB", 1.2, 1.8, (2 * std::log(1.2) + std::log(1.8)) / 3, 1e-12},
      // The logistic 2-cycle at 3.2 has the multiplier 4 + 2a - a^2 = 0.16 over two steps.
      {"logistic 2-cycle", kLogistic, "AB", 3.2, 3.2, std::log(0.16) / 2, 1e-9},
  };
  for (const Case& c : cases) {
    // The 600 transient steps let the logistic orbits settle onto their fixed point or cycle
    // before the 3000 averaged steps begin.
    const core::PlanePoint p = pointOf(c.family, c.pattern, 600, 3000);
    const double found = core::lyapunovAt(p, c.a, c.b);
    EXPECT_NEAR(found, c.expected, c.tolerance) << c.name << ": expected " << c.expected << ", found " << found;
  }
}

TEST(PlaneLyapunov, ProductAgreesWithALogarithmAStep) {
  // Every family: the inline steps and a logarithm a step through the
  // stepper give the same exponent, also where products under- and overflow.
  for (const core::Family& family : core::families()) {
    if (!family.builtIn) continue;
    const core::PlanePoint p = pointOf(family.number, "AABAB", 50, 2000);
    // a climbs from 10% to 88% of the family's default range as i goes 0..6. b falls from 95% to
    // 29%, so the seven pairs also mix unequal parameters.
    const double low = family.defaults.muLow, high = family.defaults.muHigh;
    for (int i = 0; i < 7; ++i) {
      const double a = low + (high - low) * (0.1 + 0.13 * i);
      const double b = high - (high - low) * (0.05 + 0.11 * i);
      const double fast = core::lyapunovAt(p, a, b);
      const double logs = core::lyapunovByLogs(p, a, b);
      SCOPED_TRACE(family.key);
      // The comparison branches three ways. NaN never equals itself, and EXPECT_NEAR cannot
      // compare infinities because inf - inf is NaN. So not-a-number is matched by kind, and an
      // infinity by exact equality, which also checks its sign.
      if (std::isnan(logs)) {
        EXPECT_TRUE(std::isnan(fast)) << "a " << a << " b " << b << ": expected not-a-number, found " << fast;
      } else if (std::isinf(logs)) {
        EXPECT_EQ(fast, logs) << "a " << a << " b " << b << ": expected " << logs << ", found " << fast;
      } else {
        EXPECT_NEAR(fast, logs, 1e-10) << "a " << a << " b " << b << ": expected " << logs << ", found " << fast;
      }
    }
  }
}

TEST(PlaneLyapunov, HugeAndTinySlopesAreRenormalised) {
  // Slopes of 1e-200 (the superstable neighbourhood) or 1e200 would leave
  // the doubles within two steps without renormalisation.
  const core::PlanePoint p = pointOf(kTent, "AB", 0, 1000);
  // The tent slope is its parameter, so every step multiplies the product by 1e-200. Two steps
  // would give 1e-400, below the smallest subnormal double, so a plain product would become 0. The
  // expected mean is ln 1e-200 ≈ -460.5.
  const double found = core::lyapunovAt(p, 1e-200, 1e-200);
  EXPECT_NEAR(found, std::log(1e-200), 1e-9) << "expected ln 1e-200, found " << found;
  // A zero slope (the logistic map's critical point, hit exactly) is a
  // minus infinite exponent, as a logarithm a step has it.
  const core::PlanePoint q = pointOf(kLogistic, "A", 0, 100);  // x0 = 0.5 is a = 2's fixed point
  // At a = 2 the fixed point 1 - 1/2 = 0.5 equals x0. The slope 2(1 - 2·0.5) is exactly 0, so the
  // orbit never leaves the critical point. With pattern A, the b of 0 is never used.
  const double superstable = core::lyapunovAt(q, 2, 0);
  EXPECT_EQ(superstable, -std::numeric_limits<double>::infinity()) << "expected -inf, found " << superstable;
}

TEST(PlaneLyapunov, EscapingOrbitsAreNotANumberAndStopAtOnce) {
  struct Case {
    const char* name;
    int family;
    double a, b;
    int32_t transient;
  };
  // Every case expects NaN. The transient column checks that an escape during the transient, and
  // not only during the average, ends the point.
  const Case cases[] = {
      {"logistic a, b = 5", kLogistic, 5, 5, 0},
      {"logistic a = 4.5 in the transient", kLogistic, 4.5, 3, 200},
      {"cubic far out", kCubic, 9, 9, 10},
      // The slope stays finite: only the orbit shows the escape.
      {"tent a, b = 3 leaves the doubles", kTent, 3, 3, 0},
  };
  for (const Case& c : cases) {
    // Two billion steps would take seconds each: an escaping orbit must
    // stop within its first few thousand.
    const core::PlanePoint p = pointOf(c.family, "AB", c.transient, 2000000000);
    const double found = core::lyapunovAt(p, c.a, c.b);
    EXPECT_TRUE(std::isnan(found)) << c.name << ": expected not-a-number, found " << found;
  }
  // A point with transient steps but zero averaged steps has nothing to average; the test expects
  // NaN rather than a value.
  const core::PlanePoint none = pointOf(kLogistic, "AB", 10, 0);
  EXPECT_TRUE(std::isnan(core::lyapunovAt(none, 3, 3))) << "nothing averaged: expected not-a-number";
}

TEST(PlaneLyapunov, AStopRequestEndsALongPoint) {
  const core::PlanePoint p = pointOf(kLogistic, "AB", 0, 2000000000);
  // The stop flag is already true before the call. With two billion averaged steps, the point must
  // read the flag during its loop to return promptly, and it is expected to return NaN.
  std::atomic<bool> stop{true};
  const double found = core::lyapunovAt(p, 3.9, 3.8, &stop);
  EXPECT_TRUE(std::isnan(found)) << "expected a stopped point to give not-a-number, found " << found;
}

TEST(PlaneTongues, KnownRotationNumbers) {
  struct Case {
    const char* name;
    double omega, mu, expected, tolerance;
  };
  const Case cases[] = {
      {"no rotation, no nonlinearity", 0, 0, 0, 0},
      {"mu = 0 rotates by omega", 0.3, 0, 0.3, 1e-12},
      {"mu = 0, irrational omega", 0.6180339887498949, 0, 0.6180339887498949, 1e-12},
      {"inside the 1/2 tongue", 0.5, 0.9, 0.5, 0},
      {"inside the 1/2 tongue, off centre", 0.49, 0.95, 0.5, 0},
      {"inside the 0 tongue", 0.05, 0.8, 0, 0},
      // The tongues lean: at mu = 0.9 the 1/3 tongue holds omega = 0.35.
      {"inside the 1/3 tongue", 0.35, 0.9, 1.0 / 3.0, 0},
  };
  // The 1000 transient steps let the orbit lock into its tongue before the 3000 steps are
  // averaged.
  const core::PlanePoint p = tonguesOf(1000, 3000);
  for (const Case& c : cases) {
    const double found = core::rotationNumberAt(p, c.omega, c.mu);
    // A tolerance of 0 marks the locked cases. They must return the fraction itself, bit for bit,
    // such as 1.0/3.0, not a mean that merely lies close to it.
    if (c.tolerance == 0) {
      EXPECT_EQ(found, c.expected) << c.name << ": expected exactly " << c.expected << ", found " << found;
    } else {
      EXPECT_NEAR(found, c.expected, c.tolerance) << c.name << ": expected " << c.expected << ", found " << found;
    }
  }
}

TEST(PlaneTongues, TheLiftCountsTurnsBeyondOne) {
  // omega = 1.25 turns once and a quarter a step: the lift keeps the whole
  // turns that the circle map's own reduction mod 1 would drop.
  const core::PlanePoint p = tonguesOf(0, 4000);
  // With mu = 0 the lift adds omega each step, so its mean over 4000 steps is 1.25 up to rounding.
  const double found = core::rotationNumberAt(p, 1.25, 0);
  EXPECT_NEAR(found, 1.25, 1e-12) << "expected 1.25, found " << found;
}

TEST(PlaneTongues, ALockedOrbitGivesItsFractionWhateverTheStepsAveraged) {
  // The mean advance is p/q exactly only when q divides the steps averaged;
  // these counts are chosen so that it does not.
  struct Case {
    const char* name;
    double omega, mu;
    int32_t averaged;
    // p is long long, like the LockedRatio field it is compared with; q is int32_t.
    long long p;
    int32_t q;
  };
  // Worked example: for 1/3 with 1000 averaged steps, 1000 is not a multiple of 3. A raw mean
  // advance would be near 333/1000 or 334/1000, never exactly 1/3, so exact equality shows the
  // cycle's fraction is returned. For the 0/1 rows, 0.9/2π ≈ 0.143 exceeds 0.1 and 0.5/2π ≈ 0.0796
  // exceeds 0.07, matching their names.
  const Case cases[] = {
      {"0/1 below omega = mu/2pi", 0.1, 0.9, 1001, 0, 1},
      {"0/1 below omega = mu/2pi, mu = 0.5", 0.07, 0.5, 997, 0, 1},
      {"1/2 at omega = 0.5", 0.5, 0.9, 1001, 1, 2},
      {"1/2 at omega = 0.5, mu = 0.6", 0.5, 0.6, 333, 1, 2},
      {"1/3 inside its tongue at mu = 0.9", 0.35, 0.9, 1000, 1, 3},
      {"1/3 inside its tongue, one step more", 0.35, 0.9, 1001, 1, 3},
      {"2/3, the mirror of 1/3", 0.65, 0.9, 1000, 2, 3},
      {"a rigid rotation by 3/10", 0.3, 0, 1001, 3, 10},
      {"a rigid rotation by 5/4 turns", 1.25, 0, 1001, 5, 4},
  };
  for (const Case& c : cases) {
    const core::PlanePoint p = tonguesOf(1000, c.averaged);
    const double found = core::rotationNumberAt(p, c.omega, c.mu);
    const double expected = double(c.p) / double(c.q);
    EXPECT_EQ(found, expected) << c.name << ": expected exactly " << c.p << "/" << c.q << ", found " << found;
    // The returned double must carry the fraction exactly enough for lockedRatio to recover p and
    // q under the same denominator bound.
    const core::LockedRatio ratio = core::lockedRatio(found, p.denominators);
    EXPECT_TRUE(ratio.p == c.p && ratio.q == c.q)
        << c.name << ": expected the fraction " << c.p << "/" << c.q << ", found " << ratio.p << "/" << ratio.q;
  }
}

TEST(PlaneTongues, NoCycleUpToTheLargestDenominatorIsNoFraction) {
  // The golden rotation has no period; a bound of 2 cannot see the 1/3
  // cycle, so its mean advance over 1000 steps stays.
  core::PlanePoint p = tonguesOf(1000, 1000);
  const double golden = core::rotationNumberAt(p, 0.6180339887498949, 0);
  EXPECT_NEAR(golden, 0.6180339887498949, 1e-12) << "expected the golden mean, found " << golden;
  EXPECT_FALSE(core::lockedRatio(golden, p.denominators).locked())
      << "expected no fraction for the golden mean, found q " << core::lockedRatio(golden, p.denominators).q;
  // Lowering the bound to 2 changes rotationNumberAt itself, not only lockedRatio. The 1/3 cycle
  // goes unrecognised, the mean advance over 1000 steps comes back instead, and it lies within
  // 0.01 of 1/3 without equalling it.
  p.denominators = 2;
  const double third = core::rotationNumberAt(p, 0.35, 0.9);
  EXPECT_NE(third, 1.0 / 3.0) << "expected the mean advance, not 1/3, with q up to 2";
  EXPECT_NEAR(third, 1.0 / 3.0, 1e-2) << "expected about 1/3, found " << third;
  EXPECT_FALSE(core::lockedRatio(third, p.denominators).locked()) << "expected no fraction with q up to 2";
}

TEST(PlaneTongues, LockedRatiosAreTheSmallestFractionsOfTheirValues) {
  struct Case {
    double rho;
    int32_t denominators;
    long long p;
    int32_t q;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // In this table 0/0 means no fraction. 4/6 comes back reduced to 2/3. -0.25 gives -1/4, so p
  // carries the sign, and 7/5 shows values above 1 are accepted. 2/51 is found only once the bound
  // reaches 51. Near misses such as 0.3333, or 1/3 plus 1e-15, give none, as do NaN and 1e300.
  const Case cases[] = {
      {0, 50, 0, 1},         {1, 50, 1, 1},          {0.5, 50, 1, 2},        {1.0 / 3, 50, 1, 3},
      {4.0 / 6, 50, 2, 3},   {-0.25, 50, -1, 4},     {7.0 / 5, 50, 7, 5},    {2.0 / 51, 50, 0, 0},
      {2.0 / 51, 51, 2, 51}, {0.3333, 50, 0, 0},     {1.0 / 3 + 1e-15, 50, 0, 0},
      {nan, 50, 0, 0},       {1e300, 50, 0, 0},
  };
  for (const Case& c : cases) {
    const core::LockedRatio r = core::lockedRatio(c.rho, c.denominators);
    EXPECT_TRUE(r.p == c.p && r.q == c.q) << "rho " << c.rho << " with q up to " << c.denominators << ": expected "
                                          << c.p << "/" << c.q << ", found " << r.p << "/" << r.q;
  }
}

TEST(PlaneTongues, OnlyTheCircleMapHasThem) {
  // A tongues point of another family has no rotation number to show.
  core::PlanePoint p = tonguesOf(0, 100);
  // Only the steps are swapped to the logistic map; the kind stays tongues, and planeValueAt is
  // expected to give NaN.
  p.steps = stepsOf(kLogistic);
  const double found = core::planeValueAt(p, 0.3, 0);
  EXPECT_TRUE(std::isnan(found)) << "expected not-a-number for the logistic map's tongues, found " << found;
}

TEST(PlanePattern, RefusesWhatIsNotOneTo64LettersAOrB) {
  struct Case {
    std::string pattern;
    bool valid;
    const char* message;
  };
  const Case cases[] = {
      {"AB", true, ""},
      {"A", true, ""},
      {std::string(64, 'B'), true, ""},
      {"", false, "The pattern must have at least one letter."},
      {std::string(65, 'A'), false, "The pattern can have at most 64 letters."},
      {"ab", false, "The pattern can have only the letters A and B."},
      {"ABC", false, "The pattern can have only the letters A and B."},
      {"A B", false, "The pattern can have only the letters A and B."},
  };
  for (const Case& c : cases) {
    std::string message;
    // The messages are compared as exact strings, so any change of wording in checkPattern must be
    // made here as well. "A B" is refused for its space, and lowercase letters are refused too.
    const bool valid = core::checkPattern(c.pattern, message);
    EXPECT_EQ(valid, c.valid) << "'" << c.pattern << "': expected " << (c.valid ? "accepted" : "refused") << ", found "
                              << (valid ? "accepted" : "refused");
    if (!c.valid) {
      EXPECT_EQ(message, c.message) << "'" << c.pattern << "': expected the message '" << c.message << "', found '"
                                    << message << "'";
    }
  }
}

int differingValues(const std::vector<double>& a, const std::vector<double>& b) {
  int differing = 0;
  // Doubles are compared by their bytes, so +0 and -0 differ, while two NaNs match only with
  // identical bits. Only the shared prefix of the two vectors is compared; callers assert the
  // sizes separately.
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) differing += std::memcmp(&a[i], &b[i], sizeof(double)) != 0;
  return differing;
}

TEST(PlaneRunner, ThreadsGiveTheSamePlaneAsOneThreadPixelForPixel) {
  // The 12-letter pattern exercises long patterns. Odd grid sizes of 61 by 37 mean the rows do not
  // split evenly over 2, 3 or 8 threads.
  const core::PlanePoint lyap = pointOf(kLogistic, "BBBBBBAAAAAA", 50, 200);
  const core::PlanePoint tongues = tonguesOf(50, 200);
  const core::PixelGrid lyapGrid = core::pixelGrid(2, 4, 2, 4, 61, 37);
  const core::PixelGrid tongueGrid = core::pixelGrid(0, 1, 0, 1, 61, 37);
  const std::pair<const core::PlanePoint*, const core::PixelGrid*> planes[] = {{&lyap, &lyapGrid},
                                                                               {&tongues, &tongueGrid}};
  for (const auto& [point, grid] : planes) {
    const std::vector<double> one = core::computePlane(*point, *grid, 1);
    ASSERT_EQ(one.size(), size_t(61 * 37)) << "expected 61 x 37 values, found " << one.size();
    // The one-thread plane is each pixel's own value.
    EXPECT_EQ(one[size_t(5 * 61 + 7)], core::planeValueAt(*point, grid->xAt(7), grid->yAt(5)))
        << "expected pixel (7, 5) to hold its point's value";
    for (int threads : {2, 3, 8}) {
      const std::vector<double> many = core::computePlane(*point, *grid, threads);
      ASSERT_EQ(many.size(), one.size()) << threads << " threads: expected " << one.size() << " values, found "
                                         << many.size();
      const int differing = differingValues(one, many);
      EXPECT_EQ(differing, 0) << threads << " threads: expected no pixel to differ from one thread, found "
                              << differing;
    }
  }
}

// A failed compile is reported without ending the test; the stepper is built from the program
// either way.
core::Stepper formulaSteps(const char* text) {
  formula::Program program;
  formula::Error error;
  EXPECT_TRUE(program.compile(text, error)) << "expected " << text << " to compile, found " << error.describe(text);
  return core::Stepper(program, 0);
}

// A typed formula steps in every worker thread with a copy of its own: the
// typed logistic map gives the built-in map's plane, on one thread and on
// several, and two formulas made one after the other never share a copy.
TEST(PlaneRunner, ATypedFormulaGivesTheBuiltInPlaneOnEveryThread) {
  const core::PixelGrid grid = core::pixelGrid(2, 4, 2, 4, 41, 23);
  // The reference plane uses the built-in logistic map on one thread and is computed once for all
  // three thread counts.
  const std::vector<double> expected = core::computePlane(pointOf(kLogistic, "AB", 20, 100), grid, 1);
  for (int threads : {1, 2, 3}) {
    core::PlanePoint typed = pointOf(kLogistic, "AB", 20, 100);
    typed.steps = formulaSteps("mu*x*(1-x)");
    const std::vector<double> found = core::computePlane(typed, grid, threads);
    ASSERT_EQ(found.size(), expected.size()) << threads << " threads: expected " << expected.size()
                                             << " values, found " << found.size();
    int differing = 0, notANumber = 0;
    for (size_t i = 0; i < found.size(); ++i) {
      // A NaN counts as lost only where the built-in value is not NaN. This separates points the
      // formula lost from exponents that merely differ.
      notANumber += std::isnan(found[i]) && !std::isnan(expected[i]);
      // The tolerance is relative beyond magnitude 1: 1e-9 for an exponent of -0.5, about 4.6e-7
      // for -460. Writing the check as !(… <= …) counts any NaN difference as apart, because
      // comparisons with NaN are false.
      differing += !(std::fabs(found[i] - expected[i]) <= 1e-9 * std::max(1.0, std::fabs(expected[i])));
    }
    EXPECT_EQ(notANumber, 0) << threads << " threads: expected no point lost to not-a-number, found " << notANumber;
    EXPECT_EQ(differing, 0) << threads << " threads: expected every exponent within 1e-9 of the built-in's, found "
                            << differing << " apart";
  }
  // second is copied from first before either gets its steps, so the two points differ only in
  // their formula.
  core::PlanePoint first = pointOf(kLogistic, "A", 0, 1), second = first;
  first.steps = formulaSteps("mu*x*(1-x)");
  second.steps = formulaSteps("2*mu*x*(1-x)");
  EXPECT_NE(core::planeValueAt(first, 3.0, 3.0), core::planeValueAt(second, 3.0, 3.0))
      << "expected two formulas to give their own exponents, found the same";
}

// Any two NaNs count as equal whatever their payload bits. Every other pair must match byte for
// byte, so +0 and -0 differ.
bool sameValue(double a, double b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0; }

// A row is computed several points at a time; every point must still get
// the value it has alone, bit for bit, wherever its neighbours escape, end
// at a zero slope or renormalise, and at every row length.
TEST(PlaneRow, SeveralPointsAtOnceGiveEachPointsOwnValue) {
  struct Case {
    const char* name;
    core::Stepper steps;
    const char* pattern;
    int32_t transient, averaged;
    double b;
    std::vector<double> as;
  };
  const std::vector<Case> cases = {
      // a = 2 with b = 2 sits on the critical point (-inf); 4.5 escapes in
      // the transient, 5 in the average; the others live.
      {"logistic", stepsOf(kLogistic), "AB", 20, 300, 2, {3.9, 2, 4.5, 3.2, 5, 3.5699456, 2.2}},
      {"logistic, escapes only", stepsOf(kLogistic), "AB", 0, 300, 5, {5, 6, 7, 8, 9}},
      {"logistic, one point", stepsOf(kLogistic), "A", 10, 100, 0, {3.7}},
      // Slopes of 1e-200 renormalise every step or two; 3 leaves the doubles
      // with a finite slope.
      {"tent", stepsOf(kTent), "AAB", 0, 500, 1e-200, {1e-200, 1.5, 3, 1.9, 1e200, 0.7}},
      {"cosine", stepsOf(core::Cosine::kNumber), "ABBA", 30, 400, 2.9, {0, 0.3, 1.7, 2.2, 3.1, 3.14159}},
      {"exponential", stepsOf(core::Exponential::kNumber), "AB", 30, 400, -2.5, {-4, -3.1, -1, 0, 2, 9}},
      {"tangent", stepsOf(core::Tangent::kNumber), "AB", 30, 400, 1.2, {0.1, 0.9, 1.5, 2.4, 3}},
      {"cubic", stepsOf(kCubic), "AB", 10, 400, 2.4, {0.5, 2.9, 3.4, 9, 1}},
      {"circle", core::Stepper(*core::findFamily(core::Circle::kNumber), 0.618), "AB", 30, 400, 0.7,
       {0, 0.4, 1.1, 2, 3.5}},
      {"formula mu*sin(pi*x)", formulaSteps("mu*sin(pi*x)"), "AB", 30, 400, 0.8, {0.2, 0.6, 0.9, 1, 3, 7, 0.75}},
      {"formula logistic", formulaSteps("mu*x*(1-x)"), "AB", 20, 300, 2, {3.9, 2, 4.5, 3.2, 5, 3.5699456, 2.2}},
      {"formula tent", formulaSteps("mu*min(x, 1-x)"), "AAB", 0, 500, 1e-200, {1e-200, 1.5, 3, 1.9, 1e200}},
  };
  for (const Case& c : cases) {
    // pointOf's family only supplies steps, and those are replaced at once by the case's stepper.
    core::PlanePoint p = pointOf(kLogistic, c.pattern, c.transient, c.averaged);
    p.steps = c.steps;
    // lyapunovRow receives a stepper separate from the point, as each worker thread would hold.
    core::Stepper stepper = p.steps;
    // Every length from one point up, so that each group size is met.
    for (size_t count = 1; count <= c.as.size(); ++count) {
      // Slots are prefilled with 12345.0, so a slot the row never writes shows up as a mismatch
      // rather than an accidental match.
      std::vector<double> found(count, 12345.0);
      core::lyapunovRow(p, stepper, c.as.data(), c.b, int(count), found.data());
      for (size_t i = 0; i < count; ++i) {
        // Each point's reference is lyapunovAt on its own; sameValue demands the row's value bit
        // for bit, NaN and -inf included.
        const double alone = core::lyapunovAt(p, c.as[i], c.b);
        EXPECT_TRUE(sameValue(found[i], alone)) << c.name << ", " << count << " points, a = " << c.as[i]
                                                << ": expected " << alone << " as alone, found " << found[i];
      }
    }
  }
  // Each kind of ending is met above: not-a-number, -inf and finite values.
  core::PlanePoint p = pointOf(kLogistic, "AB", 20, 300);
  core::Stepper stepper = p.steps;
  const double as[] = {3.9, 2, 4.5, 5};
  double values[4];
  // With b = 2 and pattern AB, a = 2 makes both letters the a = 2 map, whose fixed point 0.5 is x0
  // with slope 0, hence -inf. 4.5 and 5 escape.
  core::lyapunovRow(p, stepper, as, 2, 4, values);
  EXPECT_TRUE(std::isfinite(values[0])) << "a = 3.9: expected a finite exponent, found " << values[0];
  EXPECT_EQ(values[1], -std::numeric_limits<double>::infinity()) << "a = 2: expected -inf, found " << values[1];
  EXPECT_TRUE(std::isnan(values[2]) && std::isnan(values[3]))
      << "a = 4.5 and 5: expected not-a-number, found " << values[2] << " and " << values[3];
}

TEST(PlaneRow, AStopRequestEndsTheRow) {
  const core::PlanePoint p = pointOf(kLogistic, "AB", 0, 2000000000);
  core::Stepper stepper = p.steps;
  // The flag is set before the call, so every one of the six points is expected to come back NaN.
  std::atomic<bool> stop{true};
  const double as[] = {3.9, 3.8, 3.7, 3.6, 3.5, 3.4};
  double values[6];
  core::lyapunovRow(p, stepper, as, 3.8, 6, values, &stop);
  for (double v : values) EXPECT_TRUE(std::isnan(v)) << "expected a stopped row's points not-a-number, found " << v;
}

// Every built-in family's standard plane, with its escapes and ends, on
// one thread and on two, is each pixel's own value.
TEST(PlaneRunner, EveryFamilysPlaneHoldsEachPixelsOwnValue) {
  for (const core::Family& family : core::families()) {
    if (!family.builtIn) continue;
    const core::PlanePoint p = pointOf(family.number, "ABBAB", 20, 150);
    // Wider than the standard view, so that some orbits escape.
    const double low = family.defaults.planeLow, high = family.defaults.planeHigh, wide = (high - low) * 0.6;
    const core::PixelGrid grid = core::pixelGrid(low - wide, high + wide, low - wide, high + wide, 23, 9);
    for (int threads : {1, 2}) {
      const std::vector<double> found = core::computePlane(p, grid, threads);
      int differing = 0;
      // Each pixel at row·width + column is checked against planeValueAt at that column's x and
      // that row's y, by sameValue.
      for (int row = 0; row < grid.height; ++row)
        for (int column = 0; column < grid.width; ++column)
          differing += !sameValue(found[size_t(row * grid.width + column)],
                                  core::planeValueAt(p, grid.xAt(column), grid.yAt(row)));
      EXPECT_EQ(differing, 0) << family.key << ", " << threads << " threads: expected every pixel's own value, found "
                              << differing << " differing";
    }
  }
}

TEST(PlaneRunner, APartOfThePlaneIsThoseRowsOfTheWhole) {
  const core::PlanePoint p = pointOf(kLogistic, "AB", 20, 100);
  const core::PixelGrid grid = core::pixelGrid(2, 4, 2, 4, 40, 30);
  const std::vector<double> whole = core::computePlane(p, grid, 2);
  // band(grid, 11, 7) is rows 11 through 17. Their values start at offset 11·40 = 440 of the whole
  // plane and are compared byte for byte.
  const std::vector<double> part = core::computePlane(p, core::band(grid, 11, 7), 2);
  ASSERT_EQ(part.size(), size_t(7 * 40)) << "expected 7 rows of 40, found " << part.size();
  EXPECT_EQ(std::memcmp(part.data(), whole.data() + 11 * 40, part.size() * sizeof(double)), 0)
      << "expected rows 11-17 alone to equal those rows of the whole plane, found a difference";
}

TEST(PlaneRunner, StopEndsTheWorkersAndDropsUnfinishedRows) {
  // Each row would take minutes, past the test's time limit: only the stop
  // lets this test end.
  const core::PlanePoint p = pointOf(kLogistic, "AB", 0, 2000000000);
  // A 4 by 4 grid on two threads, whose every point would run two billion steps.
  const core::PixelGrid grid = core::pixelGrid(3, 4, 3, 4, 4, 4);
  {
    // The braces end the runner's lifetime inside the test, so its destructor must return once
    // stop has been called.
    core::PlaneRunner runner(p, grid, 2);
    std::vector<core::PlaneRow> rows;
    // The first take gathers whatever finished before the stop, expected to be nothing. The loop
    // then keeps taking until take reports false.
    runner.take(rows, 20);
    runner.stop();
    while (runner.take(rows, 20)) {
    }
    EXPECT_TRUE(rows.empty()) << "expected no row finished, found " << rows.size();
  }
}

TEST(PlaneOfADescription, TakesTheFamilyTheStepsAndTheKindFromTheDescription) {
  struct Case {
    const char* name;
    int family;
    core::PlaneKind asked;
    int32_t t, transientSetting, averagedSetting;
    core::PlaneKind kind;
    int32_t transient, averaged;
  };
  // A setting of -1 makes the step counts follow t. The expected values are t/10 rounded down for
  // the transient and t for the average: 500 gives 50 and 500, 300 gives 30, and 9 gives 0 and 9.
  // Tongues asked of a family without omega fall back to the Lyapunov kind.
  const Case cases[] = {
      {"steps that follow t", kLogistic, core::PlaneKind::lyapunov, 500, -1, -1, core::PlaneKind::lyapunov, 50, 500},
      {"steps of their own", kTent, core::PlaneKind::lyapunov, 500, 7, 90, core::PlaneKind::lyapunov, 7, 90},
      {"no transient, t below 10", kLogistic, core::PlaneKind::lyapunov, 9, -1, -1, core::PlaneKind::lyapunov, 0, 9},
      {"the circle's tongues", core::Circle::kNumber, core::PlaneKind::tongues, 300, -1, 40,
       core::PlaneKind::tongues, 30, 40},
      {"tongues asked of a map without omega", kLogistic, core::PlaneKind::tongues, 500, -1, -1,
       core::PlaneKind::lyapunov, 50, 500},
  };
  for (const Case& c : cases) {
    core::PlotDescription d = core::defaultDescription(c.family, core::PlotType::plane, std::nullopt, c.asked);
    d.t = c.t;
    // An x0 of 0.25 differs from pointOf's 0.5, so the check at the end shows the description's
    // own x0 reached the point.
    d.x0 = 0.25;
    d.plane.pattern = "ABB";
    d.plane.transient = c.transientSetting;
    d.plane.averaged = c.averagedSetting;
    d.plane.kind = c.asked;
    core::PlanePoint p;
    std::string error;
    ASSERT_TRUE(core::planePointOf(d, p, error)) << c.name << ": expected a point, found " << error;
    ASSERT_NE(p.steps.family(), nullptr) << c.name << ": expected the family's steps, found none";
    EXPECT_EQ(p.steps.family()->number, c.family) << c.name << ": expected family " << c.family << ", found "
                                                  << p.steps.family()->number;
    EXPECT_EQ(p.kind, c.kind) << c.name << ": expected kind " << int(c.kind) << ", found " << int(p.kind);
    EXPECT_EQ(p.transient, c.transient) << c.name << ": expected " << c.transient << " transient steps, found "
                                        << p.transient;
    EXPECT_EQ(p.averaged, c.averaged) << c.name << ": expected " << c.averaged << " averaged steps, found "
                                      << p.averaged;
    EXPECT_EQ(p.pattern, "ABB") << c.name << ": expected the pattern ABB, found " << p.pattern;
    EXPECT_EQ(p.x0, 0.25) << c.name << ": expected x0 0.25, found " << p.x0;
  }
}

TEST(PlaneOfADescription, AFormulaIsCompiledOrRefusedWithItsMessage) {
  FormulaDefinition typed;
  typed.text = "mu*x*(1-x)";
  core::PlotDescription d = core::defaultDescription(core::kFormulaFamily, core::PlotType::plane, typed);
  d.xmn = d.ymn = 2;
  d.xmx = d.ymx = 4;
  d.plane.transient = 20;
  d.plane.averaged = 100;
  core::PlanePoint p;
  std::string error;
  ASSERT_TRUE(core::planePointOf(d, p, error)) << "expected the typed logistic map's point, found " << error;
  // The grid is 9 by 7 over the description's ranges, set to 2..4 on both axes above.
  const core::PixelGrid grid = core::planeGridOf(d, 9, 7);
  const std::vector<double> found = core::computePlane(p, grid, 2);
  const std::vector<double> builtIn = core::computePlane(pointOf(kLogistic, "AB", 20, 100), grid, 1);
  int apart = 0;
  for (size_t i = 0; i < found.size(); ++i)
    apart += !(std::fabs(found[i] - builtIn[i]) <= 1e-9 * std::max(1.0, std::fabs(builtIn[i])));
  EXPECT_EQ(apart, 0) << "expected the typed map's plane within 1e-9 of the built-in's, found " << apart << " apart";

  // The formula now ends after "1-", so it cannot compile. A copy of the good point is then
  // offered, and the refused description must leave its averaged count at 100.
  d.formula->text = "mu*x*(1-";
  core::PlanePoint untouched = p;
  error.clear();
  EXPECT_FALSE(core::planePointOf(d, untouched, error)) << "expected a formula that does not compile refused";
  EXPECT_FALSE(error.empty()) << "expected the formula's message, found none";
  EXPECT_EQ(untouched.averaged, 100) << "expected a refused description to leave the point, found it changed";
}

// ---- the CSV rows ----

// A pace that says stop at its first check-in, counting them.
class StopAtOnce : public core::Pace {
 public:
  // The pace is built with 1 as its argument, as NeverStop is too.
  StopAtOnce() : core::Pace(1) {}
  int looks = 0;

 protected:
  // Returning true is how this pace asks for a stop. looks counts the calls, so the test can see
  // that the writer consulted it at least once.
  bool checkIn() override {
    ++looks;
    return true;
  }
};

// Overrides nothing; used where every requested row is expected to be written.
class NeverStop : public core::Pace {
 public:
  NeverStop() : core::Pace(1) {}
};

std::string written(const core::PlanePoint& p, const core::PixelGrid& g, long long first, long long end,
                    core::Pace& pace, core::PlaneRowsOutcome& outcome) {
  char* buffer = nullptr;
  size_t size = 0;
  // open_memstream grows its own buffer. buffer and size are final only after fclose, and the
  // buffer must then be released with free. The 3 is a fixed argument to writePlaneRows.
  std::FILE* out = open_memstream(&buffer, &size);
  outcome = core::writePlaneRows(p, g, out, first, end, 3, pace);
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

std::string shortest(double v) {
  char text[32];
  // to_chars with no format writes the shortest text that reads back as the same double, NaN as
  // "nan". Its result fits easily in 32 characters.
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

TEST(PlaneRows, ThePixelsFromFirstToEndInOrderInTheirShortestForm) {
  EXPECT_STREQ(core::planeDataHeader(core::PlaneKind::lyapunov), "a,b,lambda");
  EXPECT_STREQ(core::planeDataHeader(core::PlaneKind::tongues), "omega,mu,rotation,p,q");
  struct Case {
    const char* name;
    core::PlanePoint point;
    core::PixelGrid grid;
    long long first, end;
  };
  // Escaping orbits included: not-a-number is written as "nan".
  const Case cases[] = {
      {"the whole plane", pointOf(kLogistic, "ABB", 6, 60), core::pixelGrid(2, 5, 2, 5, 7, 5), 0, 35},
      {"from within a row to within another", pointOf(kLogistic, "AB", 6, 60), core::pixelGrid(2, 4, 2, 4, 7, 5), 9,
       26},
      {"tongues, one pixel", tonguesOf(10, 50), core::pixelGrid(0, 1, 0, 1, 7, 5), 17, 18},
      {"nothing", pointOf(kLogistic, "AB", 6, 60), core::pixelGrid(2, 4, 2, 4, 7, 5), 12, 12},
  };
  for (const Case& c : cases) {
    const std::vector<double> values = core::computePlane(c.point, c.grid, 1);
    std::string expected;
    for (long long i = c.first; i < c.end; ++i) {
      // Each expected line is x, y and the value. Tongues rows add the p and q that lockedRatio
      // finds under the point's denominator bound.
      const int row = int(i / c.grid.width), column = int(i % c.grid.width);
      expected += shortest(c.grid.xAt(column)) + "," + shortest(c.grid.yAt(row)) + "," + shortest(values[size_t(i)]);
      if (c.point.kind == core::PlaneKind::tongues) {
        const core::LockedRatio locked = core::lockedRatio(values[size_t(i)], c.point.denominators);
        expected += "," + std::to_string(locked.p) + "," + std::to_string(locked.q);
      }
      expected += "\n";
    }
    NeverStop pace;
    core::PlaneRowsOutcome outcome;
    const std::string found = written(c.point, c.grid, c.first, c.end, pace, outcome);
    EXPECT_EQ(outcome, core::PlaneRowsOutcome::written) << c.name << ": expected the rows written";
    EXPECT_EQ(found, expected) << c.name << ": expected\n" << expected << "found\n" << found;
  }
}

TEST(PlaneRows, AStopOrAFailedWriteEndsThem) {
  // Rows that would take minutes: only the stop ends the writing.
  const core::PlanePoint endless = pointOf(kLogistic, "AB", 0, 2000000000);
  StopAtOnce stop;
  core::PlaneRowsOutcome outcome;
  // The stopping pace must end the rows as stopped and leave the buffer empty, so an unfinished
  // row is never written out.
  const std::string found = written(endless, core::pixelGrid(3, 4, 3, 4, 4, 4), 0, 16, stop, outcome);
  EXPECT_EQ(outcome, core::PlaneRowsOutcome::stopped) << "expected a stop to end the rows, found another outcome";
  EXPECT_GE(stop.looks, 1) << "expected the pace looked at, found it never was";
  EXPECT_EQ(found, "") << "expected no unfinished row written, found " << found;

  // /dev/null opened for reading makes every write fail, so writePlaneRows is expected to report
  // failed. Here 2 is passed where written passes 3.
  std::FILE* readOnly = std::fopen("/dev/null", "r");
  ASSERT_NE(readOnly, nullptr) << "expected /dev/null to open";
  NeverStop pace;
  outcome = core::writePlaneRows(pointOf(kLogistic, "AB", 6, 60), core::pixelGrid(2, 4, 2, 4, 7, 5), readOnly, 0, 35,
                                 2, pace);
  std::fclose(readOnly);
  EXPECT_EQ(outcome, core::PlaneRowsOutcome::failed) << "expected a write that fails to end the rows as failed";
}

}  // namespace
