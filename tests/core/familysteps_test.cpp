// The built-in families' numbers: single steps at known values, f^n, the
// Lyapunov averages and the critical points, through the family table's
// inline functions as the maps and sweeps run them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/families.h"

namespace {

constexpr double kTight = 1e-12;

// A built-in family at its defaults with n = 1: f is f^n, df the Lyapunov
// average over n terms, as a plot's map takes them.
struct FamilyAt {
  const core::Family& family;
  double mu;
  double omega;
  int32_t n = 1;
  explicit FamilyAt(const char* key)
      : family(*core::findFamilyByKey(key)), mu(family.defaults.mu), omega(family.defaults.omega) {}
  double f(double x) const {
    core::withFamily(family.number, [&](auto f) { x = core::stepPower<decltype(f)>(x, mu, omega, n); });
    return x;
  }
  double df(double x) const {
    double lambda = std::numeric_limits<double>::quiet_NaN();
    core::withFamily(family.number, [&](auto f) {
      lambda = core::lyapunovMean<decltype(f)>(x, mu, omega, n, [](int32_t) { return false; });
    });
    return lambda;
  }
  double xCrit() const { return family.critical(mu); }
};

struct StepCase {
  const char* what;
  const char* key;
  double mu;
  double x;
  double expected;
};

TEST(MapFamilies, SingleStepsAtKnownValues) {
  const double pi = std::acos(-1.0);
  const StepCase cases[] = {
      {"logistic fixed point 1-1/mu", "logistic", 2.5, 0.6, 0.6},
      {"logistic (mu x)(1-x)", "logistic", 4, 0.25, 0.75},
      {"cosine at 0 gives mu", "cosine", 1.5, 0, 1.5},
      {"tangent at pi/4 gives mu", "tangent", 2, pi / 4, 2},
      {"cubic fixed point sqrt(mu-1)", "cubic", 2.4, std::sqrt(1.4), std::sqrt(1.4)},
      {"cubic x(mu-x^2)", "cubic", 2, 1, 1},
      {"exponential fixed point 1", "exponential", -2.6, 1, 1},
      {"exponential x exp(-mu(1-x))", "exponential", 1, 0, 0},
      {"tent left branch x mu", "tent", 1.8, 0.25, 0.45},
      {"tent right branch mu(1-x)", "tent", 1.8, 0.75, 0.45},
      {"tent at 0.5 takes the right branch", "tent", 1.8, 0.5, 0.9},
      {"circle with mu 0 rotates by omega", "circle", 0, 0.5, 0.1180339887498949},
      {"circle sine term at x=0.25", "circle", 0.5, 0.25,
       0.25 + 0.6180339887498949 + 0.5 / 6.283185307179586},
  };
  for (const StepCase& c : cases) {
    FamilyAt m(c.key);
    m.mu = c.mu;
    EXPECT_NEAR(m.f(c.x), c.expected, kTight) << c.what;
  }
}

// Each family at a point where every term of its step and of its Lyapunov
// term matters, so that a wrong sign or factor anywhere shows. The expected
// values were computed with GNU bc -l at 40 digits (scale=40) from the
// formulas: f, the term ln|f'| taken at the iterate after each step, and
// its mean over two steps; the circle map uses the same omega and 2 pi as
// the program (0.6180339887498949, 6.283185307179586).
struct FamilyPoint {
  const char* family;
  const char* key;
  double mu;
  double x;
  double step;      // f(x) with n = 1
  double oneTerm;   // df(x) with n = 1
  double twoTerms;  // df(x) with n = 2
};

TEST(MapFamilies, StepsAndLyapunovTermsWhereEveryTermMatters) {
  const FamilyPoint cases[] = {
      // 3.7 * 0.3 * 0.7 = 0.777; term ln|3.7 (1 - 2 * 0.777)|
      {"logistic", "logistic", 3.7, 0.3, 0.777, 0.7177422274153255175827595232767777,
       0.3804774713419957315610867196153831},
      // 1.5 cos 0.7; term ln|1.5 sin x1|
      {"cosine", "cosine", 1.5, 0.7, 1.1472632809267326393837899852877974,
       0.3129578653732209565522422739549454, 0.0852620350930125883674838850593328},
      // 1.2 tan 0.4; term ln|1.2 / cos^2 x1|
      {"tangent", "tangent", 1.2, 0.4, 0.5073518624857941143779625125983484,
       0.4515930892363491296728031368002635, 0.5582124843401646397839944817268910},
      // 0.7 (2.4 - 0.49) = 1.337; term ln|2.4 - 3 * 1.337^2|
      {"cubic", "cubic", 2.4, 0.7, 1.337, 1.0861033774379375484851439045455736,
       0.0704495870105847773987683961514375},
      // 0.4 exp(2.6 * 0.6); term ln|1 - 2.6 x1| + 2.6 (1 - x1)
      {"exponential", "exponential", -2.6, 0.4, 1.9035284980551416247535742017659966,
       -0.9756676277804306998558859490985954, 0.2562742980031048238711787430262844},
      // frac(0.3 + omega + 0.7 sin(0.6 pi) / 2 pi); term ln|1 + 0.7 cos(2 pi x1)|
      {"circle", "circle", 0.7, 0.3, 0.0239897307595868900609162323120690,
       0.5259484975100991435284974657741998, 0.0241998868973671311716199349694576},
  };
  for (const FamilyPoint& c : cases) {
    FamilyAt m(c.key);
    m.mu = c.mu;
    m.n = 1;
    const double step = m.f(c.x);
    EXPECT_NEAR(step, c.step, kTight) << c.family << ": expected f(" << c.x << ") = " << c.step << ", found " << step;
    const double one = m.df(c.x);
    EXPECT_NEAR(one, c.oneTerm, kTight) << c.family << ": expected the Lyapunov term " << c.oneTerm << " at x = "
                                        << c.x << ", found " << one;
    m.n = 2;
    const double two = m.df(c.x);
    EXPECT_NEAR(two, c.twoTerms, kTight) << c.family << ": expected the mean of two terms " << c.twoTerms
                                         << " from x = " << c.x << ", found " << two;
  }
}

TEST(MapFamilies, LogisticPeriodTwoOrbit) {
  FamilyAt m("logistic");
  m.mu = 3.2;
  const double root = std::sqrt((m.mu - 3) * (m.mu + 1));
  const double high = (m.mu + 1 + root) / (2 * m.mu);
  const double low = (m.mu + 1 - root) / (2 * m.mu);
  EXPECT_NEAR(m.f(high), low, kTight) << "one step maps the upper point of the 2-cycle to the lower one";
  EXPECT_NEAR(m.f(low), high, kTight) << "and back";
  m.n = 2;
  EXPECT_NEAR(m.f(high), high, kTight) << "with n = 2 the cycle points are fixed points of f";
}

TEST(MapFamilies, FComposesNSteps) {
  FamilyAt m("logistic");
  m.mu = 3.7;
  const double once = (3.7 * 0.3) * (1 - 0.3);
  const double twice = (3.7 * once) * (1 - once);
  const double thrice = (3.7 * twice) * (1 - twice);
  m.n = 3;
  EXPECT_EQ(m.f(0.3), thrice) << "n = 3 is three successive logistic steps";
}

TEST(MapFamilies, TentPassesNotANumberToTheRightBranch) {
  FamilyAt m("tent");
  EXPECT_TRUE(std::isnan(m.f(std::numeric_limits<double>::quiet_NaN()))) << "tent of NaN";
}

TEST(MapFamilies, CircleResultLiesInTheUnitInterval) {
  FamilyAt m("circle");
  m.mu = 1.3;
  const double inputs[] = {0, 0.25, 0.999999, 1, -0.3, 7.9, -123.456, 1e-20, -1e-20, -1e-300, 12345.678};
  for (double x : inputs) {
    const double y = m.f(x);
    EXPECT_GE(y, 0.0) << "circle f(" << x << ")";
    EXPECT_LT(y, 1.0) << "circle f(" << x << ")";
  }
  // The fraction of -1e-20 rounds to exactly 1, which is the circle's point 0.
  m.mu = 0;
  m.omega = 0;
  EXPECT_EQ(m.f(-1e-20), 0.0) << "a fraction that rounds to 1 wraps to 0";
}

struct ExponentCase {
  const char* what;
  const char* key;
  double mu;
  int n;
  double x;
  double expected;
};

TEST(MapFamilies, LyapunovAveragesAtFixedPoints) {
  const ExponentCase cases[] = {
      {"logistic at its fixed point: ln|mu(1-2x*)|", "logistic", 2.5, 5, 0.6, std::log(0.5)},
      {"cosine term at x with cos x = 0.5", "cosine", 1, 1, std::acos(0.5),
       std::log(std::fabs(std::sin(0.5)))},
      {"tangent at 0: ln mu", "tangent", 2, 4, 0, std::log(2.0)},
      {"cubic at 0: ln mu", "cubic", 2.4, 3, 0, std::log(2.4)},
      {"exponential at 1: ln|1+mu|", "exponential", -2.6, 2, 1, std::log(1.6)},
      {"circle with mu 0: ln 1", "circle", 0, 3, 0.2, 0},
  };
  for (const ExponentCase& c : cases) {
    FamilyAt m(c.key);
    m.mu = c.mu;
    m.n = c.n;
    EXPECT_NEAR(m.df(c.x), c.expected, 1e-12) << c.what;
  }
}

TEST(MapFamilies, LyapunovTermIsTakenAfterTheStep) {
  FamilyAt m("logistic");
  m.mu = 4;
  // From 0.1 the first iterate is 0.36: the term is ln|4(1 - 0.72)| = ln 1.12,
  // while the derivative at the start would give ln 3.2.
  EXPECT_NEAR(m.df(0.1), std::log(1.12), kTight) << "term taken at the first iterate";
}

TEST(MapFamilies, VanishingDerivativeGivesMinusInfinity) {
  FamilyAt m("logistic");
  m.mu = 2;
  EXPECT_EQ(m.df(0.5), -std::numeric_limits<double>::infinity()) << "superstable point 0.5 of mu = 2";
}

TEST(MapFamilies, TentExponentIsLnMu) {
  FamilyAt m("tent");
  const struct {
    double mu;
    double expected;
  } cases[] = {{1.8, std::log(1.8)}, {1, 0}, {2, std::log(2.0)}, {0, -std::numeric_limits<double>::infinity()}};
  for (const auto& c : cases) {
    m.mu = c.mu;
    m.n = 7;
    EXPECT_EQ(m.df(0.123), c.expected) << "tent df at mu = " << c.mu;
  }
  m.mu = -1;
  EXPECT_TRUE(std::isnan(m.df(0.3))) << "tent df is NaN for mu below 0";
}

TEST(MapFamilies, AverageOverNoStepsIsNotANumber) {
  // A Lyapunov sweep with t = 0 asks for an average over zero steps.
  FamilyAt m("logistic");
  m.n = 0;
  EXPECT_TRUE(std::isnan(m.df(0.3))) << "logistic df with n = 0";
  FamilyAt tentMap("tent");
  tentMap.n = 0;
  EXPECT_EQ(tentMap.df(0.3), std::log(1.8)) << "tent df does not iterate";
}

TEST(MapFamilies, CriticalPointsFollowMu) {
  FamilyAt c("cubic");
  c.mu = 2.4;
  EXPECT_NEAR(c.xCrit(), std::sqrt(0.8), kTight) << "cubic sqrt(mu/3)";
  c.mu = -3;
  EXPECT_TRUE(std::isnan(c.xCrit())) << "cubic critical point for mu < 0";
  FamilyAt e("exponential");
  EXPECT_NEAR(e.xCrit(), 1 / 2.6, kTight) << "exponential -1/mu at mu = -2.6";
  e.mu = -4;
  EXPECT_EQ(e.xCrit(), 0.25) << "exponential -1/mu at mu = -4";
  EXPECT_EQ(FamilyAt("cosine").xCrit(), 0.0) << "cosine";
  EXPECT_EQ(FamilyAt("tangent").xCrit(), 0.0) << "tangent";
  EXPECT_EQ(FamilyAt("logistic").xCrit(), 0.5) << "logistic";
  EXPECT_EQ(FamilyAt("tent").xCrit(), 0.5) << "tent";
  EXPECT_EQ(FamilyAt("circle").xCrit(), 0.5) << "circle";
}

}  // namespace
