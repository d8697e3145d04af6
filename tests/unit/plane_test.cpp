// The parameter plane's numbers: known exponents and rotation numbers, the
// product's renormalisation against a logarithm a step, escaping orbits,
// patterns, and threads against one thread. No window is needed.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "Sources/formulamap.h"
#include "Sources/plane.h"
#include "maps.h"

namespace {

PlanePoint pointOf(const Map& m, const char* pattern, SInt32 transient, SInt32 averaged) {
  PlanePoint p;
  p.map = &m;
  p.pattern = pattern;
  p.transient = transient;
  p.averaged = averaged;
  p.x0 = m.x0;
  return p;
}

PlanePoint tonguesOf(const circle& m, SInt32 transient, SInt32 averaged) {
  PlanePoint p = pointOf(m, "A", transient, averaged);
  p.kind = PlaneKind::tongues;
  return p;
}

TEST(PlaneLyapunov, PatternAGivesTheOneParameterCurveOnEveryRow) {
  // The one-parameter sweep averages t steps from x0 with no transient; a
  // plane with pattern A, no transient and t averaged steps must agree at
  // every a, whatever b is.
  logistic m;
  const PlanePoint p = pointOf(m, "A", 0, m.t);
  const double as[] = {2.5, 3.2, 3.5, 3.5699456, 3.7, 3.83, 3.9, 4.0};
  const double bs[] = {2.0, 3.1, 4.0};
  for (double a : as) {
    logistic curve;
    curve.mu = a;
    curve.n = curve.t;  // as the sweep borrows n
    const double expected = curve.df(curve.x0);
    for (double b : bs) {
      const double found = lyapunovAt(p, a, b);
      EXPECT_NEAR(found, expected, 1e-12) << "a " << a << " b " << b << ": expected the curve's " << expected
                                          << ", found " << found;
    }
  }
}

TEST(PlaneLyapunov, KnownExponents) {
  struct Case {
    const char* name;
    std::function<Map*()> make;
    const char* pattern;
    double a, b;
    double expected, tolerance;
  };
  const Case cases[] = {
      // A stable fixed point 1 - 1/a has slope 2 - a.
      {"logistic fixed point", [] { return new logistic; }, "A", 2.8, 0, std::log(0.8), 1e-9},
      // The tent map's slope is its parameter: the mean of the logs of the pattern.
      {"tent AB", [] { return new tent; }, "AB", 1.5, 1.9, 0.5 * (std::log(1.5) + std::log(1.9)), 1e-12},
      {"tent AAB", [] { return new tent; }, "AAB", 1.2, 1.8, (2 * std::log(1.2) + std::log(1.8)) / 3, 1e-12},
      // The logistic 2-cycle at 3.2 has the multiplier 4 + 2a - a^2 = 0.16 over two steps.
      {"logistic 2-cycle", [] { return new logistic; }, "AB", 3.2, 3.2, std::log(0.16) / 2, 1e-9},

  };
  for (const Case& c : cases) {
    std::unique_ptr<Map> m(c.make());
    const PlanePoint p = pointOf(*m, c.pattern, 600, 3000);
    const double found = lyapunovAt(p, c.a, c.b);
    EXPECT_NEAR(found, c.expected, c.tolerance) << c.name << ": expected " << c.expected << ", found " << found;
  }
}

TEST(PlaneLyapunov, ProductAgreesWithALogarithmAStepAndTheVirtualSteps) {
  // Every family: the inline steps, the map's virtual steps and a logarithm
  // a step give the same exponent, also where products under- and overflow.
  for (const core::Family& family : core::families()) {
    if (!family.builtIn) continue;
    std::unique_ptr<Map> m(newFamilyMap(family.number));
    const PlanePoint p = pointOf(*m, "AABAB", 50, 2000);
    for (int i = 0; i < 7; ++i) {
      const double a = m->muLow + (m->muHigh - m->muLow) * (0.1 + 0.13 * i);
      const double b = m->muHigh - (m->muHigh - m->muLow) * (0.05 + 0.11 * i);
      const double fast = lyapunovAt(p, a, b);
      const double virt = lyapunovVirtual(p, a, b);
      const double logs = lyapunovByLogs(p, a, b);
      SCOPED_TRACE(m->titleStr);
      if (std::isnan(logs)) {
        EXPECT_TRUE(std::isnan(fast)) << "a " << a << " b " << b << ": expected not-a-number, found " << fast;
        continue;
      }
      EXPECT_EQ(std::memcmp(&fast, &virt, sizeof fast), 0)
          << "a " << a << " b " << b << ": expected the virtual steps' " << virt << ", found " << fast;
      if (std::isinf(logs)) {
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
  tent m;
  const PlanePoint p = pointOf(m, "AB", 0, 1000);
  const double found = lyapunovAt(p, 1e-200, 1e-200);
  EXPECT_NEAR(found, std::log(1e-200), 1e-9) << "expected ln 1e-200, found " << found;
  // A zero slope (the logistic map's critical point, hit exactly) is a
  // minus infinite exponent, as a logarithm a step has it.
  logistic l;
  PlanePoint q = pointOf(l, "A", 0, 100);  // x0 = 0.5 is a = 2's fixed point
  const double superstable = lyapunovAt(q, 2, 0);
  EXPECT_EQ(superstable, -std::numeric_limits<double>::infinity()) << "expected -inf, found " << superstable;
}

TEST(PlaneLyapunov, EscapingOrbitsAreNotANumberAndStopAtOnce) {
  struct Case {
    const char* name;
    std::function<Map*()> make;
    double a, b;
    SInt32 transient;
  };
  const Case cases[] = {
      {"logistic a, b = 5", [] { return new logistic; }, 5, 5, 0},
      {"logistic a = 4.5 in the transient", [] { return new logistic; }, 4.5, 3, 200},
      {"cubic far out", [] { return new cubic; }, 9, 9, 10},
      // The slope stays finite: only the orbit shows the escape.
      {"tent a, b = 3 leaves the doubles", [] { return new tent; }, 3, 3, 0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Map> m(c.make());
    // Two billion steps would take seconds each: an escaping orbit must
    // stop within its first few thousand.
    const PlanePoint p = pointOf(*m, "AB", c.transient, 2000000000);
    const double found = lyapunovAt(p, c.a, c.b);
    EXPECT_TRUE(std::isnan(found)) << c.name << ": expected not-a-number, found " << found;
  }
  logistic m;
  const PlanePoint none = pointOf(m, "AB", 10, 0);
  EXPECT_TRUE(std::isnan(lyapunovAt(none, 3, 3))) << "nothing averaged: expected not-a-number";
}

TEST(PlaneLyapunov, AStopRequestEndsALongPoint) {
  logistic m;
  const PlanePoint p = pointOf(m, "AB", 0, 2000000000);
  std::atomic<bool> stop{true};
  const double found = lyapunovAt(p, 3.9, 3.8, &stop);
  EXPECT_TRUE(std::isnan(found)) << "expected a stopped point to give not-a-number, found " << found;
}

TEST(PlaneTongues, KnownRotationNumbers) {
  circle m;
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
  const PlanePoint p = tonguesOf(m, 1000, 3000);
  for (const Case& c : cases) {
    const double found = rotationNumberAt(p, c.omega, c.mu);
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
  circle m;
  const PlanePoint p = tonguesOf(m, 0, 4000);
  const double found = rotationNumberAt(p, 1.25, 0);
  EXPECT_NEAR(found, 1.25, 1e-12) << "expected 1.25, found " << found;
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
    const bool valid = checkPattern(c.pattern, message);
    EXPECT_EQ(valid, c.valid) << "'" << c.pattern << "': expected " << (c.valid ? "accepted" : "refused") << ", found "
                              << (valid ? "accepted" : "refused");
    if (!c.valid) {
      EXPECT_EQ(message, c.message) << "'" << c.pattern << "': expected the message '" << c.message << "', found '"
                                    << message << "'";
    }
  }
}

TEST(PlaneRunner, ThreadsGiveTheSamePlaneAsOneThreadPixelForPixel) {
  logistic m;
  const PlanePoint lyap = pointOf(m, "BBBBBBAAAAAA", 50, 200);
  circle c;
  const PlanePoint tongues = tonguesOf(c, 50, 200);
  const PlaneGrid lyapGrid{61, 2.0, 61 / 2.0, 4.0, 37 / 2.0};
  const PlaneGrid tongueGrid{61, 0.0, 61.0, 1.0, 37.0};
  const std::pair<const PlanePoint*, const PlaneGrid*> planes[] = {{&lyap, &lyapGrid}, {&tongues, &tongueGrid}};
  for (const auto& [point, grid] : planes) {
    const std::vector<double> one = computePlane(*point, *grid, 0, 37, 1);
    ASSERT_EQ(one.size(), size_t(61 * 37)) << "expected 61 x 37 values, found " << one.size();
    // The one-thread plane is each pixel's own value.
    EXPECT_EQ(one[size_t(5 * 61 + 7)], planeValueAt(*point, grid->xAt(7), grid->yAt(5)))
        << "expected pixel (7, 5) to hold its point's value";
    for (int threads : {2, 3, 8}) {
      const std::vector<double> many = computePlane(*point, *grid, 0, 37, threads);
      ASSERT_EQ(many.size(), one.size()) << threads << " threads: expected " << one.size() << " values, found "
                                         << many.size();
      int differing = 0;
      for (size_t i = 0; i < one.size(); ++i) differing += std::memcmp(&one[i], &many[i], sizeof(double)) != 0;
      EXPECT_EQ(differing, 0) << threads << " threads: expected no pixel to differ from one thread, found "
                              << differing;
    }
  }
}

// A typed formula steps in every worker thread with a copy of its own: the
// typed logistic map gives the built-in map's plane, on one thread and on
// several, and two formulas made one after the other never share a copy.
TEST(PlaneRunner, ATypedFormulaGivesTheBuiltInPlaneOnEveryThread) {
  logistic builtIn;
  FormulaDefinition typed;
  typed.text = "mu*x*(1-x)";
  const PlaneGrid grid{41, 2.0, 41 / 2.0, 4.0, 23 / 2.0};
  const std::vector<double> expected = computePlane(pointOf(builtIn, "AB", 20, 100), grid, 0, 23, 1);
  for (int threads : {1, 2, 3}) {
    formulaMap formula(typed);
    const std::vector<double> found = computePlane(pointOf(formula, "AB", 20, 100), grid, 0, 23, threads);
    ASSERT_EQ(found.size(), expected.size()) << threads << " threads: expected " << expected.size()
                                             << " values, found " << found.size();
    int differing = 0, notANumber = 0;
    for (size_t i = 0; i < found.size(); ++i) {
      notANumber += std::isnan(found[i]) && !std::isnan(expected[i]);
      differing += !(std::fabs(found[i] - expected[i]) <= 1e-9 * std::max(1.0, std::fabs(expected[i])));
    }
    EXPECT_EQ(notANumber, 0) << threads << " threads: expected no point lost to not-a-number, found " << notANumber;
    EXPECT_EQ(differing, 0) << threads << " threads: expected every exponent within 1e-9 of the built-in's, found "
                            << differing << " apart";
  }
  FormulaDefinition doubled = typed;
  doubled.text = "2*mu*x*(1-x)";
  formulaMap first(typed), second(doubled);
  const PlanePoint firstPoint = pointOf(first, "A", 0, 1), secondPoint = pointOf(second, "A", 0, 1);
  EXPECT_NE(planeValueAt(firstPoint, 3.0, 3.0), planeValueAt(secondPoint, 3.0, 3.0))
      << "expected two formulas to give their own exponents, found the same";
}

TEST(PlaneRunner, APartOfThePlaneIsThoseRowsOfTheWhole) {
  logistic m;
  const PlanePoint p = pointOf(m, "AB", 20, 100);
  const PlaneGrid grid{40, 2.0, 20.0, 4.0, 15.0};
  const std::vector<double> whole = computePlane(p, grid, 0, 30, 2);
  const std::vector<double> part = computePlane(p, grid, 11, 7, 2);
  ASSERT_EQ(part.size(), size_t(7 * 40)) << "expected 7 rows of 40, found " << part.size();
  EXPECT_EQ(std::memcmp(part.data(), whole.data() + 11 * 40, part.size() * sizeof(double)), 0)
      << "expected rows 11-17 alone to equal those rows of the whole plane, found a difference";
}

TEST(PlaneRunner, StopEndsTheWorkersAndDropsUnfinishedRows) {
  logistic m;
  // Each row would take minutes, past the test's time limit: only the stop
  // lets this test end.
  const PlanePoint p = pointOf(m, "AB", 0, 2000000000);
  const PlaneGrid grid{4, 3.0, 4.0, 4.0, 4.0};
  {
    PlaneRunner runner(p, grid, 0, 4, 2);
    std::vector<PlaneRow> rows;
    runner.take(rows, 20);
    runner.stop();
    while (runner.take(rows, 20)) {
    }
    EXPECT_TRUE(rows.empty()) << "expected no row finished, found " << rows.size();
  }
}

}  // namespace
