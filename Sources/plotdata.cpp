// The plot object of a window: construction with its OpenGL context, view
// bounds and scales, drawing primitives, axes, redraw, titles, and the
// registry that finds plot windows in the window list.
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "../common/setValues.h"
#include "../common/preferences.h"
#include "../common/utilities.h"
#include "../maps.h"
#include "aglFonts.h"
#include "describeplot.h"
#include "planedraw.h"
#include "plotjob.h"
#include "plotdrawing.h"
#include "statusline.h"
#include "text.h"
#include "windowcanvas.h"
#include "windows.h"

PlotData::PlotData(WindowPtr theW)
    : plot(theW),
      ctx(nullptr),
      xmin(0),
      xmax(1),
      ymin(0),
      ymax(1),
      xminLo(0),
      xmaxLo(0),
      xLabel('x'),
      yLabel('y'),
      xFont(0),
      yFont(0),
      dh(1),
      dv(1),
      area{0, 0, 0, 0},
      theMap(nullptr),
      mapIndex(1),
      plotType(cobWebPlot),
      showSettings(0),
      background{1, 1, 1},
      fontBase{0, 0},
      fontScale(1) {
  const GLint attrib[] = {AGL_RGBA, AGL_NONE, AGL_NONE};
  AGLPixelFormat fmt = aglChoosePixelFormat(nullptr, 0, attrib);
  if (!fmt) {
    Advise(CFSTR(NO_OPENGL));
    ExitToShell();
  }
  ctx = aglCreateContext(fmt, nullptr);
  if (!ctx) {
    Advise(CFSTR(NO_OPENGL));
    ExitToShell();
  }
  aglDestroyPixelFormat(fmt);
  aglSetDrawable(ctx, GetWindowPort(plot));
  aglSetCurrentContext(ctx);
  glClearColor(background[0], background[1], background[2], 1);
  SetWRefCon(plot, reinterpret_cast<SRefCon>(this));
  fontScale = HIWindowGetBackingScaleFactor(plot);
  createFonts(fontScale);
  fontBase[0] = gFont[0];
  fontBase[1] = gFont[1];
  theMap = nullptr;
  showSettings = 0;
  toggleShow(showAxes);
  // Show Scale stays as it was last set, for every new plot.
  Boolean scale = false;
  if (ReadPreference(kShowScalePreference, &scale) && scale) showSettings |= 1 << (showScale - 6);
  plotType = cobWebPlot;
  setMap(1);
}

PlotData::~PlotData() {
  // Its work goes first: nothing may draw into the context after this.
  stopPlotWork(*this, true);
  setDrawable();
  deleteFonts();
  aglDestroyContext(ctx);
  delete theMap;
  SetWRefCon(plot, 0);
  DisposeWindow(plot);
}

void PlotData::setDrawable() {
  aglSetCurrentContext(ctx);
  SetPortWindowPort(plot);
  gFont[0] = fontBase[0];
  gFont[1] = fontBase[1];
}

void PlotData::setBackgroundColor(const float* rgb) {
  std::copy(rgb, rgb + 3, background);
  applyBackground();
}

void PlotData::applyBackground() {
  setDrawable();
  glClearColor(background[0], background[1], background[2], 1);
}

void PlotData::setCoordinates() {
  if (isDeep()) {
    // The log shows the digits that tell a pixel's µ from its neighbour's.
    Rect bounds;
    GetLocalWindowBounds(plot, bounds);
    const double pixel = (deepXmax() - deepXmin()).hi / std::max(bounds.right - bounds.left, 1);
    printToText("Window Bounds: (%s,%s,%g,%g)", coordinateText(deepXmin(), pixel).c_str(),
                coordinateText(deepXmax(), pixel).c_str(), ymin, ymax);
  } else {
    printToText("Window Bounds: (%g,%g,%g,%g)", xmin, xmax, ymin, ymax);
  }
  fitToWindow();
  fitPlotArea();
  setTitle();
  requestUpdate(plot);
}

void PlotData::fitToWindow() {
  setDrawable();
  Rect bounds;
  GetLocalWindowBounds(plot, bounds);
  // On a high-density screen the framebuffer has `scale` device pixels a
  // window coordinate; all arithmetic stays in window coordinates.
  const double scale = HIWindowGetBackingScaleFactor(plot);
  if (scale != fontScale) {
    deleteFonts();
    createFonts(scale);
    fontBase[0] = gFont[0];
    fontBase[1] = gFont[1];
    fontScale = scale;
  }
  glViewport(0, 0, GLsizei(std::lround(bounds.right * scale)), GLsizei(std::lround(bounds.bottom * scale)));
  // No matrix mode is selected: the pixel projection lives in the default
  // matrix, and integer window coordinates go to glVertex2i unchanged.
  glLoadIdentity();
  gluOrtho2D(0, bounds.right, bounds.bottom, 0);
  if (scale != 1) {
    // A point or line a window coordinate wide covers the block of device
    // pixels of the window pixel it covers at one device pixel a coordinate.
    const double shift = 0.5 - 0.5 / scale;
    glTranslated(shift, -shift, 0);
  }
  glLineWidth(GLfloat(scale));
  glPointSize(GLfloat(scale));
  isglError();
  aglUpdateContext(ctx);
}

void PlotData::fitPlotArea() {
  Rect bounds;
  GetLocalWindowBounds(plot, bounds);
  area = bounds;
  // The layout drawPlot gives the scale in a picture of the window's size.
  if (getShow(showScale) && theMap != nullptr) {
    const ScaleLayout s = scaleLayout(describePlot(*this), bounds.right - bounds.left, bounds.bottom - bounds.top);
    if (s.width >= 16 && s.height >= 16)
      area = Rect{short(bounds.top + s.top), short(bounds.left + s.left), short(bounds.top + s.top + s.height),
                  short(bounds.left + s.left + s.width)};
  }
  // A deep view's scale from its double-double extent.
  dh = double(area.right - area.left) / (xminLo != 0 || xmaxLo != 0 ? (deepXmax() - deepXmin()).hi : xmax - xmin);
  dv = double(area.bottom - area.top) / (ymax - ymin);
}

void PlotData::setCoordinates(double xmn, double xmx, double ymn, double ymx) {
  xmin = xmn;
  xmax = xmx;
  xminLo = xmaxLo = 0;
  ymin = ymn;
  ymax = ymx;
  setCoordinates();
}

void PlotData::setCoordinates(core::DD xmn, core::DD xmx, double ymn, double ymx) {
  if (!core::goesDeep(plotTypeOf(plotType))) xmn = xmn.hi, xmx = xmx.hi;
  xmin = xmn.hi;
  xmax = xmx.hi;
  xminLo = xmn.lo;
  xmaxLo = xmx.lo;
  ymin = ymn;
  ymax = ymx;
  setCoordinates();
}

bool PlotData::isDeep() {
  return core::goesDeep(plotTypeOf(plotType)) && core::viewIsDeep(deepXmin(), deepXmax());
}

vect PlotData::physicalCoordinates(Point aPt) {
  const int h = aPt.h - area.left, v = aPt.v - area.top;
  if (!isDeep()) return vect{h / dh + xmin, ymax - v / dv};
  const core::DD x = deepXmin() + core::DD(h) / dh;
  return vect{x.hi, ymax - v / dv, x.lo};
}

void PlotData::setStdScale() {
  switch (plotType) {
    case cobWebPlot:
      setCoordinates(theMap->xLow, theMap->xHigh, theMap->xLow, theMap->xHigh);
      break;
    case bifurcationPlot:
      setCoordinates(theMap->muLow, theMap->muHigh, theMap->xLow, theMap->xHigh);
      break;
    case densityPlot:
      setCoordinates(theMap->xLow, theMap->xHigh, 0, 100);
      break;
    case lyapunovPlot:
      setCoordinates(theMap->muLow, theMap->muHigh, -5, 1);
      break;
    case exitTimePlot:
      setCoordinates(theMap->xLow, theMap->xHigh, 0, 100);
      break;
    case planePlot: {
      double xmn, xmx, ymn, ymx;
      planeStandardView(*this, xmn, xmx, ymn, ymx);
      setCoordinates(xmn, xmx, ymn, ymx);
      break;
    }
    default:
      break;
  }
}

void PlotData::setView(plotEnum type, core::DD xmn, core::DD xmx, double ymn, double ymx) {
  if (type >= cobWebPlot && type <= exitTimePlot) plotType = type;
  setCoordinates(xmn, xmx, ymn, ymx);
}

void PlotData::toggleShow(plotEnum item) {
  if ((item >= cobWebPlot && item <= exitTimePlot) || item == planePlot) {
    plotType = item;
    setStdScale();
    setTitle();
  } else if (isShowFlag(item)) {
    showSettings ^= 1 << (item - 6);
    // The scale takes its room from the plot.
    if (item == showScale) fitPlotArea();
  } else {
    return;  // neither a plot type nor a show flag
  }
  requestUpdate(plot);
}

void PlotData::chooseCoordinates() {
  double xmn = xmin, xmx = xmax, ymn = ymin, ymx = ymax;
  Str255 desc;
  CopyCStringToPascal("Choose Window Bounds", desc);
  if (!core::goesDeep(plotTypeOf(plotType))) {
    short result = GetParams(desc, "xmn=%lf xmx=%lf ymn=%lf ymx=%lf", &xmn, &xmx, &ymn, &ymx);
    if (!boundsAreValid(xmn, xmx, ymn, ymx))
      Advise(CFSTR(BADCOORDINATES));
    else if (!viewIsShowable(xmn, xmx, ymn, ymx))
      Advise(CFSTR(UNSHOWABLECOORDINATES));
    else if (result == 1)
      setCoordinates(xmn, xmx, ymn, ymx);
    return;
  }
  // µ's bounds read long decimals; a deep view shows the digits that tell
  // its pixels apart.
  DeepNumber low{deepXmin(), 0}, high{deepXmax(), 0};
  if (isDeep()) {
    Rect bounds;
    GetLocalWindowBounds(plot, bounds);
    const double pixel = (high.value - low.value).hi / std::max(bounds.right - bounds.left, 1);
    low.digits = deepDigits(low.value, pixel);
    high.digits = deepDigits(high.value, pixel);
  }
  short result = GetParams(desc, "xmn=%w xmx=%w ymn=%lf ymx=%lf", &low, &high, &ymn, &ymx);
  const bool doubles = low.value.lo == 0 && high.value.lo == 0;
  if (doubles ? !boundsAreValid(low.value.hi, high.value.hi, ymn, ymx) : !(low.value < high.value && ymn < ymx))
    Advise(CFSTR(BADCOORDINATES));
  else if (!viewIsShowable(low.value, high.value, ymn, ymx))
    Advise(CFSTR(UNSHOWABLECOORDINATES));
  else if (result == 1)
    setCoordinates(low.value, high.value, ymn, ymx);
}

void PlotData::drawLine(Point v, Point w) {
  glBegin(GL_LINES);
  glVertex2i(v.h, v.v);
  glVertex2i(w.h, w.v);
  glEnd();
}

void PlotData::drawLine(vect v, vect w) { drawLine(windowCoordinates(v), windowCoordinates(w)); }

void PlotData::drawRect(vect v, vect w) {
  drawLine(v, vect{w.x, v.y, w.xLo});
  drawLine(vect{w.x, v.y, w.xLo}, w);
  drawLine(w, vect{v.x, w.y, v.xLo});
  drawLine(vect{v.x, w.y, v.xLo}, v);
}

void PlotData::plotAxes() {
  setDrawable();
  PlotAreaDrawing inArea(*this);
  drawAxes(gridOf(*this), AxisLabels{xLabel, yLabel, xFont, yFont});
}

void PlotData::draw(Rect updateRect) {
  stopPlotWork(*this);
  // The window went to a screen of another density since the view was set.
  if (HIWindowGetBackingScaleFactor(plot) != fontScale) fitToWindow();
  setDrawable();
  WindowCanvas canvas(plot);
  // With the scale on, drawPlot puts the plot where fitPlotArea said.
  drawPlot(describePlot(*this), windowGridOf(*this), updateRect, canvas);
  display();
}

std::string PlotData::titleBounds() {
  const core::DD low = deepXmin(), high = deepXmax();
  const double extent = (high - low).hi;
  // Six decimals tell the bounds of a view a thousandth wide and more apart;
  // a narrower one shows a thousandth of its width.
  if (!(extent < 1e-3)) {
    std::string text(size_t(std::snprintf(nullptr, 0, "%lf,%lf", xmin, xmax)), '\0');
    std::snprintf(text.data(), text.size() + 1, "%lf,%lf", xmin, xmax);
    return text;
  }
  return coordinateText(low, extent / 1000) + "," + coordinateText(high, extent / 1000);
}

void PlotData::drawBeside(Rect updateRect) {
  stopPlotWork(*this);
  if (HIWindowGetBackingScaleFactor(plot) != fontScale) fitToWindow();
  setDrawable();
  // As draw: with the scale on, drawPlot puts the plot where fitPlotArea said.
  startRedrawJob(*this, describePlot(*this), windowGridOf(*this), updateRect);
}

void PlotData::setTitle() {
  // snprintf cuts a title longer than 255 bytes (huge bounds print every
  // integer digit) to what the length-prefixed title can hold.
  char buffer[256];
  const Map& m = *theMap;
  const bool tongues = plotType == planePlot && planeKindOf(*this) == PlaneKind::tongues;
  const AxisLabels labels = axisLabels(plotTypeOf(plotType), tongues);
  xLabel = labels.x;
  yLabel = labels.y;
  xFont = labels.xFont;
  yFont = labels.yFont;
  switch (plotType) {
    case cobWebPlot:
      std::snprintf(buffer, sizeof buffer, "%.59s \xB5 = %lf n = %d", m.titleStr, m.mu, int(m.n));
      break;
    case bifurcationPlot:
      std::snprintf(buffer, sizeof buffer, "%.59s n= %d Bifurcation, \xB5= (%s)", m.titleStr, int(m.n),
                    titleBounds().c_str());
      break;
    case densityPlot:
      std::snprintf(buffer, sizeof buffer, "%.59s \xB5 = %lf n = %d Density, x= (%s)", m.titleStr, m.mu, int(m.n),
                    titleBounds().c_str());
      break;
    case lyapunovPlot:
      std::snprintf(buffer, sizeof buffer, "%.59s \xB5 = %lf n = %d Lyapunov Exp., x= (%s)", m.titleStr, m.mu,
                    int(m.n), titleBounds().c_str());
      break;
    case exitTimePlot:
      std::snprintf(buffer, sizeof buffer, "%.59s \xB5 = %lf n = %d ExitTime, x= (%s)", m.titleStr, m.mu, int(m.n),
                    titleBounds().c_str());
      break;
    case planePlot: {
      std::snprintf(buffer, sizeof buffer, "%s", planeTitle(*this).c_str());
      break;
    }
    default:
      return;
  }
  Str255 title;
  CopyCStringToPascal(buffer, title);
  SetWTitle(plot, title);
}

void PlotData::setMap(int which) {
  delete theMap;
  theMap = nullptr;
  mapIndex = which;
  // A number that is no built-in family gets the first.
  theMap = newFamilyMap(which);
  if (theMap == nullptr) theMap = newFamilyMap(core::families().front().number);
  setStdScale();
  setTitle();
}

void PlotData::setMap(Map* map, int which) {
  delete theMap;
  theMap = map;
  mapIndex = which;
  setStdScale();
  setTitle();
}

void PlotData::getInitialPoint(Point where) {
  SetPortWindowPort(plot);
  GlobalToLocal(&where);
  if (!inPlotArea(where)) return;  // a click on the scale
  vect v = physicalCoordinates(where);
  if (plotType == planePlot) {
    logPlanePoint(*this, v);
    return;
  }
  if (isDeep()) {
    printToText("(%c,%c) = %s,%.13lg", xLabel, yLabel, coordinateText(core::DD(v.x, v.xLo), 1 / dh).c_str(), v.y);
  } else {
    printToText("(%c,%c) = %.13lg,%.13lg", xLabel, yLabel, v.x, v.y);
  }
  if (plotType == cobWebPlot) {
    theMap->setInitial(v.x);
    requestUpdate(plot);
  }
}

// ---- the registry ----

Boolean isPlot(WindowPtr theW) { return theW != nullptr && GetWRefCon(theW) != 0; }

PlotData* GetPlotData(WindowPtr theW) {
  if (!theW) return nullptr;
  return reinterpret_cast<PlotData*>(GetWRefCon(theW));
}

PlotData* GetPlotData() { return GetPlotData(FrontPlotWindow()); }

WindowPtr FrontPlotWindow() {
  for (WindowPtr w = FrontWindow(); w; w = GetNextWindow(w))
    if (GetWRefCon(w) != 0) return w;
  return nullptr;
}

WindowPtr NextPlotWindow() {
  WindowPtr front = FrontPlotWindow();
  if (!front) return nullptr;
  for (WindowPtr w = GetNextWindow(front); w; w = GetNextWindow(w)) {
    if (GetWRefCon(w) != 0) {
      SendBehind(front, nullptr);
      return w;
    }
  }
  return nullptr;
}
