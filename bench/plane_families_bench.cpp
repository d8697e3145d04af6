// Every family's Lyapunov plane (and a typed formula's) computed by the
// core, against the arithmetic floor of bench/floor/plane_floor.h: the same
// maps, slopes and product for every pixel, four pixels at a time, on the
// same threads taking rows the same way. 200 x 200 pixels of each family's
// standard plane, pattern AB, 50 transient and 500 averaged steps.
//   build/bench/vantor_bench --benchmark_filter='PlaneOf|PlaneFloorOf'
//       --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "bench/floor/plane_floor.h"
#include "core/plane.h"

namespace {

constexpr int kSide = 200;
constexpr int kTransient = 50;
constexpr int kAveraged = 500;

// The families in the Map menu's order, then the formula mu*sin(pi*x).
constexpr int kFormulaIndex = 7;
const char* const kNames[] = {"logistic", "cosine", "cubic", "exponential", "tangent", "tent", "circle",
                              "formula mu*sin(pi*x)"};

core::PlotDescription descriptionOf(int index) {
  if (index == kFormulaIndex) {
    FormulaDefinition f;
    f.text = "mu*sin(pi*x)";
    return core::defaultDescription(core::kFormulaFamily, core::PlotType::plane, f);
  }
  return core::defaultDescription(index + 1, core::PlotType::plane);
}

template <class F>
void floorRows(const core::PixelGrid& g, std::vector<double>& values) {
  std::atomic<int> next{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < core::planeThreads(); ++t) {
    workers.emplace_back([&] {
      std::vector<double> a(size_t(g.width) + 4);
      for (int row = next++; row < g.height; row = next++) {
        for (int c = 0; c < g.width + 4; ++c) a[size_t(c)] = g.xAt(std::min(c, g.width - 1));
        for (int c = 0; c < g.width; c += 4) {
          double out[4];
          planefloor::fourPixels<F>(&a[size_t(c)], g.yAt(row), kTransient, kAveraged, out);
          for (int i = 0; i < 4 && c + i < g.width; ++i) values[size_t(row) * size_t(g.width) + size_t(c + i)] = out[i];
        }
      }
    });
  }
  for (std::thread& w : workers) w.join();
}

void BM_PlaneFloorOf(benchmark::State& state) {
  const int index = int(state.range(0));
  const core::PlotDescription d = descriptionOf(index);
  const core::PixelGrid g = core::planeGridOf(d, kSide, kSide);
  std::vector<double> values(size_t(kSide) * kSide);
  for (auto _ : state) {
    switch (index) {
      case 0: floorRows<planefloor::Logistic>(g, values); break;
      case 1: floorRows<planefloor::Cosine>(g, values); break;
      case 2: floorRows<planefloor::Cubic>(g, values); break;
      case 3: floorRows<planefloor::Exponential>(g, values); break;
      case 4: floorRows<planefloor::Tangent>(g, values); break;
      case 5: floorRows<planefloor::Tent>(g, values); break;
      case 6: floorRows<planefloor::Circle>(g, values); break;
      default: floorRows<planefloor::SinePi>(g, values); break;
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetLabel(kNames[index]);
}
BENCHMARK(BM_PlaneFloorOf)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PlaneOf(benchmark::State& state) {
  const int index = int(state.range(0));
  core::PlotDescription d = descriptionOf(index);
  d.plane.pattern = "AB";
  d.plane.transient = kTransient;
  d.plane.averaged = kAveraged;
  core::PlanePoint point;
  std::string error;
  if (!core::planePointOf(d, point, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const core::PixelGrid g = core::planeGridOf(d, kSide, kSide);
  for (auto _ : state) {
    std::vector<double> values = core::computePlane(point, g, core::planeThreads());
    benchmark::DoNotOptimize(values.data());
  }
  state.SetLabel(kNames[index]);
}
BENCHMARK(BM_PlaneOf)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
