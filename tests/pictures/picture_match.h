// Two pictures held to each other a pixel's distance apart: every pixel of
// each has its colour in the other at most one pixel away. A vector
// picture rasterised by another program than OpenGL places an edge within
// a pixel of OpenGL's and may smooth it, so a smoothed pixel counts as
// matched when it is a blend of two colours of the other picture near it,
// and a pixel of a thin mark when the other has a blend towards its
// colour near it; a mark that is missing, has another colour or lies two
// pixels away still differs.
#pragma once

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <vector>

struct PictureMatch {
  long long differing = 0;  // pixels of either picture without a match
  int firstX = -1, firstY = -1;
  QString firstIn;  // which picture's pixel it is
  bool sameSize = true;
};

namespace picturematch {

inline bool nearColor(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// How far `c` lies from `from` towards `to` (0 to 1) when it is, within
// the tolerance, a blend of the two; -1 when it is not.
inline double blendTowards(QRgb c, QRgb from, QRgb to, int tolerance) {
  const double d[3] = {double(qRed(to) - qRed(from)), double(qGreen(to) - qGreen(from)),
                       double(qBlue(to) - qBlue(from))};
  const double e[3] = {double(qRed(c) - qRed(from)), double(qGreen(c) - qGreen(from)), double(qBlue(c) - qBlue(from))};
  const double length = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  if (length == 0) return -1;
  const double t = std::clamp((e[0] * d[0] + e[1] * d[1] + e[2] * d[2]) / length, 0.0, 1.0);
  for (int i = 0; i < 3; ++i)
    if (std::abs(e[i] - t * d[i]) > tolerance) return -1;
  return t;
}

// Whether `c` is, within the tolerance, a blend of the three colours
// (where a smoothed line crosses another mark).
inline bool blendOfThree(QRgb c, QRgb a, QRgb b, QRgb d, int tolerance) {
  double u[3], v[3], w[3];
  const QRgb cs[4] = {c, a, b, d};
  double k[4][3];
  for (int i = 0; i < 4; ++i) {
    k[i][0] = qRed(cs[i]);
    k[i][1] = qGreen(cs[i]);
    k[i][2] = qBlue(cs[i]);
  }
  for (int i = 0; i < 3; ++i) {
    u[i] = k[2][i] - k[1][i];
    v[i] = k[3][i] - k[1][i];
    w[i] = k[0][i] - k[1][i];
  }
  auto dot = [](const double* p, const double* q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; };
  const double uu = dot(u, u), uv = dot(u, v), vv = dot(v, v), uw = dot(u, w), vw = dot(v, w);
  const double det = uu * vv - uv * uv;
  if (std::abs(det) < 1e-9) return false;
  const double s = (vv * uw - uv * vw) / det, t = (uu * vw - uv * uw) / det;
  if (s < 0 || t < 0 || s + t > 1) return false;
  for (int i = 0; i < 3; ++i)
    if (std::abs(w[i] - s * u[i] - t * v[i]) > tolerance) return false;
  return true;
}

inline bool inside(const QImage& image, int x, int y) {
  return x >= 0 && y >= 0 && x < image.width() && y < image.height();
}

// Whether pixel (x, y) of `from` has a match in `to` (see above).
inline bool matched(const QImage& from, const QImage& to, int x, int y, int tolerance) {
  const QRgb p = from.pixel(x, y);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (inside(to, x + dx, y + dy) && nearColor(p, to.pixel(x + dx, y + dy), tolerance)) return true;
  // A blend of two colours of `to` near it: smoothing spreads an edge
  // that lies a pixel away by another pixel.
  for (int ay = -2; ay <= 2; ++ay)
    for (int ax = -2; ax <= 2; ++ax)
      for (int by = -2; by <= 2; ++by)
        for (int bx = -2; bx <= 2; ++bx) {
          if (!inside(to, x + ax, y + ay) || !inside(to, x + bx, y + by)) continue;
          if (blendTowards(p, to.pixel(x + ax, y + ay), to.pixel(x + bx, y + by), tolerance) >= 0) return true;
        }
  // A blend of three colours of `to` near it.
  std::vector<QRgb> near;
  for (int ay = -2; ay <= 2; ++ay)
    for (int ax = -2; ax <= 2; ++ax)
      if (inside(to, x + ax, y + ay) && std::find(near.begin(), near.end(), to.pixel(x + ax, y + ay)) == near.end())
        near.push_back(to.pixel(x + ax, y + ay));
  for (size_t i = 0; i < near.size(); ++i)
    for (size_t j = i + 1; j < near.size(); ++j)
      for (size_t k = j + 1; k < near.size(); ++k)
        if (blendOfThree(p, near[i], near[j], near[k], tolerance)) return true;
  // A blend in `to`, near it, from a colour of its own surroundings
  // towards its colour, a tenth of the way at least (a thin line smoothed).
  for (int cy = -1; cy <= 1; ++cy)
    for (int cx = -1; cx <= 1; ++cx) {
      if (!inside(to, x + cx, y + cy)) continue;
      const QRgb c = to.pixel(x + cx, y + cy);
      for (int ry = -2; ry <= 2; ++ry)
        for (int rx = -2; rx <= 2; ++rx)
          if (inside(from, x + rx, y + ry) && blendTowards(c, from.pixel(x + rx, y + ry), p, tolerance) >= 0.1)
            return true;
    }
  return false;
}

inline void unmatched(const QImage& from, const QImage& to, int tolerance, const QString& name, PictureMatch& m,
                      QImage* marks) {
  for (int y = 0; y < from.height(); ++y)
    for (int x = 0; x < from.width(); ++x) {
      if (matched(from, to, x, y, tolerance)) continue;
      if (marks != nullptr) marks->setPixel(x, y, qRgb(255, 0, 0));
      if (m.differing++ == 0) {
        m.firstX = x;
        m.firstY = y;
        m.firstIn = name;
      }
    }
}

}  // namespace picturematch

// With `marks`, the pixels without a match are red on a pale copy of `a`.
inline PictureMatch matchWithinAPixel(const QImage& a, const QImage& b, int tolerance = 24, QImage* marks = nullptr) {
  PictureMatch m;
  if (a.size() != b.size()) {
    m.sameSize = false;
    return m;
  }
  const QImage ra = a.convertToFormat(QImage::Format_RGB32), rb = b.convertToFormat(QImage::Format_RGB32);
  if (marks != nullptr) {
    *marks = ra;
    for (int y = 0; y < marks->height(); ++y)
      for (int x = 0; x < marks->width(); ++x) {
        const int grey = 192 + qGray(marks->pixel(x, y)) / 4;
        marks->setPixel(x, y, qRgb(grey, grey, grey));
      }
  }
  picturematch::unmatched(ra, rb, tolerance, "the first", m, marks);
  picturematch::unmatched(rb, ra, tolerance, "the second", m, marks);
  return m;
}
