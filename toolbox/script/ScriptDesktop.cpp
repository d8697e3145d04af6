// Script steps for the application window around the desktop: its size (as a
// person drags its border), the status line, and the text and state of menu
// items that change (Undo, Redo).
#include "../Frontend.h"
#include "../TextUtils.h"
#include "../internal/MenuBar.h"
#include "Script.h"

namespace tb::script {

namespace {

// Counts as readable only while the program sits in Idle or Tracking; a check asked in any other
// phase answers notNow.
bool readable(Phase phase) { return phase == Phase::Idle || phase == Phase::Tracking; }

// Wraps a check that needs no context into a script step, so each expectation in this file shares
// one phase test.
std::function<Outcome(Context&)> whenReadable(std::function<Outcome()> check) {
  return [check](Context& context) { return readable(context.phase) ? check() : Outcome::notNow(); };
}

// Parses a menu as a quoted title or a number, an item number from 1, the item's text and an
// optional enabled or disabled, for instance "Edit" 1 "Undo Typing" enabled.
std::function<Outcome(Context&)> parseItemExpect(Line& line) {
  std::string menuTitle;
  long menuNumber = 0;
  if (line.nextIsQuoted()) menuTitle = line.text("a menu title");
  else menuNumber = line.integer("a menu (its \"title\" or its number)");
  long item = line.integer("an item's number (from 1)");
  std::string text = line.text("the item's text");
  int state = 0;  // 1 enabled, 2 disabled, 0 either
  if (line.accept("enabled")) state = 1;
  else if (line.accept("disabled")) state = 2;
  return whenReadable([=]() {
    const MenuRecord* menu = nullptr;
    // Both the bar's menus and the hierarchical ones are searched, and the loop does not stop at a
    // match, so when several fit, the last found is used; titles go from Mac Roman to UTF-8 before
    // comparing.
    for (const auto* list : {&menuBar().menus, &menuBar().hierarchical}) {
      for (const MenuRecord* m : *list) {
        if (menuTitle.empty() ? m->model.id == menuNumber : macRomanToUtf8(m->model.title) == menuTitle) menu = m;
      }
    }
    std::string name = menuTitle.empty() ? std::to_string(menuNumber) : quote(menuTitle);
    std::string what = "item " + std::to_string(item) + " of menu " + name + " " + quote(text) +
                       (state == 1 ? " enabled" : state == 2 ? " disabled" : "");
    if (menu == nullptr) return Outcome::fail(what, "no such menu");
    // Items count from 1: in a menu of 4 items, item 0 or item 5 fails and reports the menu's
    // size.
    if (item < 1 || size_t(item) > menu->model.items.size()) {
      return Outcome::fail(what, "a menu of " + std::to_string(menu->model.items.size()) + " items");
    }
    const MenuItemModel& it = menu->model.items[size_t(item) - 1];
    std::string foundText = it.separator ? std::string("a separator") : quote(macRomanToUtf8(it.text));
    // A separator always counts as disabled, whatever its own flag says.
    bool enabled = it.enabled && !it.separator;
    // With state 1, (state == 1) is true and the item must be enabled; with state 2 it is false
    // and the item must be disabled; state 0 takes either.
    if (foundText == quote(text) && (state == 0 || (state == 1) == enabled)) return Outcome::done();
    return Outcome::fail(what, foundText + (enabled ? " enabled" : " disabled"));
  });
}

}  // namespace

std::function<Outcome(Context&)> parseResizeCommand(Line& line) {
  long width = line.integer("the desktop's width");
  long height = line.integer("the desktop's height");
  // The range is checked only when both numbers parsed, so a missing number keeps its own error; 0
  // 600 fails here.
  if (!line.failed() && (width < 1 || height < 1 || width > 8000 || height > 8000)) {
    line.fail("a desktop is 1x1 to 8000x8000");
  }
  return [=](Context& context) {
    // Stricter than the checks: a resize waits for Idle and is not done while Tracking.
    if (context.phase != Phase::Idle) return Outcome::notNow();
    FrontendAutomation* fe = frontend().automation();
    if (fe == nullptr || !fe->resizeDesktop(int(width), int(height))) {
      return Outcome::fail("a desktop that follows the window", "one fixed by --desktop");
    }
    return Outcome::yield();
  };
}

std::function<Outcome(Context&)> parseDesktopExpect(Line& line) {
  if (line.accept("desktop")) {
    long width = line.integer("the desktop's width");
    long height = line.integer("the desktop's height");
    return whenReadable([=]() {
      int w = frontend().desktopWidth(), h = frontend().desktopHeight();
      if (w == width && h == height) return Outcome::done();
      return Outcome::fail("desktop " + std::to_string(width) + " " + std::to_string(height),
                           std::to_string(w) + " " + std::to_string(h));
    });
  }
  if (line.accept("item")) return parseItemExpect(line);
  // The word status may be left out, so anything that is not desktop or item is read as a status
  // check.
  line.accept("status");
  if (line.accept("progress")) {
    std::string expected = line.text("the progress shown (\"42%\", or \"\" for none)");
    return whenReadable([=]() {
      FrontendAutomation* fe = frontend().automation();
      // Without automation the found text is empty, which matches an expected "".
      std::string found = fe == nullptr ? std::string() : fe->statusProgress();
      if (found == expected) return Outcome::done();
      return Outcome::fail("status progress " + quote(expected), quote(found));
    });
  }
  const bool message = line.accept("message");
  const bool part = line.accept("contains");
  std::string expected = line.text(message ? "the status message" : "the status line's text");
  return whenReadable([=]() {
    FrontendAutomation* fe = frontend().automation();
    std::string found = fe == nullptr ? std::string() : message ? fe->statusMessage() : fe->statusText();
    // With contains the check is a substring search, so an empty expected text always passes;
    // without it the whole text must match.
    if (part ? found.find(expected) != std::string::npos : found == expected) return Outcome::done();
    return Outcome::fail(std::string(message ? "status message " : "status ") + (part ? "containing " : "") +
                             quote(expected),
                         quote(found));
  });
}

}  // namespace tb::script
