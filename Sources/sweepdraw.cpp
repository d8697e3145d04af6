// Drawing the sweeps pixel by pixel through vertex arrays.
#include "sweepdraw.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "plotdrawing.h"
#include "plotink.h"
#include "sweep.h"

VertexBatch::VertexBatch(GLenum mode, const float* color) : mode_(mode), colored_(color == nullptr), color_{0, 0, 0} {
  if (color != nullptr) std::copy(color, color + 3, color_);
  xy_.reserve(kLimit * 2);
  if (colored_) rgb_.reserve(kLimit * 3);
}

void VertexBatch::flush() {
  const GLsizei count = GLsizei(xy_.size() / 2);
  if (count == 0 || (mode_ == GL_LINE_STRIP && count < 2)) return;
  if (DrawingRecorder* recorder = drawingRecorder()) {
    // A worker's batch: its vertices go to the main thread as they are.
    std::array<GLfloat, 3> color{color_[0], color_[1], color_[2]};
    recorder->record([mode = mode_, colored = colored_, color, xy = xy_, rgb = rgb_] {
      if (!colored) inkColor(color.data());
      inkVertices(mode, xy.data(), GLsizei(xy.size() / 2), colored ? rgb.data() : nullptr);
      clearUpperVectorState();
    });
  } else {
    if (!colored_) inkColor(color_);
    inkVertices(mode_, xy_.data(), count, colored_ ? rgb_.data() : nullptr);
  }
  clearUpperVectorState();
  if (mode_ == GL_LINE_STRIP) {
    // The next batch goes on from the last vertex.
    xy_.erase(xy_.begin(), xy_.end() - 2);
    if (colored_) rgb_.erase(rgb_.begin(), rgb_.end() - 3);
  } else {
    xy_.clear();
    rgb_.clear();
  }
}

void VertexBatch::endStrip() {
  flush();
  xy_.clear();
  rgb_.clear();
}

BarEnds::BarEnds(const core::PixelGrid& grid) {
  low_ = -2;
  high_ = std::max(0, grid.height) + 2;
}

// ---- bifurcation ----

BifurcationPixels::BifurcationPixels(const core::PixelGrid& grid, bool shade, const float* plotColor,
                                     const float* background)
    : grid_(grid),
      shade_(shade),
      color_{plotColor[0], plotColor[1], plotColor[2]},
      background_{background[0], background[1], background[2]},
      batch_(GL_POINTS, shade ? nullptr : plotColor) {
  width_ = std::max(0, grid.width);
  rows_ = uint32_t(std::max(0, grid.height) + 3);  // rows -1 .. height + 1
  ymax_ = grid.ymx;
  dv_ = grid.dv;
  counts_.assign(rows_, 0);
  touched_.assign(rows_ + 1, 0);  // one past: points writes before it counts
}

double BifurcationPixels::shadeOf(uint32_t count, uint32_t largest) {
  if (count >= largest) return 1;
  return std::log1p(double(count)) / std::log1p(double(largest));
}

bool BifurcationPixels::column(int k, double mu) { return startColumn(k, vertexH(grid_, mu)); }

bool BifurcationPixels::column(int k, core::DD mu) { return startColumn(k, vertexH(grid_, mu)); }

bool BifurcationPixels::startColumn(int, int32_t h) {
  // Columns that round to the same pixel column share its counts.
  if (columns_ == 0 || h != h_) {
    endColumn();
    h_ = h;
    visible_ = h >= kMargin && h <= width_ + 1;
  }
  ++columns_;
  return true;
}

double BifurcationPixels::logOfCount(uint32_t count) {
  constexpr uint32_t kTable = 4096;
  if (count >= kTable) return std::log1p(double(count));
  while (logs_.size() <= count) logs_.push_back(std::log1p(double(logs_.size())));
  return logs_[count];
}

void BifurcationPixels::emit(size_t from) {
  if (!shade_) {
    for (size_t i = from; i < hit_; ++i) batch_.add(h_, GLint(touched_[i]) + kMargin);
    return;
  }
  uint32_t largest = 0;
  for (size_t i = 0; i < hit_; ++i) largest = std::max(largest, counts_[touched_[i]]);
  const double logLargest = logOfCount(largest);
  for (size_t i = from; i < hit_; ++i) {
    const uint32_t row = touched_[i];
    // shadeOf, with the logarithms from the table
    const uint32_t count = counts_[row];
    const float s = count >= largest ? 1.0f : float(logOfCount(count) / logLargest);
    const GLfloat rgb[3] = {color_[0] * s + background_[0] * (1 - s), color_[1] * s + background_[1] * (1 - s),
                            color_[2] * s + background_[2] * (1 - s)};
    batch_.add(h_, GLint(row) + kMargin, rgb);
  }
}

void BifurcationPixels::present() {
  // Shades change as a column goes on: its pixels so far are all sent again
  // at its end; plain pixels only once.
  emit(shade_ ? 0 : emitted_);
  emitted_ = hit_;
  batch_.flush();
}

void BifurcationPixels::endColumn() {
  emit(shade_ ? 0 : emitted_);
  for (size_t i = 0; i < hit_; ++i) counts_[touched_[i]] = 0;
  hit_ = 0;
  emitted_ = 0;
}

void BifurcationPixels::finish() {
  endColumn();
  batch_.flush();
}

// ---- density ----

DensityBars::DensityBars(const core::PixelGrid& grid, const float* color, bool fit)
    : grid_(grid), fit_(fit), ends_(grid), base_(ends_(vertexV(grid, 0))), batch_(GL_LINES, color) {
  const size_t columns = size_t(std::max(0, grid.width) + 3);  // -1 .. width + 1
  tallest_.assign(columns, 0);
  drawn_.assign(columns, 0);
}

void DensityBars::present() {
  // Fitted bars wait for the tallest.
  if (fit_) return;
  for (uint32_t i : grown_) {
    const GLint h = GLint(i) - 1;
    batch_.add(h, base_);
    batch_.add(h, ends_(vertexV(grid_, tallest_[i])));
    drawn_[i] = tallest_[i];
  }
  grown_.clear();
  batch_.flush();
}

void DensityBars::finish() {
  if (!fit_) {
    present();
    return;
  }
  const SInt32 tallest = *std::max_element(tallest_.begin(), tallest_.end());
  if (tallest > 0) {
    // Count `tallest` at the view's top; the other counts in proportion.
    const double perCount = grid_.ymx / double(tallest);
    for (uint32_t i : grown_) {
      const GLint h = GLint(i) - 1;
      batch_.add(h, base_);
      batch_.add(h, ends_(vertexV(grid_, double(tallest_[i]) * perCount)));
      drawn_[i] = tallest_[i];
    }
  }
  grown_.clear();
  batch_.flush();
}

// ---- cobweb ----

DrawnSegments::DrawnSegments(size_t least) {
  int bits = 1;
  while (bits < 62 && (size_t(1) << bits) < least) ++bits;
  slots_.assign(size_t(1) << bits, Slot{0, 0, false});
  shift_ = 64 - bits;
}

void DrawnSegments::forget() {
  std::fill(slots_.begin(), slots_.end(), Slot{0, 0, false});
  count_ = 0;
}

namespace {

// An orbit in view has a few distinct segments a pixel column or row; the
// table is held between 4096 and 262144 places (6 MB).
size_t segmentPlaces(const core::PixelGrid& grid) {
  const size_t sides = size_t(std::max(0, grid.width)) + size_t(std::max(0, grid.height));
  return std::clamp<size_t>(16 * sides, size_t(1) << 12, size_t(1) << 18);
}

}  // namespace

CobwebStaircase::CobwebStaircase(const core::PixelGrid& grid, const float* color, double x0)
    : grid_(grid),
      h_(vertexH(grid, x0)),
      v_(vertexV(grid, x0)),
      drawn_(segmentPlaces(grid)),
      batch_(GL_LINE_STRIP, color) {}

void CobwebStaircase::handOn() {
  batch_.flush();
  // A worker's segments reach the rasterizer when the main thread draws them.
  if (drawingRecorder() == nullptr) inkFlush();
  sent_ = 0;
}
