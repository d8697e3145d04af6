// The parameter plane's numbers of a plot, written by the core as the
// workers finish rows.
#include "planeexport.h"

#include "events.h"
#include "planedraw.h"
#include "windows.h"

namespace {

// Command-period, looked at between the rows.
class CancelPace : public core::Pace {
 public:
  CancelPace() : core::Pace(1) {}

 protected:
  bool checkIn() override { return userCancel(); }
};

}  // namespace

const char* planeDataHeader(PlotData& plot) { return core::planeDataHeader(corePlaneKind(planeKindOf(plot))); }

DataOutcome writePlaneRows(PlotData& plot, std::FILE* out, long long first, long long end) {
  CancelPace pace;
  switch (core::writePlaneRows(planePointOf(plot), planeGridOf(plot), out, first, end, core::planeThreads(), pace)) {
    case core::PlaneRowsOutcome::written: return DataOutcome::written;
    case core::PlaneRowsOutcome::failed: return DataOutcome::failed;
    case core::PlaneRowsOutcome::stopped: return DataOutcome::stopped;
  }
  return DataOutcome::failed;
}
