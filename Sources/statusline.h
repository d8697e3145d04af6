// The status line's text: the map coordinates under the mouse in the plot
// type's own names.
#pragma once

#include <string>

#include "../maps.h"
#include "core/plotdescription.h"
#include "plane.h"

// A value written with just enough significant digits that the values of
// neighbouring pixels, `pixel` apart, read differently.
std::string coordinateText(double value, double pixel);
// The same for a deep view's double-double (up to 34 digits); a double
// that 17 digits show is written as above.
std::string coordinateText(core::DD value, double pixel);
// The significant digits that text has (at most 34).
int deepDigits(core::DD value, double pixel);
// "x = 0.25  y = 0.75" for a cobweb; µ and x for a bifurcation, µ and λ for
// Lyapunov, x and the count for density, x and the steps for exit time.
// UTF-8. dh and dv are the plot's pixels per map unit.
std::string statusTextFor(plotEnum type, vect at, double dh, double dv);
// "a = 3.2  b = 3.7  λ = -0.12" over a Lyapunov plane, "Ω = …  µ = …
// rotation = …" over the circle map's tongues: the point and the value the
// plane shows there, computed afresh. Over a plane whose points take more
// than kLongestStatusPoint steps the value is left out, so that moving the
// mouse never waits for it.
inline constexpr long long kLongestStatusPoint = 200000;
std::string planeStatusText(const core::PlanePoint& point, vect at, double dh, double dv);
// What a bifurcation or Lyapunov plot's status line adds for the µ under
// the mouse: "period 2, multiplier 0.16", "chaotic", "no period found" or
// "escapes", from the plot's orbit in a bounded number of steps; empty for
// the other plot types.
std::string periodStatusText(const core::PlotDescription& d, double mu);
// The text for the mouse at a global point: a plot's coordinates over its
// content (and the period over µ), else nothing.
std::string statusTextAt(Point where);
// Brings the status line up to date with the mouse; the event loop's.
void followMouse();
