// Double-double arithmetic: constants against their published digits,
// identities that hold to 30 digits and fail at double precision, decimal
// text both ways, and dual numbers' derivatives. Exact comparisons with
// rationals are tests/core/doubledouble_exact.py.
#include "core/doubledouble.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/dual.h"
#include "core/formula/evaluate.h"

namespace {

using core::DD;
namespace num = core::num;

// On text that does not parse, the failure is recorded and the default DD is still returned, so
// the remaining cases keep running.
DD parsed(const char* text) {
  DD v;
  EXPECT_TRUE(core::parseDoubleDouble(text, v)) << "expected '" << text << "' to read as a number";
  return v;
}

// |a - b| relative to |b|, in double-double.
double relativeError(DD a, DD b) {
  // The difference is taken in double-double, so it keeps the bits below a double; only its high
  // part is then used, over |b.hi|, with a floor of 1e-300 that makes the error absolute when b is
  // 0.
  const DD d = a - b;
  return std::fabs(d.hi) / std::max(std::fabs(b.hi), 1e-300);
}

TEST(DoubleDouble, ConstantsAndFunctionsMatchPublishedDigits) {
  struct Case {
    const char* what;
    DD value;
    const char* digits;
  };
  const Case cases[] = {
      {"pi", core::dd::kPi, "3.14159265358979323846264338327950288"},
      {"e", core::dd::kE, "2.71828182845904523536028747135266250"},
      {"ln 2", core::dd::kLn2, "0.693147180559945309417232121458176568"},
      {"4 atan 1", num::atan(DD(1)) * 4, "3.14159265358979323846264338327950288"},
      {"exp 1", num::exp(DD(1)), "2.71828182845904523536028747135266250"},
      {"sqrt 2", num::sqrt(DD(2)), "1.41421356237309504880168872420969808"},
      {"log 10", num::log(DD(10)), "2.30258509299404568401799145468436421"},
      {"sin 1", num::sin(DD(1)), "0.841470984807896506652502321630298999"},
      {"cos 1", num::cos(DD(1)), "0.540302305868139717400936607442976603"},
      {"tan 1", num::tan(DD(1)), "1.55740772465490223050697480745836017"},
      {"sin 100", num::sin(DD(100)), "-0.506365641109758793656557610459785432"},
      {"exp -30", num::exp(DD(-30)), "9.35762296884017460491583222337870674e-14"},
      {"sinh 1/1000", num::sinh(DD(1) / 1000), "0.00100000016666667500000019841270117"},
      {"tanh 0.5", num::tanh(DD(0.5)), "0.462117157260009758502318483643672548"},
      {"asin 0.5 is pi/6", num::asin(DD(0.5)) * 6, "3.14159265358979323846264338327950288"},
      {"acos 0 is pi/2", num::acos(DD(0)) * 2, "3.14159265358979323846264338327950288"},
      {"2^0.5", num::pow(DD(2), DD(0.5)), "1.41421356237309504880168872420969808"},
      {"3^-3", num::pow(DD(3), DD(-3)), "0.0370370370370370370370370370370370370"},
      {"1/3", DD(1) / 3, "0.333333333333333333333333333333333333"},
  };
  for (const Case& c : cases) {
    const DD expected = parsed(c.digits);
    // 4e-31 relative is about eight times 2^-104 (4.9e-32), a few units in the last place of a
    // double-double.
    EXPECT_LT(relativeError(c.value, expected), 4e-31)
        << c.what << ": expected " << c.digits << ", found " << core::formatDoubleDouble(c.value, 34);
  }
}

TEST(DoubleDouble, IdentitiesHoldPastDoublePrecision) {
  const double xs[] = {0.1, 0.7, 1.3, 2.9, 12.5, -4.75, 1e-8};
  for (double v : xs) {
    // A third of a double is held by no double, so every identity below works on a nonzero low
    // part; 0.1 / 3, for example.
    const DD x = DD(v) / 3;  // a value with a nonzero low part
    const DD s = num::sin(x), c = num::cos(x);
    // The result is near 1, so its error is compared absolutely.
    EXPECT_LT(std::fabs((s * s + c * c - 1).hi), 1e-31) << "sin^2 + cos^2 - 1 at " << v / 3;
    // exp(x) near 1 holds x to 32 digits after the 1, no further.
    EXPECT_LT(std::fabs((num::log(num::exp(x)) - x).hi), 1e-31 * std::max(1.0, std::fabs(x.hi)))
        << "log(exp(x)) at " << v / 3;
    EXPECT_LT(relativeError(num::tan(num::atan(x)), x), 1e-30) << "tan(atan(x)) at " << v / 3;
    EXPECT_LT(relativeError((x * x) / x, x), 1e-31) << "(x x)/x at " << v / 3;
    const DD a = num::fabs(x);
    EXPECT_LT(relativeError(num::sqrt(a) * num::sqrt(a), a), 1e-31) << "sqrt(x)^2 at " << v / 3;
    const DD ch = num::cosh(x), sh = num::sinh(x);
    // cosh and sinh grow as exp(|x|), so the tolerance scales with cosh²; at 12.5 / 3 that is
    // about 1e3.
    EXPECT_LT(std::fabs((ch * ch - sh * sh - 1).hi), 1e-31 * (ch * ch).hi) << "cosh^2 - sinh^2 - 1 at " << v / 3;
  }
  // (1 + 2^-80) - 1 is lost by doubles and kept here.
  const DD tiny = std::ldexp(1.0, -80);
  // 2^-80 is far below half a unit of 1 in a double, so doubles round 1 + 2^-80 to 1; the
  // double-double keeps it in the low part and returns it exactly.
  EXPECT_EQ(((DD(1) + tiny) - 1).hi, tiny.hi) << "expected 2^-80 back from (1 + 2^-80) - 1";
}

TEST(DoubleDouble, EdgesOfTheRange) {
  EXPECT_TRUE(std::isinf((DD(1e300) * 1e300).hi)) << "an overflowing product is infinite, not undefined";
  EXPECT_TRUE(std::isinf((DD(1e308) + 1e308).hi)) << "an overflowing sum is infinite, not undefined";
  EXPECT_EQ(num::exp(DD(-800)).hi, 0.0) << "exp of a large negative number is 0";
  EXPECT_TRUE(std::isinf(num::exp(DD(800)).hi)) << "exp of a large number is infinite";
  EXPECT_TRUE(std::isnan(num::log(DD(-1)).hi)) << "log of a negative number is undefined";
  EXPECT_TRUE(std::isnan(num::sqrt(DD(-1)).hi)) << "sqrt of a negative number is undefined";
  // DD(3, -1e-20) lies just below 3, so floor must give 2 although the high part alone is 3.
  EXPECT_EQ(num::floor(DD(3, -1e-20)).hi, 2.0) << "floor sees a low part below a whole number";
  EXPECT_EQ(num::ceil(DD(3, 1e-20)).hi, 4.0) << "ceil sees a low part above a whole number";
  EXPECT_EQ(num::pow(DD(-2), DD(3)).hi, -8.0) << "whole powers of negative numbers";
}

TEST(DoubleDouble, DecimalTextBothWays) {
  struct Case {
    const char* text;
    int digits;
    const char* expected;
  };
  // digits counts significant digits: 9.999… rounded to 10 digits carries into a new leading digit
  // and reads 10.00000000, and the cases fix where the text switches to an exponent.
  const Case cases[] = {
      {"3.5699456718709449018420051513864989", 30, "3.56994567187094490184200515139"},
      {"-1e-20", 5, "-1.0000e-20"},
      {"0.000123456789", 9, "0.000123456789"},
      {"123456789012345678901234567890", 30, "123456789012345678901234567890"},
      {"1.5e300", 3, "1.50e300"},
      {"9.9999999999999999999999999999999", 10, "10.00000000"},
      {"0", 5, "0"},
      {"42", 2, "42"},
  };
  for (const Case& c : cases) {
    const std::string found = core::formatDoubleDouble(parsed(c.text), c.digits);
    EXPECT_EQ(found, c.expected) << "'" << c.text << "' to " << c.digits << " digits";
  }
  DD v;
  // A lone sign, a second point, an exponent without digits, or trailing characters are each
  // refused.
  for (const char* bad : {"", "-", "1.2.3", "1e", "x", "1e5x"})
    EXPECT_FALSE(core::parseDoubleDouble(bad, v)) << "expected '" << bad << "' to be refused";
}

TEST(DualNumbers, CarryExactDerivatives) {
  using D = core::Dual<DD>;
  // D::variable seeds the derivative 1 at 0.3, so each expression's .d is its derivative there,
  // compared with the closed form worked in double-double.
  const D x = D::variable(DD(0.3));
  struct Case {
    const char* what;
    D value;
    DD derivative;
  };
  const DD x0 = 0.3;
  // For log(tan x) the derivative is sec² x / tan x, which reduces to 1 / (sin x cos x).
  const Case cases[] = {
      {"x sin x", x * num::sin(x), num::sin(x0) + x0 * num::cos(x0)},
      {"exp(x)/x", num::exp(x) / x, num::exp(x0) * (x0 - 1) / (x0 * x0)},
      {"sqrt(1 - x^2)", num::sqrt(1 - x * x), -x0 / num::sqrt(1 - x0 * x0)},
      {"log(tan x)", num::log(num::tan(x)), 1 / (num::sin(x0) * num::cos(x0))},
      {"x^x", num::pow(x, x), num::pow(x0, x0) * (num::log(x0) + 1)},
  };
  for (const Case& c : cases)
    EXPECT_LT(relativeError(c.value.d, c.derivative), 1e-29)
        << c.what << ": expected derivative " << core::formatDoubleDouble(c.derivative, 32) << ", found "
        << core::formatDoubleDouble(c.value.d, 32);
}

TEST(FormulaInDoubleDouble, MatchesTheDoubleProgramAndKeepsConstantsExact) {
  struct Case {
    const char* text;
    double x, mu;
  };
  const Case cases[] = {
      {"mu*x*(1-x)", 0.3, 3.7},
      {"mu*sin(pi*x)", 0.3, 0.8},
      {"x*exp(-mu*(1-x))", 0.4, -2.6},
      {"mod(x + 0.1 + mu*sin(2*pi*x)/(2*pi), 1)", 0.95, 0.9},
      {"max(x, 1-x)^2 - mu*abs(x - 0.5)", 0.2, 1.5},
      {"atan(x) + cosh(mu) / sqrt(x+1) - log(2+x)^1.5", 0.2, 0.5},
  };
  for (const Case& c : cases) {
    formula::Program p;
    formula::Error error;
    ASSERT_TRUE(p.compile(c.text, error)) << c.text << ": " << error.problem;
    // The double program takes its parameters through setParameters, while the double-double
    // evaluate takes them as arguments, here the same mu and 0.
    p.setParameters(c.mu, 0);
    const double asDouble = p(c.x);
    // regs is a scratch vector handed to evaluate for its registers.
    std::vector<DD> regs;
    const DD asDD = p.evaluate(DD(c.x), DD(c.mu), DD(0), regs);
    // The double program is rounded to doubles, so it is the reference only to 1e-13, relative
    // above 1 and absolute below.
    EXPECT_NEAR(asDD.hi, asDouble, 1e-13 * std::max(1.0, std::fabs(asDouble))) << c.text;
  }
  // 0.1 is the double-double nearest a tenth, not the double's 0.1000000000000000055.
  formula::Program p;
  formula::Error error;
  // At x = 1 the result is 0.1 + pi, and it matches 32 digits only if both the literal and pi are
  // held as double-doubles.
  ASSERT_TRUE(p.compile("x*0.1 + pi", error));
  std::vector<DD> regs;
  const DD value = p.evaluate(DD(1), DD(0), DD(0), regs);
  EXPECT_LT(relativeError(value, parsed("3.24159265358979323846264338327950288")), 1e-31)
      << "expected 1*0.1 + pi to 32 digits, found " << core::formatDoubleDouble(value, 34);
}

}  // namespace
