/*
 * Paints the layer's windows back to front over a plain desktop, and turns Qt mouse, wheel and key
 * events into raw input for the layer's queue. Painting reads the Window Manager's window list and
 * the tracking state (pressed title box, drag outline), shifted up by the menu bar height. The
 * mouse and wheel handlers add that same height back, so posted points are desktop coordinates. A
 * resize hands the new size to the Window Manager before repainting. Partial wheel turns build up
 * in wheelAngle_ from one event to the next.
 */
#include "DesktopWidget.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "../Events.h"
#include "../TextUtils.h"
#include "../internal/EventQueue.h"
#include "../internal/Tracking.h"
#include "../internal/WindowRecord.h"
#include "../internal/KeyMapping.h"

namespace tb {

namespace {

const QColor kDesktopColor(0x5B, 0x6E, 0x86);
const QColor kActiveTitle(0xD8, 0xDC, 0xE2);
const QColor kInactiveTitle(0xEE, 0xEE, 0xEE);
const QColor kFrame(0x40, 0x40, 0x40);

// With close set this draws an X inside the box, inset by 3 pixels; otherwise it draws an empty
// square, the zoom box. A pressed box is filled darker. The outline is shrunk by one pixel so a
// 1-pixel pen stays inside the box.
void paintTitleBox(QPainter& p, const QRect& box, bool close, bool pressed) {
  p.setPen(QPen(kFrame, 1));
  p.setBrush(pressed ? QColor(0x90, 0x90, 0x90) : QColor(0xFA, 0xFA, 0xFA));
  p.drawRect(box.adjusted(0, 0, -1, -1));
  p.setPen(QPen(kFrame, 1.4));
  QRect inner = box.adjusted(3, 3, -4, -4);
  if (close) {
    p.drawLine(inner.topLeft(), inner.bottomRight());
    p.drawLine(inner.topRight(), inner.bottomLeft());
  } else {
    p.setBrush(Qt::NoBrush);
    p.drawRect(inner);
  }
}

// Three diagonal strokes, 4, 8 and 12 pixels from the bottom-right corner.
void paintGrowBox(QPainter& p, const QRect& box) {
  p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
  for (int i = 4; i <= 12; i += 4) {
    p.drawLine(box.right() - i, box.bottom() - 1, box.right() - 1, box.bottom() - i);
  }
}

}  // namespace

// Mouse tracking lets moves without a button reach the queue, and StrongFocus lets key events
// reach the widget. paintEvent fills the whole rect itself, so Qt need not clear it first.
DesktopWidget::DesktopWidget(int menuBarHeight, QWidget* parent) : QWidget(parent), menuBarHeight_(menuBarHeight) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void DesktopWidget::paintEvent(QPaintEvent*) {
  // Qt repaints when the window reaches a screen of another density.
  if (devicePixelRatioF() != paintedScale_) {
    paintedScale_ = devicePixelRatioF();
    followScreenScale(paintedScale_);
  }
  QPainter p(this);
  p.fillRect(rect(), kDesktopColor);
  // Layer coordinates count from the top of the menu bar.
  p.translate(0, -menuBarHeight_);
  const auto& windows = windowManager().windows;
  // The list runs front to back, so the first visible window is the active one. Only that window
  // gets a bold title, stripes and title boxes.
  WindowRecord* front = nullptr;
  for (WindowRecord* w : windows) {
    if (w->visible) {
      front = w;
      break;
    }
  }
  const TrackingState& track = tracking();
  // Iterating back to front lets windows nearer the front paint over those behind.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    WindowRecord* w = *it;
    if (!w->visible) continue;
    QRect frame = toQRect(structureRect(*w));
    p.setPen(Qt::NoPen);
    p.fillRect(frame.translated(2, 2), QColor(0, 0, 0, 60));  // a soft shadow
    p.fillRect(frame, kFrame);
    QRect bar = toQRect(titleBarRect(*w));
    if (!bar.isEmpty()) {
      bool active = w == front;
      p.fillRect(bar, active ? kActiveTitle : kInactiveTitle);
      if (active) {
        p.setPen(QColor(0xB0, 0xB4, 0xBA));
        // On a 22-pixel bar bar.bottom() is top+21, so the stripes fall at top+5, 8, 11 and 14,
        // with 28 pixels left clear at each end.
        for (int y = bar.top() + 5; y < bar.bottom() - 4; y += 3) p.drawLine(bar.left() + 28, y, bar.right() - 28, y);
      }
      QString title = QString::fromStdString(macRomanToUtf8(w->title));
      QFont font("DejaVu Sans");
      font.setPixelSize(12);
      font.setBold(active);
      p.setFont(font);
      QFontMetrics metrics(font);
      QString shown = metrics.elidedText(title, Qt::ElideRight, bar.width() - 64);
      // The title's rectangle is centred with 6 pixels on each side. It is filled with the bar
      // colour so the stripes stop short of the text.
      QRect textRect(bar.center().x() - metrics.horizontalAdvance(shown) / 2 - 6, bar.top(),
                     metrics.horizontalAdvance(shown) + 12, bar.height());
      if (!shown.isEmpty()) p.fillRect(textRect, active ? kActiveTitle : kInactiveTitle);
      p.setPen(active ? Qt::black : QColor(0x80, 0x80, 0x80));
      p.drawText(textRect, Qt::AlignCenter, shown);
      // The pressed box is matched to close or zoom by its left edge.
      bool pressed = track.pressedWindow == w && track.pressedInside;
      QRect close = toQRect(closeBoxRect(*w)), zoom = toQRect(zoomBoxRect(*w));
      if (active && !close.isEmpty()) paintTitleBox(p, close, true, pressed && track.pressedBox.left == close.left());
      if (active && !zoom.isEmpty()) paintTitleBox(p, zoom, false, pressed && track.pressedBox.left == zoom.left());
    }
    QRect content = toQRect(w->content);
    // The port image carries its scale as its device pixel ratio, so it covers the content
    // rectangle in window coordinates.
    p.drawImage(content.topLeft(), w->port.image);
    QRect grow = toQRect(growBoxRect(*w));
    if (!grow.isEmpty()) paintGrowBox(p, grow);
  }
  // The dashed drag or grow outline is drawn last, over every window.
  if (track.outlineWindow != nullptr) {
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(toQRect(track.outline).adjusted(0, 0, -1, -1));
  }
}

void DesktopWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The layer reads the desktop's size from this widget: it is the new one
  // already.
  keepWindowsReachable(width(), height());
  update();
}

void DesktopWidget::leaveEvent(QEvent*) {
  // The mouse went elsewhere (another program, a menu): the status line no
  // longer shows what it pointed at, until it moves over the desktop again.
  mouseAway_ = true;
  if (onMouseAway_) onMouseAway_();
}

void postMouse(int kind, QPoint globalPoint, Qt::KeyboardModifiers modifiers) {
  RawInput in;
  in.kind = InputKind(kind);
  // Point holds the vertical coordinate first; both coordinates are cut to short.
  in.where = Point{short(globalPoint.y()), short(globalPoint.x())};
  in.modifiers = macModifiersFor(modifiers);
  postInput(in);
}

void postKey(QKeyEvent* event, bool down) {
  bool shift = event->modifiers() & Qt::ShiftModifier;
  MacKey key = macKeyFor(event->key(), event->text(), shift);
  // Keys with no known virtual key code and no character are not posted.
  if (key.keyCode == 0xFF && key.charCode == 0) return;
  RawInput in;
  // A release is KeyUp, and a repeated press is AutoKey.
  in.kind = !down ? InputKind::KeyUp : event->isAutoRepeat() ? InputKind::AutoKey : InputKind::KeyDown;
  in.charCode = key.charCode;
  in.keyCode = key.keyCode;
  in.modifiers = macModifiersFor(event->modifiers());
  postInput(in);
}

void DesktopWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  postMouse(int(InputKind::MouseDown), event->position().toPoint() + QPoint(0, menuBarHeight_), event->modifiers());
}

void DesktopWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  postMouse(int(InputKind::MouseUp), event->position().toPoint() + QPoint(0, menuBarHeight_), event->modifiers());
}

void DesktopWidget::mouseMoveEvent(QMouseEvent* event) {
  // Clears the flag that leaveEvent set, because the pointer is over the desktop again.
  mouseAway_ = false;
  postMouse(int(InputKind::MouseMove), event->position().toPoint() + QPoint(0, menuBarHeight_), event->modifiers());
}

int wheelNotches(int& pending, int angleDelta) {
  constexpr int kNotch = 120;
  // Fine-grained wheels send parts of a notch: they add up. Anything more
  // than a notch at once is one notch, so a wild delta zooms one step.
  pending = std::clamp(pending + angleDelta, -2 * kNotch, 2 * kNotch);
  if (pending >= kNotch) {
    pending = 0;
    return 1;
  }
  if (pending <= -kNotch) {
    pending = 0;
    return -1;
  }
  return 0;
}

void DesktopWidget::wheelEvent(QWheelEvent* event) {
  QPoint angle = event->angleDelta();
  // A horizontal wheel (or Shift on some systems) turns too.
  int delta = angle.y() != 0 ? angle.y() : angle.x();
  int notches = wheelNotches(wheelAngle_, delta);
  // The event is accepted even without a whole notch, so it does not pass on to the parent widget.
  event->accept();
  if (notches == 0) return;
  RawInput in;
  in.kind = InputKind::Wheel;
  QPoint at = event->position().toPoint() + QPoint(0, menuBarHeight_);
  in.where = Point{short(at.y()), short(at.x())};
  in.modifiers = macModifiersFor(event->modifiers());
  in.wheel = short(notches);
  postInput(in);
}

void DesktopWidget::keyPressEvent(QKeyEvent* event) { postKey(event, true); }
void DesktopWidget::keyReleaseEvent(QKeyEvent* event) {
  // Repeated releases are dropped, so a held key posts one KeyUp, when it is really let go.
  if (!event->isAutoRepeat()) postKey(event, false);
}

}  // namespace tb
