// The parameter plane: a 700x700 Lyapunov plane of the logistic map with
// pattern AB, 50 transient and 500 averaged steps, drawn in a plot window
// (workers, colours, pixels, present) and computed by the core from a plot
// description alone, against its arithmetic floor: the same map steps and
// slope products for every pixel, inline, on the same threads, with nothing
// else. Also that floor with a logarithm a step, which the renormalised
// product replaces.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "Sources/text.h"
#include "Sources/windows.h"
#include "core/plane.h"
#include "maps.h"

namespace {

constexpr int kSide = 700;
constexpr SInt32 kTransient = 50;
constexpr SInt32 kAveraged = 500;

PlotData* planePlotWindow() {
  static PlotData* plot = [] {
    if (output == nullptr) createOutput();
    WindowPtr w = createPlot();
    SizeWindow(w, kSide, kSide, false);
    PlotData* p = GetPlotData(w);
    PlaneSettings& s = p->planeSettings();
    s.transient = kTransient;
    s.averaged = kAveraged;
    p->toggleShow(planePlot);  // the standard view [2, 4] x [2, 4]
    return p;
  }();
  return plot;
}

core::PixelGrid grid() { return core::pixelGrid(2.0, 4.0, 2.0, 4.0, kSide, kSide); }

// One pixel's arithmetic and nothing more.
double floorPixel(double a, double b) {
  double x = 0.5;
  for (SInt32 i = 0; i < kTransient; i += 2) {
    x = (a * x) * (1 - x);
    x = (b * x) * (1 - x);
  }
  double product = 1;
  long long exponent = 0;
  const double mus[2] = {a, b};
  for (SInt32 i = 0; i < kAveraged; ++i) {
    x = (mus[i & 1] * x) * (1 - x);
    product *= std::fabs(mus[(i + 1) & 1] * (1 - 2 * x));
    if (!(product > 0x1p-900 && product < 0x1p900)) {
      int e = 0;
      product = std::frexp(product, &e);
      exponent += e;
    }
  }
  return (std::log(product) + double(exponent) * std::log(2.0)) / kAveraged;
}

// The floor's arithmetic with a logarithm a step in place of the product.
double floorPixelByLogs(double a, double b) {
  double x = 0.5;
  for (SInt32 i = 0; i < kTransient; i += 2) {
    x = (a * x) * (1 - x);
    x = (b * x) * (1 - x);
  }
  double sum = 0;
  const double mus[2] = {a, b};
  for (SInt32 i = 0; i < kAveraged; ++i) {
    x = (mus[i & 1] * x) * (1 - x);
    sum += std::log(std::fabs(mus[(i + 1) & 1] * (1 - 2 * x)));
  }
  return sum / kAveraged;
}

template <double (*pixel)(double, double)>
void planeOnAllCores(benchmark::State& state) {
  const core::PixelGrid g = grid();
  const int threads = core::planeThreads();
  std::vector<double> values(size_t(kSide) * kSide);
  for (auto _ : state) {
    // Rows handed out one at a time, as the plane's workers take them, so
    // that a core slowed by other work does not hold the rest back.
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
      workers.emplace_back([&] {
        for (int row = next++; row < kSide; row = next++) {
          for (int c = 0; c < kSide; ++c) values[size_t(row) * kSide + size_t(c)] = pixel(g.xAt(c), g.yAt(row));
        }
      });
    }
    for (std::thread& w : workers) w.join();
    benchmark::DoNotOptimize(values.data());
  }
}

void BM_PlaneArithmeticFloor(benchmark::State& state) { planeOnAllCores<floorPixel>(state); }
BENCHMARK(BM_PlaneArithmeticFloor)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PlaneRedraw(benchmark::State& state) {
  PlotData* plot = planePlotWindow();
  const Rect all{0, 0, kSide, kSide};
  for (auto _ : state) plot->draw(all);
}
BENCHMARK(BM_PlaneRedraw)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PlaneNumbersFromADescription(benchmark::State& state) {
  core::PlotDescription d = core::defaultDescription(core::Logistic::kNumber, core::PlotType::plane);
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
}
BENCHMARK(BM_PlaneNumbersFromADescription)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PlaneLogarithmAStep(benchmark::State& state) { planeOnAllCores<floorPixelByLogs>(state); }
BENCHMARK(BM_PlaneLogarithmAStep)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
