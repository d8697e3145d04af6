// The sweeps against their floors, measured in the same run: a floor is the
// sweep's arithmetic alone (the same map steps and logarithms, the results
// kept in memory, with the vector registers clean as a plain program has
// them) plus one present of an empty frame of the window's size.
// Also: shading on against off, the delay from a Command-period tap to the
// end of a long redraw, and the resident memory a long bifurcation takes.
//
//   build/bench/vantor_bench --benchmark_filter='Sweep|Floor|Shade|Cancel|Memory'
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <unistd.h>
#include <vector>

#include "Sources/events.h"
#include "Sources/sweep.h"
#include "Sources/text.h"
#include "Sources/windows.h"
#include "maps.h"
#include "toolbox/Frontend.h"
#include "toolbox/internal/EventQueue.h"
#include "toolbox/internal/Hooks.h"

namespace {

// One shown plot window per size, made once.
PlotData* plotOfSide(int side) {
  static std::map<int, PlotData*> plots;
  PlotData*& p = plots[side];
  if (p == nullptr) {
    if (output == nullptr) createOutput();
    WindowPtr w = createPlot();
    SizeWindow(w, short(side), short(side), false);
    p = GetPlotData(w);
    p->setCoordinates();
  }
  return p;
}

// The plot in a fresh default state of the type.
PlotData* setUp(int side, plotEnum type, SInt32 t, bool shade = false) {
  PlotData* p = plotOfSide(side);
  p->setMap(1);
  p->toggleShow(type);
  if (bool(p->getShow(showShade)) != shade) p->toggleShow(showShade);
  p->map()->t = t;
  return p;
}

void redraw(PlotData* p, int side) {
  p->draw(Rect{0, 0, short(side), short(side)});
  glFinish();
  tb::frontend().pump(0);  // the desktop shows the new picture
}

void presentEmpty(PlotData* p) {
  p->setDrawable();
  glClear(GL_COLOR_BUFFER_BIT);
  display();
  glFinish();
  tb::frontend().pump(0);
}

// ---- bifurcation ----

void BM_SweepBifurcation(benchmark::State& state) {
  const int side = int(state.range(0));
  PlotData* p = setUp(side, bifurcationPlot, SInt32(state.range(1)));
  for (auto _ : state) redraw(p, side);
}
BENCHMARK(BM_SweepBifurcation)->Args({700, 500})->Args({1400, 5000})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FloorBifurcation(benchmark::State& state) {
  const int side = int(state.range(0));
  PlotData* p = setUp(side, bifurcationPlot, SInt32(state.range(1)));
  Map& m = *p->map();
  double xmn, xmx, ymn, ymx;
  p->getCoordinates(&xmn, &xmx, &ymn, &ymx);
  const double dh = p->hScale();
  std::vector<double> values(size_t(side) * size_t(m.t));
  for (auto _ : state) {
    const double muold = m.mu;
    double y = m.x0;
    size_t i = 0;
    clearUpperVectorState();
    for (int k = 0; k < side; ++k) {
      m.mu = double(k) / dh + xmn;
      y += 1e-6;
      for (SInt32 j = m.t / 10; j > 0; --j) y = m.f(y);
      for (SInt32 j = m.t; j > 0; --j) {
        values[i++] = y;
        y = m.f(y);
      }
    }
    m.mu = muold;
    benchmark::DoNotOptimize(values.data());
    presentEmpty(p);
  }
}
BENCHMARK(BM_FloorBifurcation)->Args({700, 500})->Args({1400, 5000})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShadeBifurcation(benchmark::State& state) {
  PlotData* p = setUp(700, bifurcationPlot, 500, state.range(0) != 0);
  for (auto _ : state) redraw(p, 700);
  state.SetLabel(state.range(0) ? "shaded" : "plain");
}
BENCHMARK(BM_ShadeBifurcation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Lyapunov ----

void BM_SweepLyapunov(benchmark::State& state) {
  PlotData* p = setUp(700, lyapunovPlot, 500);
  for (auto _ : state) redraw(p, 700);
}
BENCHMARK(BM_SweepLyapunov)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FloorLyapunov(benchmark::State& state) {
  PlotData* p = setUp(700, lyapunovPlot, 500);
  Map& m = *p->map();
  double xmn, xmx, ymn, ymx;
  p->getCoordinates(&xmn, &xmx, &ymn, &ymx);
  const double dh = p->hScale();
  std::vector<double> values(700);
  for (auto _ : state) {
    const double muold = m.mu;
    const SInt32 nold = m.n;
    m.n = m.t;
    clearUpperVectorState();
    for (int k = 0; k < 700; ++k) {
      m.mu = double(k) / dh + xmn;
      values[size_t(k)] = m.df(m.x0);
    }
    m.mu = muold;
    m.n = nold;
    benchmark::DoNotOptimize(values.data());
    presentEmpty(p);
  }
}
BENCHMARK(BM_FloorLyapunov)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SweepExitTime(benchmark::State& state) {
  PlotData* p = setUp(700, exitTimePlot, 500);
  for (auto _ : state) redraw(p, 700);
}
BENCHMARK(BM_SweepExitTime)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Command-period ----

void post(tb::InputKind kind, unsigned char keyCode, EventModifiers modifiers) {
  tb::RawInput input;
  input.kind = kind;
  input.keyCode = keyCode;
  input.modifiers = modifiers;
  tb::postInput(input);
}

// A redraw that would run for hours; 30 ms into it Command-period is tapped
// (pressed and released between two looks at the keyboard). The time is from
// the tap to the end of the redraw.
void BM_CancelDelay(benchmark::State& state) {
  const plotEnum type = plotEnum(state.range(0));
  PlotData* p = setUp(700, type, 2000000000);
  if (type == cobWebPlot) {  // no walk; the graph of a huge power of f
    p->map()->t = 0;
    p->map()->n = 2000000000;
  }
  using Clock = std::chrono::steady_clock;
  double worst = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    Clock::time_point tapped{};
    tb::setWorkingHook([&] {
      if (tapped == Clock::time_point{} && Clock::now() - start > std::chrono::milliseconds(30)) {
        post(tb::InputKind::KeyDown, kVK_Command, cmdKey);
        post(tb::InputKind::KeyDown, kVK_ANSI_Period, cmdKey);
        post(tb::InputKind::KeyUp, kVK_ANSI_Period, cmdKey);
        post(tb::InputKind::KeyUp, kVK_Command, 0);
        tapped = Clock::now();
      }
    });
    p->draw(Rect{0, 0, 700, 700});
    const double delay = std::chrono::duration<double>(Clock::now() - tapped).count();
    tb::setWorkingHook({});
    FlushEvents(everyEvent, 0);
    forgetUserCancel();
    state.SetIterationTime(delay);
    if (delay > worst) worst = delay;
  }
  p->map()->n = 1;
  p->map()->t = 500;
  state.counters["worst_ms"] = worst * 1000;
  state.SetLabel(type == cobWebPlot        ? "graph of f^n, n = 2e9"
                 : type == bifurcationPlot ? "bifurcation"
                 : type == densityPlot     ? "density"
                 : type == lyapunovPlot    ? "lyapunov"
                                           : "exit time");
}
BENCHMARK(BM_CancelDelay)
    ->Arg(cobWebPlot)
    ->Arg(bifurcationPlot)
    ->Arg(densityPlot)
    ->Arg(lyapunovPlot)
    ->Arg(exitTimePlot)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- memory ----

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

// A t = 1,000,000 bifurcation at 700 x 700: the resident memory it adds at
// its peak (peak_growth_KB, from the high-water mark reset before it) and
// what stays once it is over (kept_KB).
void BM_MemoryBifurcation(benchmark::State& state) {
  PlotData* p = setUp(700, bifurcationPlot, 500);
  redraw(p, 700);  // everything a redraw needs once is there
  double peak = 0, kept = 0;
  for (auto _ : state) {
    const double before = kilobytes("VmRSS:");
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
      std::fputs("5", f);  // resets VmHWM
      std::fclose(f);
    }
    p->map()->t = 1000000;
    redraw(p, 700);
    p->map()->t = 500;
    redraw(p, 700);
    peak = std::max(peak, kilobytes("VmHWM:") - before);
    kept = std::max(kept, kilobytes("VmRSS:") - before);
  }
  state.counters["peak_growth_KB"] = peak;
  state.counters["kept_KB"] = kept;
}
BENCHMARK(BM_MemoryBifurcation)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
