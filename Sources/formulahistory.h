// The last ten formulas applied, with their ranges, kept in the preference
// store under RecentFormulas, newest first.
#pragma once

#include <vector>

#include "formulamap.h"

inline constexpr size_t kRecentFormulas = 10;

// The stored formulas that still pass checkFormulaDefinition; the others, and
// entries of the wrong shape, are skipped.
std::vector<FormulaDefinition> recentFormulas();

// Puts definition first, drops an older entry of the same formula and ranges and
// keeps ten; true when the store took it.
bool rememberFormula(const FormulaDefinition& definition);
