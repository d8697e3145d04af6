// `vantor render` without its process: a hidden 700x700 plot in the default
// settings of each plot type drawn and encoded as PNG, the work a render
// does between start-up and writing its file.
#include <benchmark/benchmark.h>

#include "Sources/render.h"

namespace {

void BM_RenderToPng(benchmark::State& state) {
  PlotSettings settings;
  settings.type = plotEnum(state.range(0));
  for (auto _ : state) {
    PlotData* plot = openHiddenPlot(settings, 700, 700);
    std::string error;
    drawRows(*plot, 0, 700, error);
    benchmark::DoNotOptimize(pictureRowsAsPng(*plot, 0, 700));
    closeHiddenPlot(plot);
  }
  state.SetLabel(state.range(0) == cobWebPlot        ? "cobweb"
                 : state.range(0) == bifurcationPlot ? "bifurcation"
                 : state.range(0) == densityPlot     ? "density"
                 : state.range(0) == lyapunovPlot    ? "lyapunov"
                                                     : "exit time");
}
BENCHMARK(BM_RenderToPng)
    ->DenseRange(cobWebPlot, exitTimePlot)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
