// The status line: coordinates under the mouse.
#include "statusline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/analysis.h"
#include "describeplot.h"
#include "planedraw.h"

// Returns %g's own text for a non-finite value; otherwise it prints as many significant digits as
// the value's magnitude needs above the pixel's.
std::string coordinateText(double value, double pixel) {
  char buffer[64];
  if (!std::isfinite(value)) {
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
  }
  // 17 digits stay when the pixel size is non-finite, zero or negative, since no pixel then bounds
  // the precision.
  int digits = 17;
  if (std::isfinite(pixel) && pixel > 0) {
    // The last digit shown is at most a tenth of a pixel.
    const double magnitude = std::max(std::fabs(value), pixel);
    // Value 3.14159 with pixel 0.001 gives 0 - (-3) + 2 = 5 digits, "3.1416", whose last digit is
    // 0.0001. Taking the larger of value and pixel keeps a value near zero from having fewer
    // digits than the pixel has.
    digits = int(std::floor(std::log10(magnitude)) - std::floor(std::log10(pixel))) + 2;
    digits = std::clamp(digits, 1, 17);
  }
  std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
  return buffer;
}

// Uses the same rule as the double form but on the high part, clamped to 34 digits; it is 17 when
// the value or the pixel cannot be measured.
int deepDigits(core::DD value, double pixel) {
  if (!std::isfinite(value.hi) || !(std::isfinite(pixel) && pixel > 0)) return 17;
  const double magnitude = std::max(std::fabs(value.hi), pixel);
  return std::clamp(int(std::floor(std::log10(magnitude)) - std::floor(std::log10(pixel))) + 2, 1, 34);
}

std::string coordinateText(core::DD value, double pixel) {
  const int digits = deepDigits(value, pixel);
  // A double-double with no low part, needing 17 digits or fewer, prints through the double form.
  // Only a low part or a deeper view needs the double-double formatter.
  if (!std::isfinite(value.hi) || (value.lo == 0 && digits <= 17)) return coordinateText(value.hi, pixel);
  return core::formatDoubleDouble(value, digits);
}

// dh and dv count pixels per map unit, so 1/dh is the map width of one pixel.
std::string statusTextFor(plotEnum type, vect at, double dh, double dv) {
  const char* xName = "x";
  const char* yName = "y";
  switch (type) {
    case cobWebPlot: break;
    case bifurcationPlot: xName = "\xC2\xB5"; yName = "x"; break;
    case lyapunovPlot: xName = "\xC2\xB5"; yName = "\xCE\xBB"; break;
    case densityPlot: yName = "count"; break;
    case exitTimePlot: yName = "steps"; break;
    // Plane plots and any other type get no text here; statusTextAt handles planes before calling
    // this.
    default: return std::string();
  }
  // Only x carries a low part (xLo), so deep zooms read finely along x alone; y prints as a
  // double.
  return std::string(xName) + " = " + coordinateText(core::DD(at.x, at.xLo), 1 / dh) + "  " + yName + " = " +
         coordinateText(at.y, 1 / dv);
}

std::string planeStatusText(const core::PlanePoint& point, vect at, double dh, double dv) {
  const bool tongues = point.kind == core::PlaneKind::tongues;
  std::string text = std::string(tongues ? "\xCE\xA9" : "a") + " = " + coordinateText(at.x, 1 / dh) + "  " +
                     (tongues ? "\xC2\xB5" : "b") + " = " + coordinateText(at.y, 1 / dv);
  // The sum is taken in long long. A point with no step family shows only its coordinates.
  if (point.steps.family() == nullptr || (long long)point.transient + point.averaged > kLongestStatusPoint) return text;
  char value[64];
  std::snprintf(value, sizeof value, "%.6g", core::planeValueAt(point, at.x, at.y));
  return text + "  " + (tongues ? "rotation" : "\xCE\xBB") + " = " + value;
}

std::string periodStatusText(const core::PlotDescription& d, double mu) {
  if (d.plotType != core::PlotType::bifurcation && d.plotType != core::PlotType::lyapunov) return std::string();
  std::optional<core::AnalysedMap> map = core::analysedMapOf(d);
  if (!map || !std::isfinite(mu)) return std::string();
  core::Cycle cycle = core::findCycle(*map, mu, d.x0);
  // -0 == 0 holds, so this assignment turns -0 into +0.
  if (cycle.multiplier == 0) cycle.multiplier = 0;  // no "-0"
  return core::describeCycle(cycle);
}

std::string statusTextAt(Point where) {
  WindowPtr window = nullptr;
  if (FindWindow(where, &window) != inContent) return std::string();
  PlotData* data = GetPlotData(window);
  if (data == nullptr) return std::string();
  // GlobalToLocal converts in the current port's coordinates, so the window's port is set for it
  // and the caller's port is restored.
  GrafPtr saved;
  GetPort(&saved);
  SetPortWindowPort(window);
  GlobalToLocal(&where);
  SetPort(saved);
  // The scale around the plot is no point of it.
  if (!data->inPlotArea(where)) return std::string();
  const vect at = data->physicalCoordinates(where);
  if (data->getPlotType() == planePlot) return planeStatusText(planePointOf(*data), at, data->hScale(), data->vScale());
  std::string text = statusTextFor(data->getPlotType(), at, data->hScale(), data->vScale());
  // The line is brought up to date after every event: the period is
  // computed again only when the plot or the µ under the mouse changed.
  static core::PlotDescription lastPlot;
  // Starting at NaN makes the first comparison unequal, so the first call always computes the
  // period.
  static double lastMu = std::numeric_limits<double>::quiet_NaN();
  static std::string lastPeriod;
  const core::PlotDescription d = describePlot(*data);
  // Other plot types also refresh the cache, and periodStatusText returns empty for them.
  if (!(d == lastPlot) || !(at.x == lastMu)) {
    lastPeriod = periodStatusText(d, at.x);
    lastPlot = d;
    lastMu = at.x;
  }
  if (!lastPeriod.empty()) text += "  " + lastPeriod;
  return text;
}

void followMouse() {
  Point where;
  GetGlobalMouse(&where);
  SetStatusText(statusTextAt(where).c_str());
}
