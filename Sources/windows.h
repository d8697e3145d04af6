// Plot window management and the small window utilities shared by the
// application: placement, creation, grow, zoom, erase, redraw requests.
#pragma once

#include <vector>

#include "../toolbox/Carbon.h"

WindowPtr createPlot();
// A plot window, hidden, whose content is `content` (global coordinates).
WindowPtr createPlot(const Rect& content);
Rect GetIdealWindowRect(int code);
void disposePlot(WindowPtr theW);
void zoomTheWindow(WindowPtr whichWindow, Point where, short zoomcode);
void growTheWindow(WindowPtr whichWindow, Point where);
void eraseWindow(WindowPtr theW);
void show(WindowPtr theW);
void GetLocalWindowBounds(WindowPtr theW, Rect& aRect);
void requestUpdate(WindowPtr theW);
void upDatePlot(WindowPtr theW);
void display();
void ForceBufferFlush(WindowPtr theW);
void GlobalToLocalRect(WindowPtr theW, Rect& aRect);
void LocalToGlobalRect(WindowPtr theW, Rect& aRect);
void isglError();

// Window > Tile and Window > Cascade: the visible plot windows and the text
// window, front to back, arranged on the desktop.
void tileWindows();
void cascadeWindows();
// Makes a window follow sizes the desktop imposes on it (a desktop that got
// smaller shrinks the windows it no longer holds).
void followDesktopSizes(WindowPtr theW);

// The frames (structure rectangles, global) of `count` windows, the first
// the front one: tiled in a grid of rows filling `desktop`, or cascaded from
// its top-left corner, each `step` further right and down than the one
// behind it, the front one last.
std::vector<Rect> tiledFrames(Rect desktop, int count);
std::vector<Rect> cascadedFrames(Rect desktop, int count, int step);

// The placement rule of GetIdealWindowRect on given values, so that it can be
// checked without a live desktop: `screen` is the usable area, and
// `frontPlotGlobal` the front plot window's content in global coordinates
// (null when there is no plot window).
Rect idealWindowRect(int code, Rect screen, short menuBarHeight, const Rect* frontPlotGlobal);
