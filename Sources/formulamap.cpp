// The formula family: checking a definition, the steps and the Lyapunov term.
#include "formulamap.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/mapstate.h"
#include "core/sweeps.h"

formulaMap::formulaMap(const FormulaDefinition& definition) : definition_(definition) {
  formula::Error error;
  step_.compile(definition.text, error);
  pristine_ = step_;
  if (!definition.critical.empty()) critical_.compile(definition.critical, error, formula::kUsesMu | formula::kUsesNu);
  mu = definition.mu;
  muLow = definition.muLow;
  muHigh = definition.muHigh;
  xLow = definition.xLow;
  xHigh = definition.xHigh;
  // The orbit starts inside the x range.
  if (!(x0 >= xLow && x0 <= xHigh)) x0 = xt = xLow + 0.5 * (xHigh - xLow);
  // A long formula is cut as the built-in titles are.
  std::snprintf(titleStr, sizeof titleStr, "%s", core::formulaTitle(definition.text).c_str());
}

double formulaMap::f(double y) {
  step_.setParameters(mu, definition_.nu);
  for (SInt32 k = 0; k < n; ++k) y = step_(y);
  return y;
}

core::Stepper formulaMap::stepper() const { return core::Stepper(pristine_, definition_.nu); }

// One step through a stepper of its own: a loop takes one stepper instead.
double formulaMap::step(double x, double m) const { return stepper().step(x, m); }

double formulaMap::slope(double x, double m) const { return stepper().slope(x, m); }

// The mean of log|f'| over the n points after x, as the built-in families
// take it, with the formula's exact derivative (the core's loop, the sweep's
// product of the slopes).
double formulaMap::df(double x) {
  core::ProgramSteps steps{step_, definition_.nu};
  return core::lyapunovByProduct(steps, x, mu, n, [](SInt32 k) { return lyapunovStopRequested(k); });
}

double formulaMap::xCrit() {
  // Without a critical point nothing is drawn: not-a-number lies outside
  // every window.
  if (definition_.critical.empty()) return std::numeric_limits<double>::quiet_NaN();
  critical_.setParameters(mu, definition_.nu);
  return critical_(0);
}

FormulaDefinition formulaMap::definition() const {
  FormulaDefinition s = definition_;
  s.mu = mu;
  return s;
}
