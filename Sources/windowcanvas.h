// A plot window as the canvas of the drawing unit (Sources/plotdrawing.h):
// Command-period stops a drawing, the picture so far is presented while the
// window is shown, and a stop is told in the log and the status line.
#pragma once

#include "../maps.h"
#include "plotdrawing.h"

class WindowCanvas : public PlotCanvas {
 public:
  explicit WindowCanvas(WindowPtr window) : window_(window) {}
  std::unique_ptr<core::Pace> pace(int32_t stepsPerCall, std::function<void()> drawPending,
                                   std::function<double()> fractionDone) override;
  bool stopRequested() override;
  bool shown() const override;
  void present() override;
  void reportStop(const std::string& message) override;

 private:
  WindowPtr window_;
};

// The pixel grid of a plot window's plot area (PlotData::plotArea) over its
// view, with the plot's own scales: the whole content unless the scale is
// on. Its pixels count from the area's top-left corner.
core::PixelGrid gridOf(PlotData& plot);
// The grid of the window's whole content over the view: the picture that
// drawPlot draws, scale and all, and whose rows Export Data writes.
core::PixelGrid windowGridOf(PlotData& plot);

// While it lives, the current context draws in the plot's area: the
// projection moved to the area's top-left corner, as gridOf counts, and
// what falls outside it cut off. Nothing changes when the area is the
// whole content.
class PlotAreaDrawing {
 public:
  explicit PlotAreaDrawing(PlotData& plot);
  ~PlotAreaDrawing();
  PlotAreaDrawing(const PlotAreaDrawing&) = delete;
  PlotAreaDrawing& operator=(const PlotAreaDrawing&) = delete;

 private:
  bool moved_ = false;
};
