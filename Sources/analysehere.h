// Plot > Analyse Here and the Alt-click over a bifurcation or Lyapunov
// plot: the log gets the period at a µ, the cycle's points, its multiplier
// and the superstable parameter of that period nearest it (core/analysis.h).
#pragma once

#include "../maps.h"

// Whether an Alt-click in the plot analyses the µ under it: over the plots
// whose horizontal axis is µ.
bool analysesOnAltClick(PlotData& plot);
// Analyses the µ under a global point of the plot's content.
void analyseClick(PlotData& plot, Point where);
// Analyses at the plot's own µ (the one in its title).
void analyseHere(PlotData& plot);
