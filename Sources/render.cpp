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

PlotSettings plotSettingsOf(PlotData& plot) {
  PlotSettings s;
  Map& m = *plot.map();
  s.family = plot.mapNumber();
  s.type = plot.getPlotType();
  s.mu = m.mu;
  s.n = m.n;
  s.t = m.t;
  s.x0 = m.x0;
  if (core::familyHasOmega(s.family)) s.omega = static_cast<circle&>(m).getOmega();
  if (s.family == kFormulaFamily) s.formula = static_cast<formulaMap&>(m).definition();
  std::array<double, 4> b;
  plot.getCoordinates(&b[0], &b[1], &b[2], &b[3]);
  s.bounds = b;
  s.axes = plot.getShow(showAxes);
  s.square = plot.getShow(showSquare);
  s.critical = plot.getShow(showCritical);
  s.shade = plot.getShow(showShade);
  s.color = std::array<float, 3>{m.plotColor[0], m.plotColor[1], m.plotColor[2]};
  plot.setDrawable();
  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  s.background = std::array<float, 3>{clear[0], clear[1], clear[2]};
  const PlaneSettings& plane = plot.planeSettings();
  s.pattern = std::string(plane.pattern);
  s.transient = plane.transient;
  s.averaged = plane.averaged;
  s.planeKind = plane.kind;
  return s;
}

PlotData* openHiddenPlot(const PlotSettings& s, int width, int height) {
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
  if (s.family == kFormulaFamily && s.formula) plot->setMap(new formulaMap(*s.formula), kFormulaFamily);
  else plot->setMap(s.family == kFormulaFamily ? 1 : s.family);
  // Before the plot type: the plane's standard view depends on its kind.
  PlaneSettings& plane = plot->planeSettings();
  if (s.pattern) std::snprintf(plane.pattern, sizeof plane.pattern, "%s", s.pattern->c_str());
  if (s.transient) plane.transient = *s.transient;
  if (s.averaged) plane.averaged = *s.averaged;
  if (s.planeKind) plane.kind = *s.planeKind;
  if (s.type != cobWebPlot) plot->toggleShow(s.type);
  Map& m = *plot->map();
  if (s.omega && core::familyHasOmega(s.family)) static_cast<circle&>(m).setOmega(*s.omega);
  if (s.mu) m.mu = *s.mu;
  if (s.n) m.n = std::max<SInt32>(*s.n, 1);
  if (s.t) m.t = std::max<SInt32>(*s.t, 0);
  if (s.x0) m.x0 = *s.x0;
  // The pictures and the numbers start from x0; xt is not drawn.
  m.xt = m.x0;
  if (s.bounds) plot->setCoordinates((*s.bounds)[0], (*s.bounds)[1], (*s.bounds)[2], (*s.bounds)[3]);
  const std::pair<plotEnum, std::optional<bool>> flags[] = {
      {showAxes, s.axes}, {showSquare, s.square}, {showCritical, s.critical}, {showShade, s.shade}};
  for (const auto& [flag, wanted] : flags) {
    if (wanted && bool(plot->getShow(flag)) != *wanted) plot->toggleShow(flag);
  }
  if (s.color) std::copy(s.color->begin(), s.color->end(), m.plotColor);
  if (s.background) {
    plot->setDrawable();
    glClearColor((*s.background)[0], (*s.background)[1], (*s.background)[2], 1);
  }
  plot->setTitle();
  return plot;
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
