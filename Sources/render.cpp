// Hidden plot windows in given settings, drawn in bands, and their pictures.
#include "render.h"

#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "text.h"
#include "windows.h"

namespace {

// A band's framebuffer stays within this many bytes, so that a 16384 x 16384
// picture does not need a second gigabyte for OpenGL.
constexpr long long kBandBytes = 256LL << 20;

}  // namespace

core::PlotDescription describeSettings(const PlotSettings& s) {
  const bool typed = s.family == kFormulaFamily && s.formula.has_value();
  const core::PlaneKind kind =
      s.planeKind == PlaneKind::tongues ? core::PlaneKind::tongues : core::PlaneKind::lyapunov;
  core::PlotDescription d = core::defaultDescription(typed ? kFormulaFamily : s.family == kFormulaFamily ? 1 : s.family,
                                                     plotTypeOf(s.type), typed ? s.formula : std::nullopt, kind);
  if (s.pattern) d.plane.pattern = *s.pattern;
  if (s.transient) d.plane.transient = *s.transient;
  if (s.averaged) d.plane.averaged = *s.averaged;
  if (s.omega && core::familyHasOmega(d.family)) d.omega = *s.omega;
  if (s.mu) d.mu = *s.mu;
  if (d.formula) d.formula->mu = d.mu;
  if (s.n) d.n = std::max<SInt32>(*s.n, 1);
  if (s.t) d.t = std::max<SInt32>(*s.t, 0);
  if (s.x0) d.x0 = *s.x0;
  if (s.bounds) {
    d.xmn = (*s.bounds)[0];
    d.xmx = (*s.bounds)[1];
    d.ymn = (*s.bounds)[2];
    d.ymx = (*s.bounds)[3];
  }
  if (s.axes) d.axes = *s.axes;
  if (s.square) d.square = *s.square;
  if (s.critical) d.critical = *s.critical;
  if (s.shade) d.shade = *s.shade;
  if (s.color) d.color = *s.color;
  if (s.background) d.background = *s.background;
  return d;
}

PlotSettings plotSettingsOf(PlotData& plot) {
  const core::PlotDescription d = describePlot(plot);
  PlotSettings s;
  s.family = d.family;
  s.formula = d.formula;
  s.type = plotEnumOf(d.plotType);
  s.mu = d.mu;
  s.n = d.n;
  s.t = d.t;
  s.x0 = d.x0;
  if (core::familyHasOmega(d.family)) s.omega = d.omega;
  s.bounds = std::array<double, 4>{d.xmn, d.xmx, d.ymn, d.ymx};
  s.axes = d.axes;
  s.square = d.square;
  s.critical = d.critical;
  s.shade = d.shade;
  s.color = d.color;
  s.background = d.background;
  s.pattern = d.plane.pattern;
  s.transient = d.plane.transient;
  s.averaged = d.plane.averaged;
  s.planeKind = d.plane.kind == core::PlaneKind::tongues ? PlaneKind::tongues : PlaneKind::lyapunov;
  return s;
}

PlotData* openHiddenPlot(const core::PlotDescription& description, int width, int height) {
  // Setting the view logs the bounds: a hidden plot keeps the log as it was.
  struct QuietLog {
    WindowPtr saved = output;
    QuietLog() { output = nullptr; }
    ~QuietLog() { output = saved; }
  } quiet;
  const Rect content{0, 0, short(height), short(width)};
  WindowPtr window = createPlot(content);
  PlotData* plot = GetPlotData(window);
  if (plot == nullptr) return nullptr;
  // A picture has one pixel a window coordinate, whatever the screen.
  SetWindowBackingScale(window, 1);
  applyDescription(*plot, description);
  return plot;
}

PlotData* openHiddenPlot(const PlotSettings& settings, int width, int height) {
  return openHiddenPlot(describeSettings(settings), width, height);
}

void closeHiddenPlot(PlotData* plot) {
  if (plot != nullptr) disposePlot(plot->window());
}

bool drawRows(PlotData& plot, int firstRow, int rowCount, std::string& error,
              const std::function<void(int)>& progress) {
  Rect bounds;
  GetLocalWindowBounds(plot.window(), bounds);
  const int width = bounds.right - bounds.left;
  const int height = bounds.bottom - bounds.top;
  plot.setDrawable();
  GLint maxRenderbuffer = 0;
  GLint maxViewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
  if (width > maxRenderbuffer || width > maxViewport[0] || height > maxViewport[1]) {
    error = "OpenGL here draws at most " + std::to_string(std::min<int>(maxRenderbuffer, maxViewport[0])) + "x" +
            std::to_string(maxViewport[1]) + " pixels";
    return false;
  }
  const int bandRows = int(std::clamp<long long>(kBandBytes / (4LL * width), 1, maxRenderbuffer));
  plot.applyBackground();
  if (firstRow == 0 && rowCount == height && rowCount <= bandRows) {
    // The whole picture at once: exactly what a window's update does.
    plot.draw(bounds);
    if (progress) progress(rowCount);
    return true;
  }
  AGLContext ctx = plot.context();
  for (int done = 0; done < rowCount;) {
    const int rows = std::min(bandRows, rowCount - done);
    const int top = firstRow + done;
    const int bottomUp = height - top - rows;  // the band's lowest row, counted from the bottom
    const GLint rect[4] = {0, bottomUp, width, rows};
    if (!aglSetInteger(ctx, AGL_BUFFER_RECT, rect) || !aglEnable(ctx, AGL_BUFFER_RECT)) {
      error = "OpenGL has no memory for a band of " + std::to_string(rows) + " rows";
      aglDisable(ctx, AGL_BUFFER_RECT);
      return false;
    }
    plot.setDrawable();
    // The window's own viewport, moved so that the band's rows fall in the
    // framebuffer: every vertex keeps the window coordinates it has in a
    // whole picture.
    glViewport(0, -bottomUp, width, height);
    // The band's rows: plots computed row by row compute only these.
    plot.draw(Rect{short(top), bounds.left, short(top + rows), bounds.right});
    done += rows;
    if (progress) progress(done);
  }
  aglDisable(ctx, AGL_BUFFER_RECT);
  plot.setDrawable();
  glViewport(0, 0, width, height);
  return true;
}

std::vector<char> pictureRowsAsPng(PlotData& plot, int firstRow, int rowCount) {
  WindowPtr window = plot.window();
  SetPortWindowPort(window);
  Rect bounds;
  GetLocalWindowBounds(window, bounds);
  const Rect rows{short(firstRow), bounds.left, short(firstRow + rowCount), bounds.right};
  PicHandle picture = OpenPicture(&rows);
  if (picture == nullptr) return {};
  const BitMap* bits = GetPortBitMapForCopyBits(GetWindowPort(window));
  CopyBits(bits, bits, &rows, &rows, srcCopy, nullptr);
  ClosePicture();
  std::vector<char> png;
  const Size size = GetHandleSize(reinterpret_cast<Handle>(picture));
  if (!EmptyRect(&(*picture)->picFrame) && size > Size(sizeof(Picture))) {
    const char* bytes = reinterpret_cast<const char*>(*picture);
    png.assign(bytes + sizeof(Picture), bytes + size);
  }
  KillPicture(picture);
  return png;
}
