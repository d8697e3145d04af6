#include "analysehere.h"

#include <cmath>
#include <string>

#include "core/analysis.h"
#include "describeplot.h"
#include "text.h"

namespace {

void logAnalysis(PlotData& plot, double mu) {
  const core::PlotDescription d = describePlot(plot);
  if (d.plotType == core::PlotType::plane) {
    printToText("Analysis: a parameter plane has no single \xB5");
    return;
  }
  std::optional<core::AnalysedMap> map = core::analysedMapOf(d);
  if (!map) {
    printToText("Analysis: the formula does not compile");
    return;
  }
  // Newton's steps stay within the view's width in µ, or within the
  // family's range of µ where the view is not over µ.
  double maxStep = std::fabs(d.xmx - d.xmn);
  if (d.plotType != core::PlotType::bifurcation && d.plotType != core::PlotType::lyapunov) {
    const core::Family* family = core::findFamily(d.family);
    maxStep = d.formula ? d.formula->muHigh - d.formula->muLow
                        : family->defaults.muHigh - family->defaults.muLow;
  }
  for (const std::string& line : core::analysisReport(*map, mu, d.x0, maxStep)) printToText("%s", line.c_str());
}

}  // namespace

bool analysesOnAltClick(PlotData& plot) {
  return plot.getPlotType() == bifurcationPlot || plot.getPlotType() == lyapunovPlot;
}

void analyseClick(PlotData& plot, Point where) {
  SetPortWindowPort(plot.window());
  GlobalToLocal(&where);
  if (!plot.inPlotArea(where)) return;  // a click on the scale
  logAnalysis(plot, plot.physicalCoordinates(where).x);
}

void analyseHere(PlotData& plot) { logAnalysis(plot, plot.map()->mu); }
