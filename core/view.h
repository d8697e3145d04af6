// Which views a plot can show: the one rule for the bounds dialog, the zoom,
// the wheel, typed formulas and `vantor render`.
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

}  // namespace core
