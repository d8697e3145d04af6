// The family of a typed formula: f(x) in x, mu and nu, its ranges and its
// optional critical point, compiled once and run per step; its Lyapunov
// term uses the exact derivative of the formula.
#pragma once

#include <string>

#include "../maps.h"
#include "formula/formula.h"

// The Map menu's item of the formula family, and so its family number.
inline constexpr int kFormulaFamily = 9;

// What defines a formula family; texts are Mac Roman.
struct FormulaSpec {
  std::string text;      // f(x)
  double nu = 0;
  double xLow = -0.05;
  double xHigh = 1.05;
  double muLow = 0;
  double muHigh = 4;
  double mu = 3;
  std::string critical;  // a number or a formula in mu (and nu); empty for none
  bool operator==(const FormulaSpec&) const = default;
};

// Which part of a spec is wrong, for the dialog to point at.
enum class SpecPart { none, formula, critical, xRange, muRange, number };

// Checks everything a family needs; false with the message (problem,
// column, text and caret for a formula) and the part at fault.
bool checkFormulaSpec(const FormulaSpec& spec, std::string& message, SpecPart* part = nullptr);

class formulaMap : public Map {
 public:
  // The spec must have passed checkFormulaSpec.
  explicit formulaMap(const FormulaSpec& spec);
  double f(double y) override;
  double df(double x) override;
  double xCrit() override;
  // The spec with the current µ.
  FormulaSpec spec() const;

 private:
  FormulaSpec spec_;
  formula::Program step_;
  formula::Program critical_;
};
