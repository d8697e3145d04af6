// The pixels of a picture of a view: column k shows x = k / dh + xmn and
// row j (from the top) y = ymx - j / dv, as the plot windows map pixels.
// The sweeps compute one value or one orbit a column; the parameter plane
// one value a pixel. A band is the rows [firstRow, firstRow + rows) of the
// whole picture, which is what one tile of a render computes.
//
// A deep view (core/view.h) also has its horizontal bounds in double-double:
// column k is then at xmn + (xmx - xmn) * k / width in double-double
// (deepXAt), which the µ sweeps take; the doubles stay for the rest (axes,
// vertices), with dh from the double-double extent.
#pragma once

#include "core/doubledouble.h"
#include "core/view.h"

namespace core {

struct PixelGrid {
  int width = 0;   // columns
  int height = 0;  // rows of the whole picture
  double xmn = 0;  // the view: left, right, bottom and top edges
  double xmx = 1;
  double ymn = 0;
  double ymx = 1;
  double dh = 1;  // pixels per map unit across
  double dv = 1;  // pixels per map unit down
  int firstRow = 0;
  int rows = 0;  // the band's rows
  bool deep = false;  // the µ sweeps take deepXAt
  DD deepLow;         // the picture's left edge
  DD deepStep;        // one column
  int deepFirst = 0;  // the picture's column of this grid's column 0

  double xAt(int column) const { return double(column) / dh + xmn; }
  DD deepXAt(int column) const { return deepLow + deepStep * double(deepFirst + column); }
  double yAt(int row) const { return ymx - double(row) / dv; }
};

// The grid of a width x height picture of the view, as a plot window of that
// size maps it (the same scales, to the bit); the band is the whole.
inline PixelGrid pixelGrid(double xmn, double xmx, double ymn, double ymx, int width, int height) {
  PixelGrid g;
  g.width = width;
  g.height = height;
  g.xmn = xmn;
  g.xmx = xmx;
  g.ymn = ymn;
  g.ymx = ymx;
  g.dh = double(width) / (xmx - xmn);
  g.dv = double(height) / (ymx - ymn);
  g.rows = height;
  return g;
}

// The same with a deep view's horizontal bounds (the doubles their high
// parts); a view that is not deep gets the grid above, to the bit.
inline PixelGrid pixelGrid(DD xmn, DD xmx, double ymn, double ymx, int width, int height) {
  if (!viewIsDeep(xmn, xmx)) return pixelGrid(xmn.hi, xmx.hi, ymn, ymx, width, height);
  PixelGrid g = pixelGrid(xmn.hi, xmx.hi, ymn, ymx, width, height);
  const DD extent = xmx - xmn;
  g.dh = double(width) / extent.hi;
  g.deep = true;
  g.deepLow = xmn;
  g.deepStep = extent / double(width);
  return g;
}

// Columns alone, for a sweep: `count` columns from `first`, dh pixels a unit.
inline PixelGrid sweepColumns(int count, double first, double dh) {
  PixelGrid g;
  g.width = count;
  g.xmn = first;
  g.dh = dh;
  return g;
}

// The columns [first, first + count) of a picture, for a sweep: its deep
// columns too.
inline PixelGrid sweepColumnsOf(const PixelGrid& picture, int first, int count) {
  PixelGrid g = sweepColumns(count, first / picture.dh + picture.xmn, picture.dh);
  g.deep = picture.deep;
  g.deepLow = picture.deepLow;
  g.deepStep = picture.deepStep;
  g.deepFirst = picture.deepFirst + first;
  return g;
}

// The rows [first, first + count) of the grid.
inline PixelGrid band(PixelGrid g, int first, int count) {
  g.firstRow = first;
  g.rows = count;
  return g;
}

}  // namespace core
