// The Lyapunov sweep of each family (and the formula mu*sin(pi*x)) as the
// core computes it, 700 columns of its standard view at t = 500, against
// its arithmetic: the same map and slopes written plainly
// (bench/floor/plane_floor.h), the slopes' product renormalised with frexp
// and one logarithm a column; and against a logarithm a step.
//   build/bench/vantor_bench --benchmark_filter='LyapunovSweep'
//       --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/floor/plane_floor.h"
#include "core/sweeps.h"

namespace {

constexpr int kColumns = 700;
constexpr int32_t kT = 500;
// The benchmark argument 0 to 7 indexes kNames; descriptionOf turns indices 0 to 6 into family
// numbers 1 to 7, and 7 into the formula.
const char* const kNames[] = {"logistic", "cosine", "cubic", "exponential", "tangent", "tent", "circle",
                              "formula mu*sin(pi*x)"};

core::PlotDescription descriptionOf(int index) {
  if (index == 7) {
    FormulaDefinition f;
    f.text = "mu*sin(pi*x)";
    return core::defaultDescription(core::kFormulaFamily, core::PlotType::lyapunov, f);
  }
  return core::defaultDescription(index + 1, core::PlotType::lyapunov);
}

// The scale passed is columns per unit of µ: for an x range of width 2 it is 700 / 2 = 350.
core::PixelGrid columnsOf(const core::PlotDescription& d) {
  return core::sweepColumns(kColumns, d.xmn, double(kColumns) / (d.xmx - d.xmn));
}

// A sink that adds up every exponent the sweep hands it and returns true each time, so the results
// reach DoNotOptimize.
struct Discard {
  double last = 0;
  bool exponent(int, double, double lambda) {
    last += lambda;
    return true;
  }
};

void BM_LyapunovSweep(benchmark::State& state) {
  const int index = int(state.range(0));
  core::PlotDescription d = descriptionOf(index);
  d.t = kT;
  core::MapState m;
  std::string error;
  // Without a map state for the description the benchmark is skipped with the core's error text.
  if (!core::mapStateOf(d, m, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const core::PixelGrid g = columnsOf(d);
  for (auto _ : state) {
    core::Pace pace(1);
    Discard sink;
    core::lyapunovSweep(m, g, false, pace, sink);
    benchmark::DoNotOptimize(sink.last);
  }
  state.SetLabel(kNames[index]);
}
BENCHMARK(BM_LyapunovSweep)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// With kLogs a column sums log(slope) each step; otherwise it multiplies slopes, and when the
// product leaves (2^-900, 2^900) it splits both factors with frexp. For example, p = 2^-899 and d
// = 0.25 give mantissas 0.5 and 0.5, so p becomes 0.25 and e gains -898 + -1 = -899, while log(p)
// + e·ln 2 still equals ln 2^-901.
template <class F, bool kLogs>
double column(double x, double mu) {
  if constexpr (kLogs) {
    double sum = 0;
    for (int32_t k = 0; k < kT; ++k) {
      x = F::step(x, mu);
      sum += std::log(F::slope(x, mu));
    }
    return sum / kT;
  } else {
    double p = 1;
    long long e = 0;
    for (int32_t k = 0; k < kT; ++k) {
      x = F::step(x, mu);
      const double d = F::slope(x, mu);
      const double q = p * d;
      // A zero slope takes this branch's else path, making p zero, so the column's result is minus
      // infinity.
      if (q > 0x1p-900 && q < 0x1p900) {
        p = q;
      } else {
        int pe, de;
        const double pm = std::frexp(p, &pe), dm = std::frexp(d, &de);
        p = pm * dm;
        e += pe + de;
      }
    }
    return (std::log(p) + double(e) * std::log(2.0)) / kT;
  }
}

// Each column starts again from the description's x0 at µ = g.xAt(k), with no transient steps; the
// switch picks the plain family by index, and default serves the formula.
template <bool kLogs>
void floorSweep(benchmark::State& state) {
  const int index = int(state.range(0));
  const core::PlotDescription d = descriptionOf(index);
  const core::PixelGrid g = columnsOf(d);
  std::vector<double> values(kColumns);
  for (auto _ : state) {
    for (int k = 0; k < kColumns; ++k) {
      const double mu = g.xAt(k), x0 = d.x0;
      double v = 0;
      switch (index) {
        case 0: v = column<planefloor::Logistic, kLogs>(x0, mu); break;
        case 1: v = column<planefloor::Cosine, kLogs>(x0, mu); break;
        case 2: v = column<planefloor::Cubic, kLogs>(x0, mu); break;
        case 3: v = column<planefloor::Exponential, kLogs>(x0, mu); break;
        case 4: v = column<planefloor::Tangent, kLogs>(x0, mu); break;
        case 5: v = column<planefloor::Tent, kLogs>(x0, mu); break;
        case 6: v = column<planefloor::Circle, kLogs>(x0, mu); break;
        default: v = column<planefloor::SinePi, kLogs>(x0, mu); break;
      }
      values[size_t(k)] = v;
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetLabel(kNames[index]);
}

// The renormalised product, with one logarithm a column.
void BM_LyapunovSweepFloor(benchmark::State& state) { floorSweep<false>(state); }
BENCHMARK(BM_LyapunovSweepFloor)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// One logarithm a step, for comparison with the product.
void BM_LyapunovSweepLogAStep(benchmark::State& state) { floorSweep<true>(state); }
BENCHMARK(BM_LyapunovSweepLogAStep)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

}  // namespace
