// The desktop: paints the layer's windows back to front with their frames
// and turns mouse and keyboard input into the layer's raw input.
#pragma once

#include <QWidget>
#include <functional>

namespace tb {

class DesktopWidget : public QWidget {
  Q_OBJECT
 public:
  DesktopWidget(int menuBarHeight, QWidget* parent = nullptr);

 public:
  // Whether the mouse left the desktop and has not moved over it since.
  bool mouseAway() const { return mouseAway_; }
  void setMouseAway(bool away) { mouseAway_ = away; }
  void onMouseAway(std::function<void()> callback) { onMouseAway_ = std::move(callback); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }  // Tab is a key like any other

 private:
  int menuBarHeight_;
  bool mouseAway_ = false;
  qreal paintedScale_ = 0;  // the device pixel ratio of the last paint
  std::function<void()> onMouseAway_;
  int wheelAngle_ = 0;  // turned since the last whole notch
};

void postMouse(int kind, QPoint globalPoint, Qt::KeyboardModifiers modifiers);
void postKey(QKeyEvent* event, bool down);
// Adds a wheel's angle (eighths of a degree) to what is pending and gives the
// notches to act on now: -1, 0 or 1.
int wheelNotches(int& pending, int angleDelta);

}  // namespace tb
