// The one-parameter computations over a pixel grid: each against the same
// arithmetic written out plainly, the pace's stops, chunked powers of f, and
// a description's map (a formula's compiled, errors named).
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/mapstate.h"
#include "core/sweeps.h"

namespace {

// Applies the logistic map n times with plain doubles; n = 0 returns x unchanged.
double logisticPower(double x, double mu, int n) {
  for (int k = 0; k < n; ++k) x = mu * x * (1 - x);
  return x;
}

// Builds the logistic family's default description with mu, n, t and x0 set and turns it into a
// map state; a refusal fails the test through EXPECT, and a default state is then returned.
core::MapState logisticState(double mu, int32_t n, int32_t t, double x0) {
  core::PlotDescription d = core::defaultDescription(1);
  d.mu = mu;
  d.n = n;
  d.t = t;
  d.x0 = x0;
  core::MapState m;
  std::string error;
  EXPECT_TRUE(core::mapStateOf(d, m, error)) << "expected the logistic map's state, found: " << error;
  return m;
}

// Keeps everything a sweep hands on.
struct Recorder {
  // column fills columns and mus; points and point(int32_t, double) fill ys; exponent, exitTime
  // and point(int, double, double) fill columns and values; visit records nothing.
  std::vector<double> mus;
  std::vector<double> ys;
  std::vector<int> columns;
  std::vector<double> values;
  // -1 never equals a size, so by default no column is refused; with 2, the third call to column
  // returns false.
  int endAfterColumns = -1;
  bool column(int k, double mu) {
    if (int(mus.size()) == endAfterColumns) return false;
    columns.push_back(k);
    mus.push_back(mu);
    return true;
  }
  bool points(const double* y, int32_t count) {
    ys.insert(ys.end(), y, y + count);
    return true;
  }
  bool exponent(int k, double, double lambda) {
    columns.push_back(k);
    values.push_back(lambda);
    return true;
  }
  bool exitTime(int k, double, int32_t steps) {
    columns.push_back(k);
    values.push_back(double(steps));
    return true;
  }
  void visit(double, int, int32_t) {}
  bool point(int32_t, double x) {
    ys.push_back(x);
    return true;
  }
  void point(int k, double, double y) {
    columns.push_back(k);
    values.push_back(y);
  }
};

// A pace that stops at its n-th check-in.
class StopAt : public core::Pace {
 public:
  StopAt(int32_t stepsPerCall, int checkIns) : core::Pace(stepsPerCall), left_(checkIns) {}
  int checkIns = 0;

 protected:
  // Each check-in counts and decrements left_, asking to stop once it reaches 0 or below;
  // StopAt(1, 3) answers no, no, then yes on the third, and yes ever after.
  bool checkIn() override {
    ++checkIns;
    return --left_ <= 0;
  }

 private:
  int left_;
};

TEST(CoreSweeps, BifurcationIsTheOrbitCarriedFromColumnToColumn) {
  const core::MapState m = logisticState(3.5, 2, 40, 0.5);
  // Five columns starting at 2.8 with four per unit of mu, so column k has mu = 2.8 + k/4: 2.8,
  // 3.05, 3.3, 3.55, 3.8.
  const core::PixelGrid g = core::sweepColumns(5, 2.8, 4);
  core::Pace pace(m.n);
  Recorder r;
  ASSERT_TRUE(core::bifurcationSweep(m, g, pace, r)) << "expected an unstopped sweep";
  std::vector<double> expected;
  double y = 0.5;
  // The orbit is carried across columns: for each column y is nudged by 1e-6, four powers f^2 are
  // discarded, then 40 points are taken, 200 in all, compared for exact equality.
  for (int k = 0; k < 5; ++k) {
    const double mu = k / 4.0 + 2.8;
    EXPECT_EQ(r.mus[size_t(k)], mu) << "column " << k << ": expected µ " << mu << ", found " << r.mus[size_t(k)];
    y += 1e-6;
    for (int i = 0; i < 4; ++i) y = logisticPower(y, mu, 2);
    for (int i = 0; i < 40; ++i) {
      expected.push_back(y);
      y = logisticPower(y, mu, 2);
    }
  }
  ASSERT_EQ(r.ys.size(), expected.size()) << "expected t points a column";
  for (size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(r.ys[i], expected[i]) << "point " << i << ": expected " << expected[i] << ", found " << r.ys[i];
}

// Every family's Lyapunov sweep (and formulas') against the sum of a
// logarithm a step: equal to 1e-13 of the terms' mean size (an exponent
// near zero is a sum of terms that cancel, known no better than that),
// with the same infinities and not-a-numbers; and a stop part way gives
// the mean so far.
TEST(CoreSweeps, LyapunovSweepIsTheSumOfLogarithmsForEveryFamily) {
  struct Case {
    const char* name;
    int family;
    const char* formula;
    double muLow, muHigh;
  };
  const Case cases[] = {
      {"logistic", 1, nullptr, 2.5, 4.2},  // beyond 4 orbits escape
      {"cosine", 2, nullptr, 0, 3.14159},
      {"cubic", 3, nullptr, 0, 3.5},
      {"exponential", 4, nullptr, -4, 0},
      {"tangent", 5, nullptr, 0, 3.14159},
      {"tent", 6, nullptr, 1, 2},
      {"circle", 7, nullptr, 0, 2},
      {"formula mu*sin(pi*x)", core::kFormulaFamily, "mu*sin(pi*x)", 0, 4},
      {"formula x*exp(mu*(1-x))", core::kFormulaFamily, "x*exp(mu*(1-x))", -4, 4},
  };
  for (const Case& c : cases) {
    std::optional<FormulaDefinition> typed;
    if (c.formula != nullptr) {
      typed.emplace();
      typed->text = c.formula;
    }
    core::PlotDescription d = core::defaultDescription(c.family, core::PlotType::lyapunov, typed);
    // Each case runs with 500 and then 5000 steps.
    for (int32_t t : {500, 5000}) {
      d.t = t;
      core::MapState m;
      std::string error;
      ASSERT_TRUE(core::mapStateOf(d, m, error)) << c.name << ": " << error;
      // 97 columns at 97/(muHigh - muLow) per unit start at muLow and step a 97th of the span, so
      // column 96 lies just below muHigh.
      const core::PixelGrid g = core::sweepColumns(97, c.muLow, 97 / (c.muHigh - c.muLow));
      core::Pace pace(1);
      Recorder r;
      // With false the values arrive in column order, so values[k] belongs to column k.
      ASSERT_TRUE(core::lyapunovSweep(m, g, false, pace, r));
      ASSERT_EQ(r.values.size(), size_t(97)) << c.name << ": expected 97 columns";
      int apart = 0, specials = 0;
      for (int k = 0; k < 97; ++k) {
        const double mu = g.xAt(k);
        // A logarithm a step through the stepper, summed with the rounding
        // of each addition carried (a plain sum of thousands of like terms
        // is itself off by 1e-13), and the terms' size.
        core::Stepper s = m.steps;
        double x = m.x0, sum = 0, carried = 0, size = 0;
        for (int32_t j = 0; j < t; ++j) {
          x = s.step(x, mu);
          const double term = c.family == 4 ? std::log(std::fabs(1 + mu * x)) - mu * (1 - x)
                                            : std::log(s.slope(x, mu));
          const double next = sum + term;
          // The rounding lost by each addition is recovered from the larger operand: with sum 1e16
          // and term 1, next rounds to 1e16 and carried gains (1e16 - 1e16) + 1 = 1. Skipped when
          // next is infinite or NaN, leaving carried unchanged.
          if (std::isfinite(next)) carried += std::fabs(sum) >= std::fabs(term) ? (sum - next) + term : (term - next) + sum;
          sum = next;
          size += std::fabs(term);
        }
        // The carried roundings are added once, after the last term.
        sum += carried;
        const double expected = sum / t, found = r.values[size_t(k)];
        // A non-finite mean must be matched exactly: NaN by NaN, an infinity by the same infinity.
        if (!std::isfinite(expected)) {
          ++specials;
          const bool same = std::isnan(expected) ? std::isnan(found) : found == expected;
          EXPECT_TRUE(same) << c.name << ", t " << t << ", mu " << mu << ": expected " << expected << ", found "
                            << found;
          continue;
        }
        // The bound is 1e-13 times the mean absolute term, so terms averaging 1.2 in size allow a
        // gap of 1.2e-13.
        apart += !(std::fabs(found - expected) <= 1e-13 * (size / t));
        EXPECT_LE(std::fabs(found - expected), 1e-13 * (size / t))
            << c.name << ", t " << t << ", mu " << mu << ": expected " << expected << ", found " << found;
      }
      EXPECT_EQ(apart, 0) << c.name << ", t " << t << ": " << apart << " columns apart";
      // Logistic mu reaches 4.2, past 4, so some orbits escape and give non-finite means; at least
      // one such column is required.
      if (c.family == 1) {
        EXPECT_GT(specials, 0) << "expected escaping logistic orbits among the columns";
      }
    }
  }
  // Stopped after the fourth term: the mean of four.
  const core::MapState m = logisticState(3.7, 1, 1000, 0.3);
  int looks = 0;
  double lambda = 0;
  core::withSteps(m.steps, [&](auto& steps) {
    // The stop is asked after each term with its 0-based index; answering yes at k == 3 ends after
    // four terms, and the result is their mean.
    lambda = core::lyapunovByProduct(steps, 0.3, 3.7, 1000, [&](int32_t k) { return ++looks, k == 3; });
  });
  double x = 0.3, sum = 0;
  for (int j = 0; j < 4; ++j) {
    x = 3.7 * x * (1 - x);
    sum += std::log(std::fabs(3.7 * (1 - 2 * x)));
  }
  EXPECT_EQ(looks, 4) << "expected the stop looked at after each of four terms";
  EXPECT_NEAR(lambda, sum / 4, 1e-13 * std::fabs(sum / 4)) << "expected the mean of four terms";
}

TEST(CoreSweeps, LyapunovExitTimeAndGraphAreTheirColumnsValues) {
  const core::MapState m = logisticState(3.7, 1, 300, 0.3);
  // Six columns from 3.0 at six per unit give mu = 3 + k/6; with true the sweep hands columns on
  // from 5 down to 0.
  const core::PixelGrid g = core::sweepColumns(6, 3.0, 6);
  core::Pace pace(1);
  Recorder lyap;
  ASSERT_TRUE(core::lyapunovSweep(m, g, true, pace, lyap));
  for (size_t i = 0; i < 6; ++i) {
    const int k = 5 - int(i);
    EXPECT_EQ(lyap.columns[i], k) << "expected the columns right to left";
    const double mu = k / 6.0 + 3.0;
    double x = 0.3, sum = 0;
    for (int j = 0; j < 300; ++j) {
      x = mu * x * (1 - x);
      sum += std::log(std::fabs(mu * (1 - 2 * x)));
    }
    // The mean of log|f'|, taken as the logarithm of the slopes' product.
    EXPECT_NEAR(lyap.values[i], sum / 300, 1e-13 * std::fabs(sum / 300))
        << "column " << k << ": expected the mean of log|f'| " << sum / 300 << ", found " << lyap.values[i];
  }

  // mu = 4.5 sends orbits out of the map's range; eleven starts x = k/10 run from 0 to 1.
  core::MapState wide = logisticState(4.5, 1, 50, 0.5);
  const core::PixelGrid starts = core::sweepColumns(11, 0.0, 10);
  Recorder exits;
  ASSERT_TRUE(core::exitTimeSweep(wide, starts, pace, exits));
  for (int k = 0; k < 11; ++k) {
    double x = k / 10.0;
    int steps = 0;
    // Counts steps whose image stays within the state's range, up to t = 50; a start at 0 stays at
    // 0 and counts all 50.
    while (steps < 50) {
      x = 4.5 * x * (1 - x);
      if (x < wide.xLow || x > wide.xHigh) break;
      ++steps;
    }
    EXPECT_EQ(exits.values[size_t(k)], steps) << "start " << k / 10.0 << ": expected " << steps << " steps inside";
  }

  Recorder graph;
  ASSERT_TRUE(core::graphSweep(m, starts, pace, graph));
  // graphSweep starts at column 10, and each value must equal f(x) exactly for x = column/10.
  ASSERT_EQ(graph.columns.front(), 10) << "expected the graph drawn from the right";
  for (size_t i = 0; i < graph.columns.size(); ++i) {
    const double x = graph.columns[i] / 10.0;
    EXPECT_EQ(graph.values[i], 3.7 * x * (1 - x)) << "expected f(" << x << ")";
  }
}

TEST(CoreSweeps, DensityCountsEveryPointInItsColumn) {
  const core::MapState m = logisticState(4.0, 1, 1000, 0.123);
  // A 20 by 20 grid over [0,1] on both axes; bin = floor(20x), so the start 0.123 lands in bin 2.
  // The histogram counts x0 and the next 999 points, not the 1000th image.
  const core::PixelGrid g = core::pixelGrid(0, 1, 0, 1, 20, 20);
  core::Pace pace(1);
  std::vector<int32_t> counts;
  Recorder r;
  int32_t steps = 0;
  ASSERT_TRUE(core::densitySweep(m, g, pace, counts, r, steps));
  std::vector<int32_t> expected(20, 0);
  double x = 0.123;
  for (int i = 0; i < 1000; ++i) {
    const int bin = int((x - 0) * 20.0);
    if (bin >= 0 && bin < 20) ++expected[size_t(bin)];
    x = 4.0 * x * (1 - x);
  }
  EXPECT_EQ(counts, expected) << "expected the plain histogram of the orbit";
  // steps counts the 1000 orbit points.
  EXPECT_EQ(steps, 1000) << "expected every step counted";
}

TEST(CoreSweeps, AStoppedSweepSaysSoAndHandsOnOnlyWholeColumns) {
  // t = 20000 single steps a column: the pace checks in within each column.
  const core::MapState m = logisticState(3.9, 1, 20000, 0.5);
  const core::PixelGrid g = core::sweepColumns(10, 3.0, 10);
  {
    // Stops at the third check-in, part way through some column.
    StopAt pace(1, 3);
    Recorder r;
    EXPECT_FALSE(core::lyapunovSweep(m, g, false, pace, r)) << "expected the stop reported";
    EXPECT_LT(r.values.size(), 10u) << "expected fewer than all columns after a stop";
    // Once stopped, stopped() and look() both keep reporting the stop.
    EXPECT_TRUE(pace.stopped() && pace.look()) << "expected the stop to stay";
  }
  {
    // From x = 0 the orbit stays at 0 for all t steps.
    StopAt pace(1, 1);
    Recorder r;
    // The first check-in falls inside column 0, so no column is complete and none is handed on.
    EXPECT_FALSE(core::exitTimeSweep(m, core::sweepColumns(10, 0.0, 100), pace, r)) << "expected the stop reported";
    EXPECT_EQ(r.values.size(), 0u) << "expected the column under way left out, found " << r.values.size();
  }
  {
    core::Pace never(1);
    Recorder r;
    // The sink refuses the third column; the sweep still returns true because an end by the sink
    // is not a stop.
    r.endAfterColumns = 2;
    EXPECT_TRUE(core::bifurcationSweep(m, g, never, r)) << "expected a sink's end not to count as a stop";
    EXPECT_EQ(r.mus.size(), 2u) << "expected two columns before the sink ended it";
  }
}

TEST(CoreSweeps, ChunkedPowersOfTheMapAreTheSameSteps) {
  // Powers at and just past kStepsPerLook and past three of them cross each chunk boundary; paced
  // and unpaced results must be bit-equal.
  const int32_t powers[] = {1, core::Pace::kStepsPerLook, core::Pace::kStepsPerLook + 1,
                            3 * core::Pace::kStepsPerLook + 7};
  for (int32_t n : powers) {
    core::FamilySteps<core::Logistic> steps{0};
    const double expected = core::stepPower<core::Logistic>(0.3, 3.9, 0, n);
    core::Pace pace(n);
    const double found = core::stepPowerPaced(steps, 0.3, 3.9, n, pace);
    EXPECT_EQ(expected, found) << "n = " << n << ": expected f^n(0.3) = " << expected << ", found " << found;
  }
}

TEST(CoreSweeps, TheCobwebOrbitCountsWhatItBegan) {
  const core::MapState m = logisticState(3.3, 1, 250, 0.2);
  core::Pace pace(1);
  Recorder r;
  // begun is an out-parameter counting the calls of f the orbit made.
  int32_t begun = 0;
  ASSERT_TRUE(core::cobwebOrbit(m, pace, r, begun));
  EXPECT_EQ(begun, 250) << "expected t calls of f";
  EXPECT_EQ(r.ys.back(), logisticPower(0.2, 3.3, 250)) << "expected the last point f^t(x0)";
  // Looked at every 100 calls: the second look stops it after 150 calls.
  StopAt stop(1, 2);
  Recorder cut;
  EXPECT_FALSE(core::cobwebOrbit(m, stop, cut, begun)) << "expected the stop reported";
  EXPECT_EQ(begun, 150) << "expected the orbit stopped at its second look";
  // cut gets one point for each call begun.
  EXPECT_EQ(cut.ys.size(), 150u) << "expected every point begun drawn";
}

TEST(CoreSweeps, TheOrbitPointIsFOfTheCallsMade) {
  const core::MapState m = logisticState(3.9, 3, 40000, 0.3);
  core::Pace never(m.n);
  int32_t done = 0;
  // n = 3 and t = 40000: 120000 logistic steps from 0.3.
  EXPECT_EQ(core::orbitPoint(m, never, done), logisticPower(0.3, 3.9, 3 * 40000)) << "expected f^t(x0)";
  EXPECT_EQ(done, 40000) << "expected all t calls made";
  // n = 3: a check-in every 16384 / 3 = 5461 calls; the second stops it.
  StopAt stop(m.n, 2);
  const double x = core::orbitPoint(m, stop, done);
  // Each of the 10922 calls is n = 3 steps, so the point returned must be logisticPower after
  // 32766 steps.
  EXPECT_EQ(done, 2 * 5461) << "expected the orbit stopped at its second check-in";
  EXPECT_EQ(x, logisticPower(0.3, 3.9, 3 * done)) << "expected the point of the calls made";
}

TEST(CoreMapState, TheCriticalPointIsTheFamilysOrTheFormulasOrNone) {
  core::PlotDescription cubic = core::defaultDescription(3);
  core::CriticalPoint cubicCritical(cubic);
  // The cubic description's critical point must equal family 3's own critical at mu = 2.7.
  EXPECT_EQ(cubicCritical.at(2.7), core::findFamily(3)->critical(2.7)) << "expected the cubic family's critical point";
  FormulaDefinition typed;
  typed.text = "mu*x*(1-x)+nu";
  typed.nu = 0.25;
  // mu/8 + nu at mu = 4 and nu = 0.25 is 0.5 + 0.25 = 0.75.
  typed.critical = "mu/8+nu";
  core::PlotDescription withCritical = core::defaultDescription(core::kFormulaFamily, core::PlotType::cobweb, typed);
  core::CriticalPoint formulaCritical(withCritical);
  EXPECT_EQ(formulaCritical.at(4), 0.75) << "expected the critical text at mu = 4 and nu = 0.25";
  // With the critical text emptied, at() gives NaN.
  typed.critical.clear();
  core::PlotDescription without = core::defaultDescription(core::kFormulaFamily, core::PlotType::cobweb, typed);
  core::CriticalPoint none(without);
  EXPECT_TRUE(std::isnan(none.at(3))) << "expected not-a-number for a formula without a critical point, found "
                                      << none.at(3);
}

TEST(CoreMapState, ADescriptionsMapStepsAsItsFamilyOrFormula) {
  core::PlotDescription d = core::defaultDescription(7);
  core::MapState circle;
  std::string error;
  ASSERT_TRUE(core::mapStateOf(d, circle, error)) << error;
  // The circle's rotation omega must pass from the description into its stepper.
  EXPECT_EQ(circle.steps.omega(), d.omega) << "expected the circle's rotation carried";
  FormulaDefinition typed;
  typed.text = "mu*x*(1-x)";
  core::PlotDescription f = core::defaultDescription(core::kFormulaFamily, core::PlotType::bifurcation, typed);
  core::MapState formula;
  ASSERT_TRUE(core::mapStateOf(f, formula, error)) << error;
  core::MapState builtIn = logisticState(f.mu, 1, 10, 0.5);
  // withSteps hands each stepper as its concrete type; the typed logistic and the built-in one
  // must agree exactly on f^5 of 0.4 at mu 3.6.
  core::withSteps(formula.steps, [&](auto& a) {
    core::withSteps(builtIn.steps, [&](auto& b) {
      EXPECT_EQ(a.power(0.4, 3.6, 5), b.power(0.4, 3.6, 5)) << "expected the typed logistic's f^5 to be the built-in's";
    });
  });

  struct Bad {
    const char* what;
    core::PlotDescription d;
    const char* message;
  };
  core::PlotDescription badFormula = f;
  badFormula.formula->text = "mu*sinx";
  core::PlotDescription noFormula = f;
  noFormula.formula.reset();
  core::PlotDescription noFamily = d;
  noFamily.family = 8;
  // Each refusal message must contain its key phrase: the unknown name, the missing formula, or
  // the family number 8.
  const Bad cases[] = {{"unknown name", badFormula, "sinx"},
                       {"formula family without a formula", noFormula, "needs a formula"},
                       {"no such family", noFamily, "numbered 8"}};
  for (const Bad& c : cases) {
    // The target starts as the circle's state, so a refusal that replaced its stepper shows as a
    // family change.
    core::MapState untouched = circle;
    std::string message;
    EXPECT_FALSE(core::mapStateOf(c.d, untouched, message)) << c.what << ": expected a refusal";
    EXPECT_NE(message.find(c.message), std::string::npos)
        << c.what << ": expected the message to name \"" << c.message << "\", found \"" << message << "\"";
    EXPECT_EQ(untouched.steps.family(), circle.steps.family()) << c.what << ": expected the state unchanged";
  }
}

}  // namespace
