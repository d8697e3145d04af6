// Vector pictures: an SVG or PDF file of a picture whose coordinates are
// its pixels (one unit a pixel, y down), recorded mark by mark and written
// at the end. The drawing unit of the plots draws into one instead of an
// OpenGL context when a picture is saved as SVG or PDF.
//
// Implemented: filled rectangles, squares at many points (one colour each,
// or a colour a point), line strips and separate segments of a given
// width, images of RGBA pixels, text in a QuickDraw font at a pixel size,
// inverting a rectangle or a text's colour, and a clipping rectangle.
// Left out: curves, patterns, transparency other than an image's own.
// Inverting is what OpenGL's GL_INVERT does to the pixels beneath; neither
// SVG nor Qt's PDF writer has such an operation, so the recorder keeps a
// raster copy of the picture and draws the inverse of the colours it finds
// there: a rectangle as runs of the inverse colours, a text in the inverse
// of the colour most of its box lies on. Whoever draws the same picture as
// pixels alongside (OpenGL) can lend its pixels for that
// (setPixelsBeneath), so that the inverse colours are exactly its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tb {

enum class VectorFormat { svg, pdf };

struct VectorColor {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const VectorColor&) const = default;
};

class VectorPicture {
 public:
  // A width x height picture; a PDF's page is that size at dotsPerInch.
  // The title and description go into the file's own fields.
  VectorPicture(VectorFormat format, int width, int height, int dotsPerInch, const std::string& title,
                const std::string& description);
  ~VectorPicture();
  VectorPicture(const VectorPicture&) = delete;
  VectorPicture& operator=(const VectorPicture&) = delete;

  int width() const;
  int height() const;

  // Reads the picture's width x height pixels at (left, top) as it is now,
  // rows top first, 0xRRGGBB each; false when it cannot.
  using PixelReader = std::function<bool(int left, int top, int width, int height, std::vector<uint32_t>& rgb)>;
  void setPixelsBeneath(PixelReader reader);

  // Marks outside the rectangle (left, top, right, bottom) are cut off (a
  // text it cuts is drawn as its glyphs' pixels inside); the whole picture
  // when none is set.
  void setClip(int left, int top, int right, int bottom);
  void clearClip();

  // The rectangle [left, right) x [top, bottom) in a colour.
  void rect(int left, int top, int right, int bottom, VectorColor c);
  // A size x size square whose top-left corner is at each (x, y) of `xy`
  // (count pairs), in one colour, or in colors[i] when colors is given.
  void squares(const int32_t* xy, size_t count, int size, VectorColor c, const VectorColor* colors = nullptr);
  // A line through the points (x, y) of `xy`, `width` pixels wide, or with
  // `separate` the segments of each pair of points.
  void lines(const double* xy, size_t count, double width, VectorColor c, bool separate);
  // width x height pixels, rows top first, rowBytes apart, R, G, B, A.
  void image(int left, int top, int width, int height, const unsigned char* rgba, size_t rowBytes);
  // Mac Roman text in a QuickDraw font `size` pixels high, its pen (the
  // baseline's left end) at (x, y).
  void text(double x, double y, const std::string& macRoman, short fontID, int size, VectorColor c);
  // The pixels of the rectangle in the inverse of their colours, and a
  // text in the inverse of the colour beneath it.
  void invertRect(int left, int top, int right, int bottom);
  void invertText(double x, double y, const std::string& macRoman, short fontID, int size);

  // The file's bytes; false with a reason when it could not be made.
  bool finish(std::vector<char>& bytes, std::string& error);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace tb
