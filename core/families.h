// The map families: one entry each in one table. A built-in family is a
// small struct whose step, slope and Lyapunov term are static inline
// functions, written once here; the table holds its data and pointers to
// those functions, and withFamily() hands the struct itself to a loop that
// wants the step inlined. The typed formula is a family of the table too; its
// step is a compiled program, which a Stepper carries a copy of.
//
// Adding a family: a struct below, its name in BuiltInFamilies, its
// expectations in tests/core/families_test.cpp and its item in the Map menu
// (resources/Vantor.nib). Texts are Mac Roman.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/doubledouble.h"
#include "core/dual.h"
#include "core/formula/formula.h"

namespace core {

// What a new plot of a family starts with. omega is the circle's rotation
// (the formula's nu in the family's formula text); the plane's standard view
// spans planeLow..planeHigh on both axes.
struct FamilyDefaults {
  double mu;
  double omega;
  double x0;
  int32_t t;
  double xLow;
  double xHigh;
  double muLow;
  double muHigh;
  double planeLow;
  double planeHigh;
};

// One row of the table.
struct Family {
  int number;            // the Map menu's item
  const char* key;       // `vantor render --map KEY`
  const char* menuText;  // the Map menu item's text
  // The title of a new plot: a printf format taking omega where the family
  // has omega, plain text otherwise; the formula's takes its text.
  const char* title;
  // The title once omega has been edited (families with omega).
  const char* omegaTitle;
  // The same map typed as a formula (nu is omega); empty for the formula.
  const char* formula;
  FamilyDefaults defaults;
  bool builtIn;
  bool hasOmega;    // a rotation of its own, and so the Arnold tongues
  // Null for the formula family, whose steps come from its program.
  double (*step)(double x, double mu, double omega);
  double (*slope)(double x, double mu, double omega);  // |f'(x)|
  double (*critical)(double mu);
};

// The mean of the n terms of a Lyapunov average; none exists for n = 0.
inline double meanOver(double sum, int32_t n) {
  if (n <= 0) return std::numeric_limits<double>::quiet_NaN();
  return sum / n;
}

// ---- the built-in families ----
//
// Each has: kNumber, kKey, kMenuText, kTitle, kOmegaTitle, kFormula,
// kDefaults, kHasOmega; step(x, mu, omega); slope(x, mu, omega) = |f'(x)|;
// term(x, mu, omega), the Lyapunov average's term at the point after a
// step; kConstantTerm when that term needs no orbit (the average is the
// term itself); kEscapeShowsInSlope when the slope at an infinite or
// not-a-number point is itself not finite; critical(mu). The expressions
// are the program's arithmetic: every picture and number depends on them bit
// for bit.
//
// step, slope and critical are templates over the number: double for the
// pictures, DoubleDouble and Dual for the analysis (core/analysis.h), with
// num:: functions that are std::'s for double. The number is taken from x;
// mu and omega follow it.

inline constexpr double kTwoPi = 6.283185307179586;

template <class T>
using Param = std::type_identity_t<T>;

// 2 pi as precisely as the number type holds it.
inline double twoPiLike(double) { return kTwoPi; }
inline DD twoPiLike(DD) { return dd::kTwoPi; }
template <class T>
Dual<T> twoPiLike(const Dual<T>&) { return Dual<T>::constant(twoPiLike(T())); }

struct Logistic {
  static constexpr int kNumber = 1;
  static constexpr const char* kKey = "logistic";
  static constexpr const char* kMenuText = "Logistic";
  static constexpr const char* kTitle = "Logistic Map f=\xB5*x*(1-x),";
  static constexpr const char* kOmegaTitle = nullptr;
  static constexpr const char* kFormula = "mu*x*(1-x)";
  static constexpr FamilyDefaults kDefaults = {3.5699456, 0, 0.5, 500, -0.05, 1.05, 0, 4, 2, 4};
  static constexpr bool kHasOmega = false;
  static constexpr bool kConstantTerm = false;
  static constexpr bool kEscapeShowsInSlope = true;
  template <class T>
  static T step(T x, Param<T> m, Param<T>) { return (m * x) * (1 - x); }
  template <class T>
  static T slope(T x, Param<T> m, Param<T>) { return num::fabs(m * (1 - 2 * x)); }
  static double term(double x, double m, double w) { return std::log(slope(x, m, w)); }
  template <class T>
  static T critical(T) { return 0.5; }
};

struct Cosine {
  static constexpr int kNumber = 2;
  static constexpr const char* kKey = "cosine";
  static constexpr const char* kMenuText = "Cosine";
  static constexpr const char* kTitle = "Cosine Map, f=\xB5*cos(x),";
  static constexpr const char* kOmegaTitle = nullptr;
  static constexpr const char* kFormula = "mu*cos(x)";
  static constexpr FamilyDefaults kDefaults = {1, 0, 0.5, 500, -3.2, 3.2, 0, 3.14159, 0, 3.14159};
  static constexpr bool kHasOmega = false;
  static constexpr bool kConstantTerm = false;
  static constexpr bool kEscapeShowsInSlope = true;
  template <class T>
  static T step(T x, Param<T> m, Param<T>) { return m * num::cos(x); }
  template <class T>
  static T slope(T x, Param<T> m, Param<T>) { return num::fabs(m * num::sin(x)); }
  static double term(double x, double m, double w) { return std::log(slope(x, m, w)); }
  template <class T>
  static T critical(T) { return 0; }
};

struct Cubic {
  static constexpr int kNumber = 3;
  static constexpr const char* kKey = "cubic";
  static constexpr const char* kMenuText = "Cubic";
  static constexpr const char* kTitle = "Cubic Map f = \xB5*x -x^3,";
  static constexpr const char* kOmegaTitle = nullptr;
  static constexpr const char* kFormula = "x*(mu-x*x)";
  static constexpr FamilyDefaults kDefaults = {2.4, 0, 0.5, 500, -2, 2, 0, 3.5, 0, 3.5};
  static constexpr bool kHasOmega = false;
  static constexpr bool kConstantTerm = false;
  static constexpr bool kEscapeShowsInSlope = true;
  template <class T>
  static T step(T x, Param<T> m, Param<T>) { return x * (m - x * x); }
  template <class T>
  static T slope(T x, Param<T> m, Param<T>) { return num::fabs(m - 3 * x * x); }
  static double term(double x, double m, double w) { return std::log(slope(x, m, w)); }
  template <class T>
  static T critical(T m) { return num::sqrt(m / 3); }
};

struct Exponential {
  static constexpr int kNumber = 4;
  static constexpr const char* kKey = "exponential";
  static constexpr const char* kMenuText = "Exponential";
  static constexpr const char* kTitle = "Exponential Map, f = x*exp(-\xB5*(1-x)),";
  static constexpr const char* kOmegaTitle = nullptr;
  static constexpr const char* kFormula = "x*exp(-mu*(1-x))";
  static constexpr FamilyDefaults kDefaults = {-2.6, 0, 0.5, 500, -1, 3, -4, 0, -4, 0};
  static constexpr bool kHasOmega = false;
  static constexpr bool kConstantTerm = false;
  static constexpr bool kEscapeShowsInSlope = true;
  template <class T>
  static T step(T x, Param<T> m, Param<T>) { return x * num::exp((-m) * (1 - x)); }
  template <class T>
  static T slope(T x, Param<T> m, Param<T>) { return num::fabs((1 + m * x) * num::exp((-m) * (1 - x))); }
  // log|f'| with the exponential's logarithm taken by hand: finite where
  // exp itself overflows.
  static double term(double x, double m, double) { return std::log(std::fabs(1 + m * x)) - m * (1 - x); }
  template <class T>
  static T critical(T m) { return -1 / m; }
};

struct Tangent {
  static constexpr int kNumber = 5;
  static constexpr const char* kKey = "tangent";
  static constexpr const char* kMenuText = "Tangent";
  static constexpr const char* kTitle = "Tangent Map, f=\xB5*tan(x),";
  static constexpr const char* kOmegaTitle = nullptr;
  static constexpr const char* kFormula = "mu*tan(x)";
  static constexpr FamilyDefaults kDefaults = {1, 0, 0.5, 500, -3.2, 3.2, 0, 3.14159, 0, 3.14159};
  static constexpr bool kHasOmega = false;
  static constexpr bool kConstantTerm = false;
  static constexpr bool kEscapeShowsInSlope = true;
  template <class T>
  static T step(T x, Param<T> m, Param<T>) { return m * num::tan(x); }
  template <class T>
  static T slope(T x, Param<T> m, Param<T>) { return num::fabs(m / (num::cos(x) * num::cos(x))); }
  static double term(double x, double m, double w) { return std::log(slope(x, m, w)); }
  template <class T>
  static T critical(T) { return 0; }
};

struct Tent {
  static constexpr int kNumber = 6;
  static constexpr const char* kKey = "tent";
  static constexpr const char* kMenuText = "Tent";
  static constexpr const char* kTitle = "Tent Map, f = \xB5 x<0.5, \xB5(1-x) x > 0.5";
  static constexpr const char* kOmegaTitle = nullptr;
  static constexpr const char* kFormula = "mu*min(x, 1-x)";
  static constexpr FamilyDefaults kDefaults = {1.8, 0, 0.5, 500, -0.05, 1.05, 1, 2, 1, 2};
  static constexpr bool kHasOmega = false;
  // The slope is µ everywhere, so the exponent needs no orbit.
  static constexpr bool kConstantTerm = true;
  static constexpr bool kEscapeShowsInSlope = false;  // |µ| wherever x is
  template <class T>
  static T step(T x, Param<T> m, Param<T>) { return (x < 0.5) ? x * m : m * (1 - x); }
  template <class T>
  static T slope(T, Param<T> m, Param<T>) { return num::fabs(m); }
  static double term(double, double m, double) { return std::log(m); }
  template <class T>
  static T critical(T) { return 0.5; }
};

struct Circle {
  static constexpr int kNumber = 7;
  static constexpr const char* kKey = "circle";
  static constexpr const char* kMenuText = "Circle";
  static constexpr const char* kTitle = "Circle Map, \xBD = %lf, f = \xBD+x+\xB5sin(2\xB9x)/2\xB9";
  static constexpr const char* kOmegaTitle = "Circle Map, omega= %lf";
  static constexpr const char* kFormula = "mod(x + (nu + mu*sin(2*pi*x)/(2*pi)), 1)";
  static constexpr FamilyDefaults kDefaults = {0.7, 0.6180339887498949, 0.5, 500, 0, 1, 0, 2, 0, 2};
  static constexpr bool kHasOmega = true;
  static constexpr bool kConstantTerm = false;
  static constexpr bool kEscapeShowsInSlope = true;
  // The lift: no reduction mod 1.
  template <class T>
  static T lift(T x, Param<T> m, Param<T> w) {
    const T c = twoPiLike(x);
    return x + (w + (m * num::sin(c * x)) / c);
  }
  template <class T>
  static T step(T x, Param<T> m, Param<T> w) {
    const T z = lift(x, m, w);
    const T y = z - num::floor(z);
    return y >= 1 ? T(0) : y;  // a tiny negative z rounds to 1, the point 0
  }
  template <class T>
  static T slope(T x, Param<T> m, Param<T>) { return num::fabs(1 + m * num::cos(twoPiLike(x) * x)); }
  static double term(double x, double m, double w) { return std::log(slope(x, m, w)); }
  template <class T>
  static T critical(T) { return 0.5; }
};

template <class... Fs>
struct FamilyList {};

// The built-in families in the Map menu's order.
using BuiltInFamilies = FamilyList<Logistic, Cosine, Cubic, Exponential, Tangent, Tent, Circle>;

// The typed formula's Map menu item.
inline constexpr int kFormulaFamily = 9;

// Calls fn(F{}) with the built-in family F numbered `number`; false when no
// built-in family has that number.
template <class Fn, class... Fs>
bool withFamilyIn(FamilyList<Fs...>, int number, Fn&& fn) {
  return ((Fs::kNumber == number ? (fn(Fs{}), true) : false) || ...);
}
template <class Fn>
bool withFamily(int number, Fn&& fn) {
  return withFamilyIn(BuiltInFamilies{}, number, fn);
}

// f^n: n single steps.
template <class F>
double stepPower(double x, double mu, double omega, int32_t n) {
  for (int32_t k = 0; k < n; ++k) x = F::step(x, mu, omega);
  return x;
}

// The Lyapunov exponent as a family's f^n averages it: the mean of the
// terms at the n points after x. stop(k) after the k-th term (from 0) may end
// it early with the mean of the terms so far.
template <class F, class Stop>
double lyapunovMean(double x, double mu, double omega, int32_t n, Stop&& stop) {
  if constexpr (F::kConstantTerm) {
    return F::term(x, mu, omega);
  } else {
    double lambda = 0;
    for (int32_t k = 0; k < n; ++k) {
      x = F::step(x, mu, omega);
      lambda += F::term(x, mu, omega);
      if (stop(k)) return meanOver(lambda, k + 1);
    }
    return meanOver(lambda, n);
  }
}

// ---- the table ----

// Every family, built-in ones first in their menu order, the formula last.
std::span<const Family> families();
// The family with that Map menu number, or null.
const Family* findFamily(int number);
// The built-in family with that key, or null.
const Family* findFamilyByKey(std::string_view key);
// Whether the family with that number has omega (the circle's rotation).
bool familyHasOmega(int number);
// The built-in families' keys, "a, b or c".
std::string familyKeyList();
// A new plot's title (cut to the 59 bytes of a window title's field).
std::string familyTitle(const Family& family, double omega);
// The title once omega has been edited.
std::string omegaEditedTitle(const Family& family, double omega);
// The formula family's title for its text.
std::string formulaTitle(const std::string& text);

// The steps of one family for one thread. A built-in family's are its
// functions; a formula's are a compiled program, which keeps its registers
// in itself, so each stepper holds a copy of its own: every worker thread
// makes its own stepper. A default stepper is the identity.
class Stepper {
 public:
  Stepper() = default;
  Stepper(const Family& family, double omega) : family_(&family), omega_(omega) {}
  // The formula family's steps, with nu as its second parameter.
  Stepper(const formula::Program& program, double nu);

  const Family* family() const { return family_; }
  double omega() const { return omega_; }
  // The formula family's compiled step (empty for a built-in family).
  const formula::Program& program() const { return program_; }
  double step(double x, double mu) {
    if (family_ == nullptr) return x;
    if (family_->step != nullptr) return family_->step(x, mu, omega_);
    program_.setParameters(mu, omega_);
    return program_(x);
  }
  double slope(double x, double mu) {
    if (family_ == nullptr) return 1;
    if (family_->slope != nullptr) return family_->slope(x, mu, omega_);
    program_.setParameters(mu, omega_);
    double derivative = 0;
    program_.withDerivative(x, derivative);
    return std::fabs(derivative);
  }

 private:
  const Family* family_ = nullptr;
  double omega_ = 0;
  formula::Program program_;
};

}  // namespace core
