// The value checks `vantor render` and the Python module share: what they
// accept and the one line they give for what they refuse.
#include "core/checks.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using namespace core;

// Tests the value checks: predicates that accept or refuse a whole number, picture size, range or
// bounds, and message functions that turn a refusal into one line. Each line names the option or
// field, what was expected and what was found. Each problem function returns an empty string for
// good input. formulaProblem also reports, through an out-parameter, which part of a formula
// definition failed.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Checks, WholeNumbersAndSizesHaveTheirLimits) {
  const struct {
    long long value, low;
    bool good;
  } wholes[] = {{0, 0, true}, {-1, 0, false}, {0, 1, false}, {1, 1, true}, {2147483647, 0, true}, {2147483648LL, 0, false}};
  for (const auto& c : wholes)
    EXPECT_EQ(wholeIsInRange(c.value, c.low), c.good) << "whole " << c.value << " from " << c.low;
  const struct {
    long long w, h;
    bool good;
  } sizes[] = {{16, 16, true}, {15, 700, false}, {700, 15, false}, {16384, 16384, true}, {16385, 16, false}};
  for (const auto& c : sizes) EXPECT_EQ(pictureSizeIsGood(c.w, c.h), c.good) << "size " << c.w << "x" << c.h;
  EXPECT_EQ(wholeMessage("t", 0, "-1"), "t: expected a whole number from 0 to 2147483647, found '-1'");
  EXPECT_EQ(finiteMessage("--mu", "nan"), "--mu: expected a finite number, found 'nan'");
  EXPECT_EQ(pictureSizeMessage("size", "8x8"), "size: expected WIDTHxHEIGHT from 16x16 to 16384x16384, found '8x8'");
}

TEST(Checks, RangesAndBoundsNameWhatIsWrong) {
  const struct {
    double low, high;
    const char* message;
  } ranges[] = {
      {0, 4, ""},
      {4, 4, "mu_range: expected LOW < HIGH"},
      {kNaN, 4, "mu_range: expected LOW < HIGH"},
      {-1e308, 1e308, "mu_range: These bounds are too far apart to show (HIGH - LOW is not a finite number)"},
      {0, 1e-320, "mu_range: These bounds are too close together to show (HIGH - LOW is too small)"},
  };
  for (const auto& c : ranges)
    EXPECT_EQ(rangeProblem("mu_range", c.low, c.high), c.message) << "range " << c.low << " " << c.high;
  const struct {
    std::array<double, 4> b;
    const char* message;
  } bounds[] = {
      {{0, 1, -5, 1}, ""},
      {{1, 0, 0, 1}, "--bounds: expected XMIN < XMAX and YMIN < YMAX"},
      {{0, 1, 0, -kInf}, "--bounds: expected XMIN < XMAX and YMIN < YMAX"},
      {{-1e308, 1e308, 0, 1}, "--bounds: XMIN and XMAX are too far apart to show (XMAX - XMIN is not a finite number)"},
      {{0, 1, 0, 1e-320}, "--bounds: YMIN and YMAX are too close together to show (YMAX - YMIN is too small)"},
  };
  for (const auto& c : bounds)
    EXPECT_EQ(boundsProblem("--bounds", c.b), c.message) << "bounds " << c.b[0] << " " << c.b[1] << " " << c.b[2] << " " << c.b[3];
}

TEST(Checks, AFormulaProblemIsOneLineUnderTheNameOfItsPart) {
  FormulaDefinition good;
  good.text = "mu*x*(1-x)";
  // part starts as something other than none, so a reset to none on success can be seen.
  DefinitionPart part = DefinitionPart::number;
  EXPECT_EQ(formulaProblem(good, "formula", "critical_point", "mu_range", "x_range", &part), "");
  EXPECT_EQ(part, DefinitionPart::none);

  FormulaDefinition bad = good;
  bad.text = "mu*sinx";
  EXPECT_EQ(formulaProblem(bad, "formula", "critical_point", "mu_range", "x_range", &part),
            "formula: f(x): Unknown name 'sinx': did you mean sin, sinh? (column 4).");
  EXPECT_EQ(part, DefinitionPart::formula);

  bad = good;
  bad.critical = "x+";
  const std::string critical = formulaProblem(bad, "formula", "critical_point", "mu_range", "x_range", &part);
  // rfind from position 0 tests for a prefix.
  EXPECT_EQ(critical.rfind("critical_point: Critical point: ", 0), 0u) << "found: " << critical;
  EXPECT_EQ(critical.find('\n'), std::string::npos) << "expected one line, found: " << critical;

  bad = good;
  bad.muLow = 5;
  EXPECT_EQ(formulaProblem(bad, "formula", "critical_point", "mu_range", "x_range", &part),
            "mu_range: The \xB5 range must be finite with its low end below its high end.");
  EXPECT_EQ(part, DefinitionPart::muRange);
}

}  // namespace
