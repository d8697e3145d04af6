// The Map's drawing operations on a plot window: each draws the map with
// the window's colours and flags through the drawing unit
// (Sources/plotdrawing.h), over the sweep columns it is given; the caller
// has made the plot's context current, and they draw in the plot's area
// (PlotAreaDrawing). The space bar's single step is drawn here.
#include "../maps.h"
#include "plotdrawing.h"
#include "sweep.h"
#include "sweepdraw.h"
#include "windowcanvas.h"
#include "windows.h"

namespace {

// The look of this map in that plot: its colour, the plot's background and
// flags, and the map's own critical point.
PlotLook lookOf(Map& m, PlotData& pd) {
  return PlotLook{m.plotColor, pd.backgroundColor(), bool(pd.getShow(showShade)), bool(pd.getShow(showCritical)),
                  [&m](double mu) {
                    const double kept = m.mu;
                    m.mu = mu;
                    const double x = m.xCrit();
                    m.mu = kept;
                    return x;
                  },
                  bool(pd.getShow(showFit))};
}

}  // namespace

bool Map::cobweb(WindowPtr plot) {
  PlotData* pd = GetPlotData(plot);
  WindowCanvas canvas(plot);
  PlotAreaDrawing inArea(*pd);
  return drawCobwebWalk(mapStateOf(*this), lookOf(*this, *pd), gridOf(*pd), canvas);
}

bool Map::drawF(WindowPtr plot, double xmin, double dh, int num) {
  PlotData* pd = GetPlotData(plot);
  WindowCanvas canvas(plot);
  PlotAreaDrawing inArea(*pd);
  return drawGraphOfF(mapStateOf(*this), lookOf(*this, *pd), gridOf(*pd), core::sweepColumns(num, xmin, dh), canvas);
}

void Map::drawCriticalLine(WindowPtr plot) {
  PlotData* pd = GetPlotData(plot);
  PlotAreaDrawing inArea(*pd);
  ::drawCriticalLine(xCrit(), gridOf(*pd));
}

void Map::iterate(WindowPtr plot) {
  PlotData* pd = GetPlotData(plot);
  // t cannot count further; the orbit state would no longer match it.
  if (t == INT32_MAX) return;
  double x = xt;
  double y = f(x);
  {
    PlotAreaDrawing inArea(*pd);
    const core::PixelGrid g = gridOf(*pd);
    glColor3fv(plotColor);
    glBegin(GL_LINE_STRIP);
    glVertex2i(vertexH(g, x), vertexV(g, x));
    glVertex2i(vertexH(g, x), vertexV(g, y));
    glVertex2i(vertexH(g, y), vertexV(g, y));
    glEnd();
  }
  display();
  xt = y;
  t = t + 1;
}

void Map::eraseTransients() {
  setInitial(xt);
  requestUpdate(FrontPlotWindow());
}

bool Map::bifurcation(WindowPtr plot, double mumn, double dh, int num) {
  PlotData* pd = GetPlotData(plot);
  WindowCanvas canvas(plot);
  PlotAreaDrawing inArea(*pd);
  return ::drawBifurcation(mapStateOf(*this), lookOf(*this, *pd), gridOf(*pd), core::sweepColumns(num, mumn, dh),
                           canvas);
}

bool Map::lyapunov(WindowPtr plot, double mumn, double dh, int num) {
  PlotData* pd = GetPlotData(plot);
  WindowCanvas canvas(plot);
  PlotAreaDrawing inArea(*pd);
  return drawLyapunov(mapStateOf(*this), lookOf(*this, *pd), gridOf(*pd), core::sweepColumns(num, mumn, dh), canvas);
}

bool Map::density(WindowPtr plot, double xmin, double dh, int num) {
  PlotData* pd = GetPlotData(plot);
  WindowCanvas canvas(plot);
  PlotAreaDrawing inArea(*pd);
  return drawDensity(mapStateOf(*this), lookOf(*this, *pd), gridOf(*pd), core::sweepColumns(num, xmin, dh), canvas);
}

bool Map::exitTime(WindowPtr plot, double xmin, double dh, int num) {
  PlotData* pd = GetPlotData(plot);
  WindowCanvas canvas(plot);
  PlotAreaDrawing inArea(*pd);
  return drawExitTime(mapStateOf(*this), lookOf(*this, *pd), gridOf(*pd), core::sweepColumns(num, xmin, dh), canvas);
}
