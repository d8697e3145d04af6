// Plot windows as canvases.
#include "windowcanvas.h"

#include "events.h"
#include "sweep.h"
#include "text.h"
#include "windows.h"

std::unique_ptr<core::Pace> WindowCanvas::pace(int32_t stepsPerCall, std::function<void()> drawPending,
                                               std::function<double()>) {
  SweepPace::Present present;
  if (shown()) {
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
  Rect bounds;
  GetLocalWindowBounds(plot.window(), bounds);
  core::PixelGrid g;
  g.width = bounds.right - bounds.left;
  g.height = bounds.bottom - bounds.top;
  plot.getCoordinates(&g.xmn, &g.xmx, &g.ymn, &g.ymx);
  g.dh = plot.hScale();
  g.dv = plot.vScale();
  g.rows = g.height;
  return g;
}
