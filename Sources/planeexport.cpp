// The parameter plane's numbers, written in order as the workers finish rows.
#include "planeexport.h"

#include <charconv>
#include <map>

#include "events.h"
#include "planedraw.h"
#include "windows.h"

const char* planeDataHeader(PlotData& plot) {
  return planeKindOf(plot) == PlaneKind::tongues ? "omega,mu,rotation" : "a,b,lambda";
}

DataOutcome writePlaneRows(PlotData& plot, std::FILE* out, long long first, long long end) {
  const PlaneGrid grid = planeGridOf(plot);
  if (grid.width <= 0 || end <= first) return DataOutcome::written;
  const int firstRow = int(first / grid.width);
  const int lastRow = int((end - 1) / grid.width);
  PlaneRunner runner(planePointOf(plot), grid, firstRow, lastRow - firstRow + 1, planeThreads());
  // Rows finish in any order; they are written in order.
  std::map<int, PlaneRow> waiting;
  int nextRow = firstRow;
  std::vector<PlaneRow> done;
  for (bool going = true; going;) {
    done.clear();
    going = runner.take(done, 20);
    for (PlaneRow& r : done) waiting.emplace(r.row, std::move(r));
    for (auto it = waiting.find(nextRow); it != waiting.end(); it = waiting.find(nextRow)) {
      const PlaneRow& r = it->second;
      const double y = grid.yAt(r.row);
      for (int c = 0; c < grid.width; ++c) {
        const long long index = (long long)r.row * grid.width + c;
        if (index < first || index >= end) continue;
        char line[96];
        char* p = std::to_chars(line, line + 30, grid.xAt(c)).ptr;
        *p++ = ',';
        p = std::to_chars(p, p + 30, y).ptr;
        *p++ = ',';
        p = std::to_chars(p, p + 30, r.values[size_t(c)]).ptr;
        *p++ = '\n';
        if (std::fwrite(line, 1, size_t(p - line), out) != size_t(p - line)) return DataOutcome::failed;
      }
      waiting.erase(it);
      ++nextRow;
    }
    if (going && userCancel()) return DataOutcome::stopped;
  }
  return DataOutcome::written;
}
