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

// The pixel grid of a plot window's content over its view, with the plot's
// own scales.
core::PixelGrid gridOf(PlotData& plot);
