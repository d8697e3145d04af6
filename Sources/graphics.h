// Rubber-band zoom in the front plot window.
#pragma once

#include "../maps.h"

// Tracks a dragged rectangle from the mouse-down in the front plot window and
// sets new view bounds: type 1 zooms in to the rectangle, any other type
// zooms out by it. A drag without extent, a cancelled drag and a zoom whose
// view could not be shown leave the view as it was.
void dragCoordinates(int type);

// Tracks the drag in the front plot window with a rubber band drawn by
// inverting pixels (the plot's context is current). On return stPt is where
// the drag started and endPt where it ended, window coordinates, squared
// against stPt when Shift was down, as the band shows it. False when the
// user cancelled (Escape or Command-period); the band is then gone.
Boolean dragRect(Point& stPt, Point& endPt);

// Moves the corner apt vertically so that the rectangle with the fixed
// corner bpt is square: same side as before, above bpt when level with it.
void Constrain(Point* apt, Point bpt);

// The zoom and wheel arithmetic is the core's (core/view.h).
using core::kWheelFactor;
using core::ViewBounds;
using core::wheelBounds;
using core::zoomBounds;
using core::ZoomOutcome;

// The wheel turned at a global point: over the front plot's content its view
// zooms there by a notch, refused as a rubber band's zoom is.
void wheelZoom(Point where, int notches);
