// The drawing of plots from descriptions and of their pieces.
#include "plotdrawing.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "aglFonts.h"
#include "color.h"
#include "core/ticks.h"
#include "planecolor.h"
#include "plotink.h"
#include "sweep.h"
#include "sweepdraw.h"

namespace {

// Each thread has its own recorder, so one thread recording its drawing leaves other threads
// drawing directly; null means draw at once.
thread_local DrawingRecorder* tRecorder = nullptr;

}  // namespace

// Keeps whatever recorder was installed before, so scopes nest and the inner one hands back to the
// outer.
RecordDrawing::RecordDrawing(DrawingRecorder& recorder) : previous_(tRecorder) { tRecorder = &recorder; }

// Puts back the recorder that was current at construction, which may be null.
RecordDrawing::~RecordDrawing() { tRecorder = previous_; }

// Null unless a RecordDrawing scope is open on the calling thread.
DrawingRecorder* drawingRecorder() { return tRecorder; }

// With a recorder open, the closure is stored to run later, in call order. Closures passed here
// therefore capture their data by value: references to the caller's locals could be gone by the
// time it runs.
void onDrawingThread(std::function<void()> draw) {
  if (tRecorder != nullptr) tRecorder->record(std::move(draw));
  else draw();
}

namespace {

// The fraction `done` of `of`, for progress.
double fractionOf(double done, double of) { return of > 0 ? std::clamp(done / of, 0.0, 1.0) : 1.0; }

// The message is cut to fit 95 characters; for example 120, 500 and "steps" give "Redraw stopped:
// 120 of 500 steps".
std::string stopMessage(int done, int of, const char* what) {
  char message[96];
  std::snprintf(message, sizeof message, "Redraw stopped: %d of %d %s", done, of, what);
  return message;
}

// The window coordinates of a map point, truncated (as
// PlotData::windowCoordinates): lines and rectangles of the view.
Point windowPoint(const core::PixelGrid& g, vect v) {
  // Truncation goes toward zero, then narrows to 16 bits. Example: xmn 0, dh 100, x 0.257 gives h
  // 25. Vertical distance is measured down from ymx, so ymx maps to row 0.
  Point p;
  p.h = narrowToInt16(truncateToInt32((v.x - g.xmn) * g.dh));
  p.v = narrowToInt16(truncateToInt32((g.ymx - v.y) * g.dv));
  return p;
}

// Both ends go through the same truncating map, so lines meet exactly where other grid-mapped
// shapes put their corners.
void drawLine(const core::PixelGrid& g, vect v, vect w) {
  const Point a = windowPoint(g, v);
  const Point b = windowPoint(g, w);
  inkLine(a, b);
}

// Every core kind other than tongues is drawn with the Lyapunov colouring.
PlaneKind planeKindOf(core::PlaneKind kind) {
  return kind == core::PlaneKind::tongues ? PlaneKind::tongues : PlaneKind::lyapunov;
}

// Presents while a plane's rows come: often enough to watch, rarely enough
// that reading the framebuffer back costs little.
constexpr auto kPlanePresentEvery = std::chrono::milliseconds(100);
// How long the main thread waits for rows between looks at the keyboard.
constexpr int kPlaneLookEveryMs = 20;

// The colour of the cards under the plane keys.
constexpr float kWhite[3] = {1, 1, 1};

// Four bytes a pixel, so a row's length in bytes is always a multiple of 4, matching the unpack
// alignment set before rows are drawn.
struct Rgba {
  uint8_t r, g, b, a;
};

// One row of plane pixels from its values, at window row `row`.
void drawPlaneValues(PlaneKind kind, int32_t denominators, const std::vector<double>& values, int row,
                     std::vector<Rgba>& pixels) {
  // Resizing a reused buffer avoids an allocation on every row once it is large enough.
  pixels.resize(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    const PlaneRgb c = planeColor(kind, values[i], denominators);
    pixels[i] = Rgba{c.r, c.g, c.b, 255};
  }
  // Rows start at column 0: value i becomes column i of the picture.
  inkPixelRow(0, row, pixels.data(), int(pixels.size()));
}

void drawKeyLabel(const char* text, int h, int v) { inkText(h, v, text, 0); }

}  // namespace

// Each pair is a character and a font index. The plane's tongue labels use index 1 for the symbol
// font, and the bifurcation and Lyapunov labels use the same index for their first letter.
AxisLabels axisLabels(core::PlotType type, bool tongues) {
  switch (type) {
    case core::PlotType::bifurcation: return AxisLabels{'m', 'x', 1, 0};
    case core::PlotType::density: return AxisLabels{'x', 'r', 0, 1};
    case core::PlotType::lyapunov: return AxisLabels{'m', 'l', 1, 1};
    case core::PlotType::exitTime: return AxisLabels{'x', 't', 0, 0};
    case core::PlotType::plane:
      // omega and mu in the symbol font
      return tongues ? AxisLabels{'W', 'm', 1, 1} : AxisLabels{'a', 'b', 0, 0};
    case core::PlotType::cobweb:
    default: return AxisLabels{'x', 'y', 0, 0};
  }
}

bool drawCobwebWalk(const core::MapState& m, const PlotLook& look, const core::PixelGrid& picture,
                    PlotCanvas& canvas) {
  // The staircase starts at the map's initial x and is drawn in the plot colour.
  CobwebStaircase staircase(picture, look.color, m.x0);
  // Updated by the orbit through its reference, so the progress lambda reads the live step count.
  SInt32 begun = 0;
  // The pace calls the first lambda to show partial work and the second for progress, here steps
  // begun out of m.t.
  const std::unique_ptr<core::Pace> pace =
      canvas.pace(m.n, [&] { staircase.present(); }, [&] { return fractionOf(begun, m.t); });
  struct Steps {
    CobwebStaircase& staircase;
    // The sink never asks to stop; only the pace can end the walk early.
    bool point(SInt32, double x) {
      staircase.step(x);
      return true;
    }
  } sink{staircase};
  const bool done = core::cobwebOrbit(m, *pace, sink, begun);
  // Shows the steps taken since the last presentation, whether the walk finished or stopped.
  staircase.present();
  if (!done) canvas.reportStop(stopMessage(int(begun), int(m.t), "steps"));
  return done;
}

bool drawGraphOfF(const core::MapState& m, const PlotLook& look, const core::PixelGrid& picture,
                  const core::PixelGrid& columns, PlotCanvas& canvas) {
  // The graph is one red strip through a vertex for each column.
  VertexBatch graph(GL_LINE_STRIP, glRED);
  struct Graph {
    const core::PixelGrid& picture;
    VertexBatch& graph;
    // Read by the progress lambda, so it must live in the sink that the sweep updates.
    int drawn;  // columns drawn, from the right
    void point(int, double x, double y) {
      graph.add(vertexH(picture, x), vertexV(picture, y));
      ++drawn;
    }
  } sink{picture, graph, 0};
  const std::unique_ptr<core::Pace> pace =
      canvas.pace(m.n, [&] { graph.flush(); }, [&] { return fractionOf(sink.drawn, columns.width); });
  // The sweep covers only the columns handed in, which is the update area's columns.
  const bool done = core::graphSweep(m, columns, *pace, sink);
  graph.flush();
  // Drawn after the graph's flush, so the yellow line lies over the curve.
  if (look.critical) drawCriticalLine(look.criticalAt(m.mu), picture);
  if (!done) canvas.reportStop(stopMessage(sink.drawn, columns.width, "columns of the graph"));
  return done;
}

void drawCriticalLine(double xCritical, const core::PixelGrid& picture) {
  // The grid is copied into the closure because the closure may run after this call returns.
  onDrawingThread([xCritical, picture] {
    inkColor(glYELLOW);
    drawLine(picture, vect{xCritical, picture.ymn}, vect{xCritical, picture.ymx});
  });
}

bool drawBifurcation(const core::MapState& m, const PlotLook& look, const core::PixelGrid& picture,
                     const core::PixelGrid& columns, PlotCanvas& canvas) {
  // Pixels are shaded on the look's background, and columns are counted as they begin.
  BifurcationPixels pixels(picture, look.shade, look.color, look.background);
  const std::unique_ptr<core::Pace> pace = canvas.pace(
      m.n, [&] { pixels.present(); }, [&] { return fractionOf(pixels.columnsBegun(), columns.width); });
  const bool done = core::bifurcationSweep(m, columns, *pace, pixels);
  pixels.finish();
  if (look.critical) {
    std::vector<GLint> curve;
    // Two integers a column; the max keeps a negative width from becoming a huge reservation.
    curve.reserve(2 * size_t(std::max(columns.width, 0)));
    for (int k = 0; k < columns.width; ++k) {
      const double mu = columns.xAt(k);
      // A deep view places each vertex by its double-double µ, but the critical value is computed
      // from the high part only.
      if (columns.deep) {
        const core::DD deepMu = columns.deepXAt(k);
        curve.push_back(vertexH(picture, deepMu));
        curve.push_back(vertexV(picture, look.criticalAt(deepMu.hi)));
      } else {
        curve.push_back(vertexH(picture, mu));
        curve.push_back(vertexV(picture, look.criticalAt(mu)));
      }
    }
    // The curve is moved into the closure, so recording it copies nothing.
    onDrawingThread([curve = std::move(curve)] {
      inkColor(glYELLOW);
      // A strip needs at least two vertices, that is four integers.
      if (curve.size() >= 4) inkVertices(GL_LINE_STRIP, curve.data(), GLsizei(curve.size() / 2));
    });
  }
  // The column under way when it stopped is drawn as far as it went.
  if (!done) canvas.reportStop(stopMessage(pixels.columnsBegun() - 1, columns.width, "columns"));
  return done;
}

bool drawLyapunov(const core::MapState& m, const PlotLook& look, const core::PixelGrid& picture,
                  const core::PixelGrid& columns, PlotCanvas& canvas) {
  // With t = 0 there is no average: not-a-number, which the strip puts far
  // above the picture, so such a sweep shows no curve.
  ExponentStrip strip(picture, look.color);
  // The sink adds to this count before handing each column on, and the progress lambda and the
  // stop message read it.
  int drawn = 0;
  struct Counting {
    ExponentStrip& strip;
    int& columns;
    // Two overloads let the sweep pass µ either as a double or, in a deep view, as a
    // double-double.
    bool exponent(int k, double mu, double lambda) {
      ++columns;
      return strip.exponent(k, mu, lambda);
    }
    bool exponent(int k, core::DD mu, double lambda) {
      ++columns;
      return strip.exponent(k, mu, lambda);
    }
  } sink{strip, drawn};
  const std::unique_ptr<core::Pace> pace =
      canvas.pace(1, [&] { strip.present(); }, [&] { return fractionOf(drawn, columns.width); });
  const bool done = core::lyapunovSweep(m, columns, true, *pace, sink);
  strip.present();
  if (!done) canvas.reportStop(stopMessage(drawn, columns.width, "columns"));
  return done;
}

bool drawDensity(const core::MapState& m, const PlotLook& look, const core::PixelGrid& picture,
                 const core::PixelGrid& columns, PlotCanvas& canvas) {
  // Declared outside the block, so the result and step count outlive the bars and counts.
  bool done;
  SInt32 steps = 0;
  {
    DensityBars bars(picture, look.color, look.fit);
    std::vector<SInt32> counts;  // released at the end of this block
    const std::unique_ptr<core::Pace> pace =
        canvas.pace(m.n, [&] { bars.present(); }, [&] { return fractionOf(steps, m.t); });
    // The counts vector is working storage for the sweep; steps collects the steps taken for
    // progress and the stop message.
    done = core::densitySweep(m, columns, *pace, counts, bars, steps);
    // The bars are finished before the block ends, so everything is drawn before the critical line
    // goes on top.
    bars.finish();
  }
  if (look.critical) drawCriticalLine(look.criticalAt(m.mu), picture);
  if (!done) canvas.reportStop(stopMessage(int(steps), int(m.t), "steps"));
  return done;
}

bool drawExitTime(const core::MapState& m, const PlotLook& look, const core::PixelGrid& picture,
                  const core::PixelGrid& columns, PlotCanvas& canvas) {
  ExitTimeBars bars(picture, look.color);
  int drawn = 0;
  struct Counting {
    ExitTimeBars& bars;
    int& columns;
    // Counts each column before the bars see it, so the total includes a column the bars reject.
    bool exitTime(int k, double x, SInt32 steps) {
      ++columns;
      return bars.exitTime(k, x, steps);
    }
  } sink{bars, drawn};
  const std::unique_ptr<core::Pace> pace =
      canvas.pace(m.n, [&] { bars.present(); }, [&] { return fractionOf(drawn, columns.width); });
  // A column stopped part way would show a wrong count: it is left undrawn.
  const bool done = core::exitTimeSweep(m, columns, *pace, sink);
  bars.present();
  if (look.critical) drawCriticalLine(look.criticalAt(m.mu), picture);
  if (!done) canvas.reportStop(stopMessage(drawn, columns.width, "columns"));
  return done;
}

void drawPlaneRows(const core::PlanePoint& point, const core::PixelGrid& picture, int firstRow, int endRow,
                   PlotCanvas& canvas) {
  // Rows are clamped to the picture. Example: rows -5 to 1000 in a 600-row picture become 0 to
  // 600.
  const int first = std::max(firstRow, 0);
  const int end = std::min(endRow, picture.height);
  if (picture.width <= 0 || end <= first) return;
  const PlaneKind kind = planeKindOf(point.kind);
  // Asked once, so every presentation in the loop follows the same answer.
  const bool shown = canvas.shown();
  // Sets byte alignment for the four-byte pixel rows, and clears inversion so plane colours are
  // written as they are.
  onDrawingThread([] {
    if (inkToOpenGL()) glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    inkInvert(false);
  });
  // Read on this thread before the loop, so recording follows the caller's scope.
  DrawingRecorder* recorder = drawingRecorder();

  // The runner computes the band's rows on the plane threads and hands finished rows back in
  // whatever order they complete.
  core::PlaneRunner runner(point, core::band(picture, first, end - first), core::planeThreads());
  std::vector<core::PlaneRow> done;
  std::vector<Rgba> pixels;
  int drawn = 0;
  bool stopped = false;
  auto lastPresent = std::chrono::steady_clock::now();
  for (bool going = true; going;) {
    done.clear();
    // Waits at most 20 ms, so stop requests are checked often. The loop only ends when take
    // returns false, so rows it still returns after a stop are drawn and counted.
    going = runner.take(done, kPlaneLookEveryMs);
    for (const core::PlaneRow& r : done) {
      // Without a recorder one pixel buffer serves every row. A recorded row copies its values and
      // builds its own buffer when the closure runs.
      if (recorder == nullptr) {
        drawPlaneValues(kind, point.denominators, r.values, r.row, pixels);
        continue;
      }
      recorder->record([kind, denominators = point.denominators, values = r.values, row = r.row] {
        std::vector<Rgba> rowPixels;
        drawPlaneValues(kind, denominators, values, row, rowPixels);
      });
    }
    if (!done.empty()) canvas.planeRowsDrawn(done);
    drawn += int(done.size());
    if (!done.empty()) canvas.progress(fractionOf(drawn, end - first));
    // Checked only while rows are still coming; after stop() the loop keeps taking until the
    // runner reports the end.
    if (going && canvas.stopRequested()) {
      runner.stop();
      stopped = true;
    }
    // Presents at most every 100 ms and only when the canvas is shown; the last rows are left for
    // the caller to present.
    if (shown && going && std::chrono::steady_clock::now() - lastPresent >= kPlanePresentEvery) {
      canvas.present();
      lastPresent = std::chrono::steady_clock::now();
    }
  }
  if (stopped) {
    char message[96];
    std::snprintf(message, sizeof message, "Plane stopped: %d of %d rows drawn", drawn, end - first);
    canvas.reportStop(message);
  }
}

namespace {

void drawKeyCell(PlaneRgb c, int h, int v, int width, int height) {
  inkColor(c.r, c.g, c.b);
  inkRect(h, v, h + width, v + height);
}

// A length of the keys and labels, in pixels of a picture drawn `scale`
// times as large.
int scaled(int pixels, double scale) { return int(std::lround(pixels * scale)); }

// The tongues' key: a cell for each hued denominator, one for the larger
// ones and, a little apart, the grey of orbits locked on no p/q.
void drawTonguesKey(const core::PixelGrid& picture, double scale) {
  // Sixteen scaled pixels a cell, but no more than a 24th of the width. Example: width 240 at
  // scale 1 gives cell 10, wide enough for the key but too narrow for its labels.
  const int cell = std::min(scaled(16, scale), picture.width / 24);
  const int width = cell * 12;
  const int barHeight = scaled(10, scale);
  // The key sits 12 scaled pixels from the right and 34 from the bottom.
  const int h0 = picture.width - width - scaled(12, scale);
  const int v0 = picture.height - scaled(34, scale);
  // A key too narrow, or taller than the picture, is not drawn.
  if (cell < scaled(6, scale) || v0 < 0) return;
  inkInvert(false);
  inkColor(kWhite);
  inkRect(h0 - scaled(6, scale), v0 - scaled(4, scale), h0 + width + scaled(6, scale),
          picture.height - scaled(4, scale));
  // Cells 1 to kHuedDenominators take each denominator's hue; the extra cell is the one labelled
  // for larger denominators.
  for (int q = 1; q <= kHuedDenominators + 1; ++q)
    drawKeyCell(denominatorColor(q), h0 + (q - 1) * cell, v0, cell, barHeight);
  // The unlocked cell starts half a cell past the last one and fills the rest of the 12-cell
  // width.
  const int unlocked = h0 + (kHuedDenominators + 1) * cell + cell / 2;
  drawKeyCell(denominatorColor(0), unlocked, v0, width - (unlocked - h0), barHeight);
  // Labels only where a digit fits its cell.
  if (cell < scaled(12, scale)) return;
  inkColor(glBLACK);
  const int labelV = v0 + barHeight + scaled(13, scale);
  for (int q = 1; q <= kHuedDenominators; ++q) {
    char label[12];  // room for any int, which the compiler cannot bound here
    std::snprintf(label, sizeof label, "%d", q);
    drawKeyLabel(label, h0 + (q - 1) * cell + cell / 2 - scaled(3, scale), labelV);
  }
  // Centred under the cell for the denominators past the hued ones.
  drawKeyLabel(">8", h0 + kHuedDenominators * cell + cell / 2 - scaled(7, scale), labelV);
  drawKeyLabel("none", unlocked + scaled(2, scale), labelV);
}

}  // namespace

void drawPlaneKey(core::PlaneKind planeKind, const core::PixelGrid& picture, double scale) {
  if (planeKind == core::PlaneKind::tongues) {
    drawTonguesKey(picture, scale);
    return;
  }
  // At most 160 scaled pixels, or half the picture, and not drawn below 40.
  const int width = std::min(scaled(160, scale), picture.width / 2);
  const int barHeight = scaled(10, scale);
  const int h0 = picture.width - width - scaled(12, scale);
  const int v0 = picture.height - scaled(34, scale);
  if (width < scaled(40, scale) || v0 < 0) return;
  const double low = kStableEnd;
  const double high = kChaoticEnd;
  inkInvert(false);
  // A white card under the key, so that its labels read on any picture.
  inkColor(kWhite);
  inkRect(h0 - scaled(6, scale), v0 - scaled(4, scale), h0 + width + scaled(6, scale),
          picture.height - scaled(4, scale));
  std::vector<Rgba> pixels(static_cast<size_t>(width));
  for (int i = 0; i < width; ++i) {
    // Each column is coloured by the exponent at its centre, spread evenly from kStableEnd to
    // kChaoticEnd.
    const PlaneRgb c = lyapunovColor(low + (high - low) * (i + 0.5) / width);
    pixels[size_t(i)] = Rgba{c.r, c.g, c.b, 255};
  }
  if (inkToOpenGL()) glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // The same colour row is repeated to give the bar its height.
  for (int row = 0; row < barHeight; ++row) inkPixelRow(h0, v0 + row, pixels.data(), width);
  inkColor(glBLACK);
  const int labelV = v0 + barHeight + scaled(13, scale);
  // The column where the exponent is zero: width × (0 − low) / (high − low) past the left edge.
  const int zero = h0 + int(std::lround(width * (0 - low) / (high - low)));
  drawKeyLabel("-2", h0, labelV);
  drawKeyLabel("0", zero - scaled(3, scale), labelV);
  drawKeyLabel("1", h0 + width - scaled(6, scale), labelV);
}

void drawAxes(const core::PixelGrid& g, const AxisLabels& labels, double scale) {
  // Inverting makes the axes show on any background, and drawing them twice
  // restores the picture.
  inkInvert(true);
  // An axis goes through zero when the range strictly spans it, and otherwise through the middle.
  // Example: x from 2 to 4 puts the vertical axis at 3.
  const double xo = (g.xmn < 0 && g.xmx > 0) ? 0 : g.xmn + 0.5 * (g.xmx - g.xmn);
  const double yo = (g.ymn < 0 && g.ymx > 0) ? 0 : g.ymn + 0.5 * (g.ymx - g.ymn);
  drawLine(g, vect{xo, g.ymn}, vect{xo, g.ymx});
  drawLine(g, vect{g.xmn, yo}, vect{g.xmx, yo});
  // Each name sits 10 scaled pixels left of and below the far end of its axis: the right end for
  // x, the top for y.
  const Point p1 = windowPoint(g, vect{g.xmx, yo});
  const Point p2 = windowPoint(g, vect{xo, g.ymx});
  const int apart = scaled(10, scale);
  // One-character strings for the text calls.
  const char x[2] = {labels.x, '\0'}, y[2] = {labels.y, '\0'};
  inkText(p1.h - apart, p1.v + apart, x, labels.xFont);
  inkText(p2.h - apart, p2.v + apart, y, labels.yFont);
  inkInvert(false);
}

void drawUnitSquare(const core::PixelGrid& g) {
  inkColor(glGREEN);
  // The square's corners are (0,0) and (1,1) in map coordinates.
  const vect v{0, 0}, w{1, 1};
  drawLine(g, v, vect{w.x, v.y});
  drawLine(g, vect{w.x, v.y}, w);
  drawLine(g, w, vect{v.x, w.y});
  drawLine(g, vect{v.x, w.y}, v);
}

namespace {

// Declared ahead because drawPlot calls it before its definition.
bool drawContent(const core::PlotDescription& d, const core::PixelGrid& picture, const Rect& area, PlotCanvas& canvas,
                 double scale);

// The room a label of `characters` takes across, in pixels, at 12 pixels a
// line: the widest glyph of the fonts and a little.
int labelWidth(size_t characters, double scale) { return scaled(7, scale) * int(characters); }

size_t widestLabel(const core::Ticks& ticks) {
  size_t widest = 0;
  for (double v : ticks.values) widest = std::max(widest, core::tickLabel(v, ticks).size());
  return widest;
}

void drawLabel(const std::string& text, int h, int v) { inkText(h, v, text.c_str(), 0); }

}  // namespace

ScaleLayout scaleLayout(const core::PlotDescription& d, int width, int height, double scale) {
  ScaleLayout s;
  // The frame is at least one pixel thick, even below scale 1.
  const int line = std::max(1, int(std::lround(scale)));
  const int tick = scaled(5, scale), gap = scaled(3, scale), text = scaled(12, scale);
  s.frame = line;
  s.tick = tick;
  s.top = scaled(8, scale);
  // Frame, tick, gap, number line, gap, name line, gap. At scale 1: 1+5+3+12+3+12+3 = 39.
  s.bottom = line + tick + gap + text + gap + text + gap;
  const int innerHeight = height - s.top - s.bottom;
  // Returning here leaves width and height unset by this call; callers only use a layout at least
  // 16 wide and high.
  if (innerHeight < 16) return s;
  // Labels up the left at least two and a half lines apart.
  s.y = core::ticksFor(d.ymn, d.ymx, std::max(2, innerHeight / (text * 5 / 2)));
  // Room on the left for the y name, the widest y number, the ticks and the frame, with gaps
  // between.
  s.left = scaled(14, scale) + gap + labelWidth(widestLabel(s.y), scale) + gap + tick + line;
  s.right = scaled(12, scale);
  // Labels along the bottom a few pixels apart at the least. The last may
  // reach beyond the frame by half its width: the right margin makes room,
  // and the ticks are chosen again for the narrower content (coarser ticks
  // have no wider labels).
  for (int pass = 0; pass < 2; ++pass) {
    const int innerWidth = width - s.left - s.right;
    if (innerWidth < 16) return s;
    // First tries a tick every 30 scaled pixels, but always asks for at least two.
    int most = std::max(2, innerWidth / scaled(30, scale));
    // Asks for one tick fewer than the last try, until labels are 8 scaled pixels clear of each
    // other or only one tick is left.
    for (;;) {
      s.x = core::ticksFor(d.xmn, d.xmx, most);
      if (s.x.values.size() <= 1) break;
      // The pixel distance between neighbouring ticks across the content width.
      const double apart = s.x.step * innerWidth / (d.xmx - d.xmn);
      if (apart >= labelWidth(widestLabel(s.x), scale) + scaled(8, scale)) break;
      most = int(s.x.values.size()) - 1;
    }
    // Only the first pass widens the margin; the second chooses ticks for the narrower content
    // that results.
    if (pass == 0) s.right = std::max(s.right, labelWidth(widestLabel(s.x), scale) / 2 + gap);
  }
  s.width = width - s.left - s.right;
  s.height = innerHeight;
  return s;
}

namespace {

// The scale's frame just outside the content, in a colour that shows on the
// background; ticks out of its left and bottom edges, their numbers and the
// axes' names.
void drawScaleFrame(const core::PlotDescription& d, const ScaleLayout& s, const core::PixelGrid& inner, double scale) {
  float ink[3];
  // The frame and its text take a colour contrasting with the plot's background.
  contrastingColor(d.background.data(), ink);
  inkInvert(false);
  inkColor(ink);
  // Four f-thick rectangles ring the content just outside it, so the frame never covers plotted
  // pixels.
  const int l = s.left, t = s.top, r = s.left + s.width, b = s.top + s.height, f = s.frame;
  inkRect(l - f, t - f, r + f, t);
  inkRect(l - f, b, r + f, b + f);
  inkRect(l - f, t, l, b);
  inkRect(r, t, r + f, b);
  const int gap = scaled(3, scale), text = scaled(12, scale);
  const int numbersV = b + f + s.tick + gap + scaled(10, scale);
  for (double v : s.x.values) {
    // Positions use the inner grid's scale, flooring like the content.
    const int h = l + int(std::floor((v - d.xmn) * inner.dh));
    inkRect(h, b + f, h + f, b + f + s.tick);
    const std::string label = core::tickLabel(v, s.x);
    // Each number is centred on its tick using the estimated label width.
    drawLabel(label, h - labelWidth(label.size(), scale) / 2, numbersV);
  }
  for (double v : s.y.values) {
    const int at = t + int(std::floor((d.ymx - v) * inner.dv));
    inkRect(l - f - s.tick, at, l - f, at + f);
    const std::string label = core::tickLabel(v, s.y);
    // Right-aligned a gap left of the tick, and lowered by 4 scaled pixels to centre it on the
    // tick.
    drawLabel(label, l - f - s.tick - gap - labelWidth(label.size(), scale), at + scaled(4, scale));
  }
  // The tongues' names apply only when the family has an omega.
  const AxisLabels names = axisLabels(d.plotType, d.plotType == core::PlotType::plane &&
                                                      d.plane.kind == core::PlaneKind::tongues &&
                                                      core::familyHasOmega(d.family));
  const char x[2] = {names.x, '\0'}, y[2] = {names.y, '\0'};
  inkText(l + s.width / 2 - scaled(4, scale), numbersV + gap + text, x, names.xFont);
  inkText(scaled(2, scale), t + s.height / 2 + scaled(4, scale), y, names.yFont);
}

}  // namespace

bool drawPlot(const core::PlotDescription& d, const core::PixelGrid& picture, const Rect& area, PlotCanvas& canvas,
              double scale) {
  // With the scale off, the default layout fails the size test and the plot fills the picture.
  const ScaleLayout s = d.scale ? scaleLayout(d, picture.width, picture.height, scale) : ScaleLayout{};
  if (s.width < 16 || s.height < 16) return drawContent(d, picture, area, canvas, scale);
  // The content in its own rectangle (a deep view's columns too): moved
  // there, and cut at its edges. On a worker, the drawing goes to the main
  // thread in this order.
  const core::PixelGrid inner = core::pixelGridOf(d, s.width, s.height);
  // Clears the whole picture, then offsets and clips the drawing to the content rectangle.
  onDrawingThread([background = d.background, width = picture.width, height = picture.height, s] {
    inkClear(background.data());
    inkBeginInset(width, height, s.left, s.top, s.width, s.height);
  });
  // The update area in content coordinates, clamped. Example: area.left 50 with s.left 60 becomes
  // 0.
  const Rect innerArea{short(std::clamp(area.top - s.top, 0, s.height)),
                       short(std::clamp(area.left - s.left, 0, s.width)),
                       short(std::clamp(area.bottom - s.top, 0, s.height)),
                       short(std::clamp(area.right - s.left, 0, s.width))};
  bool done = true;
  // An update that misses the content redraws none of it and counts as done.
  if (innerArea.bottom > innerArea.top && innerArea.right > innerArea.left)
    done = drawContent(d, inner, innerArea, canvas, scale);
  // The inset ends before the frame, so the frame is drawn in whole-picture coordinates.
  onDrawingThread([] { inkEndInset(); });
  onDrawingThread([d, s, inner, scale] { drawScaleFrame(d, s, inner, scale); });
  return done;
}

namespace {

bool drawContent(const core::PlotDescription& d, const core::PixelGrid& picture, const Rect& area, PlotCanvas& canvas,
                 double scale) {
  // The background is cleared first, queued like all later drawing.
  onDrawingThread([background = d.background] { inkClear(background.data()); });
  // Sweeps cover only the update area's columns of the picture.
  const core::PixelGrid columns = core::sweepColumnsOf(picture, area.left, area.right - area.left);
  bool done = true;
  core::PlanePoint point;
  if (d.plotType == core::PlotType::plane) {
    std::string error;
    // A description that gives no plane point draws nothing more, and its error text is dropped.
    if (!core::planePointOf(d, point, error)) return false;
    drawPlaneRows(point, picture, area.top, area.bottom, canvas);
  } else {
    core::MapState m;
    std::string error;
    if (!core::mapStateOf(d, m, error)) return false;
    core::CriticalPoint critical(d);
    // The critical lambda refers to a local, so it is only called during this function; closures
    // get computed values.
    PlotLook look{d.color.data(), d.background.data(), d.shade, d.critical,
                  [&critical](double mu) { return critical.at(mu); }, d.fit};
    switch (d.plotType) {
      case core::PlotType::cobweb: {
        // A stopped walk stops the whole redraw: the graph waits for the next.
        done = drawCobwebWalk(m, look, picture, canvas) && drawGraphOfF(m, look, picture, columns, canvas);
        // The diagonal must show on the plot's own background, whatever it is.
        onDrawingThread([background = d.background, picture] {
          float diagonalColor[3];
          contrastingColor(background.data(), diagonalColor);
          inkColor(diagonalColor);
          // The diagonal runs over the range shared by both axes. Example: x 0 to 1 and y −0.5 to
          // 2 give 0 to 1.
          const double low = std::max(picture.xmn, picture.ymn);
          const double high = std::min(picture.xmx, picture.ymx);
          drawLine(picture, vect{low, low}, vect{high, high});
        });
        break;
      }
      case core::PlotType::bifurcation: done = drawBifurcation(m, look, picture, columns, canvas); break;
      case core::PlotType::density: done = drawDensity(m, look, picture, columns, canvas); break;
      case core::PlotType::lyapunov: done = drawLyapunov(m, look, picture, columns, canvas); break;
      case core::PlotType::exitTime: done = drawExitTime(m, look, picture, columns, canvas); break;
      default: break;
    }
  }
  // point.kind is only filled in for plane plots.
  const bool tongues = d.plotType == core::PlotType::plane && point.kind == core::PlaneKind::tongues;
  // Overlays go after the content so they lie over it: the axes first, then the plane key, then
  // the square.
  onDrawingThread([axes = d.axes, square = d.square, plane = d.plotType == core::PlotType::plane,
                   labels = axisLabels(d.plotType, tongues), kind = point.kind, picture, scale] {
    if (axes) drawAxes(picture, labels, scale);
    // The plane key is drawn only together with the axes.
    if (plane && axes) drawPlaneKey(kind, picture, scale);
    if (square) drawUnitSquare(picture);
  });
  return done;
}

}  // namespace
