// The formula language as tables: values (precedence, associativity,
// numbers, names, functions), exact derivatives including the one-sided
// ones, errors with their columns, and the limits on length and nesting.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "core/formula/formula.h"

namespace {

using formula::Error;
using formula::Program;

struct ValueCase {
  const char* text;
  double x;
  double expected;
};

// Each row compiles its text into a fresh Program, sets mu = 3 and nu = 0.25, and runs it at x.
// EXPECT_DOUBLE_EQ allows four units in the last place, so the grouping rows are still exact
// checks. For example, 2^3^2 gives 512 only when grouped to the right; grouped to the left it
// would be 8^2 = 64.
TEST(FormulaLanguage, ValuesFollowPrecedenceAssociativityAndFunctions) {
  const double mu = 3, nu = 0.25;
  const ValueCase cases[] = {
      {"1+2*3", 0, 7},
      {"(1+2)*3", 0, 9},
      {"10-4-3", 0, 3},            // left-associative
      {"8/4/2", 0, 1},             // left-associative
      {"2^3^2", 0, 512},           // right-associative
      {"-2^2", 0, -4},             // the power binds tighter than the sign
      {"(-2)^2", 0, 4},
      {"2^-1", 0, 0.5},
      {"--x", 5, 5},
      {"+x", 5, 5},
      {"2*-x", 5, -10},
      {"1e-3", 0, 0.001},
      {".5", 0, 0.5},
      {"1.5E+2", 0, 150},
      {"1e400", 0, HUGE_VAL},      // beyond the doubles: infinite
      {"1e-400", 0, 0},            // below them: zero
      {"2*e", 0, 2 * std::numbers::e},
      {"pi", 0, std::numbers::pi},
      {"mu*x*(1-x)", 0.25, 3 * 0.25 * 0.75},
      {"\xB5*x", 2, 6},            // µ in Mac Roman
      {"nu + x", 1, 1.25},
      {"  x\t* 2 ", 4, 8},
      {"sin(x)", 0.5, std::sin(0.5)},
      {"cos(x)", 0.5, std::cos(0.5)},
      {"tan(x)", 0.5, std::tan(0.5)},
      {"asin(x)", 0.5, std::asin(0.5)},
      {"acos(x)", 0.5, std::acos(0.5)},
      {"atan(x)", 0.5, std::atan(0.5)},
      {"sinh(x)", 0.5, std::sinh(0.5)},
      {"cosh(x)", 0.5, std::cosh(0.5)},
      {"tanh(x)", 0.5, std::tanh(0.5)},
      {"exp(x)", 0.5, std::exp(0.5)},
      {"log(x)", 0.5, std::log(0.5)},
      {"ln(x)", 0.5, std::log(0.5)},
      {"sqrt(x)", 0.5, std::sqrt(0.5)},
      {"abs(x)", -0.5, 0.5},
      {"floor(x)", -0.5, -1},
      {"ceil(x)", -0.5, 0},
      {"min(x, 2)", 3, 2},
      {"max(x, 2)", 3, 3},
      {"mod(x, 3)", 7, 1},
      {"mod(x, 3)", -1, 2},        // the sign of the divisor
      {"mod(x, 1)", -1e-20, 0},    // rounds to 1, which is the point 0
      {"x^2", -3, 9},
      {"1/x", 0, HUGE_VAL},
  };
  for (const ValueCase& c : cases) {
    const std::string text = c.text;
    Program p;
    Error e;
    // ASSERT ends the test at the first text that fails to compile, because there is then no
    // program to run for that row.
    ASSERT_TRUE(p.compile(text, e)) << "expected '" << text << "' to compile, found error: " << e.problem;
    // The parameters are set after compile and before the call. The mu*x*(1-x) row at x = 0.25
    // then gives 3 * 0.25 * 0.75 = 0.5625.
    p.setParameters(mu, nu);
    const double found = p(c.x);
    EXPECT_DOUBLE_EQ(found, c.expected) << "expected " << text << " at x = " << c.x << " to be " << c.expected
                                        << ", found " << found;
  }
}

// x is tried in both argument positions, so a NaN must come out as NaN whether it is the first or
// the second operand, never as the other number.
TEST(FormulaLanguage, NotANumberPassesThroughMinAndMax) {
  for (const char* text : {"min(x, 1)", "max(1, x)"}) {
    Program p;
    Error e;
    ASSERT_TRUE(p.compile(text, e)) << "expected '" << text << "' to compile, found: " << e.problem;
    // No parameters are set here, because neither formula uses mu or nu.
    const double found = p(std::nan(""));
    EXPECT_TRUE(std::isnan(found)) << "expected " << text << " of not-a-number to be not-a-number, found " << found;
  }
}

struct SlopeCase {
  const char* text;
  double x;
  double expected;
};

// Each row's slope from withDerivative is compared with a relative bound. At corners and jumps the
// right-hand slope is required. For example, min(x, 1-x) at 0.5 has slope 1 from the left and -1
// from the right, and -1 is expected.
TEST(FormulaLanguage, DerivativesAreExactAndOneSidedWhereNoneExists) {
  const double mu = 2, nu = 0.5;
  const SlopeCase cases[] = {
      {"x^3", 2, 12},
      {"mu*x*(1-x)", 0.25, 2 * (1 - 2 * 0.25)},
      {"1/x", 2, -0.25},
      {"x/(1+x)", 1, 0.25},
      {"2^x", 3, 8 * std::log(2.0)},
      {"x^x", 2, 4 * (std::log(2.0) + 1)},
      {"-x", 1, -1},
      {"sin(2*x)", 0.3, 2 * std::cos(0.6)},
      {"cos(x)", 0.3, -std::sin(0.3)},
      {"tan(x)", 0.3, 1 / (std::cos(0.3) * std::cos(0.3))},
      {"asin(x)", 0.3, 1 / std::sqrt(1 - 0.09)},
      {"acos(x)", 0.3, -1 / std::sqrt(1 - 0.09)},
      {"atan(x)", 0.3, 1 / 1.09},
      {"sinh(x)", 0.3, std::cosh(0.3)},
      {"cosh(x)", 0.3, std::sinh(0.3)},
      {"tanh(x)", 0.3, 1 - std::tanh(0.3) * std::tanh(0.3)},
      {"exp(mu*x)", 0.3, 2 * std::exp(0.6)},
      {"log(x)", 4, 0.25},
      {"ln(x*x)", 4, 0.5},
      {"sqrt(x)", 4, 0.25},
      {"nu*x + mu", 3, 0.5},
      {"abs(x)", -2, -1},
      {"abs(x)", 0, 1},            // right-hand at the corner
      {"floor(x)*x", 2.5, 2},      // floor is flat
      {"ceil(3*x)", 0.7, 0},
      {"min(x, 1-x)", 0.5, -1},    // the tie takes the right-hand slope, as the tent map's right branch
      {"max(x, 1-x)", 0.5, 1},
      {"min(x, 1-x)", 0.2, 1},
      {"max(x, 1-x)", 0.2, -1},
      {"mod(3*x, 1)", 0.5, 3},     // at the jump: the right-hand slope
      {"mod(2, x)", 0.75, -2},     // d/db of a - b*floor(a/b)
      {"x*tan(pi/2)", 1, std::tan(std::numbers::pi / 2)},
      {"0*x + tan(pi/2)", 1, 0},   // a constant's infinity does not spoil the slope
  };
  for (const SlopeCase& c : cases) {
    Program p;
    Error e;
    ASSERT_TRUE(p.compile(c.text, e)) << "expected '" << c.text << "' to compile, found: " << e.problem;
    p.setParameters(mu, nu);
    double slope = 0;
    // withDerivative returns the value and writes the slope through its second argument. The value
    // must then equal the plain call exactly, so both paths have to produce the same double.
    const double value = p.withDerivative(c.x, slope);
    // The bound is 1e-13 times max(1, |expected|), so it is absolute for small slopes and relative
    // for large ones. The huge slope of x*tan(pi/2) gets a band in proportion to its size.
    EXPECT_NEAR(slope, c.expected, 1e-13 * std::max(1.0, std::fabs(c.expected)))
        << "expected d/dx " << c.text << " at " << c.x << " to be " << c.expected << ", found " << slope;
    const double plain = p(c.x);
    EXPECT_EQ(value, plain) << "expected the value along with the slope of " << c.text << " to be " << plain
                            << ", found " << value;
  }
}

// A column counts from 1. problem holds only a part of the message, so the wording around it may
// change without breaking the row.
struct ErrorCase {
  const char* text;
  int column;
  const char* problem;  // a part of the message
};

// An error at the end of the text reports the column just past it: "2*" is two characters long and
// its error is at column 3. Empty or all-blank text reports column 1.
TEST(FormulaLanguage, ErrorsNameTheProblemAndItsColumn) {
  const ErrorCase cases[] = {
      {"", 1, "empty"},
      {"   ", 1, "empty"},
      {"2*", 3, "found the end"},
      {"sinx(x)", 1, "unknown name 'sinx'"},
      {"x + y", 5, "unknown name 'y'"},
      {"sin(x, 2)", 1, "'sin' takes 1 argument, found 2"},
      {"mod(x)", 1, "'mod' takes 2 arguments, found 1"},
      {"1 + max()", 5, "'max' takes 2 arguments, found none"},
      {"sin x", 4, "needs its argument in parentheses"},
      {"(x+1", 5, "the '(' at column 1 is not closed"},
      {"x+1)", 4, "')' without its '('"},
      {"2x", 2, "expected an operator, found 'x'"},
      {"2e", 2, "expected an operator, found 'e'"},
      {"\xB5x", 2, "expected an operator, found 'x'"},
      {"x # 2", 3, "'#' has no meaning"},
      {"x(2)", 1, "'x' is not a function"},
      {"1..2", 3, "expected an operator, found '.'"},
      {"x^", 3, "found the end"},
      {"*x", 1, "found '*'"},
      {"(x))", 4, "without its '('"},
      {"sin(x", 6, "not closed"},
      {"min(x 1)", 7, "expected ',' or ')'"},
      {"(x ; 2)", 4, "';' has no meaning"},
  };
  for (const ErrorCase& c : cases) {
    Program p;
    Error e;
    // Every refusal must fill both the column and the message of e. The message is matched by
    // substring search.
    EXPECT_FALSE(p.compile(c.text, e)) << "expected '" << c.text << "' to be refused, found it compiled";
    EXPECT_EQ(e.column, c.column) << "expected the error of '" << c.text << "' at column " << c.column << ", found "
                                  << e.column << " (" << e.problem << ")";
    EXPECT_NE(e.problem.find(c.problem), std::string::npos)
        << "expected the error of '" << c.text << "' to say '" << c.problem << "', found '" << e.problem << "'";
  }
}

// These messages are compared in full. A name close to known functions gets suggestions in a fixed
// order, as in "sin, sinh". Names far from any, like y and zeta, get none, and the message ends at
// the quoted name.
TEST(FormulaLanguage, AnUnknownNameListsTheClosestKnownNames) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"sn(x)", "unknown name 'sn': did you mean sin, sinh?"},
      {"mu*sinx(x)", "unknown name 'sinx': did you mean sin, sinh?"},
      {"cso(x)", "unknown name 'cso': did you mean cos, cosh?"},
      {"x + y", "unknown name 'y'"},
      {"x*zeta", "unknown name 'zeta'"},
  };
  for (const auto& c : cases) {
    Program p;
    Error e;
    EXPECT_FALSE(p.compile(c.text, e)) << "expected '" << c.text << "' refused";
    EXPECT_EQ(e.problem, c.message) << "expected the message of '" << c.text << "'";
  }
}

// Each pair is compiled both ways and run at x = 0.7 with mu = 1.5, and the results must be equal.
// So ** must group and bind as ^ does: 2**3**2 must be 512, and -x ** 2 must be -(x^2).
TEST(FormulaLanguage, DoubleStarIsThePowerAsCaretIs) {
  const char* pairs[][2] = {{"x**2", "x^2"}, {"2**3**2", "2^3^2"}, {"-x ** 2", "-x^2"}, {"mu*x**0.5", "mu*x^0.5"}};
  for (const auto& pair : pairs) {
    Program stars, caret;
    Error e;
    ASSERT_TRUE(stars.compile(pair[0], e)) << "expected '" << pair[0] << "' to compile, found " << e.problem;
    ASSERT_TRUE(caret.compile(pair[1], e)) << e.problem;
    stars.setParameters(1.5, 0);
    caret.setParameters(1.5, 0);
    EXPECT_EQ(stars(0.7), caret(0.7)) << "expected '" << pair[0] << "' to be '" << pair[1] << "'";
  }
  Program p;
  Error e;
  // Three stars must be refused, not read as some mix of * and **.
  EXPECT_FALSE(p.compile("x***2", e)) << "expected three stars refused";
}

// describe takes the original text. It capitalises the problem, adds the column in parentheses,
// and then prints the text and a caret under that column. Column 4 puts the caret after three
// spaces.
TEST(FormulaLanguage, DescriptionShowsTheFormulaWithACaretUnderTheColumn) {
  Program p;
  Error e;
  ASSERT_FALSE(p.compile("mu*sinx(x)", e)) << "expected an unknown name, found a formula";
  const std::string found = e.describe("mu*sinx(x)");
  const std::string expected = "Unknown name 'sinx': did you mean sin, sinh? (column 4).\nmu*sinx(x)\n   ^";
  EXPECT_EQ(found, expected) << "expected the description '" << expected << "', found '" << found << "'";
}

// The third argument of compile says what the formula may use. With only mu and nu allowed, the x
// in "sqrt(mu/3) + x" is refused at its column, 14.
TEST(FormulaLanguage, CriticalPointsMayNotUseX) {
  Program p;
  Error e;
  EXPECT_FALSE(p.compile("sqrt(mu/3) + x", e, formula::kUsesMu | formula::kUsesNu))
      << "expected x to be refused in a critical point, found it compiled";
  EXPECT_EQ(e.column, 14) << "expected the column of x, 14, found " << e.column;
  EXPECT_TRUE(p.compile("sqrt(mu/3)", e, formula::kUsesMu | formula::kUsesNu))
      << "expected a critical point in mu to compile, found: " << e.problem;
  p.setParameters(3, 0);
  // Without x the program ignores its argument, so 123 still gives sqrt(3/3) = 1.
  EXPECT_DOUBLE_EQ(p(123), 1.0) << "expected sqrt(3/3) = 1 whatever x, found " << p(123);
}

// Each case is sized so that a single limit trips. 10000 pairs of parentheses make 20001
// characters and fail on length first. 4999 pairs make 9999 characters, which is within the length
// limit, so they fail on depth. Signs, right-grouped powers and nested calls each add depth.
TEST(FormulaLanguage, LongAndDeepFormulasAreRefusedWithoutOverflow) {
  struct Case {
    std::string text;
    const char* problem;
  };
  const Case cases[] = {
      // 10,000 parentheses are too long before they are too deep.
      {std::string(10000, '(') + "x" + std::string(10000, ')'), "at most 9999"},
      {std::string(4999, '(') + "x" + std::string(4999, ')'), "nests more than"},
      {std::string(9000, '-') + "x", "nests more than"},
      {[] {
         // 4000 carets, 8001 characters: grouping to the right puts each power inside the next.
         std::string s;
         for (int i = 0; i < 4000; ++i) s += "2^";
         return s + "2";
       }(),
       "nests more than"},
      {[] {
         // 1500 nested sin calls around x make 7501 characters, one nesting level per call.
         std::string s;
         for (int i = 0; i < 1500; ++i) s += "sin(";
         return s + "x" + std::string(1500, ')');
       }(),
       "nests more than"},
      {std::string(10000, 'x'), "at most 9999"},
      {"x+" + std::string(9998, '1'), "at most 9999"},
  };
  // The last two cases are 10000 characters without any nesting, so a long name and a long number
  // are refused on length alone. Only the message is checked here, not the column.
  for (const Case& c : cases) {
    Program p;
    Error e;
    EXPECT_FALSE(p.compile(c.text, e)) << "expected a formula of " << c.text.size()
                                       << " characters refused, found it compiled";
    EXPECT_NE(e.problem.find(c.problem), std::string::npos)
        << "expected '" << c.problem << "' for " << c.text.size() << " characters, found '" << e.problem << "'";
  }
}

TEST(FormulaLanguage, LongChainsWithinTheLimitsCompileAndRun) {
  // 4999 additions: a left spine as deep as the formula is long, compiled
  // and differentiated without recursion.
  std::string sum = "x";
  // One x and 4999 "+x" make 1 + 2 * 4999 = 9999 characters, exactly the longest length the
  // messages above allow.
  for (int i = 0; i < 4999; ++i) sum += "+x";
  // Comparing against kMaxLength means a change to that constant shows up here, not as a puzzling
  // compile failure.
  ASSERT_LE(sum.size(), formula::kMaxLength) << "expected the sum within the length limit, found " << sum.size();
  Program p;
  Error e;
  ASSERT_TRUE(p.compile(sum, e)) << "expected the long sum to compile, found: " << e.problem;
  double slope = 0;
  const double value = p.withDerivative(2, slope);
  // 5000 terms of x at x = 2 sum to 10000, and the slope is 5000. Small whole numbers are exact in
  // doubles, so EXPECT_EQ can hold.
  EXPECT_EQ(value, 10000) << "expected 5000 x at x = 2 to be 10000, found " << value;
  EXPECT_EQ(slope, 5000) << "expected the slope 5000, found " << slope;
  // Nesting up to the limit is allowed.
  const int depth = formula::kMaxDepth - 1;
  const std::string nested = std::string(size_t(depth), '(') + "x" + std::string(size_t(depth), ')');
  EXPECT_TRUE(p.compile(nested, e)) << "expected " << depth << " parentheses to compile, found: " << e.problem;
}

// In the first formula 2*pi is a constant; in the second, nu = 2 pi is supplied at run time. Exact
// equality at each x requires the constant to come out as the same double that run-time arithmetic
// would give.
TEST(FormulaLanguage, ConstantsAreFoldedToTheValuesTheyWouldHaveAtRunTime) {
  Program folded, unfolded;
  Error e;
  ASSERT_TRUE(folded.compile("sin(2*pi*x)/(2*pi)", e)) << e.problem;
  ASSERT_TRUE(unfolded.compile("sin(nu*x)/nu", e)) << e.problem;
  unfolded.setParameters(0, 2 * std::numbers::pi);
  for (double x : {0.1, 0.37, 0.9}) {
    EXPECT_EQ(folded(x), unfolded(x)) << "expected the folded 2*pi to give " << unfolded(x) << " at " << x
                                      << ", found " << folded(x);
  }
}

}  // namespace

namespace {

// Random smooth formulas: every function used is smooth on the reals, so
// that a central difference checks the exact slope.
std::string randomFormula(std::mt19937& rng, int depth) {
  // At depth 0 or below only leaves can be picked: x, a parameter or a number. That bounds the
  // recursion at the starting depth; above it there are 14 choices.
  std::uniform_int_distribution<int> pick(0, depth <= 0 ? 2 : 13);
  auto sub = [&] { return randomFormula(rng, depth - 1); };
  switch (pick(rng)) {
    case 0: return "x";
    case 1: return rng() % 2 ? "mu" : "nu";
    // Whole numbers 1 to 7, half of them given a .5 fraction, e.g. "3.5".
    case 2: return std::to_string(int(rng() % 7) + 1) + (rng() % 2 ? ".5" : "");
    case 3: return "(" + sub() + " + " + sub() + ")";
    case 4: return "(" + sub() + " - " + sub() + ")";
    case 5: return sub() + " * " + sub();
    // For real values the denominator 2 plus a square is at least 2, so it is never zero.
    case 6: return sub() + " / (2 + " + sub() + "^2)";
    // Only whole powers 1 to 4 are used, so negative bases keep a defined value and slope.
    case 7: return "(" + sub() + ")^" + std::to_string(int(rng() % 4) + 1);
    case 8: return "sin(" + sub() + ")";
    case 9: return "cos(" + sub() + ")";
    case 10: return "atan(" + sub() + ")";
    case 11: return "tanh(" + sub() + ")";
    // sqrt and log both take 1 plus a square, at least 1, so they stay smooth for any real
    // argument.
    case 12: return "sqrt(1 + (" + sub() + ")^2)";
    default: return "-log(1 + (" + sub() + ")^2)";
  }
}

// The fixed seed makes the 400 formulas and their points the same on every run. The slope is
// compared with a central difference, whose step h = 1e-5 keeps truncation error small against the
// 1e-4 relative bound.
TEST(FormulaLanguage, RandomSmoothFormulasHaveTheSlopesOfTheirDifferences) {
  std::mt19937 rng(20261212);
  std::uniform_real_distribution<double> place(-1.5, 1.5);
  int checked = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const std::string text = randomFormula(rng, 4);
    Program p;
    Error e;
    ASSERT_TRUE(p.compile(text, e)) << "expected '" << text << "' to compile, found: " << e.problem;
    p.setParameters(0.7, -1.3);
    for (int k = 0; k < 3; ++k) {
      const double x = place(rng);
      double slope = 0;
      const double value = p.withDerivative(x, slope);
      const double h = 1e-5;
      const double difference = (p(x + h) - p(x - h)) / (2 * h);
      // A point is skipped when its value is not finite, its size exceeds 1e4, or the difference
      // is not finite. In those cases the difference cannot be trusted to four digits.
      if (!std::isfinite(value) || std::fabs(value) > 1e4 || !std::isfinite(difference)) continue;
      EXPECT_NEAR(slope, difference, 1e-4 * std::max(1.0, std::fabs(slope)))
          << "expected the slope of " << text << " at " << x << " near its difference " << difference << ", found "
          << slope;
      ++checked;
    }
  }
  // 400 trials at 3 points each give 1200 tries. Requiring more than 1000 checks caps the skips
  // below 200, so the skip rule cannot quietly empty the test.
  EXPECT_GT(checked, 1000) << "expected most points checked, found " << checked;
}

TEST(FormulaLanguage, RandomTextIsReadOrRefusedSafely) {
  // Pieces of formulas thrown together: whatever they make is either a
  // formula that runs or an error with a column inside or just past it.
  const char* const pieces[] = {"x", "mu", "\xB5", "nu", "pi", "e", "1", ".5", "2e3", "1e", "(", ")", ",", "+",
                                "-", "*", "/", "^", " ", "sin", "min", "mod", "abs", "floor", "#", "..", "\t"};
  std::mt19937 rng(7);
  for (int trial = 0; trial < 3000; ++trial) {
    std::string text;
    // 0 to 11 pieces: empty text occurs and must be refused at column 1.
    const int count = int(rng() % 12);
    for (int i = 0; i < count; ++i) text += pieces[rng() % std::size(pieces)];
    Program p;
    Error e;
    if (p.compile(text, e)) {
      // Both ways of running are called at x = 0.3 with the results ignored; the run only has to
      // finish. mu and nu are left unset.
      double slope = 0;
      p.withDerivative(0.3, slope);
      p(0.3);
    } else {
      EXPECT_GE(e.column, 1) << "expected a column for '" << text << "', found " << e.column;
      // The upper bound is the length plus one, because errors found at the end of the text sit
      // just past its last character.
      EXPECT_LE(e.column, int(text.size()) + 1) << "expected a column within '" << text << "', found " << e.column;
      EXPECT_FALSE(e.problem.empty()) << "expected a message for '" << text << "', found none";
    }
  }
}

}  // namespace
