// The cobweb's walk: the resident memory a `vantor render --plot cobweb
// --t 5000000` takes, and the delay from a Command-period tap to the end of
// a walk of t = 2e9 that has been running for a while.
//
//   QT_QPA_PLATFORM=offscreen build/bench/vantor_bench --benchmark_filter='Cobweb'
//
// On the 2-core machine under a load average of about 10, each segment sent
// once against the whole walk in one glBegin/glEnd before:
//
//   BM_CobwebRenderMemory/5000000   peak_growth_KB 8,400       (1,666,000)
//                                   time 0.5 s                 (162 s)
//   BM_CobwebCancelDelay/100/0      mean 6 ms, worst 16 ms     (1.6 s, 2.2 s)
//   BM_CobwebCancelDelay/2000/0     mean 7 ms, worst 17 ms     (12 s, 17 s)
//                                   kept_RSS_MB 114            (1,732)
//   BM_CobwebCancelDelay/2000/1     mean 7 ms, worst 12 ms     (1.2 s, 1.4 s)
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Sources/events.h"
#include "Sources/render.h"
#include "Sources/text.h"
#include "Sources/windows.h"
#include "maps.h"
#include "toolbox/Frontend.h"
#include "toolbox/internal/EventQueue.h"
#include "toolbox/internal/Hooks.h"

namespace {

double kilobytes(const char* field) {
  double kb = 0;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    const size_t len = std::strlen(field);
    while (std::fgets(line, sizeof line, f)) {
      if (std::strncmp(line, field, len) == 0) kb = std::atof(line + len);
    }
    std::fclose(f);
  }
  return kb;
}

void resetPeak() {
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);  // resets VmHWM
    std::fclose(f);
  }
}

// What `vantor render --plot cobweb --t 5000000` does between start-up and
// writing its file: the default logistic map's walk in a hidden 700 x 700
// plot, encoded as PNG. peak_growth_KB is the resident memory it adds at
// its peak, from the high-water mark reset before it.
void BM_CobwebRenderMemory(benchmark::State& state) {
  PlotSettings settings;
  settings.type = cobWebPlot;
  settings.t = SInt32(state.range(0));
  {
    // Everything a render needs once is there.
    PlotSettings small = settings;
    small.t = 500;
    PlotData* plot = openHiddenPlot(small, 700, 700);
    std::string error;
    drawRows(*plot, 0, 700, error);
    closeHiddenPlot(plot);
  }
  double peak = 0;
  for (auto _ : state) {
    const double before = kilobytes("VmRSS:");
    resetPeak();
    PlotData* plot = openHiddenPlot(settings, 700, 700);
    std::string error;
    drawRows(*plot, 0, 700, error);
    benchmark::DoNotOptimize(pictureRowsAsPng(*plot, 0, 700));
    closeHiddenPlot(plot);
    peak = std::max(peak, kilobytes("VmHWM:") - before);
  }
  state.counters["peak_growth_KB"] = peak;
}
BENCHMARK(BM_CobwebRenderMemory)->Arg(5000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void post(tb::InputKind kind, unsigned char keyCode, EventModifiers modifiers) {
  tb::RawInput input;
  input.kind = kind;
  input.keyCode = keyCode;
  input.modifiers = modifiers;
  tb::postInput(input);
}

// A shown 700 x 700 cobweb of the chaotic logistic map (mu = 3.9) with
// t = 2e9; Command-period is tapped (pressed and released between two looks
// at the keyboard) once the walk has run for the given milliseconds. The
// time is from the tap to the end of the redraw, its last present included.
// Seen whole, the walk soon sends nothing new; zoomed in a hundredfold,
// most of its segments are new (and mostly outside the window).
void BM_CobwebCancelDelay(benchmark::State& state) {
  if (output == nullptr) createOutput();
  WindowPtr w = createPlot();
  show(w);
  SizeWindow(w, 700, 700, false);
  PlotData* p = GetPlotData(w);
  const bool zoomed = state.range(1) != 0;
  if (zoomed) p->setCoordinates(0.6, 0.61, 0.6, 0.61);
  else p->setCoordinates();
  Map& m = *p->map();
  m.mu = 3.9;
  m.x0 = 0.3;
  m.t = 2000000000;
  const auto walking = std::chrono::milliseconds(state.range(0));
  using Clock = std::chrono::steady_clock;
  double worst = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    Clock::time_point tapped{};
    tb::setWorkingHook([&] {
      if (tapped == Clock::time_point{} && Clock::now() - start > walking) {
        post(tb::InputKind::KeyDown, kVK_Command, cmdKey);
        post(tb::InputKind::KeyDown, kVK_ANSI_Period, cmdKey);
        post(tb::InputKind::KeyUp, kVK_ANSI_Period, cmdKey);
        post(tb::InputKind::KeyUp, kVK_Command, 0);
        tapped = Clock::now();
      }
    });
    p->draw(Rect{0, 0, 700, 700});
    glFinish();
    const double delay = std::chrono::duration<double>(Clock::now() - tapped).count();
    tb::setWorkingHook({});
    FlushEvents(everyEvent, 0);
    forgetUserCancel();
    state.SetIterationTime(delay);
    worst = std::max(worst, delay);
  }
  state.counters["worst_ms"] = worst * 1000;
  state.counters["kept_RSS_MB"] = kilobytes("VmRSS:") / 1024;
  state.SetLabel(zoomed ? "zoomed in" : "standard view");
  disposePlot(w);
}
BENCHMARK(BM_CobwebCancelDelay)
    ->Args({100, 0})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
