// The numbers of each plot type, computed by the same sweeps as the drawing
// (core/sweeps.h): the same order of steps, the same map calls, the same
// columns.
#include "export.h"

#include <charconv>
#include <vector>

#include "events.h"
#include "planeexport.h"
#include "sweep.h"
#include "windows.h"

namespace {

// Collects rows, writing only those of the wanted part. Command-period is
// watched by the pace, as the drawing's.
class RowWriter {
 public:
  RowWriter(std::FILE* out, long long first, long long end) : out_(out), first_(first), end_(end) {}
  // False once the rows of the part are all written or a write failed: the
  // caller may end its loops.
  bool wants() const { return row_ < end_ && ok_; }
  bool add(double a, double b) {
    if (row_ >= first_ && row_ < end_) {
      char line[64];
      char* p = std::to_chars(line, line + 30, a).ptr;
      *p++ = ',';
      p = std::to_chars(p, line + 62, b).ptr;
      *p++ = '\n';
      if (std::fwrite(line, 1, size_t(p - line), out_) != size_t(p - line)) ok_ = false;
    }
    ++row_;
    return wants();
  }
  bool ok() const { return ok_; }

 private:
  std::FILE* out_;
  long long first_;
  long long end_;
  long long row_ = 0;
  bool ok_ = true;
};

core::PixelGrid columnsOf(PlotData& plot) {
  Rect bounds;
  GetLocalWindowBounds(plot.window(), bounds);
  double xmn, xmx, ymn, ymx;
  plot.getCoordinates(&xmn, &xmx, &ymn, &ymx);
  return core::sweepColumns(bounds.right - bounds.left, xmn, plot.hScale());
}

// The rows of each plot type: the sinks of the core's sweeps.
struct BifurcationRows {
  RowWriter& w;
  double mu = 0;
  bool column(int, double m) {
    mu = m;
    return w.wants();
  }
  bool points(const double* y, SInt32 count) {
    for (SInt32 i = 0; i < count; ++i) {
      if (!w.add(mu, y[i])) return false;
    }
    return true;
  }
};

struct NoVisits {
  void visit(double, int, SInt32) {}
};

struct LyapunovRows {
  RowWriter& w;
  bool exponent(int, double mu, double lambda) { return w.add(mu, lambda); }
};

struct ExitTimeRows {
  RowWriter& w;
  bool exitTime(int, double x, SInt32 steps) { return w.add(x, double(steps)); }
};

struct CobwebRows {
  RowWriter& w;
  bool point(SInt32 k, double x) { return w.add(double(k), x); }
};

bool cobwebRows(const core::MapState& m, SweepPace& pace, RowWriter& w) {
  if (!w.add(0, m.x0)) return true;
  CobwebRows rows{w};
  SInt32 begun = 0;
  return core::cobwebOrbit(m, pace, rows, begun);
}

bool densityRows(const core::MapState& m, const core::PixelGrid& c, SweepPace& pace, RowWriter& w) {
  std::vector<SInt32> counts;
  NoVisits none;
  SInt32 steps = 0;
  if (!core::densitySweep(m, c, pace, counts, none, steps)) return false;
  for (int k = 0; k < c.width && w.wants(); ++k) w.add(c.xAt(k), double(counts[size_t(k)]));
  return true;
}

}  // namespace

const char* dataHeader(plotEnum type) {
  switch (type) {
    case cobWebPlot: return "t,x";
    case bifurcationPlot: return "mu,x";
    case densityPlot: return "bin_x,count";
    case lyapunovPlot: return "mu,lambda";
    case exitTimePlot: return "x,steps";
    case planePlot: return "a,b,lambda";
    default: return "";
  }
}

long long dataRowCount(PlotData& plot) {
  const core::PixelGrid c = columnsOf(plot);
  const Map& m = *plot.map();
  switch (plot.getPlotType()) {
    case cobWebPlot: return (long long)(m.t) + 1;
    case bifurcationPlot: return (long long)(c.width) * m.t;
    case planePlot: {
      Rect bounds;
      GetLocalWindowBounds(plot.window(), bounds);
      return (long long)(c.width) * (bounds.bottom - bounds.top);
    }
    default: return c.width;
  }
}

std::string csvNumber(double v) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

DataOutcome writePlotData(PlotData& plot, std::FILE* out, int part, int parts) {
  const long long total = dataRowCount(plot);
  const long long first = total * (part - 1) / parts;
  const long long end = total * part / parts;
  const bool plane = plot.getPlotType() == planePlot;
  const char* header = plane ? planeDataHeader(plot) : dataHeader(plot.getPlotType());
  if (part == 1 && std::fprintf(out, "%s\n", header) < 0) return DataOutcome::failed;
  if (plane) return writePlaneRows(plot, out, first, end);
  RowWriter w(out, first, end);
  const core::MapState m = mapStateOf(*plot.map());
  const core::PixelGrid c = columnsOf(plot);
  SweepPace pace(m.n);
  bool done = true;
  switch (plot.getPlotType()) {
    case cobWebPlot: done = cobwebRows(m, pace, w); break;
    case bifurcationPlot: {
      BifurcationRows rows{w};
      done = core::bifurcationSweep(m, c, pace, rows);
      break;
    }
    case densityPlot: done = densityRows(m, c, pace, w); break;
    case lyapunovPlot: {
      LyapunovRows rows{w};
      done = core::lyapunovSweep(m, c, false, pace, rows);
      break;
    }
    case exitTimePlot: {
      ExitTimeRows rows{w};
      done = core::exitTimeSweep(m, c, pace, rows);
      break;
    }
    default: break;
  }
  if (!done) return DataOutcome::stopped;
  return w.ok() ? DataOutcome::written : DataOutcome::failed;
}
