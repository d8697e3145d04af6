// The formula family: checking a spec, the steps and the Lyapunov term.
#include "formulamap.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "events.h"

namespace {

bool rangeIsGood(double low, double high) { return std::isfinite(low) && std::isfinite(high) && low < high; }

// As the built-in families: the mean of the terms so far once
// Command-period stops a long average.
inline bool stopRequested(SInt32 k) { return (k & 0x3FFF) == 0x3FFF && userCancel(); }

}  // namespace

bool checkFormulaSpec(const FormulaSpec& spec, std::string& message, SpecPart* part) {
  auto fail = [&](SpecPart p, const std::string& text) {
    message = text;
    if (part) *part = p;
    return false;
  };
  formula::Program program;
  formula::Error error;
  if (!program.compile(spec.text, error)) return fail(SpecPart::formula, "f(x): " + error.describe(spec.text));
  if (!spec.critical.empty() && !program.compile(spec.critical, error, formula::kUsesMu | formula::kUsesNu))
    return fail(SpecPart::critical, "Critical point: " + error.describe(spec.critical));
  if (!std::isfinite(spec.nu) || !std::isfinite(spec.mu))
    return fail(SpecPart::number, "\xB5 and nu must be finite numbers.");
  if (!rangeIsGood(spec.xLow, spec.xHigh))
    return fail(SpecPart::xRange, "The x range must be finite with its low end below its high end.");
  if (!rangeIsGood(spec.muLow, spec.muHigh))
    return fail(SpecPart::muRange, "The \xB5 range must be finite with its low end below its high end.");
  // The standard views are made of the ranges: they must be showable.
  if (!viewIsShowable(spec.xLow, spec.xHigh, spec.xLow, spec.xHigh) ||
      !viewIsShowable(spec.muLow, spec.muHigh, spec.xLow, spec.xHigh))
    return fail(SpecPart::xRange, UNSHOWABLECOORDINATES);
  if (part) *part = SpecPart::none;
  return true;
}

formulaMap::formulaMap(const FormulaSpec& spec) : spec_(spec) {
  formula::Error error;
  step_.compile(spec.text, error);
  if (!spec.critical.empty()) critical_.compile(spec.critical, error, formula::kUsesMu | formula::kUsesNu);
  mu = spec.mu;
  muLow = spec.muLow;
  muHigh = spec.muHigh;
  xLow = spec.xLow;
  xHigh = spec.xHigh;
  // The orbit starts inside the x range.
  if (!(x0 >= xLow && x0 <= xHigh)) x0 = xt = xLow + 0.5 * (xHigh - xLow);
  // A long formula is cut as the built-in titles are.
  std::snprintf(titleStr, sizeof titleStr, "f(x) = %s,", spec.text.c_str());
}

double formulaMap::f(double y) {
  step_.setParameters(mu, spec_.nu);
  for (SInt32 k = 0; k < n; ++k) y = step_(y);
  return y;
}

// The mean of log|f'| over the n points after x, as the built-in families
// take it: each step's value is the next point and its derivative there.
double formulaMap::df(double x) {
  if (n <= 0) return std::numeric_limits<double>::quiet_NaN();
  step_.setParameters(mu, spec_.nu);
  x = step_(x);
  double lambda = 0;
  for (SInt32 k = 0; k < n; ++k) {
    double slope = 0;
    const double next = step_.withDerivative(x, slope);
    lambda += std::log(std::fabs(slope));
    if (stopRequested(k)) return lambda / (k + 1);
    x = next;
  }
  return lambda / n;
}

double formulaMap::xCrit() {
  // Without a critical point nothing is drawn: not-a-number lies outside
  // every window.
  if (spec_.critical.empty()) return std::numeric_limits<double>::quiet_NaN();
  critical_.setParameters(mu, spec_.nu);
  return critical_(0);
}

FormulaSpec formulaMap::spec() const {
  FormulaSpec s = spec_;
  s.mu = mu;
  return s;
}
