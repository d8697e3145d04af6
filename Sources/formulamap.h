// The family of a typed formula: f(x) in x, mu and nu, its ranges and its
// optional critical point, compiled once and run per step; its Lyapunov
// term uses the exact derivative of the formula.
#pragma once

#include <string>

#include "../maps.h"
#include "core/formula/formula.h"
#include "core/formuladefinition.h"

// The Map menu's item of the formula family, and so its family number.
using core::kFormulaFamily;

class formulaMap : public Map {
 public:
  // The definition must have passed checkFormulaDefinition.
  explicit formulaMap(const FormulaDefinition& definition);
  double f(double y) override;
  double df(double x) override;
  double xCrit() override;
  // A compiled formula keeps its registers in itself: a stepper holds a
  // copy of its own, so each thread that steps the map (the parameter
  // plane's workers) makes one.
  core::Stepper stepper() const override;
  double step(double x, double m) const override;
  double slope(double x, double m) const override;
  // The definition with the current µ.
  FormulaDefinition definition() const;

 private:
  FormulaDefinition definition_;
  formula::Program step_;
  formula::Program critical_;
  // What steppers copy: never run, so it can be read while f runs.
  formula::Program pristine_;
};
