// The drawing of plots: a plot description on a pixel grid, drawn into the
// current OpenGL context, or into a vector picture as well while an
// InkRecording lives (plotink.h). The plot windows, Save Picture, the
// clipboard and `vantor render` all draw through drawPlot; the Map's drawing operations
// are the pieces below. The numbers come from the core (core/sweeps.h,
// core/plane.h), the vertices from the sinks of Sources/sweepdraw.h. What
// a drawing needs of its surroundings (its pace, presents, stop reports)
// comes through a PlotCanvas.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../maps.h"
#include "core/grid.h"
#include "core/mapstate.h"
#include "core/pace.h"
#include "core/plane.h"
#include "core/plotdescription.h"
#include "core/ticks.h"

// A drawing's OpenGL work is done on the thread whose context is current,
// the main thread. A drawing computed on a worker thread records that work
// instead (each batch of vertices, each line, each stop report), and the
// main thread does it later in the same order, so that the picture is the
// same pixel for pixel.
class DrawingRecorder {
 public:
  virtual ~DrawingRecorder() = default;
  virtual void record(std::function<void()> draw) = 0;
};
// While it lives, the calling thread's drawing work goes to `recorder`.
class RecordDrawing {
 public:
  explicit RecordDrawing(DrawingRecorder& recorder);
  ~RecordDrawing();
  RecordDrawing(const RecordDrawing&) = delete;
  RecordDrawing& operator=(const RecordDrawing&) = delete;

 private:
  DrawingRecorder* previous_;
};
// The recorder of the calling thread, or null where drawing is done at once.
DrawingRecorder* drawingRecorder();
// Does `draw` now, or records it on a thread that records.
void onDrawingThread(std::function<void()> draw);

// Where a drawing goes. The current context shows the grid's whole picture,
// one unit a pixel with y down, and has the label fonts.
class PlotCanvas {
 public:
  virtual ~PlotCanvas() = default;
  // The pace of one computation whose calls of f make `stepsPerCall` single
  // steps; drawPending sends what waits to be drawn before a present, and
  // fractionDone says how much of the computation is done (0 to 1).
  virtual std::unique_ptr<core::Pace> pace(int32_t stepsPerCall, std::function<void()> drawPending,
                                           std::function<double()> fractionDone) = 0;
  // How much of a plane's rows is done (0 to 1), as they come.
  virtual void progress(double fraction) { (void)fraction; }
  // Whether a plane's rows are to stop (looked at between rows).
  virtual bool stopRequested() = 0;
  // Whether anyone sees the picture while it is drawn, and showing it so far.
  virtual bool shown() const = 0;
  virtual void present() = 0;
  // A drawing stopped part way, in one line ("Redraw stopped: 3 of 700 columns").
  virtual void reportStop(const std::string& message) = 0;
  // A plane's rows once drawn, for whoever also wants their numbers.
  virtual void planeRowsDrawn(std::vector<core::PlaneRow>&) {}
};

// What the one-parameter drawings take besides the map.
struct PlotLook {
  const float* color;       // the plot colour
  const float* background;  // what the picture is cleared to
  bool shade = false;       // bifurcation pixels shaded by density
  bool critical = false;    // the critical point's line or curve
  std::function<double(double mu)> criticalAt;
  bool fit = false;  // the density's tallest bar at the view's top
};

// The axis names of a plot type, each a character and its font (1: the
// symbol font), as the axes and the window titles show them.
struct AxisLabels {
  char x = 'x';
  char y = 'y';
  int xFont = 0;
  int yFont = 0;
};
AxisLabels axisLabels(core::PlotType type, bool tongues);

// The pieces. `picture` maps points to vertices; `columns` are a sweep's
// columns (a band of the picture's). Each returns false when its pace
// stopped it; what was drawn stays and the canvas is told.
bool drawCobwebWalk(const core::MapState& m, const PlotLook& look, const core::PixelGrid& picture,
                    PlotCanvas& canvas);
bool drawGraphOfF(const core::MapState& m, const PlotLook& look, const core::PixelGrid& picture,
                  const core::PixelGrid& columns, PlotCanvas& canvas);
void drawCriticalLine(double xCritical, const core::PixelGrid& picture);
bool drawBifurcation(const core::MapState& m, const PlotLook& look, const core::PixelGrid& picture,
                     const core::PixelGrid& columns, PlotCanvas& canvas);
bool drawLyapunov(const core::MapState& m, const PlotLook& look, const core::PixelGrid& picture,
                  const core::PixelGrid& columns, PlotCanvas& canvas);
bool drawDensity(const core::MapState& m, const PlotLook& look, const core::PixelGrid& picture,
                 const core::PixelGrid& columns, PlotCanvas& canvas);
bool drawExitTime(const core::MapState& m, const PlotLook& look, const core::PixelGrid& picture,
                  const core::PixelGrid& columns, PlotCanvas& canvas);
// The plane's rows [first, end), each as soon as a worker finishes it.
void drawPlaneRows(const core::PlanePoint& point, const core::PixelGrid& picture, int first, int end,
                   PlotCanvas& canvas);
// The plane's colour key in the bottom-right corner; `scale` times its
// usual size (a picture drawn for print).
void drawPlaneKey(core::PlaneKind kind, const core::PixelGrid& picture, double scale = 1);
// The axes through the origin (or the view's middle), inverted, with their
// names (`scale` times as far from the axes); the unit square.
void drawAxes(const core::PixelGrid& picture, const AxisLabels& labels, double scale = 1);
void drawUnitSquare(const core::PixelGrid& picture);

// The place of a scale in a width x height picture: the content's
// rectangle (left, top, width, height) inside the margins, the frame's and
// the ticks' lengths, and the ticks of both axes. A picture too small for
// one has no content rectangle (width 0).
struct ScaleLayout {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width = 0, height = 0;
  int frame = 1, tick = 5;
  core::Ticks x, y;
};
ScaleLayout scaleLayout(const core::PlotDescription& d, int width, int height, double scale = 1);

// The whole plot: the picture cleared to the background, the plot type's
// drawing of the columns (or, for the plane, the rows) of `area`, then the
// axes, the plane's key and the unit square as the flags ask; with the
// scale on, all of it within the scale's frame (scaleLayout), the ticks and
// their numbers and the axes' names outside it. The caller
// presents it. False when the description cannot be drawn (a formula that
// does not compile) or a pace stopped it. `scale` is that of the lines and
// the fonts the context was set up with: the labels' places follow it.
bool drawPlot(const core::PlotDescription& d, const core::PixelGrid& picture, const Rect& area, PlotCanvas& canvas,
              double scale = 1);
