// The script driver (docs/automation.md). The whole script is parsed before
// the program starts; then the driver takes one step each time the layer
// waits for input. Steps that act as a person run when the event loop has
// nothing left to do, so every redraw that the previous step caused is drawn
// before the next one looks or acts. While the program works without
// waiting (a long redraw, a pause) only steps that need no input run: `quit`
// and markers.
#include <QDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include "../BackgroundWork.h"
#include "../Frontend.h"
#include "../Process.h"
#include "../TextUtils.h"
#include "../internal/EventQueue.h"
#include "../internal/Hooks.h"
#include "../internal/Launch.h"
#include "../internal/MenuBar.h"
#include "Script.h"
#include "../internal/WidgetControls.h"

namespace tb {

namespace {

using script::Outcome;
using script::Phase;

struct Driver {
  std::vector<script::Step> steps;
  size_t current = 0;
  script::Context context;
  bool finished = false;
  bool running = false;  // inside a step, against re-entry from the toolkit
  std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
};

Driver& driver() {
  static Driver d;
  return d;
}

Phase phaseNow(bool mainLoopIdle) {
  if (frontend().alertOpen()) return Phase::Alert;
  if (frontend().colorPickerOpen()) return Phase::ColorPicker;
  if (frontend().fileDialogOpen()) return Phase::FileDialog;
  if (frontend().menuOpen()) return Phase::Menu;
  if (mainLoopIdle) return Phase::Idle;
  if (buttonPosted()) return Phase::Tracking;
  // A modal dialog waiting for its person is settled as the idle loop is:
  // steps act on it and read it.
  if (modalWindow() != nullptr) return Phase::Idle;
  return Phase::Busy;
}

bool desktopHasFocus(Phase phase) {
  return phase != Phase::Alert && phase != Phase::Menu && phase != Phase::ColorPicker &&
         phase != Phase::FileDialog;
}

}  // namespace

std::string script::describePhase(Phase phase) {
  switch (phase) {
    case Phase::Idle:
      if (WindowRef dialog = modalWindow()) return "a modal dialog " + script::quote(script::windowTitle(dialog)) + " open";
      return "the program idle";
    case Phase::Tracking: return "the program following the held mouse button";
    case Phase::Menu: {
      FrontendAutomation* driven = frontend().automation();
      int index = driven ? driven->openMenuIndex() : -1;
      const auto& menus = menuBar().menus;
      if (index < 0 || size_t(index) >= menus.size()) return "a menu pulled down";
      return "menu " + script::quote(macRomanToUtf8(menus[size_t(index)]->model.title)) + " pulled down";
    }
    case Phase::Alert: {
      FrontendAutomation* driven = frontend().automation();
      return "an alert " + script::quote(driven ? driven->alertMessage() : std::string()) + " open";
    }
    case Phase::ColorPicker: {
      FrontendAutomation* driven = frontend().automation();
      return "the colour picker " + script::quote(driven ? driven->colorPickerPrompt() : std::string()) + " open";
    }
    case Phase::FileDialog: {
      FrontendAutomation* driven = frontend().automation();
      return "the save dialog " + script::quote(driven ? driven->fileDialogTitle() : std::string()) + " open";
    }
    case Phase::Busy: return "the program waiting in a modal loop";
    case Phase::Working: return "the program working (a long redraw or a pause)";
  }
  return {};
}

namespace {

std::string describe(Phase phase) { return script::describePhase(phase); }

[[noreturn]] void fail(int line, const std::string& expected, const std::string& found) {
  Driver& d = driver();
  d.finished = true;
  std::fprintf(stderr, "%s:%d: expected %s, found %s\n", d.context.scriptName.c_str(), line, expected.c_str(),
               found.c_str());
  setExitStatus(1);
  ExitToShell();
}

[[noreturn]] void pass() {
  Driver& d = driver();
  d.finished = true;
  std::printf("%s: passed, %zu steps\n", d.context.scriptName.c_str(), d.steps.size());
  ExitToShell();
}

void advance() {
  Driver& d = driver();
  ++d.current;
  d.since = std::chrono::steady_clock::now();
}

bool timedOut() {
  Driver& d = driver();
  std::chrono::duration<double> waited = std::chrono::steady_clock::now() - d.since;
  return waited.count() > d.context.timeoutSeconds;
}

// Posts the next piece of the current action, if the desktop has the focus.
// The mouse goes through the front end as a person's does, so that a press
// on a dialog's button reaches the button.
bool postNextInput() {
  script::Context& c = driver().context;
  if (c.input.empty() || !desktopHasFocus(c.phase)) return false;
  RawInput in = c.input.front();
  c.input.pop_front();
  switch (in.kind) {
    case InputKind::MouseDown: frontend().deliverMouse(MouseAction::Down, in.where, in.modifiers); break;
    case InputKind::MouseUp: frontend().deliverMouse(MouseAction::Up, in.where, in.modifiers); break;
    case InputKind::MouseMove: frontend().deliverMouse(MouseAction::Move, in.where, in.modifiers); break;
    case InputKind::Wheel: frontend().deliverWheel(in.where, in.wheel * 120, in.modifiers); break;
    default: postInput(in); break;
  }
  return true;
}

// A tolerant run (the `tolerant` step) goes on where a strict one fails:
// the step is skipped with a note on the error output.
void skip(const script::Step& step, const std::string& expected, const std::string& found) {
  Driver& d = driver();
  std::fprintf(stderr, "%s:%d: skipped `%s`: expected %s, found %s\n", d.context.scriptName.c_str(), step.line,
               step.source.c_str(), expected.c_str(), found.c_str());
  advance();
}

// Runs the first of these answers that the program takes, as a person would
// try them; true when one did.
bool answer(int line, std::initializer_list<const char*> sources) {
  Driver& d = driver();
  const std::string what = describe(d.context.phase);  // before the answer closes it
  for (const char* source : sources) {
    std::vector<script::Step> steps;
    int errorLine = 0;
    std::string error;
    if (!script::parseScript(source, steps, errorLine, error) || steps.size() != 1) continue;
    if (steps[0].run(d.context).kind != Outcome::Yield) continue;
    std::fprintf(stderr, "%s:%d: answered %s with `%s`\n", d.context.scriptName.c_str(), line, what.c_str(), source);
    postNextInput();
    return true;
  }
  return false;
}

// In a tolerant run, an alert, the colour picker or a menu (pulled down
// from the keyboard) that the step does not deal with is answered (Cancel
// where there is one, Escape for a menu) before the step goes on.
bool answerUnexpected(int line) {
  Phase phase = driver().context.phase;
  if (phase == Phase::Alert) return answer(line, {"alert cancel", "alert ok"});
  if (phase == Phase::Menu) return answer(line, {"key escape"});
  if (phase == Phase::ColorPicker) return answer(line, {"color cancel"});
  if (phase == Phase::FileDialog) return answer(line, {"save cancel"});
  return false;
}

// At the end of a tolerant run a dialog left open is closed, so that the
// program can end: a sheet or a dialog by its buttons, the about box (which
// has none) by Escape, as a person would.
bool closeDialog(int line) {
  if (driver().context.phase != Phase::Idle || modalWindow() == nullptr) return false;
  return answer(line, {"sheet cancel", "sheet ok", "dialog cancel", "dialog ok", "key escape"});
}

// A mouse button left held at the end of a tolerant run is released where
// the mouse is, ending the drag or the press the program follows.
bool releaseButton(int line) {
  if (driver().context.phase != Phase::Tracking) return false;
  const Point at = lastMouse();
  const std::string up = "up " + std::to_string(at.h) + " " + std::to_string(at.v);
  return answer(line, {up.c_str()});
}

void onWorking();

void onIdle(bool mainLoopIdle) {
  Driver& d = driver();
  if (d.finished || d.running) return;
  // Background work counts as the program working, unless the script holds
  // it: then the program is as idle as its event loop.
  if (mainLoopIdle && BackgroundWorkAwaited()) {
    onWorking();
    return;
  }
  d.running = true;
  d.context.phase = phaseNow(mainLoopIdle);
  for (;;) {
    // The rest of a person's last action comes first, while the desktop has
    // the focus; an alert or a menu takes it until the script deals with it.
    if (postNextInput()) break;
    if (d.current >= d.steps.size()) {
      // The script is over once the program has settled.
      int last = d.steps.empty() ? 0 : d.steps.back().line;
      if (d.context.phase == Phase::Idle && modalWindow() == nullptr) pass();
      if (d.context.tolerant && !timedOut() && (answerUnexpected(last) || closeDialog(last) || releaseButton(last))) {
        break;
      }
      if (d.context.phase == Phase::Alert || d.context.phase == Phase::ColorPicker ||
          d.context.phase == Phase::FileDialog || timedOut()) {
        fail(last, "the program idle at the end of the script", describe(d.context.phase));
      }
      break;
    }
    script::Step& step = d.steps[d.current];
    d.context.line = step.line;
    Outcome outcome = step.run(d.context);
    if (outcome.kind == Outcome::Done) {
      advance();
      continue;
    }
    if (outcome.kind == Outcome::Yield) {
      advance();
      postNextInput();
    }
    if (outcome.kind == Outcome::Failed) {
      if (!d.context.tolerant || step.expectation) fail(step.line, outcome.expected, outcome.found);
      skip(step, outcome.expected, outcome.found);
      break;
    }
    if (outcome.kind == Outcome::NotNow) {
      if (d.context.tolerant && !timedOut() && answerUnexpected(step.line)) break;
      // An alert that nobody expects is a failure at once; anything else may
      // still pass, until the step has waited too long.
      if (d.context.phase == Phase::Alert) fail(step.line, "`" + step.source + "`", describe(Phase::Alert));
      if (d.context.phase == Phase::ColorPicker || d.context.phase == Phase::FileDialog) {
        fail(step.line, "`" + step.source + "`", describe(d.context.phase));
      }
      if (timedOut()) {
        if (!d.context.tolerant || step.expectation) {
          fail(step.line, "the program ready for `" + step.source + "`", describe(d.context.phase));
        }
        skip(step, "the program ready for it", describe(d.context.phase));
      }
    }
    break;
  }
  d.running = false;
}

// The program works without waiting for input, or its background work
// runs: steps that post no input and read nothing may run, and Command-period, which a person presses
// during a long redraw and the program sees at its next look at the
// keyboard. Nothing times out here: the work is the program's, not a
// missed moment.
void onWorking() {
  Driver& d = driver();
  if (d.finished || d.running) return;
  d.running = true;
  d.context.phase = Phase::Working;
  const script::Context& c = d.context;
  const bool keyPending = !c.input.empty() && (c.input.front().kind == InputKind::KeyDown ||
                                               c.input.front().kind == InputKind::KeyUp ||
                                               c.input.front().kind == InputKind::AutoKey);
  if (keyPending) {
    postNextInput();
    d.running = false;
    return;
  }
  // A tolerant run presses Command-period when the program has worked past
  // the timeout, as a person tired of waiting does: work that does not stop
  // then is a hang, which the run's own time limit catches.
  if (c.tolerant && timedOut()) {
    d.since = std::chrono::steady_clock::now();
    const int line = d.current < d.steps.size() ? d.steps[d.current].line : 0;
    answer(line, {"key cmd+."});
    d.running = false;
    return;
  }
  while (d.current < d.steps.size()) {
    script::Step& step = d.steps[d.current];
    d.context.line = step.line;
    Outcome outcome = step.run(d.context);
    if (outcome.kind == Outcome::Failed) fail(step.line, outcome.expected, outcome.found);
    if (outcome.kind != Outcome::Done && outcome.kind != Outcome::Yield) break;
    advance();
    if (outcome.kind == Outcome::Yield) break;
  }
  d.running = false;
}

// The program ended by itself: a pass only where the script said it would.
void onProgramExit() {
  Driver& d = driver();
  if (d.finished) return;
  d.finished = true;
  if (d.current >= d.steps.size() || d.steps[d.current].endsProgram || d.context.tolerant) {
    std::printf("%s: passed, %zu steps; the program ended\n", d.context.scriptName.c_str(), d.steps.size());
    return;
  }
  const script::Step& step = d.steps[d.current];
  std::fprintf(stderr, "%s:%d: expected `%s`, found the program ended\n", d.context.scriptName.c_str(), step.line,
               step.source.c_str());
  setExitStatus(1);
}

[[noreturn]] void refuse(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  setExitStatus(2);
  driver().finished = true;
  ExitToShell();
}

}  // namespace

void startScript(const std::string& path) {
  Driver& d = driver();
  d.context.scriptName = path;
  std::ifstream file(path, std::ios::binary);
  if (!file) refuse(path + ": cannot read the script");
  std::stringstream text;
  text << file.rdbuf();
  int errorLine = 0;
  std::string error;
  if (!script::parseScript(text.str(), d.steps, errorLine, error)) {
    refuse(path + ":" + std::to_string(errorLine) + ": " + error);
  }
  const char* out = std::getenv("VANTOR_SCRIPT_OUT");
  d.context.outputDir = out != nullptr && *out != '\0' ? out : QDir::currentPath().toStdString();
  d.since = std::chrono::steady_clock::now();
  setIdleHook(onIdle);
  setWorkingHook(onWorking);
  onExit(onProgramExit);
}

}  // namespace tb
