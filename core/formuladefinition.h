// What defines the family of a typed formula, and the check that it can be
// one: the formula parses, its numbers are finite and its standard views
// can be shown.
#pragma once

#include <string>

// What defines a formula family; texts are Mac Roman.
struct FormulaDefinition {
  std::string text;      // f(x)
  double nu = 0;
  double xLow = -0.05;
  double xHigh = 1.05;
  double muLow = 0;
  double muHigh = 4;
  double mu = 3;
  std::string critical;  // a number or a formula in mu (and nu); empty for none
  bool operator==(const FormulaDefinition&) const = default;
};

// Which part of a definition is wrong, for the dialog to point at.
enum class DefinitionPart { none, formula, critical, xRange, muRange, number };

// Checks everything a family needs; false with the message (problem,
// column, text and caret for a formula) and the part at fault.
bool checkFormulaDefinition(const FormulaDefinition& definition, std::string& message, DefinitionPart* part = nullptr);
