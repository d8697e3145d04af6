// The layer's window record and the Window Manager's state. Toolbox only.
#pragma once

#include <QRegion>
#include <string>
#include <vector>

#include "../Windows.h"
#include "Port.h"

struct ControlRecord;

struct WindowRecord {
  GrafPortRecord port;
  WindowClass windowClass = kDocumentWindowClass;
  WindowAttributes attributes = 0;
  Rect content{0, 0, 0, 0};  // global coordinates
  bool visible = false;
  SRefCon refCon = 0;
  std::string title;  // Mac Roman bytes
  QRegion updateRgn;  // local coordinates
  QRegion savedClip;  // the update region while between BeginUpdate and EndUpdate
  bool inUpdate = false;
  Rect userState{0, 0, 0, 0};  // content before a zoom out, global
  bool zoomedOut = false;
  std::vector<ControlRecord*> controls;  // owned by the Control Manager
};

namespace tb {

// Frame metrics of document windows, in pixels.
constexpr int kTitleBarHeight = 22;
constexpr int kFrameWidth = 1;
constexpr int kGrowBoxSize = 15;
constexpr int kTitleBoxSize = 12;

struct WindowManager {
  std::vector<WindowRecord*> windows;  // front to back
  WindowRecord* lastActive = nullptr;  // the window that had the last activate event
};
WindowManager& windowManager();

// Structure (frame) rectangle, title bar and its boxes, in global coordinates.
Rect structureRect(const WindowRecord& w);
Rect titleBarRect(const WindowRecord& w);
Rect closeBoxRect(const WindowRecord& w);
Rect zoomBoxRect(const WindowRecord& w);
Rect growBoxRect(const WindowRecord& w);

bool isAlive(WindowRecord* w);
// Sends kEventWindowBoundsChanged to the window's handlers.
void dispatchBoundsChanged(WindowRecord* window, UInt32 attributes);
// Removes every event handler installed on the window.
void removeWindowHandlers(WindowRecord* window);
// The smallest content a person can grow a window to.
constexpr int kSmallestContent = 40;
// The nearest place to put a window's content at (its top-left corner, in
// global coordinates) such that its title bar lies below the menu bar and
// enough of it on the desktop to be grabbed.
Point reachablePlace(const WindowRecord& w, int left, int top);
// Moves back the windows that the desktop's new size left out of reach,
// and notes for fitWindowsToDesktop whether the desktop got smaller than
// it was: `width` and `height` are its new size.
void keepWindowsReachable(int width, int height);
// Once the desktop has got smaller: every window with a zoom box or a grow box
// that no longer lies wholly on the desktop is moved onto it and, where it is
// larger than the desktop, shrunk to fit; a window whose size changed gets
// kEventWindowBoundsChanged. The event loop calls this while the program
// waits for input, never during its drawing. True when a window changed.
bool fitWindowsToDesktop();
// The screen's device pixel ratio changed: windows that follow it take it
// and are drawn again.
void followScreenScale(qreal scale);

}  // namespace tb
