// The drawing sinks of the sweeps (core/sweeps.h): each turns what a sweep
// computes into vertices of the picture's pixel grid, each vertex the one
// the straightforward drawing gives (vertexH/vertexV below), but sent at
// most once per pixel where the drawing allows it, in batches through
// vertex arrays, so that the OpenGL work is bounded by the picture's pixels.
#pragma once

#include <vector>

#include "../maps.h"
#include "core/grid.h"

// The vertex of a point of the grid's view, rounded to the nearest pixel
// (as PlotData::vertexH and vertexV).
inline int32_t vertexH(const core::PixelGrid& g, double x) { return truncateToInt32((x - g.xmn) * g.dh + 0.5); }
// The same for a deep grid's double-double µ, from its left edge.
inline int32_t vertexH(const core::PixelGrid& g, core::DD x) {
  return truncateToInt32((x - g.deepLow).hi * g.dh + 0.5);
}
inline int32_t vertexV(const core::PixelGrid& g, double y) { return truncateToInt32((g.ymx - y) * g.dv + 0.5); }

// Vertices waiting to be drawn with one glDrawArrays. Without a colour of
// its own the batch carries one colour per vertex. A line strip keeps its
// last vertex, so that the strips of two batches join as one strip would.
class VertexBatch {
 public:
  VertexBatch(GLenum mode, const float* color);
  void add(GLint h, GLint v) {
    xy_.push_back(h);
    xy_.push_back(v);
    if (xy_.size() >= kLimit * 2) flush();
  }
  void add(GLint h, GLint v, const GLfloat rgb[3]) {
    rgb_.insert(rgb_.end(), rgb, rgb + 3);
    add(h, v);
  }
  void flush();
  // Draws a line strip so far and lets the next vertex begin a new one.
  void endStrip();

 private:
  static constexpr size_t kLimit = 8192;
  GLenum mode_;
  bool colored_;
  GLfloat color_[3];
  std::vector<GLint> xy_;
  std::vector<GLfloat> rgb_;
};

// A bar's end held to two pixels beyond the picture's top or bottom edge:
// the same pixels inside it as the whole bar, but Mesa rasterizes a bar that
// reaches thousands of pixels out at many times the cost.
class BarEnds {
 public:
  explicit BarEnds(const core::PixelGrid& grid);
  GLint operator()(int32_t v) const { return v < low_ ? low_ : v > high_ ? high_ : v; }

 private:
  int32_t low_;
  int32_t high_;
};

// Bifurcation columns as pixels: each column's points counted per pixel row,
// and each hit pixel sent once, in the plot colour or, shaded, between the
// background and the plot colour by the logarithm of its count relative to
// the column's largest count.
class BifurcationPixels {
 public:
  BifurcationPixels(const core::PixelGrid& grid, bool shade, const float* plotColor, const float* background);
  bool column(int k, double mu);
  bool column(int k, core::DD mu);  // a deep view's
  bool points(const double* y, SInt32 count) {
    if (!visible_) return true;
    // PlotData::vertexV with the view in registers. A vertex v counts when
    // kMargin <= v <= height + 1: for such v the truncation needs no
    // saturation, and not-a-number fails the test.
    const double ymax = ymax_, dv = dv_, below = kMargin - 1, above = double(rows_) + kMargin;
    uint32_t* counts = counts_.data();
    uint32_t* touched = touched_.data();
    size_t hit = hit_;
    for (SInt32 i = 0; i < count; ++i) {
      const double v = (ymax - y[i]) * dv + 0.5;
      if (!(v > below && v < above)) continue;
      const uint32_t row = uint32_t(int32_t(v) - kMargin);
      touched[hit] = row;
      hit += counts[row]++ == 0;
    }
    hit_ = hit;
    return true;
  }
  // Draws what is still waiting, the column under way included.
  void present();
  void finish();
  int columnsBegun() const { return columns_; }

  // How far towards the plot colour a pixel of `count` hits is shaded in a
  // column whose largest count is `largest`: 1 for the largest, above 0 for
  // every hit pixel.
  static double shadeOf(uint32_t count, uint32_t largest);

 private:
  // A column at pixel column h begins.
  bool startColumn(int k, int32_t h);
  // Vertices one pixel beyond each edge still count: GL clips them.
  static constexpr int32_t kMargin = -1;
  void endColumn();
  void emit(size_t from);
  // log1p(count), from a table for the counts most columns have.
  double logOfCount(uint32_t count);

  core::PixelGrid grid_;
  bool shade_;
  float color_[3];
  float background_[3];
  uint32_t rows_;
  int32_t width_;
  double ymax_;
  double dv_;
  std::vector<uint32_t> counts_;
  std::vector<uint32_t> touched_;  // rows in the order first hit: hit_ of them
  size_t hit_ = 0;
  std::vector<double> logs_;       // log1p(count) by count, filled as needed
  size_t emitted_ = 0;             // touched rows already drawn
  int32_t h_ = 0;
  bool visible_ = false;
  int columns_ = 0;
  VertexBatch batch_;
};

// Density bars: every visit of the straightforward drawing draws a bar from
// 0 to its bin's count at the visited x, so that the picture is each pixel
// column's tallest bar. Only the tallest is sent, once it has grown.
class DensityBars {
 public:
  // With `fit` the bars are drawn at the end only, the tallest reaching
  // the view's top.
  DensityBars(const core::PixelGrid& grid, const float* color, bool fit = false);
  void visit(double x, int bin, SInt32 count) {
    (void)bin;
    const uint32_t i = uint32_t(vertexH(grid_, x)) + 1u;  // column -1 is entry 0
    if (i < tallest_.size() && count > tallest_[i]) {
      if (tallest_[i] == drawn_[i]) grown_.push_back(i);
      tallest_[i] = count;
    }
  }
  void present();
  void finish();

 private:
  core::PixelGrid grid_;
  bool fit_;
  BarEnds ends_;
  int32_t base_;  // the vertex of count 0
  std::vector<SInt32> tallest_;
  std::vector<SInt32> drawn_;
  std::vector<uint32_t> grown_;
  VertexBatch batch_;
};

// Lyapunov exponents as one line strip, right to left.
class ExponentStrip {
 public:
  ExponentStrip(const core::PixelGrid& grid, const float* color) : grid_(grid), batch_(GL_LINE_STRIP, color) {}
  bool exponent(int, double mu, double lambda) {
    batch_.add(vertexH(grid_, mu), vertexV(grid_, lambda));
    return true;
  }
  bool exponent(int, core::DD mu, double lambda) {
    batch_.add(vertexH(grid_, mu), vertexV(grid_, lambda));
    return true;
  }
  void present() { batch_.flush(); }

 private:
  core::PixelGrid grid_;
  VertexBatch batch_;
};

// Exit times as bars from 0.
class ExitTimeBars {
 public:
  ExitTimeBars(const core::PixelGrid& grid, const float* color)
      : grid_(grid), ends_(grid), base_(ends_(vertexV(grid, 0))), batch_(GL_LINES, color) {}
  bool exitTime(int, double x, SInt32 steps) {
    const GLint h = vertexH(grid_, x);
    batch_.add(h, base_);
    batch_.add(h, ends_(vertexV(grid_, steps)));
    return true;
  }
  void present() { batch_.flush(); }

 private:
  core::PixelGrid grid_;
  BarEnds ends_;
  GLint base_;
  VertexBatch batch_;
};

// Line segments already drawn, each by its two end vertices in the order
// drawn, in a table of fixed size: once half full it starts again empty, so
// that the memory stays bounded however many segments come. A repeat then
// not found is drawn again, to the same pixels.
class DrawnSegments {
 public:
  // At least `least` places, a power of two.
  explicit DrawnSegments(size_t least);
  // False when the segment is known; otherwise it is remembered.
  bool add(GLint h0, GLint v0, GLint h1, GLint v1) {
    const uint64_t a = uint64_t(uint32_t(h0)) | uint64_t(uint32_t(v0)) << 32;
    const uint64_t b = uint64_t(uint32_t(h1)) | uint64_t(uint32_t(v1)) << 32;
    const uint64_t mix = (a ^ (b * 0x9E3779B97F4A7C15ull)) * 0xC2B2AE3D27D4EB4Full;
    size_t i = size_t((mix ^ (mix >> 29)) >> shift_);
    for (; slots_[i].used; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].a == a && slots_[i].b == b) return false;
    }
    if (count_ == slots_.size() / 2) {
      forget();
      return add(h0, v0, h1, v1);
    }
    slots_[i] = Slot{a, b, true};
    ++count_;
    return true;
  }

 private:
  void forget();
  struct Slot {
    uint64_t a;
    uint64_t b;
    bool used;
  };
  std::vector<Slot> slots_;
  int shift_;
  size_t count_ = 0;
};

// The cobweb's staircase: from the vertex of (x, x) to that of (x, f(x)) and
// on to that of (f(x), f(x)), step after step, as line strips in the plot
// colour; the vertices are those of the straightforward drawing. They are
// whole window coordinates, so once the orbit has settled its segments come
// again and again: each is sent once. A line strip's pixels are those of its
// segments, each rasterized alike wherever it lies in a strip, so the
// picture is the same while the OpenGL work is bounded by the segments the
// window shows rather than by t.
class CobwebStaircase {
 public:
  CobwebStaircase(const core::PixelGrid& grid, const float* color, double x0);
  // The next point of the orbit, y = f(x) of the point before.
  void step(double y) {
    const GLint h = vertexH(grid_, y), v = vertexV(grid_, y);
    segment(h_, v);
    segment(h, v);
  }
  void present() { batch_.flush(); }

 private:
  void segment(GLint h, GLint v) {
    if (drawn_.add(h_, v_, h, v)) {
      if (!joined_) batch_.add(h_, v_);
      batch_.add(h, v);
      joined_ = true;
      if (++sent_ == kSegmentsPerFlush) handOn();
    } else if (joined_) {
      batch_.endStrip();
      joined_ = false;
    }
    h_ = h;
    v_ = v;
  }

  // Segments sent between two hand-overs to the rasterizer (glFlush): Mesa
  // rasterizes while the walk goes on, and holds the walk back when it falls
  // behind, so that little waits to be rasterized when a stop comes.
  static constexpr int kSegmentsPerFlush = 4096;
  void handOn();

  core::PixelGrid grid_;
  GLint h_;
  GLint v_;
  bool joined_ = false;  // the strip being sent ends at (h_, v_)
  int sent_ = 0;
  DrawnSegments drawn_;
  VertexBatch batch_;
};
