// Double-double numbers: an unevaluated sum hi + lo of two doubles with
// |lo| <= ulp(hi)/2, about 32 significant digits. The analysis of a family
// (periods, superstable parameters, Feigenbaum's constants) needs more than
// doubles: the parameters of long cycles differ in their 11th digit.
//
// The arithmetic is Dekker's and Knuth's error-free sums and products (the
// product's error through fma). The functions (exp, log, the trigonometric
// and hyperbolic ones, pow) are series after a range reduction, or one
// Newton step from the double result, which doubles its digits.
//
// namespace core::num holds every function for double (the standard
// library's, the very same calls), for DoubleDouble and for core::Dual, so
// that a formula written once with num::sin, num::fabs ... serves all of
// them and a double evaluation stays bit for bit what std:: gives.
#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace core {

struct DoubleDouble {
  double hi = 0;
  double lo = 0;
  constexpr DoubleDouble() = default;
  constexpr DoubleDouble(double h) : hi(h) {}  // NOLINT: a double is exactly a double-double
  constexpr DoubleDouble(double h, double l) : hi(h), lo(l) {}
  explicit operator double() const { return hi + lo; }
};

using DD = DoubleDouble;

namespace dd {

// s + e == a + b exactly.
inline DD twoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}
// The same where |a| >= |b| (or a is 0).
inline DD quickTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}
// p + e == a * b exactly (barring underflow).
inline DD twoProd(double a, double b) {
  const double p = a * b;
  return {p, std::fma(a, b, -p)};
}

inline constexpr DD kPi{3.141592653589793116e+00, 1.224646799147353207e-16};
inline constexpr DD kTwoPi{6.283185307179586232e+00, 2.449293598294706414e-16};
inline constexpr DD kHalfPi{1.570796326794896558e+00, 6.123233995736766036e-17};
inline constexpr DD kE{2.718281828459045091e+00, 1.445646891729250158e-16};
inline constexpr DD kLn2{6.931471805599452862e-01, 2.319046813846299558e-17};

}  // namespace dd

// An infinite or undefined high part is the value; the low part's
// arithmetic would turn infinity into not-a-number.
inline DD operator+(DD a, DD b) {
  DD s = dd::twoSum(a.hi, b.hi);
  if (!std::isfinite(s.hi)) return {s.hi, 0};
  const DD t = dd::twoSum(a.lo, b.lo);
  s.lo += t.hi;
  s = dd::quickTwoSum(s.hi, s.lo);
  s.lo += t.lo;
  return dd::quickTwoSum(s.hi, s.lo);
}
inline DD operator-(DD a) { return {-a.hi, -a.lo}; }
inline DD operator-(DD a, DD b) { return a + (-b); }
inline DD operator*(DD a, DD b) {
  DD p = dd::twoProd(a.hi, b.hi);
  if (!std::isfinite(p.hi)) return {p.hi, 0};
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return dd::quickTwoSum(p.hi, p.lo);
}
inline DD operator/(DD a, DD b) {
  const double q1 = a.hi / b.hi;
  if (!std::isfinite(q1) || b.hi == 0) return {q1, 0};
  DD r = a - b * q1;
  const double q2 = r.hi / b.hi;
  r = r - b * q2;
  const double q3 = r.hi / b.hi;
  return dd::quickTwoSum(q1, q2) + q3;
}
// Mixed with double (an int converts to double first).
inline DD operator+(DD a, double b) { return a + DD(b); }
inline DD operator+(double a, DD b) { return DD(a) + b; }
inline DD operator-(DD a, double b) { return a - DD(b); }
inline DD operator-(double a, DD b) { return DD(a) - b; }
inline DD operator*(DD a, double b) { return a * DD(b); }
inline DD operator*(double a, DD b) { return DD(a) * b; }
inline DD operator/(DD a, double b) { return a / DD(b); }
inline DD operator/(double a, DD b) { return DD(a) / b; }
inline DD& operator+=(DD& a, DD b) { return a = a + b; }
inline DD& operator-=(DD& a, DD b) { return a = a - b; }
inline DD& operator*=(DD& a, DD b) { return a = a * b; }
inline DD& operator/=(DD& a, DD b) { return a = a / b; }

inline bool operator==(DD a, DD b) { return a.hi == b.hi && a.lo == b.lo; }
inline bool operator<(DD a, DD b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }
inline bool operator>(DD a, DD b) { return b < a; }
inline bool operator<=(DD a, DD b) { return a.hi < b.hi || (a.hi == b.hi && a.lo <= b.lo); }
inline bool operator>=(DD a, DD b) { return b <= a; }
inline bool operator==(DD a, double b) { return a == DD(b); }
inline bool operator<(DD a, double b) { return a < DD(b); }
inline bool operator>(DD a, double b) { return a > DD(b); }
inline bool operator<=(DD a, double b) { return a <= DD(b); }
inline bool operator>=(DD a, double b) { return a >= DD(b); }

namespace num {

using std::acos;
using std::asin;
using std::atan;
using std::ceil;
using std::cos;
using std::cosh;
using std::exp;
using std::fabs;
using std::floor;
using std::isfinite;
using std::log;
using std::pow;
using std::sin;
using std::sinh;
using std::sqrt;
using std::tan;
using std::tanh;

inline double value(double a) { return a; }
inline double value(DD a) { return a.hi; }
inline bool isfinite(DD a) { return std::isfinite(a.hi); }
inline DD fabs(DD a) { return (a.hi < 0 || (a.hi == 0 && a.lo < 0)) ? -a : a; }
inline DD ldexp(DD a, int e) { return {std::ldexp(a.hi, e), std::ldexp(a.lo, e)}; }
inline DD floor(DD a) {
  const double f = std::floor(a.hi);
  if (f != a.hi) return {f, 0};
  return dd::quickTwoSum(f, std::floor(a.lo));
}
inline DD ceil(DD a) {
  const double c = std::ceil(a.hi);
  if (c != a.hi) return {c, 0};
  return dd::quickTwoSum(c, std::ceil(a.lo));
}
DD sqrt(DD a);
DD exp(DD a);
DD expm1(DD a);  // exp(a) - 1 without the loss near 0
DD log(DD a);
DD sin(DD a);
DD cos(DD a);
DD tan(DD a);
DD asin(DD a);
DD acos(DD a);
DD atan(DD a);
DD sinh(DD a);
DD cosh(DD a);
DD tanh(DD a);
DD pow(DD a, DD b);

}  // namespace num

// The nearest double-double to a decimal number ("3.5699456718709449018",
// "-1e-20"), within a unit of its last place; false for anything else.
bool parseDoubleDouble(std::string_view text, DD& value);
// The value with `digits` significant digits ("3.5699456718709449018420051"),
// or "inf", "-inf", "nan".
std::string formatDoubleDouble(DD value, int digits);

// The exact text of a finite double-double: the double's shortest text
// ("3.5") when lo is 0, else "hi+lo" or "hi-lo" with both parts in their
// shortest text ("3.5699456718709449+1.0531e-17"). readExactDoubleDouble
// reads it back equal.
std::string exactDoubleDoubleText(DD value);
// A finite "hi+lo" or "hi-lo" whose hi is the double nearest the sum (as
// exactDoubleDoubleText writes it), or a plain decimal: one of at most 17
// significant digits is the nearest double, as any double reads; a longer
// one is the nearest double-double (parseDoubleDouble). False for anything
// else, not-a-number and infinities included.
bool readExactDoubleDouble(std::string_view text, DD& value);

}  // namespace core
