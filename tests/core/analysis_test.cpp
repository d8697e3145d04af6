// The analysis against published values: the logistic map's windows and
// their cycles, superstable parameters (Feigenbaum 1978; Briggs 1991), the
// constants delta and alpha from the logistic and the sine map, and the
// cases without an answer.
#include "core/analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using core::AnalysedMap;
using core::Cycle;
using core::DD;

// Checks the map analysis against known values. Every built-in family's double, double-double and
// dual-number steps must agree. findCycle must sort logistic orbits into periods, chaos and
// escape, with the right points and multipliers. findSuperstable and findCascade must find
// superstable parameters and estimate delta and alpha from them. An AnalysedMap comes either from
// a family or from formula text plus an optional critical-point formula, and without that critical
// point superstable searches and cascades are refused. Reports, tables and CSV are checked as
// text, down to their counts of lines, newlines and commas.
const core::Family& familyOf(const char* key) { return *core::findFamilyByKey(key); }

// Compiles the step formula and, when one is given, the critical-point formula, which may use mu
// and nu. A failed compile is recorded as a test failure, but the map is still built. Passing
// nullptr leaves crit uncompiled, and the refusal tests below use that to make a map with no
// critical point.
AnalysedMap formulaMap(const char* text, const char* critical, double nu = 0) {
  formula::Program step, crit;
  formula::Error error;
  EXPECT_TRUE(step.compile(text, error)) << text << ": " << error.problem;
  if (critical != nullptr) {
    EXPECT_TRUE(crit.compile(critical, error, formula::kUsesMu | formula::kUsesNu)) << critical;
  }
  return AnalysedMap(step, nu, crit);
}

// Expected values are kept as decimal strings and parsed to double-double, so they keep more
// digits than a double literal could hold.
DD digits(const char* text) {
  DD v;
  EXPECT_TRUE(core::parseDoubleDouble(text, v));
  return v;
}

// Only the high word of the double-double difference is compared, and that is enough for
// tolerances as small as 1e-30, because it holds the difference itself rather than a difference of
// rounded doubles.
double differenceOf(DD a, DD b) { return std::fabs((a - b).hi); }

// Every built-in family, and its formula text, in double-double and with
// dual numbers: the same step as the pictures' double one, and the dual
// derivative's size is the family's slope.
TEST(AnalysedMap, EveryFamilyAgreesWithItsDoubleStepAndSlope) {
  // Sample points inside (0, 1), away from the ends where several families have special values.
  const double xs[] = {0.1, 0.37, 0.8};
  for (const core::Family& family : core::families()) {
    // Formula-defined families are skipped; each built-in one is tested at its default mu and
    // omega.
    if (!family.builtIn) continue;
    const double mu = family.defaults.mu, omega = family.defaults.omega;
    AnalysedMap map(family, omega);
    // The critical-point text "0" only lets the formula map be built; only its step is used here.
    AnalysedMap typed = formulaMap(family.formula, "0", omega);
    for (double x : xs) {
      const double expected = family.step(x, mu, omega);
      // Relative tolerance with a floor of 1: for expected = 0.02 it is 1e-13, and for expected =
      // 50 it is 5e-12.
      const double tolerance = 1e-13 * std::max(1.0, std::fabs(expected));
      // Exact equality: the double overload must reproduce family.step bit for bit, not just
      // closely.
      EXPECT_EQ(map.step(x, mu), expected) << family.key << ": the double step is the pictures' own at x = " << x;
      EXPECT_NEAR(map.step(DD(x), DD(mu)).hi, expected, tolerance) << family.key << ": double-double step at " << x;
      EXPECT_NEAR(typed.step(DD(x), DD(mu)).hi, expected, tolerance) << family.key << ": its formula at " << x;
      // Seeding x as the variable and mu as a constant makes dx.d equal to df/dx at x.
      const core::DualDD dx = map.step(core::DualDD::variable(DD(x)), core::DualDD::constant(DD(mu)));
      // The slope is unsigned, so only the size of the derivative is compared.
      EXPECT_NEAR(std::fabs(dx.d.hi), family.slope(x, mu, omega), 1e-12 * std::max(1.0, family.slope(x, mu, omega)))
          << family.key << ": |df/dx| is the slope at " << x;
      EXPECT_NEAR(std::fabs(map.derivative(x, mu)), family.slope(x, mu, omega), 1e-12 * std::max(1.0, family.slope(x, mu, omega)))
          << family.key << ": the signed derivative's size is the slope at " << x;
      // df/dmu against a central difference.
      const core::DualDD dm = map.step(core::DualDD::constant(DD(x)), core::DualDD::variable(DD(mu)));
      const double h = 1e-6;
      // A central difference with h = 1e-6 carries truncation and rounding error far above double
      // precision, hence the looser 1e-6 relative tolerance.
      const double difference = (family.step(x, mu + h, omega) - family.step(x, mu - h, omega)) / (2 * h);
      EXPECT_NEAR(dm.d.hi, difference, 1e-6 * std::max(1.0, std::fabs(difference))) << family.key << ": df/dmu at " << x;
    }
  }
}

TEST(FindCycle, PeriodsOfTheLogisticMapsWindows) {
  struct Case {
    double mu;
    Cycle::Kind kind;
    int period;
  };
  // mu = 3.5667 lies between R_4 and R_5 of the cascade table below, so its cycle has period 16.
  // At mu = 4.2, 0.5 maps to 1.05, past 1, and the orbit leaves. Chaotic and escaping orbits
  // report period 0.
  const Case cases[] = {
      {0.9, Cycle::Kind::periodic, 1},  // the orbit creeps towards 0
      {2.8, Cycle::Kind::periodic, 1}, {3.2, Cycle::Kind::periodic, 2}, {3.5, Cycle::Kind::periodic, 4},
      {3.83, Cycle::Kind::periodic, 3}, {3.74, Cycle::Kind::periodic, 5}, {3.5667, Cycle::Kind::periodic, 16},
      {3.9, Cycle::Kind::chaotic, 0},  {4.2, Cycle::Kind::escapes, 0},
  };
  AnalysedMap map(familyOf("logistic"), 0);
  for (const Case& c : cases) {
    // Each orbit starts at 0.5, the logistic map's critical point.
    const Cycle cycle = core::findCycle(map, c.mu, 0.5);
    EXPECT_EQ(int(cycle.kind), int(c.kind)) << "mu = " << c.mu << ": found " << core::describeCycle(cycle);
    EXPECT_EQ(cycle.period, c.period) << "mu = " << c.mu << ": found " << core::describeCycle(cycle);
    // The point list has exactly period entries, so chaotic and escaping results carry no points.
    EXPECT_EQ(cycle.points.size(), size_t(cycle.period)) << "mu = " << c.mu << ": one point per step of the cycle";
  }
}

TEST(FindCycle, PointsAndMultiplierOfKnownCycles) {
  AnalysedMap logistic(familyOf("logistic"), 0);
  // Period 2 of mu x (1 - x): x = (mu + 1 -+ sqrt((mu + 1)(mu - 3))) / 2 mu,
  // multiplier 4 + 2 mu - mu^2.
  const double mu = 3.2;
  const Cycle two = core::findCycle(logistic, mu, 0.5);
  ASSERT_EQ(two.period, 2) << core::describeCycle(two);
  // At mu = 3.2, root = sqrt(4.2 * 0.2) ≈ 0.9165, which gives points ≈ 0.5130 and 0.7995, the same
  // values the report test expects. The multiplier is 4 + 6.4 - 10.24 = 0.16.
  const double root = std::sqrt((mu + 1) * (mu - 3));
  EXPECT_NEAR(two.points[0], (mu + 1 - root) / (2 * mu), 1e-12) << "the smaller point comes first";
  EXPECT_NEAR(two.points[1], (mu + 1 + root) / (2 * mu), 1e-12);
  EXPECT_NEAR(two.multiplier, 4 + 2 * mu - mu * mu, 1e-10);
  // The fixed point 1 - 1/mu with multiplier 2 - mu (negative: the sign is kept).
  const Cycle one = core::findCycle(logistic, 2.8, 0.5);
  ASSERT_EQ(one.period, 1) << core::describeCycle(one);
  EXPECT_NEAR(one.points[0], 1 - 1 / 2.8, 1e-12);
  // 2 - 2.8 = -0.8, so a multiplier reported as its absolute value would fail here.
  EXPECT_NEAR(one.multiplier, 2 - 2.8, 1e-12);
  // The same cycle through the formula family.
  AnalysedMap typed = formulaMap("mu*x*(1-x)", "0.5");
  const Cycle viaFormula = core::findCycle(typed, mu, 0.5);
  ASSERT_EQ(viaFormula.period, 2) << core::describeCycle(viaFormula);
  EXPECT_NEAR(viaFormula.multiplier, two.multiplier, 1e-12);
  // describeCycle rounds the multiplier for display, so the floating-point residue of 0.16 does
  // not show.
  EXPECT_EQ(core::describeCycle(two), "period 2, multiplier 0.16");
}

TEST(FindCycle, QuasiperiodicOrbitsHaveNoPeriod) {
  // The circle map below its critical line at an irrational rotation
  // number: an orbit dense on the circle, with zero exponent.
  AnalysedMap circle(familyOf("circle"), 0.6180339887498949);
  const Cycle cycle = core::findCycle(circle, 0.2, 0.5);
  EXPECT_EQ(int(cycle.kind), int(Cycle::Kind::none)) << "found " << core::describeCycle(cycle);
  EXPECT_EQ(core::describeCycle(cycle), "no period found");
  AnalysedMap tent(familyOf("tent"), 0);
  // For a chaotic orbit, describeCycle gives only the word, with no period or multiplier.
  EXPECT_EQ(core::describeCycle(core::findCycle(tent, 1.8, 0.3)), "chaotic");
}

TEST(FindSuperstable, KnownParameters) {
  struct Case {
    int period;
    double from;
    const char* expected;
    double tolerance;
  };
  // Each case gives a period, a starting guess and an expected decimal value. Values quoted to 10
  // decimals get 5e-11, half a unit in their last place.
  const Case cases[] = {
      {1, 1.9, "2", 1e-30},
      {2, 3.2, "3.2360679774997896964091736687312762", 1e-29},  // 1 + sqrt 5
      {4, 3.5, "3.4985616993", 5e-11},
      {8, 3.555, "3.5546408628", 5e-11},
      {3, 3.83, "3.8318740552833155684", 1e-19},
  };
  AnalysedMap map(familyOf("logistic"), 0);
  for (const Case& c : cases) {
    const core::Superstable s = core::findSuperstable(map, c.period, DD(c.from));
    ASSERT_TRUE(s.found) << "period " << c.period << ": " << s.problem;
    EXPECT_EQ(s.period, c.period);
    EXPECT_LT(differenceOf(s.mu, digits(c.expected)), c.tolerance)
        << "period " << c.period << ": expected " << c.expected << ", found " << core::formatDoubleDouble(s.mu, 32);
  }
  // From near the period-1 parameter, the period-2 equation finds period 1.
  const core::Superstable divisor = core::findSuperstable(map, 2, DD(2.01));
  ASSERT_TRUE(divisor.found) << divisor.problem;
  EXPECT_EQ(divisor.period, 1) << "expected the cycle's own period, 1, at " << core::formatDoubleDouble(divisor.mu, 20);
}

TEST(FindSuperstable, MapsWithoutACriticalPointAreRefused) {
  AnalysedMap map = formulaMap("mu*x*(1-x)", nullptr);
  const core::Superstable s = core::findSuperstable(map, 2, DD(3.2));
  EXPECT_FALSE(s.found);
  EXPECT_EQ(s.problem, "the map has no critical point");
  // findCascade gives the same refusal before any search.
  EXPECT_EQ(core::findCascade(map, 3, 0, 4).problem, "the map has no critical point");
}

// Maps without a cascade give the parameters found, their table and a
// reason: the tent map's only superstable parameter of period 1 is µ = 1,
// and no period 2 follows it; the tangent map has no period-1 one.
TEST(FindCascade, MapsWithoutACascadeSayWhereItStops) {
  struct Case {
    const char* key;
    double low, high;
    size_t found;
    const char* problem;
  };
  const Case cases[] = {
      {"tent", 1, 2, 1, "no superstable parameter of period 2"},
      {"tangent", 0, 3.14159, 0, "no superstable parameter of period 1"},
  };
  for (const Case& c : cases) {
    AnalysedMap map(familyOf(c.key), 0);
    const core::Cascade cascade = core::findCascade(map, 4, c.low, c.high);
    EXPECT_EQ(cascade.R.size(), c.found) << c.key;
    // Only a prefix is compared, so the problem text may go on after it.
    EXPECT_EQ(cascade.problem.substr(0, std::string(c.problem).size()), c.problem) << c.key << ": " << cascade.problem;
    const std::string table = core::cascadeTable(cascade);
    // The table has one newline per parameter found plus one more: 2 for the tent map and 1 for
    // the tangent map.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), std::ptrdiff_t(c.found + 1)) << c.key << ":\n" << table;
    // The header is exactly 23 characters, counting its newline.
    EXPECT_EQ(core::cascadeCsv(cascade).substr(0, 23), "k,period,R,delta,alpha\n") << c.key;
  }
}

TEST(FindCascade, LogisticMapGivesFeigenbaumsConstants) {
  AnalysedMap map(familyOf("logistic"), 0);
  // Asking for 14 levels gives 15 parameters, R_0 to R_14, for periods 1 to 2^14.
  const core::Cascade cascade = core::findCascade(map, 14, 0, 4);
  ASSERT_EQ(cascade.problem, "");
  ASSERT_EQ(cascade.R.size(), 15u);
  const char* published[] = {"2",            "3.2360679775", "3.4985616993", "3.5546408628",
                             "3.5666673799", "3.5692435316", "3.5697952937"};  // periods 1 to 64
  for (size_t k = 0; k < std::size(published); ++k)
    EXPECT_LT(differenceOf(cascade.R[k], digits(published[k])), 5e-11)
        << "R_" << k << ": expected " << published[k] << ", found " << core::formatDoubleDouble(cascade.R[k], 20);
  // About 1e-9 relative to delta.
  EXPECT_LT(differenceOf(cascade.deltaEstimate, DD(4.669201609102990)), 4.7e-9)
      << "delta: expected 4.669201609102990, found " << core::formatDoubleDouble(cascade.deltaEstimate, 20);
  EXPECT_LT(differenceOf(cascade.alphaEstimate, DD(-2.502907875095892)), 5e-9)
      << "alpha: expected -2.502907875095892, found " << core::formatDoubleDouble(cascade.alphaEstimate, 20);
  // The ratios themselves approach delta from both sides, ever closer.
  for (size_t k = 4; k + 2 < cascade.R.size(); ++k)
    EXPECT_LT(differenceOf(cascade.delta[k + 1], DD(4.669201609102990)),
              differenceOf(cascade.delta[k], DD(4.669201609102990)))
        << "delta_" << k + 1 << " is closer to delta than delta_" << k;
}

TEST(FindCascade, SineMapGivesTheSameDelta) {
  AnalysedMap map = formulaMap("mu*sin(pi*x)", "0.5");
  const core::Cascade cascade = core::findCascade(map, 12, 0, 1);
  ASSERT_EQ(cascade.problem, "");
  // At mu = 0.5 the critical point 0.5 maps to 0.5 * sin(pi/2) = 0.5, so it is a superstable fixed
  // point.
  EXPECT_LT(differenceOf(cascade.R[0], DD(0.5)), 1e-30) << "sin(pi/2) mu = 1/2";
  // With only 12 levels the estimate is looser than the logistic map's.
  EXPECT_LT(differenceOf(cascade.deltaEstimate, DD(4.669201609102990)), 4.7e-6)
      << "delta: expected 4.669201609102990, found " << core::formatDoubleDouble(cascade.deltaEstimate, 20);
  const std::string table = core::cascadeTable(cascade);
  EXPECT_NE(table.find("delta = 4.6692"), std::string::npos) << table;
  const std::string csv = core::cascadeCsv(cascade);
  EXPECT_EQ(csv.substr(0, csv.find('\n')), "k,period,R,delta,alpha");
  // 12 levels give 13 parameters and so 13 rows. Each row ends in a newline, with no summary line
  // after them.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 14) << "a header and 13 rows:\n" << csv;
}

TEST(AnalysisReport, LinesOfAPlotsAnalysis) {
  struct Case {
    const char* what;
    core::PlotDescription d;
    double mu;
    std::vector<std::string> expected;  // Mac Roman
  };
  core::PlotDescription logistic = core::defaultDescription(1, core::PlotType::bifurcation);
  FormulaDefinition noCritical;
  noCritical.text = "mu*x*(1-x)";
  // A formula definition with only its text set, so the map has no critical point.
  core::PlotDescription typed = core::defaultDescription(core::kFormulaFamily, core::PlotType::bifurcation, noCritical);
  const Case cases[] = {
      {"a cycle, its points and its superstable parameter", logistic, 3.2,
       {"Analysis at \xB5 = 3.2: period 2, multiplier 0.16", "  cycle: 0.5130445095, 0.7994554905",
        "  superstable parameter of period 2: \xB5 = 3.23606797749978969640917366873"}},
      {"chaos has no cycle", logistic, 3.9, {"Analysis at \xB5 = 3.9: chaotic"}},
      {"a formula without a critical point has no superstable parameter", typed, 3.2,
       {"Analysis at \xB5 = 3.2: period 2, multiplier 0.16", "  cycle: 0.5130445095, 0.7994554905",
        "  no superstable parameter: the map has no critical point"}},
  };
  for (const Case& c : cases) {
    std::optional<AnalysedMap> map = core::analysedMapOf(c.d);
    ASSERT_TRUE(map.has_value()) << c.what;
    // The first line describes the cycle. For a periodic orbit the report adds its points to 10
    // decimals, then either the superstable parameter of that period or the reason none was found.
    const std::vector<std::string> found = core::analysisReport(*map, c.mu, c.d.x0, 0.1);
    EXPECT_EQ(found, c.expected) << c.what;
  }
  // Long cycles show their first 16 points.
  AnalysedMap map(familyOf("logistic"), 0);
  // 3.5693 lies between R_5 and R_6 of the published table, so its cycle has period 32.
  const std::vector<std::string> long32 = core::analysisReport(map, 3.5693, 0.5, 0.001);
  ASSERT_GE(long32.size(), 2u);
  EXPECT_EQ(long32[0].substr(0, 41), "Analysis at \xB5 = 3.5693: period 32, multip");
  // 15 commas separate the 16 points shown, and one more precedes the ellipsis.
  EXPECT_EQ(std::count(long32[1].begin(), long32[1].end(), ','), 16) << "16 points and an ellipsis: " << long32[1];
}

}  // namespace
