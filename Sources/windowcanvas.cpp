// Plot windows as canvases.
#include "windowcanvas.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "events.h"
#include "sweep.h"
#include "text.h"
#include "windows.h"

std::unique_ptr<core::Pace> WindowCanvas::pace(int32_t stepsPerCall, std::function<void()> drawPending,
                                               std::function<double()>) {
  // A hidden window gets an empty present, so the sweep draws without showing each step.
  SweepPace::Present present;
  if (shown()) {
    // The pending drawing is flushed first, so the swap shows the picture so far.
    present = [drawPending = std::move(drawPending)] {
      drawPending();
      display();
    };
  }
  return std::make_unique<SweepPace>(stepsPerCall, std::move(present));
}

bool WindowCanvas::stopRequested() { return userCancel(); }

bool WindowCanvas::shown() const { return IsWindowVisible(window_); }

void WindowCanvas::present() { display(); }

void WindowCanvas::reportStop(const std::string& message) {
  printToText("%s", message.c_str());
  ShowStatusMessage(message.c_str());
}

core::PixelGrid gridOf(PlotData& plot) {
  const Rect& area = plot.plotArea();
  core::PixelGrid g;
  g.width = area.right - area.left;
  g.height = area.bottom - area.top;
  plot.getCoordinates(&g.xmn, &g.xmx, &g.ymn, &g.ymx);
  if (plot.isDeep()) {
    g.deep = true;
    g.deepLow = plot.deepXmin();
    // For example, a deep range of 3.5 to 3.6 over 400 columns steps µ by 0.00025 per column.
    g.deepStep = (plot.deepXmax() - plot.deepXmin()) / double(g.width);
  }
  g.dh = plot.hScale();
  g.dv = plot.vScale();
  g.rows = g.height;
  return g;
}

core::PixelGrid windowGridOf(PlotData& plot) {
  Rect bounds;
  GetLocalWindowBounds(plot.window(), bounds);
  double xmn, xmx, ymn, ymx;
  plot.getCoordinates(&xmn, &xmx, &ymn, &ymx);
  const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  // A deep view's columns step their µ in double-double.
  if (plot.isDeep()) return core::pixelGrid(plot.deepXmin(), plot.deepXmax(), ymn, ymx, width, height);
  return core::pixelGrid(xmn, xmx, ymn, ymx, width, height);
}

PlotAreaDrawing::PlotAreaDrawing(PlotData& plot) {
  const Rect& area = plot.plotArea();
  // An area at the content's top-left corner needs neither a scissor nor a translation, and the
  // destructor then undoes nothing.
  moved_ = area.left != 0 || area.top != 0;
  if (!moved_) return;
  Rect bounds;
  GetLocalWindowBounds(plot.window(), bounds);
  // The viewport has the framebuffer's pixels, which may be finer than the
  // window's.
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  // For example, a 1400-pixel viewport over a 700-pixel window gives sx = 2, so an area at left 50
  // starts its scissor at x = 100. The max guards against a zero-sized window.
  const double sx = double(viewport[2]) / std::max(bounds.right - bounds.left, 1);
  const double sy = double(viewport[3]) / std::max(bounds.bottom - bounds.top, 1);
  glScissor(GLint(std::lround(viewport[0] + area.left * sx)),
            GLint(std::lround(viewport[1] + (bounds.bottom - area.bottom) * sy)),
            GLsizei(std::lround((area.right - area.left) * sx)), GLsizei(std::lround((area.bottom - area.top) * sy)));
  glEnable(GL_SCISSOR_TEST);
  glPushMatrix();
  glTranslated(area.left, area.top, 0);
}

PlotAreaDrawing::~PlotAreaDrawing() {
  // This undoes the constructor's push and scissor in reverse order, and only when the constructor
  // set them.
  if (!moved_) return;
  glPopMatrix();
  glDisable(GL_SCISSOR_TEST);
}
