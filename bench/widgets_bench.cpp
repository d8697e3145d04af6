// Resident memory of the front end's own widgets: what 1,000 pulls of a
// menu and 200 uses of the colour picker leave behind (rss_growth_KB, per
// iteration), with the time they take. The menu is the program's Plot
// menu.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

#include "Sources/menu.h"
#include "toolbox/Frontend.h"
#include "toolbox/Menus.h"
#include "toolbox/internal/MenuBar.h"
#include "toolbox/Frontend.h"

namespace {

// Reads the second field of /proc/self/statm, the resident page count, and scales it by the page
// size to kilobytes; an unreadable file or a failed parse gives 0.
double residentKB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1024.0;
}

// Falls back to index 0 when no menu bears the title Plot.
int plotMenuIndex() {
  const auto& menus = tb::menuBar().menus;
  for (size_t i = 0; i < menus.size(); ++i) {
    if (menus[i]->model.title == "Plot") return int(i);
  }
  return 0;
}

// Installs the program's menus once, taking a missing kMapMenu handle as the sign that they are
// not there yet.
tb::Frontend& frontEnd() {
  if (GetMenuHandle(kMapMenu) == nullptr) SetupMenus();
  return tb::frontend();
}

// Pumps while the given open test holds, at most 100 times so that a widget that never closes
// cannot stall the run, then pumps once more.
void pumpWhile(bool (tb::Frontend::*open)() const, tb::Frontend& f) {
  for (int i = 0; i < 100 && (f.*open)(); ++i) f.pump(0);
  f.pump(0);
}

void BM_MenuPulls(benchmark::State& state) {
  tb::Frontend& f = frontEnd();
  const int plotIndex = plotMenuIndex();
  // Copied once, so each of the 1,000 pulls opens the same model.
  const tb::MenuModel model = tb::menuBar().menus[size_t(plotIndex)]->model;
  double growth = 0;
  for (auto _ : state) {
    const double before = residentKB();
    for (int i = 0; i < 1000; ++i) {
      f.openMenu(plotIndex, model, false);
      f.automation()->clickMenuItem(99);  // closes it without a choice
      pumpWhile(&tb::Frontend::menuOpen, f);
    }
    // Growth is taken around the whole batch of pulls, not around each pull.
    growth += residentKB() - before;
  }
  // kAvgIterations divides the summed growth by the iteration count: 30 KB over 3 iterations
  // reports 10.
  state.counters["rss_growth_KB"] = benchmark::Counter(growth, benchmark::Counter::kAvgIterations);
  state.counters["rss_KB"] = residentKB();
}
BENCHMARK(BM_MenuPulls)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ColorPicks(benchmark::State& state) {
  tb::Frontend& f = frontEnd();
  double growth = 0;
  for (auto _ : state) {
    const double before = residentKB();
    for (int i = 0; i < 200; ++i) {
      tb::ColorRequest request;
      request.prompt = "Choose a Color";
      f.openColorPicker(request);
      const RGBColor chosen{0x3333, 0x6666, 0x9999};
      f.automation()->answerColorPicker(&chosen);
      pumpWhile(&tb::Frontend::colorPickerOpen, f);
    }
    growth += residentKB() - before;
  }
  state.counters["rss_growth_KB"] = benchmark::Counter(growth, benchmark::Counter::kAvgIterations);
  state.counters["rss_KB"] = residentKB();
}
BENCHMARK(BM_ColorPicks)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
