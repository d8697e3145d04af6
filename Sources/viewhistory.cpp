// Undo and redo of the plots' views.
#include "viewhistory.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "formulamap.h"
#include "menu.h"
#include "windows.h"

namespace {

// Keeps one ViewHistory per plot in a map keyed by the plot's address, made on first lookup and
// dropped by forgetHistory. A ViewChange made around a command captures the plot's description
// and, when destroyed, records it if the plot is still its window's and the view differs. Undo and
// redo capture the current state, exchange it for the stored one between the two lists, and apply
// the stored state through applyView. The item numbers are the Edit menu entries that
// updateUndoItems relabels.
enum { kUndoItem = 1, kRedoItem = 8 };

std::map<PlotData*, ViewHistory>& histories() {
  // Built on first use, so it exists before any plot asks for its history.
  static std::map<PlotData*, ViewHistory> all;
  return all;
}

template <typename T>
bool sameBits(const T& a, const T& b) {
  // Compares the bytes, so a not-a-number equals itself and 0 and -0 count as different.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

void setItem(MenuRef menu, short item, const char* verb, const std::string& label) {
  // With no label the item shows the bare verb and is disabled.
  std::string text = label.empty() ? std::string(verb) : std::string(verb) + " " + label;
  Str255 pascal;
  CopyCStringToPascal(text.c_str(), pascal);
  SetMenuItemText(menu, item, pascal);
  if (label.empty()) DisableMenuItem(menu, item);
  else EnableMenuItem(menu, item);
}

// Two formula families are the same map whatever their µ, which the view
// keeps on its own.
bool sameFormula(const std::optional<FormulaDefinition>& a, const std::optional<FormulaDefinition>& b) {
  // Two absent formulas are the same; one absent and one present are not.
  if (!a || !b) return a.has_value() == b.has_value();
  FormulaDefinition left = *a, right = *b;
  left.mu = right.mu = 0;
  return left == right;
}

}  // namespace

bool sameView(const ViewState& a, const ViewState& b) {
  // x0, t and the colour are left out, so a change of those alone records no step.
  return a.family == b.family && a.plotType == b.plotType && sameBits(a.xmn, b.xmn) && sameBits(a.xmx, b.xmx) &&
         sameBits(a.xmnLo, b.xmnLo) && sameBits(a.xmxLo, b.xmxLo) && sameBits(a.ymn, b.ymn) && sameBits(a.ymx, b.ymx) && sameBits(a.mu, b.mu) && a.n == b.n &&
         sameBits(a.omega, b.omega) && sameFormula(a.formula, b.formula);
}

ViewState captureView(PlotData& plot) { return describePlot(plot); }

void applyView(PlotData& plot, const ViewState& s) {
  auto* shownFormula = dynamic_cast<formulaMap*>(plot.map());
  const std::optional<FormulaDefinition> shown =
      shownFormula != nullptr ? std::optional(shownFormula->definition()) : std::nullopt;
  // A map is replaced only when the family or the formula differs, so the current orbit and colour
  // survive a plain view change.
  if (plot.mapNumber() != s.family || !sameFormula(shown, s.formula)) {
    // A new map starts from its defaults: the old one's orbit and colour
    // come back with it.
    if (s.formula) plot.setMap(new formulaMap(*s.formula), kFormulaFamily);
    else plot.setMap(s.family);
    std::copy(s.color.begin(), s.color.end(), plot.map()->plotColor);
    plot.map()->x0 = s.x0;
    plot.map()->t = s.t;
  }
  Map& map = *plot.map();
  // Omega is set before setParameter, so its recomputation sees the restored value.
  setFamilyOmega(map, s.omega);
  map.setParameter(s.mu, s.n);  // recomputes the orbit point and the title
  plot.setView(plotEnumOf(s.plotType), core::DD(s.xmn, s.xmnLo), core::DD(s.xmx, s.xmxLo), s.ymn, s.ymx);
}

void ViewHistory::push(std::deque<Entry>& list, Entry entry) {
  list.push_back(std::move(entry));
  // The 101st entry pushes out the oldest.
  if (list.size() > kDepth) list.pop_front();
}

void ViewHistory::record(const ViewState& before, const std::string& label) {
  push(undo_, Entry{before, label});
  // A new command makes the redo steps meaningless.
  redo_.clear();
}

bool ViewHistory::undo(const ViewState& current, ViewState& previous) {
  if (undo_.empty()) return false;
  Entry e = undo_.back();
  undo_.pop_back();
  previous = e.state;
  // The current state goes to the other list under the same label, so the opposite item names the
  // same command.
  push(redo_, Entry{current, e.label});
  return true;
}

bool ViewHistory::redo(const ViewState& current, ViewState& next) {
  if (redo_.empty()) return false;
  Entry e = redo_.back();
  redo_.pop_back();
  next = e.state;
  push(undo_, Entry{current, e.label});
  return true;
}

// operator[] default-constructs an empty history for a plot not yet seen.
ViewHistory* historyOf(PlotData* plot) { return plot == nullptr ? nullptr : &histories()[plot]; }

void forgetHistory(PlotData* plot) { histories().erase(plot); }

ViewChange::ViewChange(PlotData* plot, const char* label)
    : plot_(plot), window_(plot != nullptr ? plot->window() : nullptr), label_(label) {
  if (plot_ != nullptr) before_ = captureView(*plot_);
}

ViewChange::~ViewChange() {
  // The command may have closed the window and its plot.
  if (plot_ == nullptr || GetPlotData(window_) != plot_) return;
  // A command that changed nothing leaves no step.
  if (!sameView(before_, captureView(*plot_))) historyOf(plot_)->record(before_, label_);
}

static bool step(bool forward) {
  PlotData* plot = GetPlotData();
  ViewHistory* history = historyOf(plot);
  if (history == nullptr) return false;
  ViewState target;
  const ViewState current = captureView(*plot);
  // With nothing to take back nothing is applied and false is returned.
  if (!(forward ? history->redo(current, target) : history->undo(current, target))) return false;
  applyView(*plot, target);
  return true;
}

bool undoView() { return step(false); }
bool redoView() { return step(true); }

void updateUndoItems() {
  MenuRef edit = GetMenuHandle(kEditMenu);
  if (edit == nullptr) return;
  ViewHistory* history = historyOf(GetPlotData());
  // Without a front plot both items are disabled.
  setItem(edit, kUndoItem, "Undo", history != nullptr ? history->undoLabel() : std::string());
  setItem(edit, kRedoItem, "Redo", history != nullptr ? history->redoLabel() : std::string());
}
