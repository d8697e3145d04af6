// The drawing unit's marks, into OpenGL or into a vector picture.
//
// The projection has one unit a pixel with y down, and OpenGL's pixel
// centres lie halfway between whole coordinates, so a vertex (h, v) is the
// corner shared by four pixels; which of them a mark fills follows
// OpenGL's rules as Mesa applies them, and a vector picture gets the same
// pixels: a point fills the square of its size whose centre pixel is
// (h, v - 1); a line those whose centres lie within half its width of it,
// a centre on the edge going to the pixel left of it and below it (for
// lines along an axis a rectangle of the line's width, for others a stroke
// through the vertices, whose pixels the recorder's raster copy takes as
// OpenGL does); a raster position is a text's pen.
#include "plotink.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "../maps.h"
#include "aglFonts.h"

namespace {

struct Recording {
  tb::VectorPicture* picture = nullptr;
  bool openGL = true;  // marks go to the current context too
  int size = 1;        // lines and points, in whole pixels as OpenGL rounds them
  double lines = 1;    // the text's scale
  tb::VectorColor color;
  bool invert = false;
  int dh = 0, dv = 0;  // an inset's place
};

Recording& recording() {
  static Recording r;
  return r;
}

bool toOpenGL() { return recording().openGL; }

tb::VectorColor colorOf(const float rgb[3]) {
  auto byte = [](float f) { return uint8_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
  return tb::VectorColor{byte(rgb[0]), byte(rgb[1]), byte(rgb[2])};
}

// The first column and row of a line `size` pixels across through the
// vertex (h, v): one pixel across, the pixel left of the vertex and below
// it (above in OpenGL's upward rows).
int firstColumn(int h, int size) { return h - (size + 1) / 2; }
int firstRow(int v, int size) { return v - size / 2; }
// A point's square: one pixel across, the pixel right of the vertex and
// above it (OpenGL's centre rounded down in its own axes).
int firstPointColumn(int h, int size) { return h - size / 2; }
int firstPointRow(int v, int size) { return v - (size + 1) / 2; }

// Coordinates far outside any picture (a vertex of an infinite value)
// are held to this, where they still lie outside.
constexpr int kFar = 1 << 24;
constexpr int64_t kInfinite = int64_t(1) << 30;

void recordRect(int left, int top, int right, int bottom) {
  Recording& r = recording();
  left = std::clamp(left, -kFar, kFar) + r.dh;
  right = std::clamp(right, -kFar, kFar) + r.dh;
  top = std::clamp(top, -kFar, kFar) + r.dv;
  bottom = std::clamp(bottom, -kFar, kFar) + r.dv;
  if (r.invert) r.picture->invertRect(left, top, right, bottom);
  else r.picture->rect(left, top, right, bottom, r.color);
}

// A segment between two vertices as the pixels OpenGL fills.
void recordSegments(const GLint* xy, GLsizei count, bool strip) {
  Recording& r = recording();
  std::vector<double> sloped;
  const GLsizei step = strip ? 1 : 2;
  auto flushSloped = [&] {
    if (sloped.size() >= 4) r.picture->lines(sloped.data(), sloped.size() / 2, r.size, r.color, !strip);
    sloped.clear();
  };
  for (GLsizei i = 0; i + 1 < count; i += step) {
    // A vertex of an infinite value (held at the integers' end) takes its
    // segments away in OpenGL here.
    bool infinite = false;
    auto at = [&](GLsizei k) {
      infinite = infinite || std::abs(int64_t(xy[k])) >= kInfinite;
      return std::clamp(int(xy[k]), -kFar, kFar);
    };
    const int h0 = at(2 * i), v0 = at(2 * i + 1), h1 = at(2 * i + 2), v1 = at(2 * i + 3);
    if (infinite) {
      if (strip) flushSloped();
      continue;
    }
    // A steep drop one column across (a curve's plunge between two pixel
    // columns) fills one column as OpenGL draws it, and so does a long run
    // one row high: smoothed as a stroke it would spread over two.
    if (std::abs(h1 - h0) == 1 && std::abs(v1 - v0) >= 2) {
      if (strip) flushSloped();
      const int first = std::min(h0, h1) - (r.size - 1) / 2;
      recordRect(first, std::min(v0, v1), first + r.size, std::max(v0, v1));
      continue;
    }
    if (std::abs(v1 - v0) == 1 && std::abs(h1 - h0) >= 2) {
      if (strip) flushSloped();
      const int first = std::min(v0, v1) - (r.size - 1) / 2;
      recordRect(std::min(h0, h1) - 1, first, std::max(h0, h1) - 1, first + r.size);
      continue;
    }
    if (h0 == h1 || v0 == v1) {
      if (strip) flushSloped();
      if (h0 == h1 && v0 == v1) continue;  // no pixel
      // The pixels between the two vertices' places, in either direction.
      if (h0 == h1) {
        recordRect(firstColumn(h0, r.size), std::min(v0, v1), firstColumn(h0, r.size) + r.size, std::max(v0, v1));
      } else {
        recordRect(std::min(h0, h1) - 1, firstRow(v0, r.size), std::max(h0, h1) - 1, firstRow(v0, r.size) + r.size);
      }
      continue;
    }
    if (!strip || sloped.empty()) {
      sloped.push_back(h0 + r.dh);
      sloped.push_back(v0 + r.dv);
    }
    sloped.push_back(h1 + r.dh);
    sloped.push_back(v1 + r.dv);
    if (!strip) {
      r.picture->lines(sloped.data(), 2, r.size, r.color, true);
      sloped.clear();
    }
  }
  flushSloped();
}

void recordPoints(const GLint* xy, GLsizei count, const GLfloat* rgb) {
  Recording& r = recording();
  std::vector<int32_t> corners(size_t(count) * 2);
  for (GLsizei i = 0; i < count; ++i) {
    corners[2 * size_t(i)] = firstPointColumn(xy[2 * i], r.size) + r.dh;
    corners[2 * size_t(i) + 1] = firstPointRow(xy[2 * i + 1], r.size) + r.dv;
  }
  if (rgb == nullptr) {
    r.picture->squares(corners.data(), size_t(count), r.size, r.color);
    return;
  }
  std::vector<tb::VectorColor> colors(static_cast<size_t>(count));
  for (GLsizei i = 0; i < count; ++i) colors[size_t(i)] = colorOf(rgb + 3 * i);
  r.picture->squares(corners.data(), size_t(count), r.size, r.color, colors.data());
}

}  // namespace

InkRecording::InkRecording(tb::VectorPicture& picture, double lines, bool alsoOpenGL) {
  Recording& r = recording();
  r = Recording{};
  r.picture = &picture;
  r.openGL = alsoOpenGL;
  r.lines = lines;
  // OpenGL rounds the widths of lines and points without smoothing.
  r.size = std::max(1, int(std::lround(lines)));
}

InkRecording::~InkRecording() { recording() = Recording{}; }

bool inkRecording() { return recording().picture != nullptr; }

bool inkToOpenGL() { return toOpenGL(); }

void inkClear(const float rgb[3]) {
  Recording& r = recording();
  if (r.picture != nullptr) r.picture->rect(0, 0, r.picture->width(), r.picture->height(), colorOf(rgb));
  if (r.openGL) {
    glClearColor(rgb[0], rgb[1], rgb[2], 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
}

void inkColor(const float rgb[3]) {
  if (inkRecording()) recording().color = colorOf(rgb);
  if (toOpenGL()) glColor3fv(rgb);
}

void inkColor(uint8_t red, uint8_t green, uint8_t blue) {
  if (inkRecording()) recording().color = tb::VectorColor{red, green, blue};
  if (toOpenGL()) glColor3ub(red, green, blue);
}

void inkInvert(bool on) {
  if (inkRecording()) recording().invert = on;
  if (!toOpenGL()) return;
  if (on) {
    glLogicOp(GL_INVERT);
    glEnable(GL_COLOR_LOGIC_OP);
  } else {
    glDisable(GL_COLOR_LOGIC_OP);
  }
}

// Each mark is recorded before OpenGL draws it: an inverting mark reads
// the pixels beneath it from OpenGL.
void inkLine(Point a, Point b) {
  if (inkRecording()) {
    const GLint xy[4] = {a.h, a.v, b.h, b.v};
    recordSegments(xy, 2, false);
  }
  if (!toOpenGL()) return;
  glBegin(GL_LINES);
  glVertex2i(a.h, a.v);
  glVertex2i(b.h, b.v);
  glEnd();
}

void inkVertices(GLenum mode, const GLint* xy, GLsizei count, const GLfloat* rgb) {
  if (inkRecording()) {
    if (mode == GL_POINTS) recordPoints(xy, count, rgb);
    else recordSegments(xy, count, mode == GL_LINE_STRIP);
  }
  if (!toOpenGL()) return;
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(2, GL_INT, 0, xy);
  if (rgb != nullptr) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(3, GL_FLOAT, 0, rgb);
  }
  glDrawArrays(mode, 0, count);
  if (rgb != nullptr) glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

void inkRect(int left, int top, int right, int bottom) {
  if (inkRecording()) recordRect(left, top, right, bottom);
  if (toOpenGL()) glRecti(left, top, right, bottom);
}

void inkPixelRow(int h, int v, const void* rgba, int width) {
  Recording& r = recording();
  if (r.picture != nullptr)
    r.picture->image(h + r.dh, v + r.dv, width, 1, static_cast<const unsigned char*>(rgba), size_t(width) * 4);
  if (!r.openGL) return;
  // The row's bottom-left corner: the projection has y down.
  glRasterPos2i(h, v + 1);
  glDrawPixels(width, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void inkText(double h, double v, const char* text, int font) {
  Recording& r = recording();
  // A raster position outside the picture draws nothing.
  const double x = h + r.dh, y = v + r.dv;
  if (r.picture != nullptr && x >= 0 && y >= 0 && x <= r.picture->width() && y <= r.picture->height()) {
    const short id = fontNumber(font);
    const int size = int(std::lround(12 * r.lines));
    if (r.invert) r.picture->invertText(x, y, text, id, size);
    else r.picture->text(x, y, text, id, size, r.color);
  }
  if (!r.openGL) return;
  glRasterPos2d(h, v);
  for (; *text != '\0'; ++text) drawCharacter(*text, font);
}

void inkFlush() {
  if (toOpenGL()) glFlush();
}

void inkBeginInset(int pictureWidth, int pictureHeight, int left, int top, int width, int height) {
  Recording& r = recording();
  if (r.picture != nullptr) {
    r.dh = left;
    r.dv = top;
    r.picture->setClip(left, top, left + width, top + height);
  }
  if (!r.openGL) return;
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  const double sx = double(viewport[2]) / pictureWidth, sy = double(viewport[3]) / pictureHeight;
  const int bottom = pictureHeight - top - height;
  glScissor(GLint(std::lround(viewport[0] + left * sx)), GLint(std::lround(viewport[1] + bottom * sy)),
            GLsizei(std::lround(width * sx)), GLsizei(std::lround(height * sy)));
  glEnable(GL_SCISSOR_TEST);
  glPushMatrix();
  glTranslated(left, top, 0);
}

void inkEndInset() {
  Recording& r = recording();
  if (r.picture != nullptr) {
    r.dh = r.dv = 0;
    r.picture->clearClip();
  }
  if (!r.openGL) return;
  glPopMatrix();
  glDisable(GL_SCISSOR_TEST);
}
