// Views of a plot: the one rule for which views can be shown (for the
// bounds dialog, the zoom, the wheel, typed formulas and `vantor render`),
// and the arithmetic of the rubber-band zoom and of the wheel.
#pragma once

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

// A point in map coordinates (x, or µ in the sweep plots, to the right; y up).
struct vect {
  double x;
  double y;
};

// View bounds in map coordinates.
struct ViewBounds {
  double xmn;
  double xmx;
  double ymn;
  double ymx;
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
// applied.
ZoomOutcome zoomBounds(int type, vect v, vect w, ViewBounds& view);

// One notch of the wheel: the view scaled about the map point `at` by 1.25,
// smaller (zooming in) for a positive turn, larger for a negative one; more
// than one notch counts as one. The point keeps its place in the view.
inline constexpr double kWheelFactor = 1.25;
ZoomOutcome wheelBounds(vect at, int notches, ViewBounds& view);

}  // namespace core
