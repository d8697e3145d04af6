// The numbers of each plot type, computed as Sources/orbits.cpp draws them:
// the same order of steps, the same map calls, the same columns.
#include "export.h"

#include <charconv>
#include <vector>

#include "events.h"
#include "windows.h"

namespace {

// Collects rows, writing only those of the wanted part, and watches for
// Command-period as the sweeps do.
class RowWriter {
 public:
  RowWriter(std::FILE* out, long long first, long long end) : out_(out), first_(first), end_(end) {}
  // False once the rows of the part are all written, or on a stop: the
  // caller may end its loops.
  bool wants() const { return row_ < end_ && ok_ && !stopped_; }
  // For long loops between rows: false once Command-period was pressed,
  // looked at every 16384 steps.
  bool going(SInt32 step) {
    if ((step & 0x3FFF) == 0x3FFF) goingNow();
    return !stopped_;
  }
  // Looks at Command-period now: after a call that may have stopped early.
  bool goingNow() {
    if (!stopped_ && userCancel()) stopped_ = true;
    return !stopped_;
  }
  void add(double a, double b) {
    if (!going(SInt32(row_))) return;
    if (row_ >= first_ && row_ < end_) {
      char line[64];
      char* p = std::to_chars(line, line + 30, a).ptr;
      *p++ = ',';
      p = std::to_chars(p, line + 62, b).ptr;
      *p++ = '\n';
      if (std::fwrite(line, 1, size_t(p - line), out_) != size_t(p - line)) ok_ = false;
    }
    ++row_;
  }
  bool ok() const { return ok_; }
  bool stopped() const { return stopped_; }

 private:
  std::FILE* out_;
  long long first_;
  long long end_;
  long long row_ = 0;
  bool ok_ = true;
  bool stopped_ = false;
};

struct Columns {
  int num;
  double xmin;
  double dh;
  double column(int k) const { return double(k) / dh + xmin; }
};

Columns columnsOf(PlotData& plot) {
  Rect bounds;
  GetLocalWindowBounds(plot.window(), bounds);
  double xmn, xmx, ymn, ymx;
  plot.getCoordinates(&xmn, &xmx, &ymn, &ymx);
  return Columns{bounds.right - bounds.left, xmn, plot.hScale()};
}

void cobwebRows(Map& m, RowWriter& w) {
  double x = m.x0;
  w.add(0, x);
  for (SInt32 k = 1; k <= m.t && w.wants(); ++k) {
    x = m.f(x);
    w.add(double(k), x);
  }
}

void bifurcationRows(Map& m, const Columns& c, RowWriter& w) {
  const double muold = m.mu;
  double y = m.x0;
  const double eps = (m.x0 >= 0) ? 1e-6 : -1e-6;
  for (int k = 0; k < c.num && w.wants(); ++k) {
    m.mu = c.column(k);
    const SInt32 j = m.t / 10;
    y = y + eps;
    for (SInt32 i = 0; i < j && w.going(i); ++i) y = m.f(y);
    for (SInt32 i = 0; i < m.t && w.wants(); ++i) {
      w.add(m.mu, y);
      y = m.f(y);
    }
  }
  m.mu = muold;
}

void lyapunovRows(Map& m, const Columns& c, RowWriter& w) {
  const double muold = m.mu;
  const SInt32 nold = m.n;
  m.n = m.t;  // as the sweep borrows n
  for (int k = 0; k < c.num && w.wants(); ++k) {
    m.mu = c.column(k);
    const double lambda = m.df(m.x0);
    if (!w.goingNow()) break;  // the average stopped part way is not written
    w.add(m.mu, lambda);
  }
  m.mu = muold;
  m.n = nold;
}

void densityRows(Map& m, const Columns& c, RowWriter& w) {
  std::vector<long long> den(size_t(std::max(c.num, 0)), 0);
  double x = m.x0;
  for (SInt32 j = 0; j < m.t && w.going(j); ++j) {
    const int32_t i = truncateToInt32((x - c.xmin) * c.dh);
    if (i >= 0 && i < c.num) ++den[size_t(i)];
    x = m.f(x);
  }
  for (int k = 0; k < c.num && w.wants(); ++k) w.add(c.column(k), double(den[size_t(k)]));
}

void exitTimeRows(Map& m, const Columns& c, RowWriter& w) {
  for (int i = 0; i < c.num && w.wants(); ++i) {
    const double xi = c.column(i);
    double x = xi;
    SInt32 j = 0;
    while (j < m.t && w.going(j)) {
      x = m.f(x);
      if (x < m.xLow || x > m.xHigh) break;
      ++j;
    }
    w.add(xi, double(j));  // a stopped column is not written
  }
}

}  // namespace

const char* dataHeader(plotEnum type) {
  switch (type) {
    case cobWebPlot: return "t,x";
    case bifurcationPlot: return "mu,x";
    case densityPlot: return "bin_x,count";
    case lyapunovPlot: return "mu,lambda";
    case exitTimePlot: return "x,steps";
    default: return "";
  }
}

long long dataRowCount(PlotData& plot) {
  const Columns c = columnsOf(plot);
  const Map& m = *plot.map();
  switch (plot.getPlotType()) {
    case cobWebPlot: return (long long)(m.t) + 1;
    case bifurcationPlot: return (long long)(c.num) * m.t;
    default: return c.num;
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
  if (part == 1 && std::fprintf(out, "%s\n", dataHeader(plot.getPlotType())) < 0) return DataOutcome::failed;
  RowWriter w(out, first, end);
  Map& m = *plot.map();
  const Columns c = columnsOf(plot);
  switch (plot.getPlotType()) {
    case cobWebPlot: cobwebRows(m, w); break;
    case bifurcationPlot: bifurcationRows(m, c, w); break;
    case densityPlot: densityRows(m, c, w); break;
    case lyapunovPlot: lyapunovRows(m, c, w); break;
    case exitTimePlot: exitTimeRows(m, c, w); break;
    default: break;
  }
  if (w.stopped()) return DataOutcome::stopped;
  return w.ok() ? DataOutcome::written : DataOutcome::failed;
}
