// The help window and the menus as the keyboard sees them: `help close`,
// `expect help open|closed|contains "TEXT"` and `expect menu "TITLE"
// ["ITEM"]|none`.
#include <chrono>
#include <memory>
#include <optional>

#include "../Frontend.h"
#include "../TextUtils.h"
#include "../internal/MenuBar.h"
#include "Script.h"

namespace tb::script {

namespace {

// Item numbers count from 1. Any number outside 1..items.size(), such as 0 or -1 when nothing is
// highlighted, gives an empty string, which callers read as no item.
std::string itemText(const MenuModel& menu, int item) {
  if (item < 1 || size_t(item) > menu.items.size()) return {};
  return macRomanToUtf8(menu.items[size_t(item) - 1].text);
}

}  // namespace

// Only `help close` is accepted. The step waits for the event loop and fails when the help text is
// empty, since empty text is how a closed help window shows.
std::function<Outcome(Context&)> parseHelpCommand(Line& line) {
  if (!line.accept("close")) line.fail("expected `help close`");
  return [](Context& context) {
    if (context.phase != Phase::Idle) return Outcome::notNow();
    FrontendAutomation* driven = frontend().automation();
    if (driven == nullptr) return Outcome::fail("a front end with a help window", "none");
    if (driven->helpText().empty()) return Outcome::fail("the help window open", "it closed");
    driven->closeHelp();
    return Outcome::done();
  };
}

std::function<Outcome(Context&)> parseHelpExpect(Line& line) {
  const std::string what = line.word("open, closed or contains");
  std::string wanted;
  if (what == "contains") wanted = line.text("the text the help shows");
  else if (what != "open" && what != "closed" && !line.failed()) line.fail("expected open, closed or contains, found " + what);
  return [what, wanted](Context& context) {
    // The help can be checked from the event loop or while a button is held; other phases wait.
    if (context.phase != Phase::Idle && context.phase != Phase::Tracking) return Outcome::notNow();
    FrontendAutomation* driven = frontend().automation();
    // Without an automating front end the text counts as empty, so `expect help closed` passes and
    // the other forms fail as closed.
    const std::string shown = driven ? driven->helpText() : std::string();
    if (what == "closed") return shown.empty() ? Outcome::done() : Outcome::fail("the help window closed", "it open");
    if (shown.empty()) return Outcome::fail("the help window open", "it closed");
    // `open` needs only non-empty text, and `contains` is a plain substring search on the UTF-8
    // bytes.
    if (what == "open" || shown.find(wanted) != std::string::npos) return Outcome::done();
    // The failure gives the text's length rather than the whole help text, which keeps the message
    // short.
    return Outcome::fail("the help to show " + quote(wanted), "a help text of " + std::to_string(shown.size()) +
                                                                  " bytes without it");
  };
}

// `none` expects no menu to be open. Otherwise a title is required, and a following quoted text
// also names the highlighted item.
std::function<Outcome(Context&)> parseMenuExpect(Line& line) {
  const bool none = line.accept("none");
  std::string title, item;
  if (!none) {
    title = line.text("the open menu's title");
    if (line.nextIsQuoted()) item = line.text("the highlighted item");
  }
  // The menu opens at the program's next wait: wait for it up to the timeout.
  auto started = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
  // Copies of the step share the one start time through the shared pointer; an empty optional
  // means no wait is under way.
  return [none, title, item, started](Context& context) {
    FrontendAutomation* driven = frontend().automation();
    if (driven == nullptr) return Outcome::fail("a front end that shows menus", "none");
    const int index = driven->openMenuIndex();
    const auto& menus = menuBar().menus;
    std::string foundTitle, foundItem;
    // The index is checked against the menu list, so -1 (no menu open) or a stale index leaves the
    // found title and item empty.
    if (index >= 0 && size_t(index) < menus.size()) {
      foundTitle = macRomanToUtf8(menus[size_t(index)]->model.title);
      foundItem = itemText(menus[size_t(index)]->model, driven->highlightedMenuItem());
    }
    // An empty expected item matches any highlighted item, or none at all.
    const bool matches = none ? index < 0 : foundTitle == title && (item.empty() || foundItem == item);
    if (matches) {
      // Clearing the start time lets a later run of the same step wait afresh.
      started->reset();
      return Outcome::done();
    }
    const auto now = std::chrono::steady_clock::now();
    if (!*started) *started = now;
    // The first miss starts the clock. With a timeout of 5, a miss at 4.9 seconds stays pending
    // and one at 5.1 seconds fails.
    if (std::chrono::duration<double>(now - **started).count() <= context.timeoutSeconds) return Outcome::pending();
    started->reset();
    const std::string expected = none ? std::string("no menu open")
                                      : "the menu " + quote(title) + (item.empty() ? "" : " at " + quote(item)) + " open";
    const std::string found = index < 0 ? std::string("no menu open")
                                        : "the menu " + quote(foundTitle) + " at " +
                                              (foundItem.empty() ? std::string("no item") : quote(foundItem));
    return Outcome::fail(expected, found);
  };
}

}  // namespace tb::script
