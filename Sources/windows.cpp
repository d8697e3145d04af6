// Plot window management: placement, creation, closing, grow and zoom,
// erasing, update events, and the small window utilities the other modules
// share.
#include "windows.h"

#include <algorithm>

#include "../common/utilities.h"
#include "../maps.h"
#include "events.h"
#include "plotjob.h"
#include "text.h"
#include "viewhistory.h"

namespace {

// The smallest window a person can still grab and grow.
constexpr int kMinWindowSide = 40;

// Cascaded windows lie a title bar's height apart, so that every title
// shows.
constexpr int kCascadeStep = 24;

// The even side at most `side`, but never below `floor`.
short evenBelow(int side, int floor) { return short(std::max(floor, side - (side & 1))); }

}  // namespace

// All arithmetic in 16-bit integers, as window rectangles are.
Rect idealWindowRect(int code, Rect screen, short menuBarHeight, const Rect* frontPlotGlobal) {
  short right = screen.right;
  short bottom = screen.bottom;
  short top = short(screen.top + menuBarHeight + 20);
  short left = short(screen.left + 2);
  short topT = top;
  short leftT = left;
  short square, h, w;

  if (right - left > bottom - top) {
    // Wide: the plot is a square on the left, the text window to its right.
    square = short(bottom - top - 10);
    if (square % 2 == 1) square = short(square + 1);
    // Barely wide: the square leaves the text window its 40 pixels.
    if (right - left - square - 3 < kMinWindowSide) {
      square = evenBelow(right - left - 3 - kMinWindowSide, kMinWindowSide);
    }
    leftT = short(left + square + 3);
    h = short(bottom - top - 40);
    w = short(right - leftT);
  } else {
    // Tall: the plot is a square on top, the text window below it.
    square = short(right - left);
    if (square % 2 == 1) square = short(square - 1);
    // Barely tall: the square leaves the text window 40 pixels on the
    // desktop below it; the text window is 40 narrower than the square, so
    // that stays 80.
    if (bottom - (top + square + 25) < kMinWindowSide) {
      square = evenBelow(bottom - top - 25 - kMinWindowSide, 2 * kMinWindowSide);
    }
    topT = short(top + square + 25);
    h = short(bottom - topT + 5);
    w = short(square - 40);
  }

  const Rect theSquare{top, left, short(top + square), short(left + square)};
  switch (code) {
    case 1:
      return Rect{topT, leftT, short(topT + h), short(leftT + w)};
    case 2: {
      if (frontPlotGlobal == nullptr) return theSquare;
      Rect r = *frontPlotGlobal;
      r.top = short(r.top + 40);
      r.bottom = short(r.bottom + 40);
      r.left = short(r.left + 40);
      r.right = short(r.right + 40);
      // Too close to the bottom or the right: start again at the top left.
      if (r.top > bottom - 40 || r.right > right - 40) r = theSquare;
      if (r.bottom > bottom) r.bottom = short(bottom - 5);
      if (r.right > right) r.right = short(right - 5);
      return r;
    }
    default:
      return Rect{top, left, bottom, right};
  }
}

Rect GetIdealWindowRect(int code) {
  Rect frontRect{0, 0, 0, 0};
  WindowPtr front = code == 2 ? FrontPlotWindow() : nullptr;
  if (front != nullptr) {
    // Placement should not change the caller's port.
    GrafPtr savedPort;
    GetPort(&savedPort);
    GetLocalWindowBounds(front, frontRect);
    LocalToGlobalRect(front, frontRect);
    SetPort(savedPort);
  }
  return idealWindowRect(code, ScreenBounds(), GetMBarHeight(), front != nullptr ? &frontRect : nullptr);
}

WindowPtr createPlot() { return createPlot(GetIdealWindowRect(2)); }

WindowPtr createPlot(const Rect& content) {
  Rect windRect = content;
  WindowPtr window = nullptr;
  if (CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &windRect, &window) != noErr ||
      window == nullptr) {
    return nullptr;
  }
  SetPortWindowPort(window);
  // The window owns its plot through its reference constant; disposePlot
  // deletes it.
  new PlotData(window);
  followDesktopSizes(window);
  glShadeModel(GL_FLAT);
  return window;
}

void disposePlot(WindowPtr theW) {
  PlotData* data = GetPlotData(theW);
  forgetHistory(data);
  delete data;
}

// After a size change a plot recomputes its scales and the text window
// re-wraps its lines.
static void followNewSize(WindowPtr theW) {
  if (PlotData* data = GetPlotData(theW)) {
    data->setCoordinates();
  } else if (theW != nullptr && theW == output) {
    reSizeText();
  }
}

void zoomTheWindow(WindowPtr whichWindow, Point where, short zoomcode) {
  if (!TrackBox(whichWindow, where, zoomcode)) return;
  ZoomWindow(whichWindow, zoomcode, false);
  followNewSize(whichWindow);
}

void growTheWindow(WindowPtr whichWindow, Point where) {
  Rect desktop;
  GetRegionBounds(GetGrayRgn(), &desktop);
  // Minimum 40 x 40, maximum the desktop's right edge by its bottom edge.
  Rect limits;
  SetRect(&limits, 40, 40, desktop.right, desktop.bottom);
  long newSize = GrowWindow(whichWindow, where, &limits);
  if (newSize == 0) return;
  SizeWindow(whichWindow, short(newSize & 0xFFFF), short((newSize >> 16) & 0xFFFF), false);
  followNewSize(whichWindow);
}

static OSStatus boundsChanged(EventHandlerCallRef, EventRef event, void*) {
  WindowRef window = nullptr;
  UInt32 attributes = 0;
  GetEventParameter(event, kEventParamDirectObject, typeWindowRef, nullptr, sizeof window, nullptr, &window);
  GetEventParameter(event, kEventParamAttributes, typeUInt32, nullptr, sizeof attributes, nullptr, &attributes);
  if (window != nullptr && (attributes & kWindowBoundsChangeSizeChanged)) followNewSize(window);
  return noErr;
}

void followDesktopSizes(WindowPtr theW) {
  static const EventTypeSpec kBoundsChanged[] = {{kEventClassWindow, kEventWindowBoundsChanged}};
  InstallWindowEventHandler(theW, NewEventHandlerUPP(boundsChanged), 1, kBoundsChanged, nullptr, nullptr);
}

std::vector<Rect> tiledFrames(Rect desktop, int count) {
  std::vector<Rect> frames;
  if (count <= 0) return frames;
  // As square a grid as the count allows, rows filled first; a last row
  // that is not full shares its width among fewer windows.
  int columns = 1;
  while (columns * columns < count) ++columns;
  const int rows = (count + columns - 1) / columns;
  const int width = desktop.right - desktop.left, height = desktop.bottom - desktop.top;
  for (int i = 0; i < count; ++i) {
    const int row = i / columns, column = i % columns;
    const int inRow = row == rows - 1 ? count - row * columns : columns;
    frames.push_back(Rect{short(desktop.top + height * row / rows), short(desktop.left + width * column / inRow),
                          short(desktop.top + height * (row + 1) / rows),
                          short(desktop.left + width * (column + 1) / inRow)});
  }
  return frames;
}

std::vector<Rect> cascadedFrames(Rect desktop, int count, int step) {
  std::vector<Rect> frames;
  if (count <= 0) return frames;
  const int width = desktop.right - desktop.left, height = desktop.bottom - desktop.top;
  // At most a third of the desktop goes to the offsets; more windows start
  // again at the top-left corner.
  const int places = std::max(1, std::min({count, 1 + width / 3 / step, 1 + height / 3 / step}));
  const int frameWidth = width - (places - 1) * step, frameHeight = height - (places - 1) * step;
  for (int i = 0; i < count; ++i) {
    const int place = (count - 1 - i) % places;  // the back window at the corner
    const short left = short(desktop.left + place * step), top = short(desktop.top + place * step);
    frames.push_back(Rect{top, left, short(top + frameHeight), short(left + frameWidth)});
  }
  return frames;
}

// The visible plot windows and the text window given the frames, front to
// back, each then drawn again at its new size.
static void arrangeWindows(std::vector<Rect> (*framesFor)(Rect desktop, int count)) {
  std::vector<WindowPtr> windows;
  for (WindowPtr w = GetWindowList(); w != nullptr; w = GetNextWindow(w)) {
    if (IsWindowVisible(w) && (isPlot(w) || w == output)) windows.push_back(w);
  }
  Rect desktop;
  GetRegionBounds(GetGrayRgn(), &desktop);
  desktop.top = short(desktop.top + GetMBarHeight());
  const std::vector<Rect> frames = framesFor(desktop, int(windows.size()));
  for (size_t i = 0; i < windows.size(); ++i) {
    Rect frame, content;
    GetWindowBounds(windows[i], kWindowStructureRgn, &frame);
    GetWindowBounds(windows[i], kWindowContentRgn, &content);
    // The frame's edges around the content stay as they are.
    const int left = frames[i].left + (content.left - frame.left), top = frames[i].top + (content.top - frame.top);
    const int width = std::max(kMinWindowSide, frames[i].right - frames[i].left - (frame.right - frame.left) +
                                                   (content.right - content.left));
    const int height = std::max(kMinWindowSide, frames[i].bottom - frames[i].top - (frame.bottom - frame.top) +
                                                    (content.bottom - content.top));
    MoveWindow(windows[i], short(left), short(top), false);
    if (width != content.right - content.left || height != content.bottom - content.top) {
      SizeWindow(windows[i], short(width), short(height), true);
      followNewSize(windows[i]);
    }
  }
}

void tileWindows() { arrangeWindows(tiledFrames); }

void cascadeWindows() {
  arrangeWindows([](Rect desktop, int count) { return cascadedFrames(desktop, count, kCascadeStep); });
}

void eraseWindow(WindowPtr theW) {
  if (theW == nullptr) return;
  if (theW == output) {
    eraseOutput();
  } else if (PlotData* data = GetPlotData(theW)) {
    stopPlotWork(*data);
    data->setDrawable();
    glClear(GL_COLOR_BUFFER_BIT);
    display();
  }
}

void show(WindowPtr theW) {
  if (theW == nullptr) return;
  ShowWindow(theW);
  SelectWindow(theW);
}

void GetLocalWindowBounds(WindowPtr theW, Rect& aRect) { GetPortBounds(GetWindowPort(theW), &aRect); }

void requestUpdate(WindowPtr theW) {
  if (theW == nullptr) return;
  // The plot changed: what its redraw computes is out of date.
  if (PlotData* data = GetPlotData(theW)) stopPlotWork(*data);
  Rect bounds;
  GetLocalWindowBounds(theW, bounds);
  InvalWindowRect(theW, &bounds);
}

void upDatePlot(WindowPtr theW) {
  PlotData* data = GetPlotData(theW);
  if (data == nullptr) return;
  SetThemeCursor(kThemeWatchCursor);
  Rect bounds;
  GetLocalWindowBounds(theW, bounds);
  data->applyBackground();
  // A shown window's redraw goes on beside the event loop; a hidden one's
  // (pictures), or one without the loop to take its news, is drawn at once.
  if (IsWindowVisible(theW) && eventLoopRunning()) data->drawBeside(bounds);
  else data->draw(bounds);
  isglError();
  // The watch stays until the cursor is chosen again for where the mouse is.
  SetPortWindowPort(theW);
  Point mouse;
  GetMouse(&mouse);
  LocalToGlobal(&mouse);
  MaintainCursor(mouse);
}

void display() {
  glFlush();
  aglSwapBuffers(aglGetCurrentContext());
}

void ForceBufferFlush(WindowPtr theW) {
  if (theW == nullptr) theW = FrontPlotWindow();
  if (theW != nullptr) QDFlushPortBuffer(GetWindowPort(theW), nullptr);
}

void GlobalToLocalRect(WindowPtr theW, Rect& aRect) {
  SetPortWindowPort(theW);
  Point origin{0, 0};
  GlobalToLocal(&origin);
  OffsetRect(&aRect, origin.h, origin.v);
}

void LocalToGlobalRect(WindowPtr theW, Rect& aRect) {
  SetPortWindowPort(theW);
  Point origin{0, 0};
  LocalToGlobal(&origin);
  OffsetRect(&aRect, origin.h, origin.v);
}

void isglError() {
  GLenum err = aglGetError();
  if (err != 0) printToText("GL error = %d", int(err));
}
