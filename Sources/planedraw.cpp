// The parameter plane as a plot type of the plot windows.
#include "planedraw.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "../common/setValues.h"
#include "../common/utilities.h"
#include "aglFonts.h"
#include "events.h"
#include "planecolor.h"
#include "plotdrawing.h"
#include "text.h"
#include "windowcanvas.h"
#include "windows.h"

// A tongues setting counts only for a family with omega; any other map shows the Lyapunov plane
// whatever its settings say.
PlaneKind planeKindOf(PlotData& plot) {
  // Tongues are the rotation numbers of a family with omega.
  const bool rotates = core::familyHasOmega(plot.mapNumber());
  return rotates && plot.planeSettings().kind == PlaneKind::tongues ? PlaneKind::tongues : PlaneKind::lyapunov;
}

// Built afresh on each call, so a change of map or settings reaches the next drawing, export or
// click without any cached copy to refresh.
core::PlanePoint planePointOf(PlotData& plot) {
  const Map& m = *plot.map();
  const PlaneSettings& s = plot.planeSettings();
  core::PlanePoint p;
  p.steps = m.stepper();
  p.kind = corePlaneKind(planeKindOf(plot));
  p.pattern = s.pattern;
  p.transient = transientSteps(s, m);
  p.averaged = averagedSteps(s, m);
  p.x0 = m.x0;
  p.denominators = s.denominators;
  return p;
}

core::PixelGrid planeGridOf(PlotData& plot) { return gridOf(plot); }

// Both axes always get the same range: the unit square for the tongues, else a built-in family's
// plane defaults, else the map's own mu range.
void planeStandardView(PlotData& plot, double& xmn, double& xmx, double& ymn, double& ymx) {
  const Map& m = *plot.map();
  if (planeKindOf(plot) == PlaneKind::tongues) {
    xmn = ymn = 0;
    xmx = ymx = 1;
  } else if (const core::Family* family = core::findFamily(plot.mapNumber()); family != nullptr && family->builtIn) {
    xmn = ymn = family->defaults.planeLow;
    xmx = ymx = family->defaults.planeHigh;
  } else {
    xmn = ymn = m.muLow;
    xmx = ymx = m.muHigh;
  }
}

std::string planeTitle(PlotData& plot) {
  const Map& m = *plot.map();
  double xmn, xmx, ymn, ymx;
  plot.getCoordinates(&xmn, &xmx, &ymn, &ymx);
  char buffer[256];
  // The %.59s bound on the map's title leaves room in the 256-byte buffer for the numbers;
  // snprintf cuts off anything longer.
  if (planeKindOf(plot) == PlaneKind::tongues) {
    std::snprintf(buffer, sizeof buffer, "%.59s Arnold Tongues, \xBD= (%lf,%lf) \xB5= (%lf,%lf)", m.titleStr, xmn,
                  xmx, ymn, ymx);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.59s Plane %s, a= (%lf,%lf) b= (%lf,%lf)", m.titleStr,
                  plot.planeSettings().pattern, xmn, xmx, ymn, ymx);
  }
  return buffer;
}

void drawPlane(PlotData& plot, const Rect& rows) {
  WindowCanvas canvas(plot.window());
  // inArea lasts for the whole call, so it spans every row that drawPlaneRows draws into the
  // canvas.
  PlotAreaDrawing inArea(plot);
  drawPlaneRows(planePointOf(plot), planeGridOf(plot), rows.top, rows.bottom, canvas);
}

void drawPlaneKey(PlotData& plot) {
  PlotAreaDrawing inArea(plot);
  drawPlaneKey(planePointOf(plot).kind, planeGridOf(plot));
}

void logPlanePoint(PlotData& plot, vect v) {
  const core::PlanePoint p = planePointOf(plot);
  // Computed again with the same point description the drawing uses, rather than read back from
  // any pixel.
  const double value = core::planeValueAt(p, v.x, v.y);
  if (p.kind == core::PlaneKind::tongues)
    printToText("(\xBD,\xB5) = %.13lg,%.13lg rotation = %.13lg", v.x, v.y, value);
  else
    printToText("(a,b) = %.13lg,%.13lg lambda = %.13lg", v.x, v.y, value);
}

// Checks run in order and only the first failure is reported: transient -1 with averaged 0 gives
// just the transient message. Zero transient steps pass.
std::string planeSettingsProblem(const std::string& pattern, long transient, long averaged) {
  std::string message;
  if (!core::checkPattern(pattern, message)) return message;
  if (transient < 0) return "The transient steps cannot be negative.";
  if (averaged < 1) return "At least one step must be averaged.";
  return "";
}

void choosePlaneSettings(PlotData& plot) {
  PlaneSettings& s = plot.planeSettings();
  const Map& m = *plot.map();
  const bool isCircle = core::familyHasOmega(plot.mapNumber());
  Str255 pattern;
  CopyCStringToPascal(s.pattern, pattern);
  // The dialog shows the resolved counts, so confirming stores them as explicit numbers even where
  // the settings followed the map's t.
  SInt32 transient = transientSteps(s, m);
  SInt32 averaged = averagedSteps(s, m);
  // The circle map's plane shows the exponents or, chosen from its pop-up,
  // the tongues (the rotation numbers).
  short tongues = s.kind == PlaneKind::tongues ? 1 : 0;
  Str255 desc;
  CopyCStringToPascal("Parameter Plane", desc);
  short confirmed;
  if (isCircle) {
    confirmed = GetParams(desc, "pattern=%s transient=%ld averaged=%ld shows=%{the exponents|the tongues}", pattern,
                          &transient, &averaged, &tongues);
  } else {
    confirmed = GetParams(desc, "pattern=%s transient=%ld averaged=%ld", pattern, &transient, &averaged);
  }
  // Every value so far is a local copy; the settings change only after the checks pass, so a
  // cancel or a bad entry leaves them as they were.
  if (confirmed != 1) return;
  // The Pascal string's first byte is its length, so the text is copied by that count and needs no
  // terminator.
  const std::string text(reinterpret_cast<const char*>(pattern + 1), pattern[0]);
  std::string problem = planeSettingsProblem(text, transient, averaged);
  if (!problem.empty()) {
    CFStringRef message = CFStringCreateWithCString(nullptr, problem.c_str(), kCFStringEncodingMacRoman);
    Advise(message);
    CFRelease(message);
    return;
  }
  // Taken before the change with planeKindOf, not s.kind, because on a map without omega both
  // kinds show the same Lyapunov plane.
  const PlaneKind wasKind = planeKindOf(plot);
  // A pattern longer than s.pattern's buffer is truncated here.
  std::snprintf(s.pattern, sizeof s.pattern, "%s", text.c_str());
  s.transient = transient;
  s.averaged = averaged;
  s.kind = tongues == 1 ? PlaneKind::tongues : PlaneKind::lyapunov;
  // Between tongues and plane the axes change meaning: their own view.
  if (plot.getPlotType() == planePlot && planeKindOf(plot) != wasKind) plot.setStdScale();
  plot.setTitle();
  requestUpdate(plot.window());
}
