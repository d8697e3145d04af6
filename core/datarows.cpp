// The CSV rows of each plot type, computed by the same sweeps as the drawing
// (core/sweeps.h, core/plane.h): the same order of steps, the same calls of
// f, the same columns.
#include "core/datarows.h"

#include <charconv>
#include <vector>

#include "core/mapstate.h"
#include "core/plane.h"
#include "core/sweeps.h"

namespace core {

namespace {

// Collects rows, writing only those of the wanted part.
class RowWriter {
 public:
  // Rows numbered from first up to, but not including, end are written. Rows before first are
  // counted but not written, so every part numbers the rows alike.
  RowWriter(std::FILE* out, long long first, long long end) : out_(out), first_(first), end_(end) {}
  // False once the rows of the part are all written or a write failed: the
  // caller may end its loops.
  bool wants() const { return row_ < end_ && ok_; }
  bool add(double a, double b) {
    if (row_ >= first_ && row_ < end_) {
      char line[64];
      // to_chars without a precision writes the shortest text that reads back to the same double,
      // with '.' whatever the locale. Room is left for the comma, b and the line end within the 64
      // bytes.
      char* p = std::to_chars(line, line + 30, a).ptr;
      *p++ = ',';
      p = std::to_chars(p, line + 62, b).ptr;
      *p++ = '\n';
      // A short write clears ok_, which makes wants() false, so the sweeps end early.
      if (std::fwrite(line, 1, size_t(p - line), out_) != size_t(p - line)) ok_ = false;
    }
    // Every offered row is counted, written or not, so the slice lines up with the row numbers of
    // the whole.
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

// The rows of each plot type: the sinks of the sweeps.
struct BifurcationRows {
  RowWriter& w;
  double mu = 0;
  // Keeps mu for the points that follow. Returning wants() lets the sweep stop once the part's
  // last row has passed.
  bool column(int, double m) {
    mu = m;
    return w.wants();
  }
  // Each point of the column is one row (mu, y), and a false return ends the sweep.
  bool points(const double* y, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      if (!w.add(mu, y[i])) return false;
    }
    return true;
  }
};

// The density sweep needs a visit sink, but the rows use only its final counts.
struct NoVisits {
  void visit(double, int, int32_t) {}
};

struct LyapunovRows {
  RowWriter& w;
  bool exponent(int, double mu, double lambda) { return w.add(mu, lambda); }
};

struct ExitTimeRows {
  RowWriter& w;
  bool exitTime(int, double x, int32_t steps) { return w.add(x, double(steps)); }
};

struct CobwebRows {
  RowWriter& w;
  bool point(int32_t k, double x) { return w.add(double(k), x); }
};

bool cobwebRows(const MapState& m, Pace& pace, RowWriter& w) {
  // Row 0 is x0 at t = 0. If the part ends at row 1 or before, the orbit is never computed, and
  // this counts as done, not as a stop.
  if (!w.add(0, m.x0)) return true;
  CobwebRows rows{w};
  int32_t begun = 0;
  return cobwebOrbit(m, pace, rows, begun);
}

bool densityRows(const MapState& m, const PixelGrid& c, Pace& pace, RowWriter& w) {
  std::vector<int32_t> counts;
  NoVisits none;
  int32_t steps = 0;
  if (!densitySweep(m, c, pace, counts, none, steps)) return false;
  // The whole sweep runs first, then one row per bin is written until the part's rows are all
  // written.
  for (int k = 0; k < c.width && w.wants(); ++k) w.add(c.xAt(k), double(counts[size_t(k)]));
  return true;
}

}  // namespace

const char* dataHeader(const PlotDescription& d) {
  switch (d.plotType) {
    case PlotType::cobweb: return "t,x";
    case PlotType::bifurcation: return "mu,x";
    case PlotType::density: return "bin_x,count";
    case PlotType::lyapunov: return "mu,lambda";
    case PlotType::exitTime: return "x,steps";
    case PlotType::plane:
      // The tongues columns are used only when the family has an omega; every other plane uses the
      // Lyapunov columns.
      return planeDataHeader(d.plane.kind == PlaneKind::tongues && familyHasOmega(d.family) ? PlaneKind::tongues
                                                                                             : PlaneKind::lyapunov);
  }
  return "";
}

long long dataRowCount(const PlotDescription& d, const PixelGrid& grid) {
  switch (d.plotType) {
    // t steps give t + 1 points, x_0 to x_t.
    case PlotType::cobweb: return (long long)(d.t) + 1;
    case PlotType::bifurcation: return (long long)(grid.width) * d.t;
    case PlotType::plane: return (long long)(grid.width) * grid.height;
    // Density, Lyapunov and exit time each give one row a column.
    default: return grid.width;
  }
}

std::string csvNumber(double v) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

DataRowsOutcome writeDataRows(const PlotDescription& d, const PixelGrid& grid, std::FILE* out, int part, int parts,
                              Pace& pace) {
  const long long total = dataRowCount(d, grid);
  // With 10 rows in 3 parts, the parts are rows 0-3, 3-6 and 6-10. They are contiguous, and the
  // last part always ends at total.
  const long long first = total * (part - 1) / parts;
  const long long end = total * part / parts;
  if (part == 1 && std::fprintf(out, "%s\n", dataHeader(d)) < 0) return DataRowsOutcome::failed;
  std::string error;
  if (d.plotType == PlotType::plane) {
    PlanePoint point;
    if (!planePointOf(d, point, error)) return DataRowsOutcome::refused;
    switch (writePlaneRows(point, grid, out, first, end, planeThreads(), pace)) {
      case PlaneRowsOutcome::written: return DataRowsOutcome::written;
      case PlaneRowsOutcome::failed: return DataRowsOutcome::failed;
      case PlaneRowsOutcome::stopped: return DataRowsOutcome::stopped;
    }
    return DataRowsOutcome::failed;
  }
  MapState m;
  if (!mapStateOf(d, m, error)) return DataRowsOutcome::refused;
  const PixelGrid columns = sweepColumnsOf(grid, 0, grid.width);
  RowWriter w(out, first, end);
  bool done = true;
  switch (d.plotType) {
    case PlotType::cobweb: done = cobwebRows(m, pace, w); break;
    case PlotType::bifurcation: {
      BifurcationRows rows{w};
      done = bifurcationSweep(m, columns, pace, rows);
      break;
    }
    case PlotType::density: done = densityRows(m, columns, pace, w); break;
    case PlotType::lyapunov: {
      LyapunovRows rows{w};
      done = lyapunovSweep(m, columns, false, pace, rows);
      break;
    }
    case PlotType::exitTime: {
      ExitTimeRows rows{w};
      done = exitTimeSweep(m, columns, pace, rows);
      break;
    }
    default: break;
  }
  // A stop is reported before a failed write.
  if (!done) return DataRowsOutcome::stopped;
  return w.ok() ? DataRowsOutcome::written : DataRowsOutcome::failed;
}

}  // namespace core
