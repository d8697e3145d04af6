// Dual numbers v + d eps (eps^2 = 0) over double or double-double: every
// operation carries the value and its exact derivative with respect to one
// chosen input (forward-mode differentiation). A family's step written once
// with num:: functions gives f and df/dx, or f and df/dmu, through them.
//
// A zero derivative is not multiplied: an infinite or undefined factor the
// chosen input does not reach stays out of it, as in the formulas' own
// derivatives. Where no derivative exists (fabs at 0, floor's jumps, min and
// max at a tie) the right-hand one is given.
#pragma once

#include "core/doubledouble.h"

namespace core {

template <class T>
struct Dual {
  T v = 0;
  T d = 0;
  constexpr Dual() = default;
  constexpr Dual(double value) : v(value) {}  // NOLINT: a constant
  constexpr Dual(T value, T derivative) : v(value), d(derivative) {}
  static constexpr Dual variable(T value) { return Dual(value, T(1)); }
  static constexpr Dual constant(T value) { return Dual(value, T(0)); }
};

// A double-double constant as a number of type T: rounded to a double, as
// it is, or as a constant dual number.
template <class T>
struct FromDD {
  static T of(DD v) { return T(v); }
};
template <>
struct FromDD<double> {
  static double of(DD v) { return v.hi + v.lo; }
};
template <class U>
struct FromDD<Dual<U>> {
  static Dual<U> of(DD v) { return Dual<U>::constant(FromDD<U>::of(v)); }
};

namespace dual {
template <class T>
T times(const T& d, const T& factor) {
  return d == 0 ? T(0) : d * factor;
}
}  // namespace dual

template <class T>
Dual<T> operator+(const Dual<T>& a, const Dual<T>& b) { return {a.v + b.v, a.d + b.d}; }
template <class T>
Dual<T> operator-(const Dual<T>& a, const Dual<T>& b) { return {a.v - b.v, a.d - b.d}; }
template <class T>
Dual<T> operator-(const Dual<T>& a) { return {-a.v, -a.d}; }
template <class T>
Dual<T> operator*(const Dual<T>& a, const Dual<T>& b) {
  return {a.v * b.v, dual::times(a.d, b.v) + dual::times(b.d, a.v)};
}
template <class T>
Dual<T> operator/(const Dual<T>& a, const Dual<T>& b) {
  const T q = a.v / b.v;
  return {q, (a.d - dual::times(b.d, q)) / b.v};
}
template <class T>
Dual<T> operator+(const Dual<T>& a, double b) { return {a.v + b, a.d}; }
template <class T>
Dual<T> operator+(double a, const Dual<T>& b) { return {a + b.v, b.d}; }
template <class T>
Dual<T> operator-(const Dual<T>& a, double b) { return {a.v - b, a.d}; }
template <class T>
Dual<T> operator-(double a, const Dual<T>& b) { return {a - b.v, -b.d}; }
template <class T>
Dual<T> operator*(const Dual<T>& a, double b) { return {a.v * b, a.d * b}; }
template <class T>
Dual<T> operator*(double a, const Dual<T>& b) { return {a * b.v, a * b.d}; }
template <class T>
Dual<T> operator/(const Dual<T>& a, double b) { return {a.v / b, a.d / b}; }
template <class T>
Dual<T> operator/(double a, const Dual<T>& b) { return Dual<T>(T(a), T(0)) / b; }

// Comparisons look at values only, as a branch of a map does.
template <class T>
bool operator<(const Dual<T>& a, const Dual<T>& b) { return a.v < b.v; }
template <class T>
bool operator>(const Dual<T>& a, const Dual<T>& b) { return a.v > b.v; }
template <class T>
bool operator<=(const Dual<T>& a, const Dual<T>& b) { return a.v <= b.v; }
template <class T>
bool operator>=(const Dual<T>& a, const Dual<T>& b) { return a.v >= b.v; }
template <class T>
bool operator<(const Dual<T>& a, double b) { return a.v < b; }
template <class T>
bool operator>(const Dual<T>& a, double b) { return a.v > b; }
template <class T>
bool operator<=(const Dual<T>& a, double b) { return a.v <= b; }
template <class T>
bool operator>=(const Dual<T>& a, double b) { return a.v >= b; }

namespace num {

template <class T>
T value(const Dual<T>& a) { return a.v; }
template <class T>
bool isfinite(const Dual<T>& a) { return isfinite(a.v) && isfinite(a.d); }

template <class T>
Dual<T> sin(const Dual<T>& a) { return {sin(a.v), dual::times(a.d, cos(a.v))}; }
template <class T>
Dual<T> cos(const Dual<T>& a) { return {cos(a.v), dual::times(a.d, -sin(a.v))}; }
template <class T>
Dual<T> tan(const Dual<T>& a) {
  const T c = cos(a.v);
  return {tan(a.v), a.d == 0 ? T(0) : a.d / (c * c)};
}
template <class T>
Dual<T> asin(const Dual<T>& a) {
  return {asin(a.v), a.d == 0 ? T(0) : a.d / sqrt(1 - a.v * a.v)};
}
template <class T>
Dual<T> acos(const Dual<T>& a) {
  return {acos(a.v), a.d == 0 ? T(0) : -a.d / sqrt(1 - a.v * a.v)};
}
template <class T>
Dual<T> atan(const Dual<T>& a) { return {atan(a.v), a.d / (1 + a.v * a.v)}; }
template <class T>
Dual<T> sinh(const Dual<T>& a) { return {sinh(a.v), dual::times(a.d, cosh(a.v))}; }
template <class T>
Dual<T> cosh(const Dual<T>& a) { return {cosh(a.v), dual::times(a.d, sinh(a.v))}; }
template <class T>
Dual<T> tanh(const Dual<T>& a) {
  const T t = tanh(a.v);
  return {t, dual::times(a.d, 1 - t * t)};
}
template <class T>
Dual<T> exp(const Dual<T>& a) {
  const T e = exp(a.v);
  return {e, dual::times(a.d, e)};
}
template <class T>
Dual<T> log(const Dual<T>& a) { return {log(a.v), a.d == 0 ? T(0) : a.d / a.v}; }
template <class T>
Dual<T> sqrt(const Dual<T>& a) {
  const T s = sqrt(a.v);
  return {s, a.d == 0 ? T(0) : a.d / (2 * s)};
}
template <class T>
Dual<T> fabs(const Dual<T>& a) { return a.v < 0 ? -a : a; }
template <class T>
Dual<T> floor(const Dual<T>& a) { return {floor(a.v), T(0)}; }
template <class T>
Dual<T> ceil(const Dual<T>& a) { return {ceil(a.v), T(0)}; }
template <class T>
Dual<T> pow(const Dual<T>& a, const Dual<T>& b) {
  const T p = pow(a.v, b.v);
  return {p, dual::times(a.d, b.v * pow(a.v, b.v - 1)) + dual::times(b.d, p * log(a.v))};
}

}  // namespace num

}  // namespace core
