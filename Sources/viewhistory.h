// Undo and redo of a plot's view: its family, plot type, bounds and the
// parameters the view commands change, one history per plot window.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "../maps.h"
#include "describeplot.h"
#include "formulamap.h"

// A plot's state as undo keeps it: its whole description. A view command
// changes the family, type, bounds, µ, n or omega, and undo gives back those;
// the orbit's start and length and the colour belong to the map and come
// back only with a family change, which replaces the map; the flags, the
// background and the plane's settings stay as they are.
using ViewState = core::PlotDescription;

// The family, type, bounds and parameters, bit for bit so that a
// not-a-number parameter equals itself.
bool sameView(const ViewState& a, const ViewState& b);
ViewState captureView(PlotData& plot);
// Puts the plot in the state: a family change makes a new map first, then
// the map's parameters, the plot type and the bounds follow.
void applyView(PlotData& plot, const ViewState& state);

// The two lists of one plot: each entry is a state to go back to and the
// name of the command that left it ("Zoom").
class ViewHistory {
 public:
  static constexpr size_t kDepth = 100;

  // A command took the plot from `before`; the redo list is dropped.
  void record(const ViewState& before, const std::string& label);
  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  // The command the next undo or redo takes back; empty when none.
  std::string undoLabel() const { return undo_.empty() ? std::string() : undo_.back().label; }
  std::string redoLabel() const { return redo_.empty() ? std::string() : redo_.back().label; }
  // The state to show instead of `current`, which goes to the other list.
  bool undo(const ViewState& current, ViewState& previous);
  bool redo(const ViewState& current, ViewState& next);

 private:
  struct Entry {
    ViewState state;
    std::string label;
  };
  static void push(std::deque<Entry>& list, Entry entry);
  std::deque<Entry> undo_;
  std::deque<Entry> redo_;
};

// The history of a live plot, made on first use; null for null.
ViewHistory* historyOf(PlotData* plot);
// Drops a plot's history: its window is going.
void forgetHistory(PlotData* plot);

// One view command on a plot: notes the state when made and records a step
// when it ends with the plot still there and its state changed.
class ViewChange {
 public:
  ViewChange(PlotData* plot, const char* label);
  ~ViewChange();
  ViewChange(const ViewChange&) = delete;
  ViewChange& operator=(const ViewChange&) = delete;

 private:
  PlotData* plot_;
  WindowPtr window_;
  const char* label_;
  ViewState before_;
};

// Edit > Undo and Edit > Redo on the front plot; false when there was
// nothing to take back.
bool undoView();
bool redoView();
// The Edit menu's Undo and Redo items say what they take back and are
// enabled only then.
void updateUndoItems();
