// The numbers behind a plot's picture as CSV rows: a header line, then one
// row a value pair (the plane's a value triple), each number in its
// shortest form that reads back to the same double, '.' as decimal point
// whatever the locale.
//   cobweb        t,x          the orbit drawn, x_0 = x0 to x_t
//   bifurcation   mu,x         every point drawn, column by column
//   density       bin_x,count  the count of every one-pixel bin
//   lyapunov      mu,lambda    one exponent a column
//   exit-time     x,steps      one count a column
//   plane         a,b,lambda (omega,mu,rotation for the tongues): every
//                 pixel, row by row from the top
// The columns and rows are the grid's pixels.
#pragma once

#include <cstdio>
#include <string>

#include "core/grid.h"
#include "core/pace.h"
#include "core/plotdescription.h"

namespace core {

// The header line of the description's rows, without its line end.
const char* dataHeader(const PlotDescription& d);

// The number of rows of the description on the grid.
long long dataRowCount(const PlotDescription& d, const PixelGrid& grid);

enum class DataRowsOutcome { written, failed, stopped, refused };

// Writes part `part` (from 1) of `parts` contiguous parts of the rows to
// `out`, the header with the first part only, so that the parts joined in
// order are the whole. A stop of the pace ends it (stopped: the rows so far
// are not the whole); a failed write is `failed`, a description that cannot
// be computed (a formula that does not compile) `refused`.
DataRowsOutcome writeDataRows(const PlotDescription& d, const PixelGrid& grid, std::FILE* out, int part, int parts,
                              Pace& pace);

// One number as the rows write it.
std::string csvNumber(double v);

}  // namespace core
