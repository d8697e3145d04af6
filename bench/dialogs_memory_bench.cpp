// What the dialogs leave behind over 1,000 uses each: File > Export Data
// As… (the save dialog answered with a file, and the CSV written), the
// colour picker, Map > Formula… and Parameters > Plane… (both cancelled).
// rss_growth_B_per_use is the growth of resident memory from the 100th use
// to the 1,100th, per use (the first hundred fill the toolkit's caches);
// heap_growth_B_per_use the same for the bytes malloc has handed out. Both
// stay near 0 when nothing accumulates.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "Sources/color.h"
#include "Sources/formuladialog.h"
#include "Sources/planedraw.h"
#include "Sources/saveas.h"
#include "Sources/text.h"
#include "Sources/windows.h"
#include "maps.h"
#include "toolbox/Frontend.h"
#include "toolbox/internal/Hooks.h"
#include "toolbox/internal/WidgetControls.h"

namespace {

constexpr int kWarmUp = 100;
constexpr int kUses = 1000;

double residentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE));
}

double heapBytes() { return double(mallinfo2().uordblks); }

std::string exportPath() {
  static const std::string path = [] {
    char folder[] = "/tmp/vantor-dialogs-bench-XXXXXX";
    const char* made = mkdtemp(folder);
    return std::string(made != nullptr ? made : "/tmp") + "/plot.csv";
  }();
  return path;
}

// A person answering whatever the program waits for: the save dialog with
// the file, the colour picker with OK, an alert with OK, a dialog with
// Cancel.
int answered = 0;  // dialogs answered: each use must have opened one

void answerForPerson(bool) {
  tb::Frontend& f = tb::frontend();
  tb::FrontendAutomation* fe = f.automation();
  if (f.fileDialogOpen() || f.colorPickerOpen() || f.alertOpen() || tb::modalWindow() != nullptr) ++answered;
  if (f.fileDialogOpen()) {
    const std::string path = exportPath();
    fe->answerFileDialog(&path, 0);
  } else if (f.colorPickerOpen()) {
    const RGBColor chosen{0x3333, 0x6666, 0x9999};
    fe->answerColorPicker(&chosen);
  } else if (f.alertOpen()) {
    fe->pressAlertButton(1);
  } else if (WindowRef dialog = tb::modalWindow()) {
    ControlRef cancel = nullptr;
    GetWindowCancelButton(dialog, &cancel);
    if (cancel != nullptr) tb::clickControl(cancel);
  }
}

PlotData& benchPlot() {
  static PlotData* plot = [] {
    createOutput();
    WindowPtr w = createPlot();
    SizeWindow(w, 400, 400, false);
    ShowWindow(w);
    SelectWindow(w);  // Export Data As… exports the front plot
    return GetPlotData(w);
  }();
  return *plot;
}

void measureUses(benchmark::State& state, const std::function<void()>& use) {
  benchPlot();
  tb::setIdleHook(answerForPerson);
  for (int i = 0; i < kWarmUp; ++i) use();
  double rss = 0, heap = 0;
  answered = 0;
  for (auto _ : state) {
    const double rssBefore = residentBytes();
    const double heapBefore = heapBytes();
    for (int i = 0; i < kUses; ++i) use();
    tb::frontend().pump(0);
    rss += residentBytes() - rssBefore;
    heap += heapBytes() - heapBefore;
  }
  tb::setIdleHook(nullptr);
  const double uses = double(kUses) * double(state.iterations());
  state.counters["rss_growth_B_per_use"] = rss / uses;
  state.counters["heap_growth_B_per_use"] = heap / uses;
  state.counters["rss_MB"] = residentBytes() / 1e6;
  if (answered < kUses * int(state.iterations())) {
    state.SkipWithError("a use opened no dialog: the figures measure nothing");
  }
}

void BM_ExportDataUses(benchmark::State& state) { measureUses(state, [] { exportDataAs(); }); }
BENCHMARK(BM_ExportDataUses)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ColorPickerUses(benchmark::State& state) {
  measureUses(state, [] {
    float colour[3] = {0, 0, 0};
    ChooseAColor(colour);
  });
}
BENCHMARK(BM_ColorPickerUses)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FormulaDialogUses(benchmark::State& state) {
  measureUses(state, [] { runFormulaDialog(benchPlot()); });
}
BENCHMARK(BM_FormulaDialogUses)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlaneDialogUses(benchmark::State& state) {
  measureUses(state, [] { choosePlaneSettings(benchPlot()); });
}
BENCHMARK(BM_PlaneDialogUses)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
