// One map at its parameters, as the sweeps step it: its family's steps (or
// a formula's program), µ, n, t, the initial point and the interval an
// orbit must stay in. withSteps() hands a computation the steps of the
// family as a concrete type, so that the loops over map steps have them
// inline.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include <vector>

#include "core/doubledouble.h"
#include "core/dual.h"
#include "core/families.h"
#include "core/formula/evaluate.h"
#include "core/pace.h"
#include "core/plotdescription.h"

namespace core {

struct MapState {
  Stepper steps;   // the family, omega (a formula's nu) and a formula's program
  double mu = 0;
  int32_t n = 1;   // single steps in one call of f
  int32_t t = 0;   // iterations
  double x0 = 0.5;
  double xLow = 0;   // the interval an exit-time orbit stays in
  double xHigh = 1;
};

// The map of a description; a formula's is compiled. False with the
// formula's message when it does not compile.
bool mapStateOf(const PlotDescription& d, MapState& state, std::string& error);

// A description's critical point as a function of µ: a built-in family's,
// or a formula's from its critical text (in mu and nu), or not-a-number
// where the formula has none (it lies outside every picture).
class CriticalPoint {
 public:
  explicit CriticalPoint(const PlotDescription& d);
  double at(double mu);

 private:
  const Family* family_ = nullptr;
  formula::Program program_;
  double nu_ = 0;
  bool none_ = true;
};

// A built-in family's f^n and Lyapunov mean, inline.
template <class F>
struct FamilySteps {
  double omega;
  double power(double x, double mu, int32_t n) { return stepPower<F>(x, mu, omega, n); }
  // The same in double-double, for the sweeps of a deep view.
  DD power(DD x, DD mu, int32_t n) {
    const DD w = omega;
    for (int32_t k = 0; k < n; ++k) x = F::step(x, mu, w);
    return x;
  }
  template <class Stop>
  double lyapunov(double x, double mu, int32_t n, Stop&& stop) {
    return lyapunovMean<F>(x, mu, omega, n, stop);
  }
};

// A formula's, through its compiled program: the parameters set once a call.
struct ProgramSteps {
  formula::Program program;
  double nu;
  // The registers of the double-double evaluation and of its derivative.
  std::vector<DD> deepRegs = {};
  std::vector<Dual<DD>> deepDualRegs = {};
  double power(double x, double mu, int32_t n) {
    program.setParameters(mu, nu);
    for (int32_t k = 0; k < n; ++k) x = program(x);
    return x;
  }
  DD power(DD x, DD mu, int32_t n) {
    for (int32_t k = 0; k < n; ++k) x = program.evaluate(x, mu, DD(nu), deepRegs);
    return x;
  }
  // The mean of log|f'| over the n points after x, as the built-in families
  // take it: each step gives the next point and the derivative there.
  template <class Stop>
  double lyapunov(double x, double mu, int32_t n, Stop&& stop) {
    if (n <= 0) return std::numeric_limits<double>::quiet_NaN();
    program.setParameters(mu, nu);
    x = program(x);
    double lambda = 0;
    for (int32_t k = 0; k < n; ++k) {
      double slope = 0;
      const double next = program.withDerivative(x, slope);
      lambda += std::log(std::fabs(slope));
      if (stop(k)) return lambda / (k + 1);
      x = next;
    }
    return lambda / n;
  }
};

// A stepper without a family: the identity, whose f^n is x and whose
// exponent is taken as 1, as the application's base map has it.
struct IdentitySteps {
  double power(double x, double, int32_t) { return x; }
  DD power(DD x, DD, int32_t) { return x; }
  template <class Stop>
  double lyapunov(double, double, int32_t, Stop&&) {
    return 1;
  }
};

// Calls fn(steps) with the steps of the stepper's family.
template <class Fn>
void withSteps(const Stepper& stepper, Fn&& fn) {
  const Family* family = stepper.family();
  if (family == nullptr) {
    IdentitySteps steps;
    fn(steps);
    return;
  }
  if (family->builtIn &&
      withFamily(family->number, [&](auto f) {
        FamilySteps<decltype(f)> steps{stepper.omega()};
        fn(steps);
      }))
    return;
  ProgramSteps steps{stepper.program(), stepper.omega(), {}, {}};
  fn(steps);
}

// f (n single steps at mu) with the pace told. A power beyond one check-in's
// steps is applied in chunks of single steps, which give the same value step
// for step, with a check-in between; after a stop the value is only part of
// f^n and the caller drops it. T is double, or DD in a deep view.
template <class Steps, class T>
T stepPowerPaced(Steps& steps, T x, std::type_identity_t<T> mu, int32_t n, Pace& pace) {
  if (n <= Pace::kStepsPerLook) {
    x = steps.power(x, mu, n);
    pace.step();
    return x;
  }
  for (int32_t left = n; left > 0;) {
    const int32_t chunk = std::min(left, Pace::kStepsPerLook);
    x = steps.power(x, mu, chunk);
    left -= chunk;
    if (pace.look()) break;
  }
  return x;
}

}  // namespace core
