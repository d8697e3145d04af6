// The analysis: the period under the mouse, which the status line computes
// at every move over a bifurcation or Lyapunov plot (built-in and typed
// logistic map, at a cycle and in chaos); one step in double-double and with
// dual numbers against the double step; and vantor analyze's cascade.
#include <benchmark/benchmark.h>

#include "core/analysis.h"

namespace {

core::AnalysedMap logisticMap(bool typed) {
  if (!typed) return core::AnalysedMap(*core::findFamilyByKey("logistic"), 0);
  formula::Program step, critical;
  formula::Error error;
  step.compile("mu*x*(1-x)", error);
  critical.compile("0.5", error, formula::kUsesMu);
  return core::AnalysedMap(step, 0, critical);
}

// range(0): typed; range(1): µ in thousandths.
void BM_PeriodUnderTheMouse(benchmark::State& state) {
  core::AnalysedMap map = logisticMap(state.range(0) != 0);
  const double mu = double(state.range(1)) / 1000;
  for (auto _ : state) benchmark::DoNotOptimize(core::findCycle(map, mu, 0.5).period);
}
BENCHMARK(BM_PeriodUnderTheMouse)->ArgsProduct({{0, 1}, {3200, 3830, 3900}})->Unit(benchmark::kMicrosecond);

// range(0): 0 double, 1 double-double, 2 dual numbers over double-double.
void BM_LogisticStep(benchmark::State& state) {
  core::AnalysedMap map = logisticMap(false);
  const int kind = int(state.range(0));
  double x = 0.3;
  core::DD xd = 0.3;
  core::DualDD xv = core::DualDD::variable(core::DD(0.3));
  const core::DualDD mu = core::DualDD::constant(core::DD(3.7));
  for (auto _ : state) {
    if (kind == 0) benchmark::DoNotOptimize(x = map.step(x, 3.7));
    else if (kind == 1) benchmark::DoNotOptimize(xd = map.step(xd, core::DD(3.7)));
    else benchmark::DoNotOptimize(xv = map.step(xv, mu));
  }
}
BENCHMARK(BM_LogisticStep)->DenseRange(0, 2);

void BM_Cascade(benchmark::State& state) {
  core::AnalysedMap map = logisticMap(false);
  for (auto _ : state) benchmark::DoNotOptimize(core::findCascade(map, int(state.range(0)), 0, 4).R.size());
}
BENCHMARK(BM_Cascade)->Arg(14)->Unit(benchmark::kMillisecond);

}  // namespace
