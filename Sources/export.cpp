// The numbers of a plot window: its description's rows on its pixel grid,
// written by the core (core/datarows.h) with Command-period watched.
#include "export.h"

#include <algorithm>
#include <memory>

#include "describeplot.h"
#include "sweep.h"
#include "windowcanvas.h"

// Builds an otherwise default description with only the plot type set, so the header depends on
// the type alone and no plot is needed.
const char* dataHeader(plotEnum type) {
  core::PlotDescription d;
  d.plotType = plotTypeOf(type);
  return core::dataHeader(d);
}

// Counts on the same description and window grid that writePlotData writes with, so the count
// matches the rows written at the window's present size.
long long dataRowCount(PlotData& plot) { return core::dataRowCount(describePlot(plot), windowGridOf(plot)); }

std::string csvNumber(double v) { return core::csvNumber(v); }

DataOutcome writePlotData(PlotData& plot, std::FILE* out, int part, int parts) {
  return writeDescriptionData(describePlot(plot), windowGridOf(plot), out, part, parts);
}

DataOutcome writeDescriptionData(const core::PlotDescription& d, const core::PixelGrid& grid, std::FILE* out,
                                 int part, int parts) {
  // The sweeps' pace is the drawing's; the plane's looks between its rows.
  std::unique_ptr<core::Pace> pace;
  // A plane plot gets a CancelPace; every other type gets a SweepPace built from the description's
  // n.
  if (d.plotType == core::PlotType::plane)
    pace = std::make_unique<CancelPace>();
  else
    pace = std::make_unique<SweepPace>(d.n);
  return writeDescriptionData(d, grid, out, *pace, part, parts);
}

DataOutcome writeDescriptionData(const core::PlotDescription& d, const core::PixelGrid& grid, std::FILE* out,
                                 core::Pace& pace, int part, int parts) {
  // Both failed and refused from the core become failed. The return after the switch covers any
  // value that matches none of the cases.
  switch (core::writeDataRows(d, grid, out, part, parts, pace)) {
    case core::DataRowsOutcome::written: return DataOutcome::written;
    case core::DataRowsOutcome::stopped: return DataOutcome::stopped;
    case core::DataRowsOutcome::failed:
    case core::DataRowsOutcome::refused: return DataOutcome::failed;
  }
  return DataOutcome::failed;
}

namespace {

// The cookie of a counting stream: the stream that receives the bytes and the caller's counter. It
// belongs to the stream and is freed by closeCounter.
struct LineCounter {
  std::FILE* out;
  long long* lines;
};

// Lines are counted only after all the bytes were written, so "a,b\nc\n" adds 2. A short write
// returns -1, which stdio takes as a write error.
ssize_t countAndPass(void* cookie, const char* bytes, size_t size) {
  auto* c = static_cast<LineCounter*>(cookie);
  if (std::fwrite(bytes, 1, size, c->out) != size) return -1;
  *c->lines += std::count(bytes, bytes + size, '\n');
  return ssize_t(size);
}

int closeCounter(void* cookie) {
  auto* c = static_cast<LineCounter*>(cookie);
  delete c;
  return 0;
}

}  // namespace

// If fopencookie fails, no close callback will ever run, so the counter is freed here. The stream
// has no read or seek. The caller's `lines` must outlive the stream.
std::FILE* countingLines(std::FILE* out, long long& lines) {
  auto* counter = new LineCounter{out, &lines};
  cookie_io_functions_t io{nullptr, countAndPass, nullptr, closeCounter};
  std::FILE* stream = fopencookie(counter, "w", io);
  if (stream == nullptr) delete counter;
  return stream;
}
