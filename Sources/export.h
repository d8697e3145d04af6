// The numbers behind a plot window's picture as CSV (the rows of
// core/datarows.h): the columns are the plot window's pixel columns at its
// present size. Leaves out: drawing, files (the caller's stream).
#pragma once

#include <cstdio>
#include <string>

#include "../maps.h"
#include "core/datarows.h"
#include "core/pace.h"

// The header line of a plot type, without its line end.
const char* dataHeader(plotEnum type);

// The number of data rows of the plot at its window's size.
long long dataRowCount(PlotData& plot);

enum class DataOutcome { written, failed, stopped };

// Writes part `part` (from 1) of `parts` contiguous parts of the rows to
// `out`, the header with the first part only, so that the parts joined in
// order are the whole. The plot's map is left as it was. Command-period
// stops it (stopped): the rows so far are not the whole, and the caller
// should not keep them.
DataOutcome writePlotData(PlotData& plot, std::FILE* out, int part = 1, int parts = 1);

// The same for a description on a grid of pixels, without a window.
DataOutcome writeDescriptionData(const core::PlotDescription& d, const core::PixelGrid& grid, std::FILE* out,
                                 int part = 1, int parts = 1);

// The same with the caller's pace, on any thread: the rows of a plot
// window's description written beside the event loop. fractionDone, looked
// at each check-in, is then told how much of the rows is written.
DataOutcome writeDescriptionData(const core::PlotDescription& d, const core::PixelGrid& grid, std::FILE* out,
                                 core::Pace& pace, int part = 1, int parts = 1);
// A stream into `out` that counts the lines it passes on; `lines` is the
// count. Closing it flushes it and leaves `out` open. Null when none can be
// made.
std::FILE* countingLines(std::FILE* out, long long& lines);

// One number as the CSV writes it.
std::string csvNumber(double v);
