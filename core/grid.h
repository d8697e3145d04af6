// The pixels of a picture of a view: column k shows x = k / dh + xmn and
// row j (from the top) y = ymx - j / dv, as the plot windows map pixels.
// The sweeps compute one value or one orbit a column; the parameter plane
// one value a pixel. A band is the rows [firstRow, firstRow + rows) of the
// whole picture, which is what one tile of a render computes.
#pragma once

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

  double xAt(int column) const { return double(column) / dh + xmn; }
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

// Columns alone, for a sweep: `count` columns from `first`, dh pixels a unit.
inline PixelGrid sweepColumns(int count, double first, double dh) {
  PixelGrid g;
  g.width = count;
  g.xmn = first;
  g.dh = dh;
  return g;
}

// The rows [first, first + count) of the grid.
inline PixelGrid band(PixelGrid g, int first, int count) {
  g.firstRow = first;
  g.rows = count;
  return g;
}

}  // namespace core
