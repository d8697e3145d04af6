// The scale's ticks: the finest 1-2-5 step that keeps within the count, the
// multiples of it in the range, and labels that tell neighbours apart.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/ticks.h"

namespace {

// The step and values by brute force: every 1, 2, 5 x 10^k from the
// finest up, the multiples counted one by one.
core::Ticks expectedTicks(double low, double high, int most) {
  // The exponent runs from -12 up and, within each decade, 1, 2 and 5 are tried in turn, so the
  // first step that fits is the finest. For [0, 4] with at most 8 ticks, 0.1 gives 41 ticks, 0.2
  // gives 21, 0.5 gives 9 and 1 gives 5, so the step is 1.
  for (int k = -12; k <= 12; ++k) {
    for (int m : {1, 2, 5}) {
      const double step = m * std::pow(10.0, k);
      // Steps this fine give far too many ticks, and their counts no integer.
      if (std::fabs(low / step) > 9e15 || std::fabs(high / step) > 9e15) continue;
      // The first tick is the smallest multiple of the step not below low. For low = -0.05 and
      // step 0.2, ceil(-0.25) is 0, so the ticks start at 0.
      const long long first = (long long)std::ceil(low / step);
      std::vector<double> values;
      for (long long n = first; n * step <= high; ++n) {
        values.push_back(double(n) * step);
        // Counting stops one tick past the limit, because the step already fails by then. Without
        // this, a fine step over a wide range would fill a huge vector.
        if (int(values.size()) > most) break;
      }
      // A step passes with at most `most` ticks. For [0.3, 0.9] with room for one, 0.1 gives 7
      // ticks, 0.2 gives 3, and 0.5 gives the single tick 0.5.
      if (int(values.size()) <= most) {
        core::Ticks t;
        t.step = step;
        t.values = values;
        return t;
      }
    }
  }
  // A default Ticks when no step up to 5e12 fits.
  return {};
}

TEST(ScaleTicks, TheFinestOneTwoFiveStepWithinTheCount) {
  struct Case {
    const char* name;
    double low, high;
    int most;
  };
  const Case cases[] = {
      {"the logistic map's mu range", 0, 4, 8},
      {"the standard x range", -0.05, 1.05, 8},
      {"the Lyapunov view", -5, 1, 7},
      {"few ticks", -5, 1, 2},
      {"the logistic plane", 2, 4, 6},
      {"zoomed to a millionth", 3.5699456 - 1e-6, 3.5699456 + 1e-6, 6},
      {"negative only", -1234.5, -1200.25, 5},
      {"huge", -3e8, 7e8, 10},
      {"one tick room", 0.3, 0.9, 1},
  };
  for (const Case& c : cases) {
    const core::Ticks found = core::ticksFor(c.low, c.high, c.most);
    const core::Ticks expected = expectedTicks(c.low, c.high, c.most);
    // The step is compared relative to its own size, since the cases run from steps of about 1e-7
    // to about 1e8.
    EXPECT_NEAR(found.step, expected.step, expected.step * 1e-9)
        << c.name << ": expected the step " << expected.step << ", found " << found.step;
    ASSERT_EQ(found.values.size(), expected.values.size())
        << c.name << ": expected " << expected.values.size() << " ticks, found " << found.values.size();
    for (size_t i = 0; i < found.values.size(); ++i) {
      // Each tick may be off by a millionth of the step, so a tick at 0 and one near 1e8 are
      // judged alike.
      EXPECT_NEAR(found.values[i], expected.values[i], expected.step * 1e-6)
          << c.name << ": tick " << i << ": expected " << expected.values[i] << ", found " << found.values[i];
    }
    EXPECT_LE(int(found.values.size()), c.most) << c.name << ": expected at most " << c.most << " ticks";
    EXPECT_GE(found.values.size(), 1u) << c.name << ": expected a tick at least";
  }
  // With low equal to high there is no range, and a NaN bound gives no ticks either; both must
  // come back empty.
  EXPECT_TRUE(core::ticksFor(1, 1, 5).values.empty()) << "expected no ticks in an empty range";
  EXPECT_TRUE(core::ticksFor(0, std::nan(""), 5).values.empty()) << "expected no ticks in a range not a number";
}

TEST(ScaleTicks, LabelsTellNeighboursApart) {
  struct Case {
    double low, high;
    int most;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {0, 4, 5, {"0", "1", "2", "3", "4"}},
      {-0.05, 1.05, 6, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
      {-5, 1, 4, {"-4", "-2", "0"}},
      {-0.3, 0.3, 7, {"-0.3", "-0.2", "-0.1", "0.0", "0.1", "0.2", "0.3"}},
      {3.5699456 - 1e-6, 3.5699456 + 1e-6, 4, {"3.5699450", "3.5699455", "3.5699460", "3.5699465"}},
      {0, 3e8, 4, {"0", "100000000", "200000000", "300000000"}},
      {0, 3e14, 4, {"0", "1e+14", "2e+14", "3e+14"}},
  };
  for (const Case& c : cases) {
    const core::Ticks t = core::ticksFor(c.low, c.high, c.most);
    std::vector<std::string> found;
    // Each label is given the whole Ticks, so its precision can follow the step. A step of 0.2
    // gives one decimal, and the millionth-wide view with step 5e-7 gives seven. At 1e14 the
    // labels switch to exponent form, while 1e8 still prints in full.
    for (double v : t.values) found.push_back(core::tickLabel(v, t));
    EXPECT_EQ(found, c.labels) << "[" << c.low << ", " << c.high << "]: expected other labels, first found '"
                               << (found.empty() ? std::string() : found.front()) << "'";
    // The set drops equal strings, so a size smaller than the list means two ticks share a label.
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()).size(), found.size())
        << "[" << c.low << ", " << c.high << "]: expected every label its own";
  }
}

}  // namespace
