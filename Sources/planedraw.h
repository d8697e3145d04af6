// The parameter plane as a plot type: its points from a plot's settings,
// standard view, title, drawing row by row as the worker threads finish,
// colour key, click log and the Parameters > Plane… dialog.
#pragma once

#include <cstddef>
#include <string>

#include "../maps.h"
#include "plane.h"

// Whether the plot's plane shows the circle map's tongues (a circle map set
// to tongues) or the Lyapunov plane.
PlaneKind planeKindOf(PlotData& plot);

// The point computation of the plot's plane, with the steps of the plot's
// map.
core::PlanePoint planePointOf(PlotData& plot);

// The pixel grid of the plot window's content, the band all of it.
core::PixelGrid planeGridOf(PlotData& plot);

// The standard view: the family's µ range both ways, [2, 4] x [2, 4] for
// the logistic map (below 2 it has no chaos to show), [0, 1] x [0, 1] for
// the tongues.
void planeStandardView(PlotData& plot, double& xmn, double& xmx, double& ymn, double& ymx);

// The window title (Mac Roman) of the plot's plane.
std::string planeTitle(PlotData& plot);

// Draws the rows [rows.top, rows.bottom) of the plane, each row as soon as
// a worker finishes it, presenting a shown window as rows come; Command-
// period stops within a few hundredths of a second, keeping the rows drawn.
// The plot's context is current.
void drawPlane(PlotData& plot, const Rect& rows);

// The colour key in the bottom-right corner: the ramp and its values.
void drawPlaneKey(PlotData& plot);

// Logs the point clicked and the plane's value there.
void logPlanePoint(PlotData& plot, vect v);

// Parameters > Plane…: pattern, transient and averaged steps, and for the
// circle map tongues or plane. A bad entry is refused with a message and
// changes nothing.
void choosePlaneSettings(PlotData& plot);

// The checks of the dialog's entries; empty when they can be used.
std::string planeSettingsProblem(const std::string& pattern, long transient, long averaged);
