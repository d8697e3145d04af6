// A plot window's description: what it shows as one core::PlotDescription,
// and a plot put wholly into a description.
// Leaves out: the text form (core/plotdescription.h), undo's partial
// restore (viewhistory.h), render's options (render.h).
#pragma once

#include "../maps.h"
#include "core/plotdescription.h"

// Everything the plot shows now. Reads no OpenGL state.
core::PlotDescription describePlot(PlotData& plot);

// Puts the plot in the description: a new map of its family or formula,
// then the plane's settings, plot type, parameters, view, flags and
// colours. The orbit is not advanced: xt starts at x0, as the pictures and
// the numbers do.
void applyDescription(PlotData& plot, const core::PlotDescription& description);

inline plotEnum plotEnumOf(core::PlotType type) { return plotEnum(static_cast<uint8_t>(type)); }
inline core::PlotType plotTypeOf(plotEnum type) { return core::PlotType(static_cast<uint8_t>(type)); }
