// The family table walked entry by entry: each family's number, key,
// title and defaults, its standard views, its slope against its step's
// finite differences, its formula text against its step and slope, and
// steppers. A new family needs its row in kExpected and nothing more here.
#include "core/families.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/formula/formula.h"
#include "core/view.h"

namespace {

using core::Family;

struct Expected {
  const char* key;
  int number;
  const char* menuText;
  const char* title;  // Mac Roman, at the default omega
  double mu, omega, x0;
  int32_t t;
  double xLow, xHigh, muLow, muHigh;
};

const Expected kExpected[] = {
    {"logistic", 1, "Logistic", "Logistic Map f=\xB5*x*(1-x),", 3.5699456, 0, 0.5, 500, -0.05, 1.05, 0, 4},
    {"cosine", 2, "Cosine", "Cosine Map, f=\xB5*cos(x),", 1, 0, 0.5, 500, -3.2, 3.2, 0, 3.14159},
    {"cubic", 3, "Cubic", "Cubic Map f = \xB5*x -x^3,", 2.4, 0, 0.5, 500, -2, 2, 0, 3.5},
    {"exponential", 4, "Exponential", "Exponential Map, f = x*exp(-\xB5*(1-x)),", -2.6, 0, 0.5, 500, -1, 3, -4, 0},
    {"tangent", 5, "Tangent", "Tangent Map, f=\xB5*tan(x),", 1, 0, 0.5, 500, -3.2, 3.2, 0, 3.14159},
    {"tent", 6, "Tent", "Tent Map, f = \xB5 x<0.5, \xB5(1-x) x > 0.5", 1.8, 0, 0.5, 500, -0.05, 1.05, 1, 2},
    {"circle", 7, "Circle", "Circle Map, \xBD = 0.618034, f = \xBD+x+\xB5sin(2\xB9x)/2\xB9", 0.7, 0.6180339887498949,
     0.5, 500, 0, 1, 0, 2},
    {"formula", 9, "Formula\xC9", "f(x) = %s,", 3, 0, 0.5, 500, -0.05, 1.05, 0, 4},
};

const Expected* expectationOf(const Family& f) {
  for (const Expected& e : kExpected)
    if (f.key == std::string(e.key)) return &e;
  return nullptr;
}

// A grid over the family's x and µ ranges, off the round values where the
// tent's branches tie and the circle wraps.
template <class Visit>
void forEachSample(const Family& f, Visit visit) {
  constexpr int kXs = 41, kMus = 23;
  const core::FamilyDefaults& d = f.defaults;
  for (int j = 0; j < kMus; ++j) {
    const double mu = d.muLow + (d.muHigh - d.muLow) * (j + 0.37) / kMus;
    for (int i = 0; i < kXs; ++i) visit(d.xLow + (d.xHigh - d.xLow) * (i + 0.37) / kXs, mu);
  }
}

TEST(FamilyTable, EveryFamilyHasItsNumberKeyTitleAndDefaults) {
  std::set<int> numbers;
  std::set<std::string> keys;
  for (const Family& f : core::families()) {
    SCOPED_TRACE(f.key);
    const Expected* e = expectationOf(f);
    ASSERT_NE(e, nullptr) << "expected a row in kExpected for every family of the table";
    EXPECT_TRUE(numbers.insert(f.number).second) << "expected a number of its own, found " << f.number << " twice";
    EXPECT_TRUE(keys.insert(f.key).second) << "expected a key of its own";
    EXPECT_EQ(f.number, e->number) << "Map menu number";
    EXPECT_EQ(std::string(f.menuText), e->menuText) << "Map menu text";
    EXPECT_EQ(f.builtIn, f.number != core::kFormulaFamily) << "only the formula family is not built in";
    EXPECT_EQ(f.builtIn, f.step != nullptr && f.slope != nullptr && f.critical != nullptr)
        << "a built-in family has its step, slope and critical point";
    EXPECT_EQ(f.builtIn ? core::familyTitle(f, f.defaults.omega) : std::string(f.title), e->title) << "title bytes";
    EXPECT_LE(core::familyTitle(f, f.defaults.omega).size(), 59u) << "title within a window title's field";
    const core::FamilyDefaults& d = f.defaults;
    const double found[] = {d.mu, d.omega, d.x0, double(d.t), d.xLow, d.xHigh, d.muLow, d.muHigh};
    const double expected[] = {e->mu, e->omega, e->x0, double(e->t), e->xLow, e->xHigh, e->muLow, e->muHigh};
    const char* names[] = {"mu", "omega", "x0", "t", "xLow", "xHigh", "muLow", "muHigh"};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(found[k], expected[k]) << "default " << names[k];
    EXPECT_EQ(core::findFamily(f.number), &f) << "found by its number";
    EXPECT_EQ(core::findFamilyByKey(f.key), f.builtIn ? &f : nullptr) << "found by its key when built in";
  }
  for (const Expected& e : kExpected)
    EXPECT_NE(core::findFamily(e.number), nullptr) << e.key << ": expected in the table, found missing";
  EXPECT_EQ(core::findFamily(8), nullptr) << "expected no family at the Map menu's separator";
  EXPECT_EQ(core::findFamilyByKey("Logistic"), nullptr) << "expected keys to be matched exactly";
  EXPECT_EQ(core::familyKeyList(), "logistic, cosine, cubic, exponential, tangent, tent or circle");
}

TEST(FamilyTable, EditedOmegaAndFormulaTitlesAreCutToTheField) {
  const Family& circle = *core::findFamily(core::Circle::kNumber);
  EXPECT_EQ(core::omegaEditedTitle(circle, 0.5), "Circle Map, omega= 0.500000");
  const std::string huge = core::omegaEditedTitle(circle, 1e300);
  EXPECT_EQ(huge.size(), 59u) << "expected a huge omega cut to 59 bytes, found " << huge;
  EXPECT_EQ(huge.rfind("Circle Map, omega= 1000000", 0), 0u) << "cut title keeps its head, found " << huge;
  EXPECT_EQ(core::formulaTitle("mu*x*(1-x)"), "f(x) = mu*x*(1-x),");
  EXPECT_EQ(core::formulaTitle(std::string(80, 'x')).size(), 59u) << "a long formula's title is cut";
}

TEST(FamilyTable, StandardViewsOfEveryFamilyAreShowable) {
  struct View {
    const char* name;
    double xmn, xmx, ymn, ymx;
  };
  for (const Family& f : core::families()) {
    const core::FamilyDefaults& d = f.defaults;
    std::vector<View> views = {
        {"cobweb", d.xLow, d.xHigh, d.xLow, d.xHigh},
        {"bifurcation", d.muLow, d.muHigh, d.xLow, d.xHigh},
        {"density", d.xLow, d.xHigh, 0, 100},
        {"lyapunov", d.muLow, d.muHigh, -5, 1},
        {"exit time", d.xLow, d.xHigh, 0, 100},
        {"plane", d.planeLow, d.planeHigh, d.planeLow, d.planeHigh},
    };
    if (f.hasOmega) views.push_back({"tongues", 0, 1, 0, 1});
    for (const View& v : views)
      EXPECT_TRUE(core::viewIsShowable(v.xmn, v.xmx, v.ymn, v.ymx))
          << f.key << ": expected its standard " << v.name << " view (" << v.xmn << ", " << v.xmx << ", " << v.ymn
          << ", " << v.ymx << ") showable";
    EXPECT_TRUE(d.x0 >= d.xLow && d.x0 <= d.xHigh) << f.key << ": expected x0 inside the x range";
  }
}

// The slope against central differences of the step, h = 1e-6 (1 + |x|):
// the truncation error is about h^2 |f'''| and the rounding about
// 1e-16 |f| / h, both far below the tolerance of 1e-5 (1 + |f'|). Points
// where the forward and backward differences part by more than 1e-3 (a
// kink, a wrap of the circle, a pole of the tangent) are left out, and
// they must stay few.
TEST(FamilySteps, TheSlopeIsTheStepsFiniteDifference) {
  for (const Family& f : core::families()) {
    if (!f.builtIn) continue;
    const double w = f.defaults.omega;
    int compared = 0, skipped = 0;
    forEachSample(f, [&](double x, double mu) {
      const double h = 1e-6 * (1 + std::fabs(x));
      const double fx = f.step(x, mu, w), up = f.step(x + h, mu, w), down = f.step(x - h, mu, w);
      const double forward = (up - fx) / h, backward = (fx - down) / h, central = (up - down) / (2 * h);
      if (!std::isfinite(central) || !std::isfinite(forward) || !std::isfinite(backward) ||
          std::fabs(forward - backward) > 1e-3 * (1 + std::fabs(central))) {
        ++skipped;
        return;
      }
      const double slope = f.slope(x, mu, w);
      EXPECT_NEAR(slope, std::fabs(central), 1e-5 * (1 + std::fabs(central)))
          << f.key << ": expected |f'| as the difference gives it at x = " << x << ", mu = " << mu;
      ++compared;
    });
    EXPECT_GT(compared, 9 * (compared + skipped) / 10)
        << f.key << ": expected nine in ten points compared, found " << skipped << " of " << compared + skipped
        << " left out";
  }
}

// Equal within a relative 1e-12, and an absolute 1e-12 below 1: a slope
// near 0 is a difference of nearly equal terms (the exponential's
// 1 + mu x), where two sound ways of computing it part in their last digits
// of the terms, not of the difference.
bool agree(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max({std::fabs(a), std::fabs(b), 1.0}); }

TEST(FamilySteps, TheFormulaTextGivesTheSameStepAndSlope) {
  for (const Family& f : core::families()) {
    if (!f.builtIn) continue;
    formula::Program program;
    formula::Error error;
    ASSERT_TRUE(program.compile(f.formula, error)) << f.key << ": expected " << f.formula << " to compile, found "
                                                   << error.problem;
    const double w = f.defaults.omega;
    int compared = 0, overflowing = 0;
    forEachSample(f, [&](double x, double mu) {
      program.setParameters(mu, w);
      double derivative = 0;
      const double typed = program.withDerivative(x, derivative);
      const double step = f.step(x, mu, w), slope = f.slope(x, mu, w);
      // The exponential's step overflows at the wide end of its ranges.
      if (!std::isfinite(step) || !std::isfinite(slope) || !std::isfinite(typed) || !std::isfinite(derivative)) {
        ++overflowing;
        return;
      }
      EXPECT_TRUE(agree(step, typed)) << f.key << ": expected f(" << x << ") = " << step << " at mu " << mu
                                      << ", found " << typed << " from " << f.formula;
      EXPECT_TRUE(agree(slope, std::fabs(derivative)))
          << f.key << ": expected |f'(" << x << ")| = " << slope << " at mu " << mu << ", found "
          << std::fabs(derivative) << " from " << f.formula;
      ++compared;
    });
    EXPECT_GT(compared, 3 * (compared + overflowing) / 4)
        << f.key << ": expected most points compared, found " << overflowing << " overflowing";
  }
}

TEST(FamilySteps, TheLyapunovMeanAveragesTheTermsAfterEachStep) {
  // Through withFamily, so that each family's inline functions are the
  // ones its table entry points to.
  for (const Family& f : core::families()) {
    if (!f.builtIn) continue;
    bool found = core::withFamily(f.number, [&](auto family) {
      using F = decltype(family);
      const double w = f.defaults.omega, mu = f.defaults.mu;
      const double x = f.defaults.x0 + 0.01;
      EXPECT_EQ(F::step(x, mu, w), f.step(x, mu, w)) << f.key << ": step";
      EXPECT_EQ(F::slope(x, mu, w), f.slope(x, mu, w)) << f.key << ": slope";
      const double x1 = F::step(x, mu, w), x2 = F::step(x1, mu, w);
      const double expected = F::kConstantTerm ? F::term(x, mu, w) : (F::term(x1, mu, w) + F::term(x2, mu, w)) / 2;
      const double mean = core::lyapunovMean<F>(x, mu, w, 2, [](int32_t) { return false; });
      EXPECT_EQ(mean, expected) << f.key << ": the mean of the terms at the two points after x";
      EXPECT_NEAR(F::term(x1, mu, w), std::log(f.slope(x1, mu, w)), 1e-12) << f.key << ": the term is log|f'|";
      const double stopped = core::lyapunovMean<F>(x, mu, w, 1000, [](int32_t k) { return k == 0; });
      EXPECT_EQ(stopped, F::kConstantTerm ? expected : F::term(x1, mu, w)) << f.key << ": a stop after one term";
      EXPECT_EQ(core::stepPower<F>(x, mu, w, 2), x2) << f.key << ": f^2 is two steps";
    });
    EXPECT_TRUE(found) << f.key << ": expected withFamily to know number " << f.number;
  }
  EXPECT_FALSE(core::withFamily(core::kFormulaFamily, [](auto) {})) << "the formula has no inline steps";
}

TEST(Steppers, StepAsTheirFamilyAndKeepTheirOwnProgram) {
  for (const Family& f : core::families()) {
    if (!f.builtIn) continue;
    core::Stepper s(f, f.defaults.omega);
    EXPECT_EQ(s.step(0.3, f.defaults.mu), f.step(0.3, f.defaults.mu, f.defaults.omega)) << f.key;
    EXPECT_EQ(s.slope(0.3, f.defaults.mu), f.slope(0.3, f.defaults.mu, f.defaults.omega)) << f.key;
  }
  core::Stepper identity;
  EXPECT_EQ(identity.step(0.3, 2), 0.3) << "a default stepper is the identity";
  EXPECT_EQ(identity.slope(0.3, 2), 1.0) << "with slope 1";

  formula::Program program;
  formula::Error error;
  ASSERT_TRUE(program.compile("mu*x*(1-x) + nu", error)) << error.problem;
  core::Stepper first(program, 0.125), second(program, 0.25);
  ASSERT_NE(first.family(), nullptr);
  EXPECT_EQ(first.family()->number, core::kFormulaFamily) << "a program's stepper is the formula family's";
  // Interleaved: each keeps its registers and its nu.
  const double a = first.step(0.3, 3), b = second.step(0.4, 2), c = first.slope(0.3, 3);
  EXPECT_EQ(a, 3 * 0.3 * (1 - 0.3) + 0.125);
  EXPECT_EQ(b, 2 * 0.4 * (1 - 0.4) + 0.25);
  EXPECT_NEAR(c, std::fabs(3 * (1 - 2 * 0.3)), 1e-15);
}

}  // namespace
