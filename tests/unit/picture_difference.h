// Comparing two pictures of a plot window's port: where they first differ.
#pragma once

#include <QColor>
#include <QImage>
#include <string>

// The first pixel where two pictures differ (alpha aside), as text; empty
// when they are equal.
inline std::string firstDifference(const QImage& expected, const QImage& found) {
  if (expected.size() != found.size()) {
    return "size " + std::to_string(found.width()) + "x" + std::to_string(found.height()) + " instead of " +
           std::to_string(expected.width()) + "x" + std::to_string(expected.height());
  }
  for (int v = 0; v < expected.height(); ++v) {
    for (int h = 0; h < expected.width(); ++h) {
      const QRgb a = expected.pixel(h, v) | 0xFF000000u;
      const QRgb b = found.pixel(h, v) | 0xFF000000u;
      if (a != b) {
        return "pixel (" + std::to_string(h) + ", " + std::to_string(v) + ") " + QColor(b).name().toStdString() +
               " instead of " + QColor(a).name().toStdString();
      }
    }
  }
  return {};
}
