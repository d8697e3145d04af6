// The marks of the drawing unit: what drawPlot and its pieces draw with.
// Each goes to the current OpenGL context, as it always did, or, while an
// InkRecording is alive, to a vector picture (toolbox/VectorPicture.h) at
// the pixels OpenGL would have filled with it. One drawing code thus makes
// the PNG, the SVG and the PDF of a plot.
// Coordinates are the picture's window coordinates (one unit a pixel, y
// down) of OpenGL's vertices and raster positions: a point's vertex
// (h, v) fills the pixel whose top-left corner is (h, v - 1), and so on
// (see plotink.cpp).
#pragma once

#include <GL/gl.h>

#include <cstdint>

#include "../toolbox/VectorPicture.h"

struct Point;

// While alive, marks go to `picture`, drawn with lines and points `lines`
// pixels wide and text 12 x `lines` pixels high (the scale the OpenGL
// context is set up with), and with `alsoOpenGL` to the current context
// as well, which then draws the same picture as pixels.
class InkRecording {
 public:
  InkRecording(tb::VectorPicture& picture, double lines, bool alsoOpenGL);
  ~InkRecording();
  InkRecording(const InkRecording&) = delete;
  InkRecording& operator=(const InkRecording&) = delete;
};

// Whether marks go to a vector picture now, and whether to OpenGL.
bool inkRecording();
bool inkToOpenGL();

// The whole picture (or, inside an inset, the inset) in a colour.
void inkClear(const float rgb[3]);
// The colour of the marks that follow.
void inkColor(const float rgb[3]);
void inkColor(uint8_t r, uint8_t g, uint8_t b);
// Marks that follow invert what lies beneath instead (the axes).
void inkInvert(bool on);

// A line from vertex a to vertex b, the last pixel left out.
void inkLine(Point a, Point b);
// Vertices (h, v pairs) as GL_POINTS, GL_LINES or GL_LINE_STRIP, in the
// current colour or, with rgb, one colour a vertex.
void inkVertices(GLenum mode, const GLint* xy, GLsizei count, const GLfloat* rgb = nullptr);
// The rectangle [left, right) x [top, bottom).
void inkRect(int left, int top, int right, int bottom);
// A row of width RGBA pixels whose left end is at (h, v).
void inkPixelRow(int h, int v, const void* rgba, int width);
// Text in font 0 (text) or 1 (symbol) with its pen at (h, v).
void inkText(double h, double v, const char* text, int font);
// Hands what was sent on to the rasterizer (OpenGL's glFlush).
void inkFlush();

// Draws only inside the rectangle (left, top) width x height of the
// picture, with its top-left corner as (0, 0), until inkEndInset.
void inkBeginInset(int pictureWidth, int pictureHeight, int left, int top, int width, int height);
void inkEndInset();
