// The Window Manager: the window list, frames, update regions and the
// tracking of title bar, grow box, zoom box and close box.
#include "Windows.h"

#include <algorithm>
#include <cstring>

#include "CarbonEvents.h"
#include "Controls.h"
#include "Events.h"
#include "Frontend.h"
#include "internal/Hooks.h"
#include "internal/Tracking.h"
#include "internal/WidgetControls.h"
#include "internal/WindowRecord.h"

namespace tb {

// Built on first use and shared by everything below; its windows vector is the window list, front
// first, and every reorder in this file edits that vector in place.
WindowManager& windowManager() {
  static WindowManager wm;
  return wm;
}

// A pointer counts as a window only while it is in the list, so a disposed pointer is found dead
// before it is used; the check walks the whole list.
bool isAlive(WindowRecord* w) {
  auto& list = windowManager().windows;
  return std::find(list.begin(), list.end(), w) != list.end();
}

// Movable modal dialogs have a title bar to be moved by, without boxes.
static bool hasTitleBar(const WindowRecord& w) {
  return w.windowClass == kDocumentWindowClass || w.windowClass == kMovableModalWindowClass;
}

// The frame is the content grown by kFrameWidth on every side, plus kTitleBarHeight above for
// classes with a title bar; e.g. content top 100 gives a frame top of 100 - kTitleBarHeight -
// kFrameWidth.
Rect structureRect(const WindowRecord& w) {
  Rect r = w.content;
  int title = hasTitleBar(w) ? kTitleBarHeight : 0;
  return Rect{short(r.top - title - kFrameWidth), short(r.left - kFrameWidth), short(r.bottom + kFrameWidth),
              short(r.right + kFrameWidth)};
}

// Classes without a title bar get an empty rect, so the box rects built from it are empty too and
// PtInRect never hits them.
Rect titleBarRect(const WindowRecord& w) {
  if (!hasTitleBar(w)) return Rect{0, 0, 0, 0};
  return Rect{short(w.content.top - kTitleBarHeight), w.content.left, w.content.top, w.content.right};
}

// A kTitleBoxSize square centred vertically in the title bar, 8 pixels in from its left edge
// (close box) or its right edge (zoom box).
static Rect titleBox(const WindowRecord& w, bool left) {
  Rect bar = titleBarRect(w);
  short top = short(bar.top + (kTitleBarHeight - kTitleBoxSize) / 2);
  short h = left ? short(bar.left + 8) : short(bar.right - 8 - kTitleBoxSize);
  return Rect{top, h, short(top + kTitleBoxSize), short(h + kTitleBoxSize)};
}

Rect closeBoxRect(const WindowRecord& w) {
  return hasTitleBar(w) && (w.attributes & kWindowCloseBoxAttribute) ? titleBox(w, true) : Rect{0, 0, 0, 0};
}

// Either zoom bit alone is enough, since the mask holds both the horizontal and the vertical zoom
// attribute.
Rect zoomBoxRect(const WindowRecord& w) {
  return hasTitleBar(w) && (w.attributes & kWindowFullZoomAttribute) ? titleBox(w, false) : Rect{0, 0, 0, 0};
}

// The grow box lies inside the content's bottom-right corner and needs no title bar.
Rect growBoxRect(const WindowRecord& w) {
  if (!(w.attributes & kWindowResizableAttribute)) return Rect{0, 0, 0, 0};
  return Rect{short(w.content.bottom - kGrowBoxSize), short(w.content.right - kGrowBoxSize), w.content.bottom,
              w.content.right};
}

// Clamps a proposed content origin so the title bar stays below the menu bar and at least 40
// pixels of the window stay on the desktop; e.g. width 300 on a 1000-wide desktop allows left from
// -260 to 960. The outer max keeps each lower bound no higher than its upper one on a tiny
// desktop, as std::clamp requires.
Point reachablePlace(const WindowRecord& w, int left, int top) {
  const int minTop = GetMBarHeight() + kTitleBarHeight + kFrameWidth;
  const int width = w.content.right - w.content.left;
  top = std::min(std::max(top, minTop), std::max(minTop, frontend().desktopHeight() - 10));
  left = std::clamp(left, 40 - width, std::max(40 - width, frontend().desktopWidth() - 40));
  return Point{short(top), short(left)};
}

namespace {

// Set when the desktop got narrower or lower than it was: only a smaller
// desktop takes windows away (the first size is where windows are placed).
bool desktopShrankSinceFit = false;
// Zero until the first call, so the first size seen never counts as a shrink.
int lastDesktopWidth = 0, lastDesktopHeight = 0;

bool inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

// Records a shrink for fitWindowsToDesktop, then moves each non-sheet window only if its origin is
// out of reach; a copy of the list is walked so changes to the list during the moves cannot
// disturb the loop.
void keepWindowsReachable(int width, int height) {
  if (lastDesktopWidth > 0 && (width < lastDesktopWidth || height < lastDesktopHeight)) desktopShrankSinceFit = true;
  lastDesktopWidth = width;
  lastDesktopHeight = height;
  for (WindowRecord* w : std::vector<WindowRecord*>(windowManager().windows)) {
    if (isSheet(w)) continue;  // sheets stay on their parent
    Point place = reachablePlace(*w, w->content.left, w->content.top);
    if (place.h != w->content.left || place.v != w->content.top) MoveWindow(w, place.h, place.v, false);
  }
}

// Acts once per shrink: the flag is cleared first, so a second call without a new shrink returns
// false at once. Returns true when any window was moved or resized.
bool fitWindowsToDesktop() {
  if (!desktopShrankSinceFit) return false;
  desktopShrankSinceFit = false;
  const Rect desktop{short(GetMBarHeight()), 0, short(frontend().desktopHeight()), short(frontend().desktopWidth())};
  bool changed = false;
  for (WindowRecord* w : std::vector<WindowRecord*>(windowManager().windows)) {
    if (isSheet(w) || !isAlive(w)) continue;
    const Rect zoom = zoomBoxRect(*w), grow = growBoxRect(*w);
    // Without a zoom or grow box the size stays as it is; keepWindowsReachable has already moved
    // the window.
    if (EmptyRect(&zoom) && EmptyRect(&grow)) continue;  // moved back only, as it is
    const Rect frame = structureRect(*w);
    // A window whose boxes are already on the desktop and whose frame is not above the menu bar is
    // left alone.
    if ((EmptyRect(&zoom) || inside(zoom, desktop)) && (EmptyRect(&grow) || inside(grow, desktop)) &&
        frame.top >= desktop.top) {
      continue;
    }
    // The frame's size, no larger than the desktop (nor smaller than the
    // smallest window a person can grow), moved as little as it takes.
    const int chrome = frame.bottom - frame.top - (w->content.bottom - w->content.top);
    const int sides = frame.right - frame.left - (w->content.right - w->content.left);
    // E.g. a frame 1200 wide on a 1000-wide desktop becomes 1000 wide, unless kSmallestContent +
    // sides is larger.
    const int width = std::max(kSmallestContent + sides, std::min(frame.right - frame.left, desktop.right - desktop.left));
    const int height =
        std::max(kSmallestContent + chrome, std::min(frame.bottom - frame.top, desktop.bottom - desktop.top));
    // The frame's left moves only as far as needed: with that 1000-wide frame starting at -50,
    // left becomes 0.
    const int left = std::clamp(int(frame.left), int(desktop.left), std::max(int(desktop.left), desktop.right - width));
    const int top = std::clamp(int(frame.top), int(desktop.top), std::max(int(desktop.top), desktop.bottom - height));
    const int oldWidth = w->content.right - w->content.left, oldHeight = w->content.bottom - w->content.top;
    // The frame-to-content offset is added so that the frame, not the content, lands at left and
    // top.
    MoveWindow(w, short(left + (w->content.left - frame.left)), short(top + (w->content.top - frame.top)), false);
    const int newWidth = width - sides, newHeight = height - chrome;
    changed = true;
    // A move alone still counts as a change.
    if (newWidth == oldWidth && newHeight == oldHeight) continue;
    // SizeWindow clears zoomedOut, so the flag is saved and put back around it.
    const bool zoomedOut = w->zoomedOut;
    SizeWindow(w, short(newWidth), short(newHeight), true);
    w->zoomedOut = zoomedOut;  // the zoom box still leads back to the user's state
    dispatchBoundsChanged(w, kWindowBoundsChangeSizeChanged | kWindowBoundsChangeOriginChanged);
  }
  return changed;
}

// Only windows that follow the screen take the new scale; SetWindowBackingScale turns that off for
// a window. Each changed window is invalidated whole, and the frontend is told once at the end.
void followScreenScale(qreal scale) {
  bool changed = false;
  for (WindowRecord* w : windowManager().windows) {
    if (!w->port.followsScreen || w->port.scale == scale) continue;
    setPortScale(w->port, scale);
    Rect all{0, 0, short(w->port.height), short(w->port.width)};
    InvalWindowRect(w, &all);  // drawn again at the new density
    changed = true;
  }
  if (changed) frontend().desktopChanged();
}

// The port is resized only when the size changes, so a pure move keeps its pixels; the frontend is
// told either way.
void setContent(WindowRecord& w, const Rect& content) {
  int oldW = w.content.right - w.content.left, oldH = w.content.bottom - w.content.top;
  w.content = content;
  int newW = content.right - content.left, newH = content.bottom - content.top;
  if (newW != oldW || newH != oldH) resizePort(w.port, newW, newH);
  frontend().desktopChanged();
}

}  // namespace tb

using tb::windowManager;

// The new window goes to the front of the list, with the port scale taken from the screen's device
// pixel ratio.
OSStatus CreateNewWindow(WindowClass windowClass, WindowAttributes attributes, const Rect* contentBounds,
                         WindowRef* outWindow) {
  auto* w = new WindowRecord;
  w->windowClass = windowClass;
  w->attributes = attributes;
  w->port.window = w;
  w->port.scale = tb::frontend().devicePixelRatio();
  w->content = *contentBounds;
  tb::resizePort(w->port, contentBounds->right - contentBounds->left, contentBounds->bottom - contentBounds->top);
  windowManager().windows.insert(windowManager().windows.begin(), w);
  *outWindow = w;
  return noErr;
}

void DisposeWindow(WindowRef window) {
  // Removing the window from the list first makes isAlive false for it while its controls and
  // handlers are torn down.
  if (!tb::isAlive(window)) return;
  auto& list = windowManager().windows;
  list.erase(std::find(list.begin(), list.end(), window));
  if (windowManager().lastActive == window) windowManager().lastActive = nullptr;
  for (ControlRecord* c : std::vector<ControlRecord*>(window->controls)) DisposeControl(c);
  tb::removeWindowHandlers(window);  // the window's event handlers go with it
  GrafPtr current;
  GetPort(&current);
  // The current port is cleared when it belongs to this window, so it does not point into the
  // deleted record.
  if (current == &window->port) SetPort(nullptr);
  delete window;
  tb::frontend().desktopChanged();
}

// Showing invalidates the whole content so the next update draws all of it.
void ShowWindow(WindowRef window) {
  if (window == nullptr || window->visible) return;
  window->visible = true;
  Rect all{0, 0, short(window->port.height), short(window->port.width)};
  InvalWindowRect(window, &all);
  tb::frontend().desktopChanged();
}

void HideWindow(WindowRef window) {
  if (window == nullptr || !window->visible) return;
  window->visible = false;
  tb::frontend().desktopChanged();
}

Boolean IsWindowVisible(WindowRef window) { return window != nullptr && window->visible; }

// Only reorders the list: SelectWindow is the same call, with nothing else done to make the window
// active.
void BringToFront(WindowRef window) {
  if (!tb::isAlive(window)) return;
  auto& list = windowManager().windows;
  list.erase(std::find(list.begin(), list.end(), window));
  list.insert(list.begin(), window);
  tb::frontend().desktopChanged();
}

void SelectWindow(WindowRef window) { BringToFront(window); }

// The window is taken out first, then put just after behindWindow; a null or unknown behindWindow
// sends it to the back. E.g. [A, B, C] with SendBehind(A, B) gives [B, A, C].
void SendBehind(WindowRef window, WindowRef behindWindow) {
  if (!tb::isAlive(window)) return;
  auto& list = windowManager().windows;
  list.erase(std::find(list.begin(), list.end(), window));
  auto at = behindWindow == nullptr ? list.end() : std::find(list.begin(), list.end(), behindWindow);
  if (at != list.end()) ++at;
  list.insert(at, window);
  tb::frontend().desktopChanged();
}

WindowRef FrontWindow() {
  for (WindowRecord* w : windowManager().windows) {
    if (w->visible) return w;
  }
  return nullptr;
}

// Hidden windows count here, unlike FrontWindow; the last or an unknown window gives null.
WindowRef GetNextWindow(WindowRef window) {
  auto& list = windowManager().windows;
  auto it = std::find(list.begin(), list.end(), window);
  if (it == list.end() || ++it == list.end()) return nullptr;
  return *it;
}

WindowRef GetWindowList() { return windowManager().windows.empty() ? nullptr : windowManager().windows.front(); }

SRefCon GetWRefCon(WindowRef window) { return window != nullptr ? window->refCon : 0; }
void SetWRefCon(WindowRef window, SRefCon data) {
  if (window != nullptr) window->refCon = data;
}

void SetWTitle(WindowRef window, ConstStr255Param title) {
  if (window == nullptr) return;
  // A Pascal string: the first byte is the length, the text follows.
  window->title.assign(reinterpret_cast<const char*>(title + 1), title[0]);
  tb::frontend().desktopChanged();
}

void GetWTitle(WindowRef window, Str255 title) {
  // Longer titles are cut to the 255 bytes a Str255 holds.
  size_t n = std::min<size_t>(window->title.size(), 255);
  title[0] = static_cast<unsigned char>(n);
  std::memcpy(title + 1, window->title.data(), n);
}

// The menu bar is tested before any window; then the frontmost visible frame holding the point
// wins, its close box before its zoom box, the grow box only within the content, and the rest of
// the frame (title bar and edges) is inDrag.
WindowPartCode FindWindow(Point where, WindowRef* window) {
  *window = nullptr;
  if (where.v >= 0 && where.v < GetMBarHeight()) return inMenuBar;
  for (WindowRecord* w : windowManager().windows) {
    if (!w->visible) continue;
    Rect frame = tb::structureRect(*w);
    if (!PtInRect(where, &frame)) continue;
    *window = w;
    Rect close = tb::closeBoxRect(*w), zoom = tb::zoomBoxRect(*w), grow = tb::growBoxRect(*w);
    if (PtInRect(where, &close)) return inGoAway;
    // A zoomed-out window reports inZoomIn, the part that would take it back.
    if (PtInRect(where, &zoom)) return w->zoomedOut ? inZoomIn : inZoomOut;
    if (PtInRect(where, &w->content)) return PtInRect(where, &grow) ? inGrow : inContent;
    return inDrag;
  }
  return inDesk;
}

namespace {

// Waits for the next mouse movement or release while the button is held.
bool nextDrag(Point& where) {
  // Polls the layer's input, waiting between empty polls; input other than mouse moves and
  // releases is dropped. Returns false with the release point.
  for (;;) {
    tb::RawInput in;
    if (!tb::takeInput(in)) {
      tb::waitForInput(50);
      continue;
    }
    if (in.kind == tb::InputKind::MouseMove) {
      where = in.where;
      return true;
    }
    if (in.kind == tb::InputKind::MouseUp) {
      where = in.where;
      return false;
    }
  }
}

// Tracks a press in one of the title-bar boxes; true when released inside.
bool trackTitleBox(WindowRef window, Point start, const Rect& box) {
  // The pressed box is published in the tracking state for the frontend to draw; it asks for a
  // redraw only when the mouse crosses the box edge, and clears the state after release.
  auto& track = tb::tracking();
  track.pressedWindow = window;
  track.pressedBox = box;
  track.pressedInside = PtInRect(start, &box);
  tb::frontend().desktopChanged();
  Point where = start;
  while (nextDrag(where)) {
    bool inside = PtInRect(where, &box);
    if (inside != track.pressedInside) {
      track.pressedInside = inside;
      tb::frontend().desktopChanged();
    }
  }
  track.pressedWindow = nullptr;
  tb::frontend().desktopChanged();
  return PtInRect(where, &box);
}

}  // namespace

namespace tb {
TrackingState& tracking() {
  static TrackingState state;
  return state;
}
}  // namespace tb

void DragWindow(WindowRef window, Point startPt, const Rect*) {
  if (window == nullptr) return;
  // With the command key held the window moves without coming to the front.
  if (!(tb::currentModifiers() & cmdKey)) SelectWindow(window);
  Rect start = window->content;
  Point where = startPt;
  bool moving = true;
  while (moving) {
    // The release point also moves the window, so the final place matches where the mouse let go.
    moving = nextDrag(where);
    // Keep the title bar below the menu bar and a part of it on the desktop.
    Point place = tb::reachablePlace(*window, start.left + where.h - startPt.h, start.top + where.v - startPt.v);
    MoveWindow(window, place.h, place.v, false);
  }
}

long GrowWindow(WindowRef window, Point startPt, const Rect* sizeRect) {
  if (window == nullptr) return 0;
  int width0 = window->content.right - window->content.left, height0 = window->content.bottom - window->content.top;
  // The size is the start size plus the mouse offset, clamped to sizeRect, whose left and top are
  // the least width and height and whose right and bottom the most; e.g. 300x200 dragged by (+50,
  // -30) gives 350x170.
  auto sizeAt = [&](Point where, int& width, int& height) {
    width = width0 + where.h - startPt.h;
    height = height0 + where.v - startPt.v;
    if (sizeRect != nullptr) {
      width = std::clamp<int>(width, sizeRect->left, std::max(sizeRect->left, sizeRect->right));
      height = std::clamp<int>(height, sizeRect->top, std::max(sizeRect->top, sizeRect->bottom));
    }
  };
  auto& track = tb::tracking();
  Point where = startPt;
  int width = width0, height = height0;
  track.outlineWindow = window;
  for (bool moving = true; moving;) {
    moving = nextDrag(where);
    sizeAt(where, width, height);
    // Only the outline follows the mouse; the window keeps its size and the caller applies the
    // result.
    track.outline = Rect{window->content.top, window->content.left, short(window->content.top + height),
                         short(window->content.left + width)};
    tb::frontend().desktopChanged();
  }
  track.outlineWindow = nullptr;
  tb::frontend().desktopChanged();
  if (width == width0 && height == height0) return 0;
  // E.g. 350 wide, 170 high gives (170 << 16) | 350 = 11141470.
  return (long(height) << 16) | long(width);
}

Boolean TrackBox(WindowRef window, Point thePt, WindowPartCode) {
  return window != nullptr && trackTitleBox(window, thePt, tb::zoomBoxRect(*window));
}

Boolean TrackGoAway(WindowRef window, Point thePt) {
  return window != nullptr && trackTitleBox(window, thePt, tb::closeBoxRect(*window));
}

void ZoomWindow(WindowRef window, WindowPartCode partCode, Boolean front) {
  if (window == nullptr) return;
  // Zooming out saves the current content as userState and fills the desktop inset by 3 pixels,
  // below the menu bar, title bar and frame; zooming in restores userState.
  if (partCode == inZoomOut) {
    // The standard state: the whole usable desktop below the menu bar.
    window->userState = window->content;
    short top = short(GetMBarHeight() + tb::kTitleBarHeight + tb::kFrameWidth + 2);
    Rect standard{top, 3, short(tb::frontend().desktopHeight() - 3), short(tb::frontend().desktopWidth() - 3)};
    tb::setContent(*window, standard);
    window->zoomedOut = true;
  } else {
    tb::setContent(*window, window->userState);
    window->zoomedOut = false;
  }
  Rect all{0, 0, short(window->port.height), short(window->port.width)};
  InvalWindowRect(window, &all);
  if (front) SelectWindow(window);
}

void MoveWindow(WindowRef window, short hGlobal, short vGlobal, Boolean front) {
  if (window == nullptr) return;
  Rect r = window->content;
  // The offset puts the content's top-left at (hGlobal, vGlobal); the size is kept.
  OffsetRect(&r, short(hGlobal - r.left), short(vGlobal - r.top));
  tb::setContent(*window, r);
  if (front) SelectWindow(window);
}

void SizeWindow(WindowRef window, short w, short h, Boolean fUpdate) {
  if (window == nullptr) return;
  Rect r = window->content;
  // Negative sizes become 0.
  r.right = short(r.left + std::max<short>(w, 0));
  r.bottom = short(r.top + std::max<short>(h, 0));
  tb::setContent(*window, r);
  // A window sized by hand is no longer in its standard state.
  window->zoomedOut = false;
  if (fUpdate) {
    Rect all{0, 0, h, w};
    InvalWindowRect(window, &all);
  }
}

float HIWindowGetBackingScaleFactor(WindowRef window) { return window != nullptr ? float(window->port.scale) : 1.0f; }

void SetWindowBackingScale(WindowRef window, float scale) {
  if (window == nullptr) return;
  window->port.followsScreen = false;
  tb::setPortScale(window->port, scale);
  tb::frontend().desktopChanged();
}

OSStatus GetWindowBounds(WindowRef window, WindowRegionCode regionCode, Rect* globalBounds) {
  if (window == nullptr) return paramErr;
  *globalBounds = regionCode == kWindowStructureRgn ? tb::structureRect(*window) : window->content;
  return noErr;
}

void InvalWindowRect(WindowRef window, const Rect* bounds) {
  if (window == nullptr || EmptyRect(bounds)) return;
  // The update region is in window coordinates, the same space as the port.
  window->updateRgn += tb::toQRect(*bounds);
}

void ValidWindowRect(WindowRef window, const Rect* bounds) {
  if (window == nullptr || EmptyRect(bounds)) return;
  window->updateRgn -= tb::toQRect(*bounds);
}

void BeginUpdate(WindowRef window) {
  if (window == nullptr) return;
  // The pending region is moved into savedClip and emptied, so invalidations made while drawing
  // wait for the next update.
  window->savedClip = window->updateRgn;
  window->updateRgn = QRegion();
  window->inUpdate = true;
}

void EndUpdate(WindowRef window) {
  if (window == nullptr) return;
  window->inUpdate = false;
  tb::frontend().desktopChanged();
}
