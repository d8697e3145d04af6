// What a family's picture shows, in numbers: the period of the attractor at
// a parameter, its cycle and multiplier; the superstable parameter of a
// period (where the critical point lies on the cycle); and the
// period-doubling cascade with Feigenbaum's delta and alpha.
//
// The cycle is found in doubles from the orbit, as the pictures are drawn.
// The superstable parameters are roots of g(mu) = f^p(c(mu); mu) - c(mu),
// c the critical point, found by Newton's method in mu in double-double
// with the exact derivative dg/dmu carried by dual numbers: parameters of
// long cycles differ in their 11th digit, past what doubles tell apart.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/doubledouble.h"
#include "core/dual.h"
#include "core/families.h"
#include "core/formula/formula.h"
#include "core/plotdescription.h"

namespace core {

using DualDD = Dual<DD>;

// A family's map as the analysis evaluates it: in double, in double-double
// and with a derivative. One object serves one thread.
class AnalysedMap {
 public:
  // A built-in family with its omega.
  AnalysedMap(const Family& family, double omega);
  // A typed formula with nu; critical is the critical point as a formula in
  // mu and nu, or an empty program for a formula without one.
  AnalysedMap(const formula::Program& step, double nu, const formula::Program& critical);

  double step(double x, double mu);
  DD step(DD x, DD mu);
  DualDD step(const DualDD& x, const DualDD& mu);
  // f'(x) with its sign.
  double derivative(double x, double mu);

  bool hasCritical() const;
  // The critical point at mu; with mu's derivative carried along.
  double critical(double mu);
  DualDD critical(const DualDD& mu);

 private:
  template <class T>
  T stepAs(const T& x, const T& mu);
  template <class T>
  T criticalAs(const T& mu);

  int family_ = 0;  // a built-in family's number, 0 for a formula
  double omega_ = 0;
  formula::Program program_;
  formula::Program critical_;
  std::vector<double> doubleRegs_;
  std::vector<DD> ddRegs_;
  std::vector<Dual<double>> dualRegs_;
  std::vector<DualDD> dualDDRegs_;
};

// The map of a description: its family and omega, or its formula with nu
// and critical point. None when the formula does not compile.
std::optional<AnalysedMap> analysedMapOf(const PlotDescription& d);

// ---- the attractor's cycle ----

struct CycleOptions {
  int32_t transient = 4000;  // steps before the orbit is looked at
  int maxPeriod = 1024;
  // |f^p(x) - x| at most this times the orbit's spread at every point looked at.
  double tolerance = 1e-6;
};

struct Cycle {
  enum class Kind { periodic, chaotic, none, escapes };
  Kind kind = Kind::none;
  int period = 0;
  // The cycle in the orbit's order from its smallest point.
  std::vector<double> points;
  // The product of f' along the cycle.
  double multiplier = 0;
  // The orbit's mean of log|f'| (chaotic: above 0).
  double lyapunov = 0;
};

// The attractor that the orbit from x0 settles on at mu.
Cycle findCycle(AnalysedMap& map, double mu, double x0, const CycleOptions& options = {});
// "period 4, multiplier -0.1", "chaotic", "no period found", "escapes".
std::string describeCycle(const Cycle& cycle);

// ---- superstable parameters ----

struct Superstable {
  bool found = false;
  DD mu;
  // The cycle's own period: p or a divisor of it, whose superstable
  // parameters are roots of the same equation.
  int period = 0;
  int iterations = 0;
  std::string problem;  // why none was found
};

// Newton's method in mu for f^p(c(mu); mu) = c(mu) from mu0; no step is
// longer than maxStep.
Superstable findSuperstable(AnalysedMap& map, int period, DD mu0, double maxStep = 1e300);

// ---- the period-doubling cascade ----

struct Cascade {
  // R[k] is the superstable parameter of period 2^k, k = 0..K.
  std::vector<DD> R;
  // delta[k] = (R[k] - R[k-1]) / (R[k+1] - R[k]) for k = 1..K-1 (delta[0] unused).
  std::vector<DD> delta;
  // distance[k] = f^(2^(k-1))(c) - c at R[k], the cycle's nearest point to
  // the critical point, k = 1..K; alpha[k] = distance[k] / distance[k+1].
  std::vector<DD> distance;
  std::vector<DD> alpha;
  // The limits, the last ratios extrapolated (Aitken's delta squared).
  DD deltaEstimate{std::numeric_limits<double>::quiet_NaN()};
  DD alphaEstimate{std::numeric_limits<double>::quiet_NaN()};
  std::string problem;  // empty when all K + 1 parameters were found
};

// The superstable parameters of periods 1, 2, 4, ..., 2^K from the first
// period-1 one in muLow..muHigh. stop() is asked between parameters.
Cascade findCascade(AnalysedMap& map, int K, double muLow, double muHigh,
                    const std::function<bool()>& stop = nullptr);

// ---- one parameter, as a plot window logs it ----

// The lines (Mac Roman) an analysis at mu from x0 gives: the period and
// multiplier; for a cycle its points (the first 16) and the superstable
// parameter of its period nearest mu, Newton's steps no longer than maxStep.
std::vector<std::string> analysisReport(AnalysedMap& map, double mu, double x0, double maxStep);

// The cascade as a table for people and as CSV rows (with a header row).
std::string cascadeTable(const Cascade& cascade);
std::string cascadeCsv(const Cascade& cascade);

}  // namespace core
