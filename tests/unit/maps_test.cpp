// The map objects: the families' defaults and titles as constructed, the
// base map, and the rules of the state operations. The families' steps and
// averages are the core's (tests/core/familysteps_test.cpp). No window is
// needed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "maps.h"

namespace {

// Absolute tolerance for the one check whose f goes through a sine and a division; every other
// check here uses exact equality because it repeats the same arithmetic.
constexpr double kTight = 1e-12;

// One row per family: a factory for its concrete class, the mu and x ranges its constructor must
// set, and its exact title bytes.
struct FamilyDefaults {
  const char* name;
  std::function<Map*()> make;
  double mu, muLow, muHigh, xLow, xHigh;
  const char* title;  // Mac Roman
};

// Rows are compared with EXPECT_EQ, so each number must match the constructor's literal digit for
// digit, e.g. 3.5699456 for logistic.
const FamilyDefaults kFamilies[] = {
    {"logistic", [] { return new logistic; }, 3.5699456, 0, 4, -0.05, 1.05, "Logistic Map f=\xB5*x*(1-x),"},
    {"cosine", [] { return new cosine; }, 1, 0, 3.14159, -3.2, 3.2, "Cosine Map, f=\xB5*cos(x),"},
    {"cubic", [] { return new cubic; }, 2.4, 0, 3.5, -2, 2, "Cubic Map f = \xB5*x -x^3,"},
    {"exponential", [] { return new exponential; }, -2.6, -4, 0, -1, 3,
     "Exponential Map, f = x*exp(-\xB5*(1-x)),"},
    {"tangent", [] { return new tangent; }, 1, 0, 3.14159, -3.2, 3.2, "Tangent Map, f=\xB5*tan(x),"},
    {"tent", [] { return new tent; }, 1.8, 1, 2, -0.05, 1.05, "Tent Map, f = \xB5 x<0.5, \xB5(1-x) x > 0.5"},
    {"circle", [] { return new circle; }, 0.7, 0, 2, 0, 1,
     "Circle Map, \xBD = 0.618034, f = \xBD+x+\xB5sin(2\xB9x)/2\xB9"},
};

TEST(MapFamilies, ConstructorsSetTheFamilyDefaults) {
  for (const FamilyDefaults& family : kFamilies) {
    // Each row's factory returns a new heap object; the unique_ptr deletes it at the end of that
    // loop pass.
    std::unique_ptr<Map> m(family.make());
    // Placed after construction so every failure below carries the family's name.
    SCOPED_TRACE(family.name);
    EXPECT_EQ(m->mu, family.mu) << "default mu";
    EXPECT_EQ(m->muLow, family.muLow) << "default muLow";
    EXPECT_EQ(m->muHigh, family.muHigh) << "default muHigh";
    EXPECT_EQ(m->xLow, family.xLow) << "default xLow";
    EXPECT_EQ(m->xHigh, family.xHigh) << "default xHigh";
    // Both sides become std::string, so the comparison covers the bytes up to each NUL and a
    // mismatch prints both texts.
    EXPECT_EQ(std::string(m->titleStr), std::string(family.title)) << "family title bytes";
    // The base values that no family changes.
    EXPECT_EQ(m->x0, 0.5) << "initial condition";
    EXPECT_EQ(m->xt, 0.5) << "orbit point right after construction";
    EXPECT_EQ(m->t, 500) << "iteration count";
    EXPECT_EQ(m->n, 1) << "map steps per f";
    EXPECT_EQ(m->plotColor[0], 0.0f) << "plot colour red";
    EXPECT_EQ(m->plotColor[1], 0.0f) << "plot colour green";
    EXPECT_EQ(m->plotColor[2], 1.0f) << "plot colour blue";
  }
}

TEST(MapFamilies, BaseMapIsTheIdentityWithUnitExponent) {
  Map m;
  EXPECT_EQ(m.f(0.3), 0.3) << "Map::f returns its argument";
  EXPECT_EQ(m.df(0.3), 1.0) << "Map::df returns 1";
  EXPECT_EQ(m.xCrit(), 0.5) << "Map::xCrit";
}

// ---- state operations ----

double iterateLogistic(double mu, double x, int steps) {
  for (int k = 0; k < steps; ++k) x = (mu * x) * (1 - x);
  return x;
}

// Starting from x0 = 0.5 at the default mu, setTime(3) must leave xt at three steps of the map,
// and setTime(0) must leave xt equal to x0.
TEST(MapState, SetTimeRecomputesTheOrbitPoint) {
  logistic m;
  m.setTime(3);
  EXPECT_EQ(m.t, 3) << "t after setTime(3)";
  EXPECT_EQ(m.xt, iterateLogistic(m.mu, 0.5, 3)) << "xt = f^3(x0)";
  m.setTime(0);
  EXPECT_EQ(m.t, 0) << "t after setTime(0)";
  EXPECT_EQ(m.xt, m.x0) << "setTime(0) leaves xt at x0";
}

TEST(MapState, NegativeIterationCountIsClampedToZero) {
  logistic m;
  // xt is moved off x0 first, so the check after setTime(-5) can see whether xt was recomputed.
  m.xt = 0.9;
  m.setTime(-5);
  EXPECT_EQ(m.t, 0) << "t after setTime(-5)";
  EXPECT_EQ(m.xt, m.x0) << "xt after setTime(-5)";
}

TEST(MapState, SetInitialIteratesTTimes) {
  logistic m;
  // t is written directly, not through setTime, so setInitial alone must run the 4 steps from the
  // new x0 of 0.2.
  m.t = 4;
  m.setInitial(0.2);
  EXPECT_EQ(m.x0, 0.2) << "x0";
  EXPECT_EQ(m.getInitial(), 0.2) << "getInitial";
  EXPECT_EQ(m.xt, iterateLogistic(m.mu, 0.2, 4)) << "xt = f^4(0.2)";
}

TEST(MapState, SetParameterStoresMuAndClampsN) {
  const struct {
    int num;
    int expectedN;
  } cases[] = {{3, 3}, {1, 1}, {0, 1}, {-7, 1}};
  for (const auto& c : cases) {
    logistic m;
    m.t = 2;
    m.setParameter(3.1, c.num);
    EXPECT_EQ(m.mu, 3.1) << "mu after setParameter(3.1, " << c.num << ")";
    EXPECT_EQ(m.n, c.expectedN) << "n after setParameter(3.1, " << c.num << ")";
    EXPECT_EQ(m.xt, iterateLogistic(3.1, 0.5, 2 * c.expectedN)) << "xt recomputed: t = 2 applications of n steps";
  }
}

// An int argument steps n and a double argument steps mu. At n = 1, a step of -1 is refused with
// no recompute; a step of -2 gives -1, which is clamped to 1 and recomputed.
TEST(MapState, StepInNKeepsItAtLeastOne) {
  logistic m;
  m.xt = 123;  // a marker: any recomputation replaces it
  m.setParameter(-1);
  EXPECT_EQ(m.n, 1) << "n after -1 at n = 1";
  EXPECT_EQ(m.xt, 123) << "-1 at n = 1 does nothing at all";

  m.setParameter(-2);
  EXPECT_EQ(m.n, 1) << "n after -2 at n = 1 (clamped)";
  // The defaults t = 500 and n = 1 make this 500 steps from 0.5.
  EXPECT_EQ(m.xt, iterateLogistic(m.mu, 0.5, 500)) << "-2 at n = 1 still recomputes xt";

  m.setParameter(+1);
  EXPECT_EQ(m.n, 2) << "n after +1";
}

TEST(MapState, StepInMuAddsDelta) {
  logistic m;
  m.setParameter(0.1);
  // The expected values repeat the same double additions, so exact equality holds.
  EXPECT_EQ(m.mu, 3.5699456 + 0.1) << "mu after +0.1";
  EXPECT_EQ(m.n, 1) << "n unchanged";
  m.setParameter(-0.25);
  EXPECT_EQ(m.mu, 3.5699456 + 0.1 - 0.25) << "mu after -0.25";
}

TEST(MapState, CircleOmegaRetitlesWithinTheField) {
  circle m;
  m.setOmega(0.5);
  // The title shows omega with six decimals.
  EXPECT_STREQ(m.titleStr, "Circle Map, omega= 0.500000") << "title after the dialog's omega";
  // With mu 0 the sine term drops out, so f(0.25) = omega + x = 0.5 + 0.25.
  m.mu = 0;
  EXPECT_NEAR(m.f(0.25), 0.75, kTight) << "the new omega is used by f";

  // 1e300 printed with six decimals runs to hundreds of characters, so this checks the cut. The
  // rfind with a start of 0 can only match at the front of the string.
  m.setOmega(1e300);
  EXPECT_EQ(std::string(m.titleStr).size(), 59u) << "a huge omega is cut to the 59 characters of the field";
  EXPECT_EQ(std::string(m.titleStr).rfind("Circle Map, omega= 1000000", 0), 0u) << "cut title keeps its head";
}

}  // namespace
