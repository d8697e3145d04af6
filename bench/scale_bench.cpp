// What a doubled screen costs: a full bifurcation redraw of a 700x700 plot
// at a backing scale of 1 and of 2 (four times the pixels to fill and read
// back), and the status line's text for one mouse position.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include "Sources/statusline.h"
#include "Sources/text.h"
#include "Sources/windows.h"
#include "maps.h"
#include "toolbox/Frontend.h"
#include "toolbox/internal/WindowRecord.h"

namespace {

constexpr short kSide = 700;

WindowPtr scalePlot() {
  static WindowPtr window = [] {
    if (output == nullptr) createOutput();
    WindowPtr w = createPlot();
    show(w);
    SizeWindow(w, kSide, kSide, false);
    GetPlotData(w)->toggleShow(bifurcationPlot);
    return w;
  }();
  return window;
}

void BM_RedrawAtBackingScale(benchmark::State& state) {
  WindowPtr w = scalePlot();
  PlotData* plot = GetPlotData(w);
  SetWindowBackingScale(w, float(state.range(0)));
  plot->setCoordinates();
  Rect all{0, 0, kSide, kSide};
  for (auto _ : state) {
    plot->draw(all);
    glFinish();
    tb::frontend().pump(0);
  }
  state.SetLabel(state.range(0) == 1 ? "bifurcation, 1 device pixel a coordinate"
                                     : "bifurcation, 2 x 2 device pixels a coordinate");
}
BENCHMARK(BM_RedrawAtBackingScale)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StatusTextUnderTheMouse(benchmark::State& state) {
  WindowPtr w = scalePlot();
  const Point where{short(w->content.top + 350), short(w->content.left + 350)};
  for (auto _ : state) benchmark::DoNotOptimize(statusTextAt(where));
}
BENCHMARK(BM_StatusTextUnderTheMouse);

}  // namespace
