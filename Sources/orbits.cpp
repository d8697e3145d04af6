// The drawing algorithms of the maps: cobweb walk and graph of f, parameter
// sweeps, density histogram and exit times. They are computed by the core
// (core/sweeps.h) and drawn by the sinks of Sources/sweepdraw.h; the caller
// has made the plot's context current.
#include <cstdio>
#include <vector>

#include "../maps.h"
#include "events.h"
#include "sweep.h"
#include "sweepdraw.h"
#include "text.h"
#include "windows.h"

namespace {

// Presents the picture so far while a long redraw of a shown window runs.
SweepPace::Present presenter(WindowPtr plot, std::function<void()> drawPending) {
  if (!IsWindowVisible(plot)) return {};
  return [drawPending = std::move(drawPending)] {
    drawPending();
    display();
  };
}

// In the log, and for a few seconds in the status line.
void reportStop(int done, int of, const char* what) {
  printToText("Redraw stopped: %d of %d %s", done, of, what);
  char message[96];
  std::snprintf(message, sizeof message, "Redraw stopped: %d of %d %s", done, of, what);
  ShowStatusMessage(message);
}

}  // namespace

bool Map::cobweb(WindowPtr plot) {
  PlotData* pd = GetPlotData(plot);
  CobwebStaircase staircase(*pd, plotColor, x0);
  SweepPace pace(n, presenter(plot, [&] { staircase.present(); }));
  struct Steps {
    CobwebStaircase& staircase;
    bool point(SInt32, double x) {
      staircase.step(x);
      return true;
    }
  } sink{staircase};
  SInt32 begun = 0;
  const bool done = core::cobwebOrbit(mapStateOf(*this), pace, sink, begun);
  staircase.present();
  if (!done) reportStop(int(begun), int(t), "steps");
  return done;
}

bool Map::drawF(WindowPtr plot, double xmin, double dh, int num) {
  PlotData* pd = GetPlotData(plot);
  VertexBatch graph(GL_LINE_STRIP, glRED);
  SweepPace pace(n, presenter(plot, [&] { graph.flush(); }));
  struct Graph {
    PlotData& pd;
    VertexBatch& graph;
    int drawn;  // columns drawn, from the right
    void point(int, double x, double y) {
      graph.add(pd.vertexH(x), pd.vertexV(y));
      ++drawn;
    }
  } sink{*pd, graph, 0};
  const bool done = core::graphSweep(mapStateOf(*this), core::sweepColumns(num, xmin, dh), pace, sink);
  graph.flush();
  if (pd->getShow(showCritical)) drawCriticalLine(plot);
  if (!done) reportStop(sink.drawn, num, "columns of the graph");
  return done;
}

void Map::drawCriticalLine(WindowPtr plot) {
  PlotData* pd = GetPlotData(plot);
  double xmn, xmx, ymn, ymx;
  pd->getCoordinates(&xmn, &xmx, &ymn, &ymx);
  glColor3fv(glYELLOW);
  pd->drawLine(vect{xCrit(), ymn}, vect{xCrit(), ymx});
}

void Map::iterate(WindowPtr plot) {
  PlotData* pd = GetPlotData(plot);
  // t cannot count further; the orbit state would no longer match it.
  if (t == INT32_MAX) return;
  double x = xt;
  double y = f(x);
  glColor3fv(plotColor);
  glBegin(GL_LINE_STRIP);
  pd->drawPoint(x, x);
  pd->drawPoint(x, y);
  pd->drawPoint(y, y);
  glEnd();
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
  GLfloat background[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, background);
  BifurcationPixels pixels(*pd, pd->getShow(showShade), plotColor, background);
  SweepPace pace(n, presenter(plot, [&] { pixels.present(); }));
  const bool done = core::bifurcationSweep(mapStateOf(*this), core::sweepColumns(num, mumn, dh), pace, pixels);
  pixels.finish();
  if (pd->getShow(showCritical)) {
    const double muold = mu;
    glBegin(GL_LINE_STRIP);
    glColor3fv(glYELLOW);
    for (int k = 0; k < num; ++k) {
      mu = double(k) / dh + mumn;
      pd->drawPoint(mu, xCrit());
    }
    glEnd();
    mu = muold;
  }
  // The column under way when it stopped is drawn as far as it went.
  if (!done) reportStop(pixels.columnsBegun() - 1, num, "columns");
  return done;
}

bool Map::lyapunov(WindowPtr plot, double mumn, double dh, int num) {
  PlotData* pd = GetPlotData(plot);
  // With t = 0 there is no average; df gives not-a-number, which the strip
  // puts far above the window, so such a sweep shows no curve.
  ExponentStrip strip(*pd, plotColor);
  int columns = 0;
  struct Counting {
    ExponentStrip& strip;
    int& columns;
    bool exponent(int k, double m, double lambda) {
      ++columns;
      return strip.exponent(k, m, lambda);
    }
  } sink{strip, columns};
  SweepPace pace(1, presenter(plot, [&] { strip.present(); }));
  const bool done = core::lyapunovSweep(mapStateOf(*this), core::sweepColumns(num, mumn, dh), true, pace, sink);
  strip.present();
  if (!done) reportStop(columns, num, "columns");
  return done;
}

bool Map::density(WindowPtr plot, double xmin, double dh, int num) {
  PlotData* pd = GetPlotData(plot);
  bool done;
  SInt32 steps = 0;
  {
    DensityBars bars(*pd, plotColor);
    std::vector<SInt32> counts;  // released at the end of this block
    SweepPace pace(n, presenter(plot, [&] { bars.present(); }));
    done = core::densitySweep(mapStateOf(*this), core::sweepColumns(num, xmin, dh), pace, counts, bars, steps);
    bars.finish();
  }
  if (pd->getShow(showCritical)) drawCriticalLine(plot);
  if (!done) reportStop(int(steps), int(t), "steps");
  return done;
}

bool Map::exitTime(WindowPtr plot, double xmin, double dh, int num) {
  PlotData* pd = GetPlotData(plot);
  ExitTimeBars bars(*pd, plotColor);
  int columns = 0;
  struct Counting {
    ExitTimeBars& bars;
    int& columns;
    bool exitTime(int k, double x, SInt32 steps) {
      ++columns;
      return bars.exitTime(k, x, steps);
    }
  } sink{bars, columns};
  SweepPace pace(n, presenter(plot, [&] { bars.present(); }));
  // A column stopped part way would show a wrong count: it is left undrawn.
  const bool done = core::exitTimeSweep(mapStateOf(*this), core::sweepColumns(num, xmin, dh), pace, sink);
  bars.present();
  if (pd->getShow(showCritical)) drawCriticalLine(plot);
  if (!done) reportStop(columns, num, "columns");
  return done;
}
