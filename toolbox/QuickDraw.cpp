// QuickDraw on QPainter: each window's port owns a QImage of its content.
#include "QuickDraw.h"

#include <QFontMetrics>
#include <QPainter>

#include "Frontend.h"
#include "TextUtils.h"
#include "internal/Hooks.h"
#include "internal/Pictures.h"
#include "internal/Port.h"
#include "internal/WindowRecord.h"

namespace {

// The current port, used by every drawing and text call, and the single gray region record that
// GetGrayRgn refills.
struct QuickDrawState {
  GrafPtr current = nullptr;
  RegionRecord gray;
};

QuickDrawState& qd() {
  static QuickDrawState state;
  return state;
}

// Where the current port's (0, 0) lies on the desktop.
QPoint portOrigin() {
  // With no port, or a port without a window, the origin is (0, 0) and the conversions below leave
  // points unchanged.
  GrafPtr port = qd().current;
  if (port == nullptr || port->window == nullptr) return QPoint(0, 0);
  return QPoint(port->window->content.left, port->window->content.top);
}

// Text arrives as Mac Roman bytes and goes through UTF-8 to reach QString.
QString toQString(const unsigned char* bytes, int count) {
  return QString::fromStdString(tb::macRomanToUtf8(std::string(reinterpret_cast<const char*>(bytes), size_t(count))));
}

template <typename Draw>
void paintInPort(Draw draw) {
  GrafPtr port = qd().current;
  if (port == nullptr || port->image.isNull()) return;
  {
    QPainter painter(&port->image);
    draw(painter, *port);
  }
  tb::portChanged(*port);
}

}  // namespace

namespace tb {

// Sizes below zero become 0. The image is width and height times scale in device pixels, with the
// device pixel ratio set so drawing stays in logical coordinates: 200x100 at scale 2 is a 400x200
// image. Old contents are kept at the top left and any new area gets the background colour.
void resizePort(GrafPortRecord& port, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (port.width == width && port.height == height && !port.image.isNull()) return;
  QImage resized(qRound(width * port.scale), qRound(height * port.scale), QImage::Format_RGB32);
  resized.setDevicePixelRatio(port.scale);
  resized.fill(toQColor(port.bg));
  if (!port.image.isNull() && !resized.isNull()) {
    QPainter painter(&resized);
    painter.drawImage(0, 0, port.image);
  }
  port.image = resized;
  port.width = width;
  port.height = height;
}

void setPortScale(GrafPortRecord& port, qreal scale) {
  // The negated test also rejects NaN; an unchanged scale does nothing.
  if (!(scale > 0) || scale == port.scale) return;
  port.scale = scale;
  const int width = port.width, height = port.height;
  port.width = -1;  // makes resizePort build the image again
  resizePort(port, width, height);
}

// Maps font numbers to DejaVu families, with Monaco and 22 monospaced and Times serif; every other
// number is sans. Size is taken as pixels, and 0 or less gives 12.
QFont fontFor(short fontNumber, short size, Style face) {
  QFont font;
  switch (fontNumber) {
    case kFontIDMonaco:
    case 22:  // Courier
      font.setFamily("DejaVu Sans Mono");
      font.setStyleHint(QFont::Monospace);
      break;
    case kFontIDTimes:
      font.setFamily("DejaVu Serif");
      font.setStyleHint(QFont::Serif);
      break;
    default:
      font.setFamily("DejaVu Sans");
      font.setStyleHint(QFont::SansSerif);
      break;
  }
  font.setPixelSize(size > 0 ? size : 12);
  font.setBold(face & bold);
  font.setItalic(face & italic);
  font.setUnderline(face & underline);
  return font;
}

// Any change in any port marks the whole desktop changed; which port it was is not used.
void portChanged(GrafPortRecord&) { frontend().desktopChanged(); }

}  // namespace tb

// A null port is allowed; drawing calls then do nothing, and GetPen, GetForeColor and GetBackColor
// leave their outputs alone.
void SetPort(GrafPtr port) { qd().current = port; }
void GetPort(GrafPtr* port) {
  if (port != nullptr) *port = qd().current;
}
GrafPtr GetQDGlobalsThePort() { return qd().current; }
void SetPortWindowPort(WindowRef window) {
  if (window != nullptr) qd().current = &window->port;
}
CGrafPtr GetWindowPort(WindowRef window) { return window != nullptr ? &window->port : nullptr; }
WindowRef GetWindowFromPort(CGrafPtr port) { return port != nullptr ? port->window : nullptr; }

// The bounds always start at (0, 0) and give the port's logical size, cast to short.
Rect* GetPortBounds(CGrafPtr port, Rect* bounds) {
  if (port != nullptr && bounds != nullptr) {
    *bounds = Rect{0, 0, short(port->height), short(port->width)};
  }
  return bounds;
}

void GlobalToLocal(Point* pt) {
  QPoint o = portOrigin();
  // Results wrap into short when they leave its range.
  pt->h = short(pt->h - o.x());
  pt->v = short(pt->v - o.y());
}

void LocalToGlobal(Point* pt) {
  QPoint o = portOrigin();
  pt->h = short(pt->h + o.x());
  pt->v = short(pt->v + o.y());
}

// Arguments come as left, top, right, bottom, while Rect's fields are in top, left, bottom, right
// order.
void SetRect(Rect* r, short left, short top, short right, short bottom) { *r = Rect{top, left, bottom, right}; }
void OffsetRect(Rect* r, short dh, short dv) {
  r->left = short(r->left + dh);
  r->right = short(r->right + dh);
  r->top = short(r->top + dv);
  r->bottom = short(r->bottom + dv);
}
// Positive amounts shrink the rectangle from both sides, negative ones grow it.
void InsetRect(Rect* r, short dh, short dv) {
  r->left = short(r->left + dh);
  r->right = short(r->right - dh);
  r->top = short(r->top + dv);
  r->bottom = short(r->bottom - dv);
}
Boolean PtInRect(Point pt, const Rect* r) {
  // Right and bottom edges are outside: the point h 10, v 5 is not in the rectangle from (0, 0) to
  // (10, 10).
  return pt.h >= r->left && pt.h < r->right && pt.v >= r->top && pt.v < r->bottom;
}
Boolean EmptyRect(const Rect* r) { return r->bottom <= r->top || r->right <= r->left; }
Boolean SectRect(const Rect* a, const Rect* b, Rect* dst) {
  // The intersection is computed into s first, so dst may be a or b; an empty result is stored as
  // all zeros.
  Rect s{std::max(a->top, b->top), std::max(a->left, b->left), std::min(a->bottom, b->bottom),
         std::min(a->right, b->right)};
  if (EmptyRect(&s)) s = Rect{0, 0, 0, 0};
  *dst = s;
  return !EmptyRect(&s);
}
Boolean EqualRect(const Rect* a, const Rect* b) {
  return a->top == b->top && a->left == b->left && a->bottom == b->bottom && a->right == b->right;
}

// A region handle is a plain pointer to a RegionRecord: NewRgn and DisposeRgn must pair, and the
// other calls expect non-null regions.
RgnHandle NewRgn() { return new RegionRecord; }
void DisposeRgn(RgnHandle rgn) { delete rgn; }
// An empty or inverted rectangle gives an empty region.
void RectRgn(RgnHandle rgn, const Rect* r) { rgn->rgn = EmptyRect(r) ? QRegion() : QRegion(tb::toQRect(*r)); }
void SetEmptyRgn(RgnHandle rgn) { rgn->rgn = QRegion(); }
void CopyRgn(RgnHandle src, RgnHandle dst) { dst->rgn = src->rgn; }
void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst) { dst->rgn = a->rgn.subtracted(b->rgn); }
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst) { dst->rgn = a->rgn.united(b->rgn); }
void OffsetRgn(RgnHandle rgn, short dh, short dv) { rgn->rgn.translate(dh, dv); }
Boolean PtInRgn(Point pt, RgnHandle rgn) { return rgn != nullptr && rgn->rgn.contains(QPoint(pt.h, pt.v)); }
Boolean EmptyRgn(RgnHandle rgn) { return rgn->rgn.isEmpty(); }
// An empty region gives the all-zero rectangle.
Rect* GetRegionBounds(RgnHandle rgn, Rect* bounds) {
  *bounds = rgn->rgn.isEmpty() ? Rect{0, 0, 0, 0} : tb::toRect(rgn->rgn.boundingRect());
  return bounds;
}

RgnHandle GetGrayRgn() {
  // The same record comes back from each call and is refilled with the desktop rectangle, so it
  // must not be disposed and a later call overwrites it.
  RegionRecord& gray = qd().gray;
  gray.rgn = QRegion(0, 0, tb::frontend().desktopWidth(), tb::frontend().desktopHeight());
  return &gray;
}

short GetMBarHeight() { return short(tb::frontend().menuBarHeight()); }

void TextFont(short font) {
  if (qd().current) qd().current->txFont = font;
}
void TextSize(short size) {
  if (qd().current) qd().current->txSize = size;
}
void TextFace(Style face) {
  if (qd().current) qd().current->txFace = face;
}

void GetFNum(ConstStr255Param name, short* familyID) {
  // name is a Pascal string with its length in the first byte; the match is exact and
  // case-sensitive, and any other name gives 0.
  std::string n(reinterpret_cast<const char*>(name + 1), name[0]);
  if (n == "Monaco") *familyID = kFontIDMonaco;
  else if (n == "Times") *familyID = kFontIDTimes;
  else if (n == "Symbol") *familyID = kFontIDSymbol;
  else if (n == "Geneva") *familyID = 3;
  else if (n == "Helvetica") *familyID = 21;
  else if (n == "Courier") *familyID = 22;
  else *familyID = 0;
}

void MoveTo(short h, short v) {
  // Point stores v before h.
  if (qd().current) qd().current->pen = Point{v, h};
}
void Move(short dh, short dv) {
  if (qd().current) {
    qd().current->pen.h = short(qd().current->pen.h + dh);
    qd().current->pen.v = short(qd().current->pen.v + dv);
  }
}
void GetPen(Point* pt) {
  if (qd().current) *pt = qd().current->pen;
}

// first is an offset into text. The string is drawn with its baseline at the pen, which then moves
// right by its advance, so consecutive calls continue on one line.
void DrawText(const void* text, short first, short count) {
  if (count <= 0) return;
  QString s = toQString(static_cast<const unsigned char*>(text) + first, count);
  paintInPort([&](QPainter& p, GrafPortRecord& port) {
    QFont font = tb::fontFor(port.txFont, port.txSize, port.txFace);
    p.setFont(font);
    p.setPen(tb::toQColor(port.fg));
    p.drawText(QPoint(port.pen.h, port.pen.v), s);
    port.pen.h = short(port.pen.h + QFontMetrics(font).horizontalAdvance(s));
  });
}

// The length byte of the Pascal string becomes the count.
void DrawString(ConstStr255Param s) { DrawText(s + 1, 0, s[0]); }

short TextWidth(const void* text, short first, short count) {
  GrafPtr port = qd().current;
  // Measured with the same font DrawText uses, so the width matches the pen's advance; no port
  // gives 0.
  if (port == nullptr || count <= 0) return 0;
  QFontMetrics metrics(tb::fontFor(port->txFont, port->txSize, port->txFace));
  return short(metrics.horizontalAdvance(toQString(static_cast<const unsigned char*>(text) + first, count)));
}

short StringWidth(ConstStr255Param s) { return TextWidth(s + 1, 0, s[0]); }

void GetFontInfo(FontInfo* info) {
  GrafPtr port = qd().current;
  // With no current port, the metrics are those of a default QFont.
  QFontMetrics m(port ? tb::fontFor(port->txFont, port->txSize, port->txFace) : QFont());
  *info = FontInfo{short(m.ascent()), short(m.descent()), short(m.maxWidth()), short(m.leading())};
}

void RGBForeColor(const RGBColor* c) {
  // The colour is only stored; it applies to the next drawing call.
  if (qd().current) qd().current->fg = *c;
}
void RGBBackColor(const RGBColor* c) {
  if (qd().current) qd().current->bg = *c;
}
void GetForeColor(RGBColor* c) {
  if (qd().current) *c = qd().current->fg;
}
void GetBackColor(RGBColor* c) {
  if (qd().current) *c = qd().current->bg;
}

void EraseRect(const Rect* r) {
  paintInPort([&](QPainter& p, GrafPortRecord& port) { p.fillRect(tb::toQRect(*r), tb::toQColor(port.bg)); });
}
void PaintRect(const Rect* r) {
  paintInPort([&](QPainter& p, GrafPortRecord& port) { p.fillRect(tb::toQRect(*r), tb::toQColor(port.fg)); });
}
void FrameRect(const Rect* r) {
  // Recording comes before the empty check, so an open picture also receives empty rectangles.
  if (tb::recordFrameRect(*r)) return;  // a picture is open: recorded, not drawn
  if (EmptyRect(r)) return;
  paintInPort([&](QPainter& p, GrafPortRecord& port) {
    // A one-pixel frame inside the rectangle, as the pen of size 1 draws it.
    QColor c = tb::toQColor(port.fg);
    QRect q = tb::toQRect(*r);
    // QRect's right() and bottom() are the last pixel column and row inside it, so all four
    // one-pixel lines lie within the rectangle.
    p.fillRect(QRect(q.left(), q.top(), q.width(), 1), c);
    p.fillRect(QRect(q.left(), q.bottom(), q.width(), 1), c);
    p.fillRect(QRect(q.left(), q.top(), 1, q.height()), c);
    p.fillRect(QRect(q.right(), q.top(), 1, q.height()), c);
  });
}
void InvertRect(const Rect* r) {
  paintInPort([&](QPainter& p, GrafPortRecord&) {
    // XOR with white flips every colour bit, so inverting the same rectangle twice restores it.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.fillRect(tb::toQRect(*r), Qt::white);
  });
}

OSStatus QDFlushPortBuffer(CGrafPtr port, RgnHandle) {
  // The region argument is ignored; the whole port is reported changed.
  if (port != nullptr) tb::portChanged(*port);
  tb::pumpFrontend(0);
  return noErr;
}

// A colour cursor here carries only the shape handed to the frontend.
struct CCrsrRecord {
  tb::CursorShape shape;
};

OSStatus SetThemeCursor(ThemeCursor cursor) {
  // Any theme cursor other than I-beam, cross or watch shows as the arrow.
  tb::CursorShape shape = tb::CursorShape::Arrow;
  switch (cursor) {
    case kThemeIBeamCursor: shape = tb::CursorShape::IBeam; break;
    case kThemeCrossCursor: shape = tb::CursorShape::Cross; break;
    case kThemeWatchCursor: shape = tb::CursorShape::Watch; break;
    default: break;
  }
  tb::frontend().setCursor(shape);
  return noErr;
}

// The colour cursors are the layer's own resources: 128 zoom in, 129 zoom out.
CCrsrHandle GetCCursor(short id) {
  // Handles point at static pointers, so they stay valid for the whole process, are the same on
  // each call, and need no disposing.
  static CCrsrRecord zoomIn{tb::CursorShape::ZoomIn}, zoomOut{tb::CursorShape::ZoomOut};
  static CCrsrRecord* zoomInPtr = &zoomIn;
  static CCrsrRecord* zoomOutPtr = &zoomOut;
  if (id == 128) return &zoomInPtr;
  if (id == 129) return &zoomOutPtr;
  return nullptr;
}

void SetCCursor(CCrsrHandle cursor) {
  // A null handle or a null master pointer is ignored.
  if (cursor != nullptr && *cursor != nullptr) tb::frontend().setCursor((*cursor)->shape);
}

void InitCursor() { tb::frontend().setCursor(tb::CursorShape::Arrow); }
