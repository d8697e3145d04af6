// The µ sweeps of a deep view against the same sweeps in doubles: the
// logistic map's bifurcation (t = 1000) and Lyapunov (t = 1000) sweeps over
// 400 columns of µ in [3.5, 3.6], once with the grid's doubles and once with
// the same columns' µ in double-double, as a view past doubles computes them.
//   build/bench/vantor_bench --benchmark_filter='DeepSweep'
//       --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <string>

#include "core/sweeps.h"

namespace {

constexpr int kColumns = 400;
constexpr int32_t kT = 1000;

struct Discard {
  double sum = 0;
  bool column(int, double) { return true; }
  bool points(const double* y, int32_t count) {
    for (int32_t i = 0; i < count; ++i) sum += y[i];
    return true;
  }
  bool exponent(int, double, double lambda) {
    sum += lambda;
    return true;
  }
};

// The columns of [3.5, 3.6]; deep, their µ in double-double.
core::PixelGrid columnsOf(bool deep) {
  core::PixelGrid g = core::pixelGrid(3.5, 3.6, 0, 1, kColumns, 100);
  if (deep) {
    g.deep = true;
    g.deepLow = 3.5;
    g.deepStep = (core::DD(3.6) - core::DD(3.5)) / double(kColumns);
  }
  return g;
}

void BM_DeepSweep(benchmark::State& state) {
  const bool lyapunov = state.range(0) != 0;
  const bool deep = state.range(1) != 0;
  core::PlotDescription d =
      core::defaultDescription(1, lyapunov ? core::PlotType::lyapunov : core::PlotType::bifurcation);
  d.t = kT;
  core::MapState m;
  std::string error;
  if (!core::mapStateOf(d, m, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const core::PixelGrid g = columnsOf(deep);
  for (auto _ : state) {
    core::Pace pace(1);
    Discard sink;
    if (lyapunov) {
      core::lyapunovSweep(m, g, false, pace, sink);
    } else {
      core::bifurcationSweep(m, g, pace, sink);
    }
    benchmark::DoNotOptimize(sink.sum);
  }
  state.SetLabel(std::string(lyapunov ? "lyapunov" : "bifurcation") + (deep ? " double-double" : " double"));
}
BENCHMARK(BM_DeepSweep)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
