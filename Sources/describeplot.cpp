// Plot windows to descriptions and back.
#include "describeplot.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "formulamap.h"

// Copies the map's parameters, the view with its low parts, each show flag and both colours; a
// formula map also carries its definition. The plane's counts are normalised, e.g. a transient of
// -5 becomes -1.
core::PlotDescription describePlot(PlotData& plot) {
  core::PlotDescription d;
  Map& m = *plot.map();
  d.family = plot.mapNumber();
  if (auto* f = dynamic_cast<formulaMap*>(&m)) d.formula = f->definition();
  d.plotType = plotTypeOf(plot.getPlotType());
  d.mu = m.mu;
  d.omega = familyOmega(m);
  d.n = m.n;
  d.t = m.t;
  d.x0 = m.x0;
  plot.getCoordinates(&d.xmn, &d.xmx, &d.ymn, &d.ymx);
  plot.getLowParts(&d.xmnLo, &d.xmxLo);
  d.axes = plot.getShow(showAxes);
  d.square = plot.getShow(showSquare);
  d.critical = plot.getShow(showCritical);
  d.shade = plot.getShow(showShade);
  d.fit = plot.getShow(showFit);
  d.scale = plot.getShow(showScale);
  std::copy(m.plotColor, m.plotColor + 3, d.color.begin());
  std::copy(plot.backgroundColor(), plot.backgroundColor() + 3, d.background.begin());
  const PlaneSettings& plane = plot.planeSettings();
  d.plane.pattern = plane.pattern;
  // Any negative count follows t.
  d.plane.transient = std::max<SInt32>(plane.transient, -1);
  d.plane.averaged = std::max<SInt32>(plane.averaged, -1);
  d.plane.kind = plane.kind == PlaneKind::tongues ? core::PlaneKind::tongues : core::PlaneKind::lyapunov;
  // Example: 0 denominators become 1, and any count above the core's limit becomes
  // kMostDenominators.
  d.plane.denominators = std::clamp<SInt32>(plane.denominators, 1, core::kMostDenominators);
  return d;
}

void applyDescription(PlotData& plot, const core::PlotDescription& d) {
  if (d.formula)
    plot.setMap(new formulaMap(*d.formula), kFormulaFamily);
  else
    plot.setMap(d.family);
  // Before the plot type: the plane's standard view depends on its kind.
  PlaneSettings& plane = plot.planeSettings();
  std::snprintf(plane.pattern, sizeof plane.pattern, "%s", d.plane.pattern.c_str());
  plane.transient = d.plane.transient;
  plane.averaged = d.plane.averaged;
  plane.kind = d.plane.kind == core::PlaneKind::tongues ? PlaneKind::tongues : PlaneKind::lyapunov;
  plane.denominators = d.plane.denominators;
  const plotEnum type = plotEnumOf(d.plotType);
  // Switches only when the type differs from the plot's current one.
  if (plot.getPlotType() != type) plot.toggleShow(type);
  Map& m = *plot.map();
  // Setting omega titles the map as an edited map: only a change does.
  const double omega = familyOmega(m);
  // memcmp compares the bits: an identical NaN counts as no change, while -0 against 0 counts as a
  // change.
  if (std::memcmp(&omega, &d.omega, sizeof omega) != 0) setFamilyOmega(m, d.omega);
  m.mu = d.mu;
  // n at least 1 and t at least 0, whatever the description holds.
  m.n = std::max<SInt32>(d.n, 1);
  m.t = std::max<SInt32>(d.t, 0);
  m.x0 = d.x0;
  m.xt = m.x0;
  // The x bounds are rebuilt as double-double values from their high and low parts; y has none.
  plot.setCoordinates(core::DD(d.xmn, d.xmnLo), core::DD(d.xmx, d.xmxLo), d.ymn, d.ymx);
  const std::pair<plotEnum, bool> flags[] = {
      {showAxes, d.axes}, {showSquare, d.square}, {showCritical, d.critical}, {showShade, d.shade},
      {showFit, d.fit},   {showScale, d.scale}};
  // Each flag is toggled only where it differs from the wanted state.
  for (const auto& [flag, wanted] : flags) {
    if (bool(plot.getShow(flag)) != wanted) plot.toggleShow(flag);
  }
  std::copy(d.color.begin(), d.color.end(), m.plotColor);
  plot.setBackgroundColor(d.background.data());
  // Titled last, once the map, parameters and view are in place.
  plot.setTitle();
}
