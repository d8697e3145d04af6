// A typed formula against the built-in family it spells: the default
// bifurcation redraw of "mu*x*(1-x)" and the logistic map in a 700x700
// window, and one step, and one Lyapunov term, in a tight loop.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <memory>

#include "Sources/formulamap.h"
#include "Sources/text.h"
#include "Sources/windows.h"
#include "maps.h"
#include "toolbox/Frontend.h"

namespace {

constexpr short kSide = 700;

FormulaDefinition typedLogistic() {
  FormulaDefinition s;  // the logistic map's ranges
  s.text = "mu*x*(1-x)";
  s.mu = 3.5699456;
  s.critical = "0.5";
  return s;
}

// A 700x700 plot window of its own, showing the family asked for.
PlotData* redrawPlot(bool typed) {
  static PlotData* plot = [] {
    if (output == nullptr) createOutput();
    WindowPtr w = createPlot();
    SizeWindow(w, kSide, kSide, false);
    PlotData* p = GetPlotData(w);
    p->setCoordinates();
    return p;
  }();
  if (typed) plot->setMap(new formulaMap(typedLogistic()), kFormulaFamily);
  else plot->setMap(1);
  plot->toggleShow(bifurcationPlot);
  return plot;
}

void BM_BifurcationRedraw(benchmark::State& state) {
  const bool typed = state.range(0) != 0;
  PlotData* plot = redrawPlot(typed);
  Rect all{0, 0, kSide, kSide};
  for (auto _ : state) {
    plot->draw(all);
    glFinish();
    tb::frontend().pump(0);
  }
  state.SetLabel(typed ? "formula mu*x*(1-x)" : "built-in logistic");
}
BENCHMARK(BM_BifurcationRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

std::unique_ptr<Map> stepMap(bool typed) {
  std::unique_ptr<Map> m;
  if (typed) m = std::make_unique<formulaMap>(typedLogistic());
  else m = std::make_unique<logistic>();
  m->mu = 3.7;
  return m;
}

constexpr int kSteps = 1000;

// Steps through the virtual f, as the sweeps call it.
void BM_Step(benchmark::State& state) {
  const bool typed = state.range(0) != 0;
  std::unique_ptr<Map> m = stepMap(typed);
  Map* map = m.get();
  benchmark::DoNotOptimize(map);
  double y = 0.3;
  for (auto _ : state) {
    for (int k = 0; k < kSteps; ++k) y = map->f(y);
    benchmark::DoNotOptimize(y);
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
  state.SetLabel(typed ? "formula mu*x*(1-x)" : "built-in logistic");
}
BENCHMARK(BM_Step)->Arg(0)->Arg(1);

// One Lyapunov term over 1000 steps, as a Lyapunov column takes it.
void BM_LyapunovTerm(benchmark::State& state) {
  const bool typed = state.range(0) != 0;
  std::unique_ptr<Map> m = stepMap(typed);
  m->n = kSteps;
  for (auto _ : state) benchmark::DoNotOptimize(m->df(0.3));
  state.SetItemsProcessed(state.iterations() * kSteps);
  state.SetLabel(typed ? "formula mu*x*(1-x)" : "built-in logistic");
}
BENCHMARK(BM_LyapunovTerm)->Arg(0)->Arg(1);

}  // namespace
