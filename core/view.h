// Views of a plot: the one rule for which views can be shown (for the
// bounds dialog, the zoom, the wheel, typed formulas and `vantor render`),
// and the arithmetic of the rubber-band zoom and of the wheel.
#pragma once

#include "core/doubledouble.h"

// What the rule says of a view it refuses.
#define UNSHOWABLECOORDINATES "These bounds are too close together or too far apart to show."

namespace core {

// The widest or tallest picture a view is ever drawn at.
inline constexpr int kLargestPictureSide = 16384;

// View bounds a plot can use: xmn < xmx and ymn < ymx with finite extents.
bool boundsAreValid(double xmn, double xmx, double ymn, double ymx);

// Valid bounds, both finite, whose pixel scales stay finite and above zero
// at every picture size up to kLargestPictureSide.
bool viewIsShowable(double xmn, double xmx, double ymn, double ymx);

// ---- deep views ----
//
// The horizontal bounds of a bifurcation or Lyapunov plot (its µ) may be
// double-doubles, so that a zoom goes on past what doubles tell apart. The
// double part of each bound is the double nearest it; a view whose low parts
// are 0 is the view it always was.

// Below this horizontal extent, relative to the larger bound's size, a sweep
// computes in double-double: the columns of the widest picture would be at
// most a few doubles apart.
inline constexpr double kDeepExtent = 0x1p-36;
// The smallest extent of a deep view, relative to the larger bound's size
// (about 1e-28): the columns of a picture of a thousand pixels are still some
// double-double units apart.
inline constexpr double kDeepestExtent = 0x1p-93;

// Whether a sweep over these horizontal bounds needs double-double.
bool viewIsDeep(DD xmn, DD xmx);

// The rule for a plot whose horizontal axis may go deep: every view
// viewIsShowable() takes, and views whose horizontal bounds are finite
// double-doubles, xmn < xmx, at least kDeepestExtent of the larger bound's
// size apart and with a finite pixel scale at kLargestPictureSide.
bool viewIsShowable(DD xmn, DD xmx, double ymn, double ymx);

// A point in map coordinates (x, or µ in the sweep plots, to the right; y up).
struct vect {
  double x;
  double y;
  double xLo = 0;  // x's low part in a deep view
};

// View bounds in map coordinates.
struct ViewBounds {
  double xmn;
  double xmx;
  double ymn;
  double ymx;
  double xmnLo = 0;  // the low parts of a deep view's horizontal bounds
  double xmxLo = 0;
};

enum class ZoomOutcome {
  applied,     // the view holds the new bounds
  noExtent,    // the rectangle is flat along an axis: nothing to zoom to
  outOfRange,  // the new view could not be shown: a bound, an extent or a scale not finite
};

// The zoom arithmetic: the view after a drag between the map points v and w
// (any two opposite corners). Type 1 makes the rectangle the view; any other
// type scales the view about the rectangle's centre by the ratio of the view
// to the rectangle, per axis. The view changes only when the outcome is
// applied. With `deep` (a bifurcation or Lyapunov plot) the horizontal
// bounds are computed in double-double when the view, the points or the new
// view are deep, and the new view follows the deep rule.
ZoomOutcome zoomBounds(int type, vect v, vect w, ViewBounds& view, bool deep = false);

// One notch of the wheel: the view scaled about the map point `at` by 1.25,
// smaller (zooming in) for a positive turn, larger for a negative one; more
// than one notch counts as one. The point keeps its place in the view.
inline constexpr double kWheelFactor = 1.25;
// `deep` as for zoomBounds.
ZoomOutcome wheelBounds(vect at, int notches, ViewBounds& view, bool deep = false);

}  // namespace core
