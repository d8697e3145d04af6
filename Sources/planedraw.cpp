// The parameter plane as a plot type of the plot windows.
#include "planedraw.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "../common/setValues.h"
#include "../common/utilities.h"
#include "aglFonts.h"
#include "events.h"
#include "planecolor.h"
#include "text.h"
#include "windows.h"

namespace {

// Presents of a shown window while rows come: often enough to watch, rarely
// enough that reading the framebuffer back costs little.
constexpr auto kPresentEvery = std::chrono::milliseconds(100);
// How long the main thread waits for rows between looks at the keyboard.
constexpr int kLookEveryMs = 20;

struct Rgba {
  uint8_t r, g, b, a;
};

// One row of pixels from its values, at window row `row`.
void drawValues(PlaneKind kind, const std::vector<double>& values, int row, std::vector<Rgba>& pixels) {
  pixels.resize(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    const PlaneRgb c = planeColor(kind, values[i]);
    pixels[i] = Rgba{c.r, c.g, c.b, 255};
  }
  // The row's bottom-left corner: the projection has y down, one unit a pixel.
  glRasterPos2i(0, row + 1);
  glDrawPixels(GLsizei(pixels.size()), 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

void drawLabel(const char* text, int h, int v) {
  glRasterPos2i(h, v);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s", text);
  drawCStringGL(buffer, 0);
}

}  // namespace

PlaneKind planeKindOf(PlotData& plot) {
  // Tongues are the rotation numbers of a family with omega.
  const bool rotates = core::familyHasOmega(plot.mapNumber());
  return rotates && plot.planeSettings().kind == PlaneKind::tongues ? PlaneKind::tongues : PlaneKind::lyapunov;
}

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
  return p;
}

core::PixelGrid planeGridOf(PlotData& plot) {
  Rect bounds;
  GetLocalWindowBounds(plot.window(), bounds);
  double xmn, xmx, ymn, ymx;
  plot.getCoordinates(&xmn, &xmx, &ymn, &ymx);
  core::PixelGrid g;
  g.width = bounds.right - bounds.left;
  g.height = bounds.bottom - bounds.top;
  g.xmn = xmn;
  g.ymx = ymx;
  g.dh = plot.hScale();
  g.dv = plot.vScale();
  g.rows = g.height;
  return g;
}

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
  const core::PixelGrid grid = planeGridOf(plot);
  const int first = std::max<int>(rows.top, 0);
  const int end = std::min<int>(rows.bottom, grid.height);
  if (grid.width <= 0 || end <= first) return;
  const core::PlanePoint point = planePointOf(plot);
  const PlaneKind kind = planeKindOf(plot);
  const bool shown = IsWindowVisible(plot.window());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glDisable(GL_COLOR_LOGIC_OP);

  core::PlaneRunner runner(point, core::band(grid, first, end - first), core::planeThreads());
  std::vector<core::PlaneRow> done;
  std::vector<Rgba> pixels;
  int drawn = 0;
  bool stopped = false;
  auto lastPresent = std::chrono::steady_clock::now();
  for (bool going = true; going;) {
    done.clear();
    going = runner.take(done, kLookEveryMs);
    for (const core::PlaneRow& r : done) drawValues(kind, r.values, r.row, pixels);
    drawn += int(done.size());
    if (going && userCancel()) {
      runner.stop();
      stopped = true;
    }
    if (shown && going && std::chrono::steady_clock::now() - lastPresent >= kPresentEvery) {
      display();
      lastPresent = std::chrono::steady_clock::now();
    }
  }
  if (stopped) {
    printToText("Plane stopped: %d of %d rows drawn", drawn, end - first);
    char message[96];
    std::snprintf(message, sizeof message, "Plane stopped: %d of %d rows drawn", drawn, end - first);
    ShowStatusMessage(message);
  }
}

void drawPlaneKey(PlotData& plot) {
  Rect bounds;
  GetLocalWindowBounds(plot.window(), bounds);
  const int width = std::min(160, (bounds.right - bounds.left) / 2);
  const int barHeight = 10;
  const int h0 = bounds.right - width - 12;
  const int v0 = bounds.bottom - 34;
  if (width < 40 || v0 < 0) return;
  const PlaneKind kind = planeKindOf(plot);
  const double low = kind == PlaneKind::tongues ? 0 : kStableEnd;
  const double high = kind == PlaneKind::tongues ? 1 : kChaoticEnd;
  glDisable(GL_COLOR_LOGIC_OP);
  // A white card under the key, so that its labels read on any picture.
  glColor3f(1, 1, 1);
  glRecti(h0 - 6, v0 - 4, h0 + width + 6, bounds.bottom - 4);
  std::vector<Rgba> pixels(static_cast<size_t>(width));
  for (int i = 0; i < width; ++i) {
    const PlaneRgb c = planeColor(kind, low + (high - low) * (i + 0.5) / width);
    pixels[size_t(i)] = Rgba{c.r, c.g, c.b, 255};
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  for (int row = 0; row < barHeight; ++row) {
    glRasterPos2i(h0, v0 + row + 1);
    glDrawPixels(width, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
  glColor3f(0, 0, 0);
  const int labelV = v0 + barHeight + 13;
  if (kind == PlaneKind::tongues) {
    drawLabel("0", h0, labelV);
    drawLabel("1/2", h0 + width / 2 - 8, labelV);
    drawLabel("1", h0 + width - 6, labelV);
  } else {
    const int zero = h0 + int(std::lround(width * (0 - low) / (high - low)));
    drawLabel("-2", h0, labelV);
    drawLabel("0", zero - 3, labelV);
    drawLabel("1", h0 + width - 6, labelV);
  }
}

void logPlanePoint(PlotData& plot, vect v) {
  const core::PlanePoint p = planePointOf(plot);
  const double value = core::planeValueAt(p, v.x, v.y);
  if (p.kind == core::PlaneKind::tongues)
    printToText("(\xBD,\xB5) = %.13lg,%.13lg rotation = %.13lg", v.x, v.y, value);
  else
    printToText("(a,b) = %.13lg,%.13lg lambda = %.13lg", v.x, v.y, value);
}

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
  SInt32 transient = transientSteps(s, m);
  SInt32 averaged = averagedSteps(s, m);
  short tongues = s.kind == PlaneKind::tongues ? 1 : 0;
  Str255 desc;
  short confirmed;
  if (isCircle) {
    CopyCStringToPascal("Parameter Plane (tongues 1: rotation numbers)", desc);
    confirmed = GetParams(desc, "pattern=%s transient=%ld averaged=%ld tongues=%d", pattern, &transient, &averaged,
                          &tongues);
  } else {
    CopyCStringToPascal("Parameter Plane", desc);
    confirmed = GetParams(desc, "pattern=%s transient=%ld averaged=%ld", pattern, &transient, &averaged);
  }
  if (confirmed != 1) return;
  const std::string text(reinterpret_cast<const char*>(pattern + 1), pattern[0]);
  std::string problem = planeSettingsProblem(text, transient, averaged);
  if (problem.empty() && tongues != 0 && tongues != 1) problem = "Tongues is 1 (rotation numbers) or 0 (the plane).";
  if (!problem.empty()) {
    CFStringRef message = CFStringCreateWithCString(nullptr, problem.c_str(), kCFStringEncodingMacRoman);
    Advise(message);
    CFRelease(message);
    return;
  }
  const PlaneKind wasKind = planeKindOf(plot);
  std::snprintf(s.pattern, sizeof s.pattern, "%s", text.c_str());
  s.transient = transient;
  s.averaged = averaged;
  s.kind = tongues == 1 ? PlaneKind::tongues : PlaneKind::lyapunov;
  // Between tongues and plane the axes change meaning: their own view.
  if (plot.getPlotType() == planePlot && planeKindOf(plot) != wasKind) plot.setStdScale();
  plot.setTitle();
  requestUpdate(plot.window());
}
