// `vantor render` without its process: a 700x700 picture of the default
// description of each plot type drawn into memory and encoded as PNG, the
// work a render does between start-up and writing its file; beside it the
// same through a hidden plot window, as render drew before.
#include <benchmark/benchmark.h>

#include "Sources/render.h"

namespace {

const char* typeName(int64_t type) {
  return type == cobWebPlot        ? "cobweb"
         : type == bifurcationPlot ? "bifurcation"
         : type == densityPlot     ? "density"
         : type == lyapunovPlot    ? "lyapunov"
                                   : "exit time";
}

void BM_RenderToPng(benchmark::State& state) {
  PlotSettings settings;
  settings.type = plotEnum(state.range(0));
  const core::PlotDescription description = describeSettings(settings);
  for (auto _ : state) {
    QuietCanvas canvas;
    std::vector<char> png;
    std::string error;
    renderPicture(description, 700, 700, 0, 700, canvas, png, error);
    benchmark::DoNotOptimize(png);
  }
  state.SetLabel(typeName(state.range(0)));
}
BENCHMARK(BM_RenderToPng)
    ->DenseRange(cobWebPlot, exitTimePlot)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_RenderThroughAHiddenWindow(benchmark::State& state) {
  PlotSettings settings;
  settings.type = plotEnum(state.range(0));
  for (auto _ : state) {
    PlotData* plot = openHiddenPlot(settings, 700, 700);
    std::string error;
    drawRows(*plot, 0, 700, error);
    benchmark::DoNotOptimize(pictureRowsAsPng(*plot, 0, 700));
    closeHiddenPlot(plot);
  }
  state.SetLabel(typeName(state.range(0)));
}
BENCHMARK(BM_RenderThroughAHiddenWindow)
    ->DenseRange(cobWebPlot, exitTimePlot)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
