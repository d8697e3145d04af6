// The parameter plane's numbers as CSV rows: a, b and the exponent (or
// omega, mu and the rotation number) of every pixel, row by row from the
// top, each row left to right.
#pragma once

#include <cstdio>

#include "../maps.h"
#include "export.h"

// "a,b,lambda", or "omega,mu,rotation" for the tongues.
const char* planeDataHeader(PlotData& plot);

// Writes the rows [first, end) of the plane's width x height rows; rows are
// computed on the worker threads a pixel row at a time and written in order.
// Command-period stops it.
DataOutcome writePlaneRows(PlotData& plot, std::FILE* out, long long first, long long end);
