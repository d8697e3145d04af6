// The layer's own port and region records. Only toolbox code includes this.
#pragma once

#include <QImage>
#include <QRegion>

#include "../QuickDraw.h"

struct RegionRecord {
  QRegion rgn;
};

struct GrafPortRecord {
  WindowRecord* window = nullptr;
  // The content pixels of the window: `scale` device pixels a window
  // coordinate each way (the image's device pixel ratio), so that painting
  // in window coordinates is sharp on a high-density screen.
  QImage image;
  qreal scale = 1;
  bool followsScreen = true;  // the scale changes with the screen's
  int width = 0;   // in window coordinates
  int height = 0;
  Point pen{0, 0};
  short txFont = 0;
  short txSize = 12;
  Style txFace = normal;
  RGBColor fg{0, 0, 0};
  RGBColor bg{65535, 65535, 65535};
};

namespace tb {

inline QRect toQRect(const Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
inline Rect toRect(const QRect& q) {
  return Rect{short(q.top()), short(q.left()), short(q.top() + q.height()), short(q.left() + q.width())};
}
inline QColor toQColor(const RGBColor& c) { return QColor::fromRgb(c.red >> 8, c.green >> 8, c.blue >> 8); }

// Resizes a port's pixels, keeping what fits and filling the rest with the
// background colour.
void resizePort(GrafPortRecord& port, int width, int height);
// Gives a port another number of device pixels a coordinate; what it shows
// is kept, scaled.
void setPortScale(GrafPortRecord& port, qreal scale);
// A rectangle of window coordinates as the port image's pixels.
inline QRect devicePixels(const GrafPortRecord& port, const QRect& r) {
  if (port.scale == 1) return r;
  return QRect(qRound(r.x() * port.scale), qRound(r.y() * port.scale), qRound(r.width() * port.scale),
               qRound(r.height() * port.scale));
}

// The Qt font that stands for a font number, size and face.
QFont fontFor(short fontNumber, short size, Style face);

// Tells the front end that a port's pixels changed.
void portChanged(GrafPortRecord& port);

}  // namespace tb
