// Map > Formula…: the dialog that types a family of one's own, checks it,
// and applies it to a plot as choosing a built-in family does.
#pragma once

#include "../maps.h"

// Runs the dialog for plot; true when a formula was applied (and kept
// among the recent ones). Nothing of the plot changes otherwise.
bool runFormulaDialog(PlotData& plot);

// Applies a checked formula to the plot: the family, its standard view, the
// title and a redraw.
void applyFormula(PlotData& plot, const struct FormulaDefinition& definition);

// The dialog window, once made (for tests).
WindowRef FormulaDialog();
