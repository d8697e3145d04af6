// Script steps that act as a person: the mouse, the keyboard, menu choices
// and alert buttons. Every one posts raw input to the layer's queue or
// presses the real toolkit widget, so the program sees what a person makes.
#include <QString>
#include <memory>

#include "../Frontend.h"
#include "../Events.h"
#include "../TextUtils.h"
#include "../internal/EventQueue.h"
#include "../internal/MenuBar.h"
#include "Script.h"
#include "../internal/KeyMapping.h"

namespace tb::script {

namespace {

// A person's hands reach the program while it waits in its event loop or
// follows a held button; menus and alerts have steps of their own.
bool takesInput(Phase phase) { return phase == Phase::Idle || phase == Phase::Tracking; }

// Fills in kind, place and modifiers; every other field keeps its default.
RawInput mouse(InputKind kind, Point where, EventModifiers modifiers) {
  RawInput in;
  in.kind = kind;
  in.where = where;
  in.modifiers = modifiers;
  return in;
}

// Menu choices post at once: the menu's own loop takes what it needs.
void post(InputKind kind, Point where, EventModifiers modifiers) { postInput(mouse(kind, where, modifiers)); }

// Takes modifier words in any order and any number until the first other word. Repeating one is
// harmless because the flags are ORed.
EventModifiers parseModifierWords(Line& line) {
  EventModifiers m = 0;
  for (;;) {
    if (line.accept("cmd")) m |= cmdKey;
    else if (line.accept("shift")) m |= shiftKey;
    else if (line.accept("option")) m |= optionKey;
    else if (line.accept("control")) m |= controlKey;
    else return m;
  }
}

}  // namespace

// Handles wheel, drag, down, up, click and moves. The place is parsed now but resolved when the
// step runs, so it follows a window that has moved. Events go onto context.input rather than being
// posted directly.
std::function<Outcome(Context&)> parseMouseCommand(const std::string& command, Line& line) {
  EventModifiers modifiers = parseModifierWords(line);
  Place from;
  parsePlace(line, from);
  if (command == "wheel") {
    long notches = line.integer("the notches the wheel turns");
    // Zero notches are refused, and so are more than 100000 either way.
    if (!line.failed() && (notches == 0 || notches < -100000 || notches > 100000)) {
      line.fail("the wheel turns -100000 to 100000 notches, not 0");
    }
    return [=](Context& context) {
      if (!takesInput(context.phase)) return Outcome::notNow();
      Point where;
      std::string found;
      // When resolving fails, found holds what was there instead, and the step fails with it.
      if (!resolvePlace(from, where, found)) return Outcome::fail("a window for " + from.describe(), found);
      RawInput in = mouse(InputKind::Wheel, where, modifiers);
      in.wheel = int(notches);
      context.input.push_back(in);
      return Outcome::yield();
    };
  }
  if (command != "drag") {
    // Any command other than down or up becomes a move here; click gets its own pair of events
    // below.
    InputKind kind = command == "down" ? InputKind::MouseDown : command == "up" ? InputKind::MouseUp : InputKind::MouseMove;
    bool click = command == "click";
    return [=](Context& context) {
      if (!takesInput(context.phase)) return Outcome::notNow();
      Point where;
      std::string found;
      if (!resolvePlace(from, where, found)) return Outcome::fail("a window for " + from.describe(), found);
      // A click is a press and a release at the same point with the same modifiers.
      if (click) {
        context.input.push_back(mouse(InputKind::MouseDown, where, modifiers));
        context.input.push_back(mouse(InputKind::MouseUp, where, modifiers));
      } else {
        context.input.push_back(mouse(kind, where, modifiers));
      }
      return Outcome::yield();
    };
  }
  Place to;
  bool relative = false;
  int dh = 0, dv = 0;
  // `by DH DV` measures the end from the start point, and `to PLACE` resolves its own place when
  // the step runs.
  if (line.accept("by")) {
    relative = true;
    dh = int(line.integer("the horizontal distance"));
    dv = int(line.integer("the vertical distance"));
  } else if (line.accept("to")) {
    parsePlace(line, to);
  } else if (!line.failed()) {
    line.fail("expected `to PLACE` or `by DH DV` after the start of a drag");
  }
  // A drag makes 8 intermediate moves unless `steps` says otherwise.
  int moves = 8;
  if (line.accept("steps")) {
    moves = int(line.integer("the number of moves"));
    if (moves < 1) line.fail("a drag needs at least 1 move");
  }
  return [=](Context& context) {
    if (!takesInput(context.phase)) return Outcome::notNow();
    Point start, end;
    std::string found;
    if (!resolvePlace(from, start, found)) return Outcome::fail("a window for " + from.describe(), found);
    if (relative) {
      // Point is ordered vertical first. Starting at v100 h50, `by 20 10` ends at v110 h70.
      end = Point{short(start.v + dv), short(start.h + dh)};
    } else if (!resolvePlace(to, end, found)) {
      return Outcome::fail("a window for " + to.describe(), found);
    }
    context.input.push_back(mouse(InputKind::MouseDown, start, modifiers));
    // Integer division spreads the moves, and the last one lands exactly on the end because i
    // equals moves. From h0 to h10 in 3 moves gives h3, h6 and h10.
    for (int i = 1; i <= moves; ++i) {
      Point p{short(start.v + (end.v - start.v) * i / moves), short(start.h + (end.h - start.h) * i / moves)};
      context.input.push_back(mouse(InputKind::MouseMove, p, modifiers));
    }
    context.input.push_back(mouse(InputKind::MouseUp, end, modifiers));
    return Outcome::yield();
  };
}

namespace {

// charCode, keyCode and modifiers go into the raw queue. qtKey and text carry the same key to an
// open menu.
struct KeyStroke {
  unsigned char charCode = 0;
  unsigned char keyCode = 0;
  EventModifiers modifiers = 0;
  int qtKey = 0;     // the same key for a widget that has the keyboard (an open menu)
  QString text;
};

struct NamedKey {
  const char* name;
  int qtKey;
};

// Names of keys that are not a single character. "delete" is the backspace key and "forwarddelete"
// is the delete key.
const NamedKey kNamedKeys[] = {
    {"up", Qt::Key_Up},         {"down", Qt::Key_Down},         {"left", Qt::Key_Left},
    {"right", Qt::Key_Right},   {"space", Qt::Key_Space},       {"return", Qt::Key_Return},
    {"enter", Qt::Key_Enter},   {"tab", Qt::Key_Tab},           {"escape", Qt::Key_Escape},
    {"delete", Qt::Key_Backspace}, {"forwarddelete", Qt::Key_Delete}, {"home", Qt::Key_Home},
    {"end", Qt::Key_End},       {"pageup", Qt::Key_PageUp},     {"pagedown", Qt::Key_PageDown},
    {"f1", Qt::Key_F1},         {"f2", Qt::Key_F2},             {"f3", Qt::Key_F3},
    {"f4", Qt::Key_F4},         {"f5", Qt::Key_F5},             {"f6", Qt::Key_F6},
    {"f7", Qt::Key_F7},         {"f8", Qt::Key_F8},             {"f9", Qt::Key_F9},
    {"f10", Qt::Key_F10},       {"f11", Qt::Key_F11},           {"f12", Qt::Key_F12},
};

// The key a person presses for one character, through the same mapping as
// the toolkit's key events; false when no key makes it.
bool strokeForCharacter(QChar c, EventModifiers modifiers, KeyStroke& stroke) {
  char16_t u = c.unicode();
  int qtKey = 0;
  // Letters map onto Qt's letter keys, and capitals also add shift to this stroke's own copy of
  // the modifiers.
  if (u >= 'a' && u <= 'z') {
    qtKey = Qt::Key_A + (u - 'a');
  } else if (u >= 'A' && u <= 'Z') {
    qtKey = Qt::Key_A + (u - 'A');
    modifiers |= shiftKey;
  } else if (u > 0x20 && u < 0x7F) {
    // Printable ASCII other than space uses its code as the Qt key, which matches Qt's codes for
    // those characters. Anything else stays 0 and is mapped by its text alone.
    qtKey = u;
  } else if (u == ' ') {
    qtKey = Qt::Key_Space;
  }
  MacKey key = macKeyFor(qtKey, QString(c), (modifiers & shiftKey) != 0);
  // macKeyFor signals that no key exists with a zero character code and key code 0xFF.
  if (key.charCode == 0 && key.keyCode == 0xFF) return false;
  stroke = KeyStroke{key.charCode, key.keyCode, modifiers, qtKey, QString(c)};
  return true;
}

// Queues a key down, then repeats auto-key events, then a key up, all with the same codes and
// modifiers; repeats 2 gives four events.
void queueStroke(std::deque<RawInput>& queue, const KeyStroke& k, int repeats) {
  RawInput in;
  in.charCode = k.charCode;
  in.keyCode = k.keyCode;
  in.modifiers = k.modifiers;
  in.kind = InputKind::KeyDown;
  queue.push_back(in);
  in.kind = InputKind::AutoKey;
  for (int i = 0; i < repeats; ++i) queue.push_back(in);
  in.kind = InputKind::KeyUp;
  queue.push_back(in);
}

}  // namespace

std::function<Outcome(Context&)> parseKeyCommand(const std::string& command, Line& line) {
  if (command == "type") {
    QString text = QString::fromStdString(line.text("the text to type"));
    std::vector<KeyStroke> strokes;
    for (QChar c : text) {
      KeyStroke k;
      // A character no key can type fails the whole line.
      if (!strokeForCharacter(c, 0, k)) line.fail("no key types " + quote(QString(c).toStdString()));
      strokes.push_back(k);
    }
    return [strokes](Context& context) {
      if (!takesInput(context.phase)) return Outcome::notNow();
      // Typed text has no repeats; its only modifier is the shift that capitals add.
      for (const KeyStroke& k : strokes) queueStroke(context.input, k, 0);
      return Outcome::yield();
    };
  }
  std::string keyText = line.any("a key");
  EventModifiers modifiers = 0;
  // Modifiers come first, joined by '+': cmd+shift+n. A '+' at the end is the key itself.
  for (size_t plus; (plus = keyText.find('+')) != std::string::npos && plus + 1 < keyText.size();) {
    std::string m = keyText.substr(0, plus);
    if (m == "cmd") modifiers |= cmdKey;
    else if (m == "shift") modifiers |= shiftKey;
    else if (m == "option" || m == "alt") modifiers |= optionKey;  // Option is the Alt key
    else if (m == "control") modifiers |= controlKey;
    else line.fail("unknown modifier " + m + " (cmd, shift, option, alt or control)");
    keyText = keyText.substr(plus + 1);
  }
  KeyStroke stroke;
  bool known = false;
  // Every name in the table is longer than one character, so named keys never overlap with single
  // characters.
  for (const NamedKey& named : kNamedKeys) {
    if (keyText == named.name) {
      MacKey key = macKeyFor(named.qtKey, QString(), (modifiers & shiftKey) != 0);
      stroke = KeyStroke{key.charCode, key.keyCode, modifiers, named.qtKey, QString()};
      known = true;
    }
  }
  QString character = QString::fromStdString(keyText);
  // A single character keeps the parsed modifiers, and a capital letter also adds shift.
  if (!known && character.size() == 1) known = strokeForCharacter(character[0], modifiers, stroke);
  if (!known && !line.failed()) line.fail("unknown key " + keyText + " (a character or a key name such as up, space, return)");
  int repeats = 0;
  if (line.accept("repeat")) {
    repeats = int(line.integer("the number of repeats"));
    if (repeats < 0) line.fail("the number of repeats must not be negative");
  }
  // Command-period also reaches a program at work, which looks at the
  // keyboard as it goes to see whether to stop; other keys wait for it.
  const bool stops = stroke.keyCode == kVK_ANSI_Period && (stroke.modifiers & cmdKey) != 0;
  return [stroke, repeats, stops](Context& context) {
    // An open menu has the keyboard: the key goes to it, as a person's does.
    if (context.phase == Phase::Menu && frontend().automation() != nullptr) {
      const std::string text = (stroke.modifiers & cmdKey) ? std::string() : stroke.text.toStdString();
      if (frontend().automation()->pressMenuKey(stroke.qtKey, text, stroke.modifiers)) return Outcome::yield();
      return Outcome::notNow();
    }
    // Only command-period gets through while the program is working; every other key waits for the
    // event loop or tracking.
    if (!takesInput(context.phase) && !(stops && context.phase == Phase::Working)) return Outcome::notNow();
    queueStroke(context.input, stroke, repeats);
    return Outcome::yield();
  };
}

namespace {

// Shared through a pointer, so the run-time fields below survive between runs of the one step.
struct MenuChoice {
  bool byTitle = false;
  std::string title;  // UTF-8
  // Used only when the menu is not chosen by title.
  long id = 0;
  bool itemByText = false;
  std::string itemText;  // UTF-8
  long item = 0;         // 0: open the menu and close it without a choice
  // An item of the chosen item's submenu, by text or number (0: none).
  bool subByText = false;
  std::string subText;  // UTF-8
  long subItem = 0;
  // Between pressing the title and choosing the item:
  bool pressed = false;
  int index = -1;
  int itemNumber = 0;
  Point at{0, 0};
};

std::string menuName(const MenuRecord& m) { return quote(macRomanToUtf8(m.model.title)); }

}  // namespace

// Reads `menu TITLE|NUMBER [ITEM [SUBITEM]]`. On its first run at Idle the step checks the menu
// and item, presses the title and returns pending. Later runs wait for the Menu phase, choose the
// item, then release the mouse at the title.
std::function<Outcome(Context&)> parseMenuCommand(Line& line) {
  auto choice = std::make_shared<MenuChoice>();
  if (line.nextIsQuoted()) {
    choice->byTitle = true;
    choice->title = line.text("a menu title");
  } else {
    choice->id = line.integer("a menu (its \"title\" or its number)");
  }
  if (line.nextIsQuoted()) {
    choice->itemByText = true;
    choice->itemText = line.text("a menu item");
  } else if (!line.atEnd()) {
    choice->item = line.integer("a menu item (its \"text\" or its number)");
    // With nothing after the menu, item stays 0, which means open and close; a number that is
    // given must be at least 1.
    if (choice->item < 1) line.fail("menu items count from 1");
  }
  // A submenu item is read only when an item came before it and parsing has not failed.
  if (!line.atEnd() && !line.failed()) {
    if (line.nextIsQuoted()) {
      choice->subByText = true;
      choice->subText = line.text("an item of the submenu");
    } else {
      choice->subItem = line.integer("an item of the submenu (its \"text\" or its number)");
      if (choice->subItem < 1) line.fail("menu items count from 1");
    }
  }
  return [choice](Context& context) {
    MenuChoice& c = *choice;
    FrontendAutomation* driven = frontend().automation();
    if (driven == nullptr) return Outcome::fail("a front end that shows menus and dialogs", "none");
    if (!c.pressed) {
      // A person pulls a menu down from the event loop only.
      if (context.phase != Phase::Idle) return Outcome::notNow();
      const auto& menus = menuBar().menus;
      c.index = -1;
      for (size_t i = 0; i < menus.size(); ++i) {
        bool match = c.byTitle ? macRomanToUtf8(menus[i]->model.title) == c.title : menus[i]->model.id == c.id;
        // When several menus match, the last one wins.
        if (match) c.index = int(i);
      }
      if (c.index < 0) {
        std::string found = "the menus";
        // The failure lists every menu with its title and number.
        for (MenuRecord* m : menus) found += " " + menuName(*m) + " (" + std::to_string(m->model.id) + ")";
        return Outcome::fail(c.byTitle ? "a menu " + quote(c.title) : "a menu " + std::to_string(c.id), found);
      }
      const MenuRecord& menu = *menus[size_t(c.index)];
      c.itemNumber = int(c.item);
      if (c.itemByText) {
        c.itemNumber = 0;
        std::string found = "the items";
        // Separators are skipped but still counted, so the number is a position in the full item
        // list: "Open", a separator, "Quit" makes "Quit" item 3. The last matching text wins.
        for (size_t i = 0; i < menu.model.items.size(); ++i) {
          const MenuItemModel& item = menu.model.items[i];
          if (item.separator) continue;
          if (macRomanToUtf8(item.text) == c.itemText) c.itemNumber = int(i + 1);
          found += " " + quote(macRomanToUtf8(item.text));
        }
        if (c.itemNumber == 0) return Outcome::fail("an item " + quote(c.itemText) + " in menu " + menuName(menu), found);
      } else if (c.itemNumber > int(menu.model.items.size())) {
        return Outcome::fail("an item " + std::to_string(c.itemNumber) + " in menu " + menuName(menu),
                             std::to_string(menu.model.items.size()) + " items");
      }
      // The press on the title pulls the menu down; the release comes with the choice.
      c.at = driven->menuTitleCenter(c.index);
      post(InputKind::MouseDown, c.at, 0);
      c.pressed = true;
      return Outcome::pending();
    }
    // Back at Idle after the press means the menu never came down. Clearing pressed makes the next
    // run start from the press.
    if (context.phase == Phase::Idle) {
      c.pressed = false;
      return Outcome::fail("menu " + menuName(*menuBar().menus[size_t(c.index)]) + " pulled down",
                           "the program back in its event loop with no menu open");
    }
    if (context.phase != Phase::Menu) return Outcome::notNow();
    c.pressed = false;
    int open = driven->openMenuIndex();
    // If a different menu is open, or none, the mouse is released before failing so that no press
    // is left held.
    if (open != c.index) {
      post(InputKind::MouseUp, c.at, 0);
      const auto& menus = menuBar().menus;
      return Outcome::fail("menu " + menuName(*menus[size_t(c.index)]) + " open",
                           open < 0 || size_t(open) >= menus.size() ? "another menu" : "menu " + menuName(*menus[size_t(open)]));
    }
    if (c.subByText || c.subItem > 0) {
      const MenuRecord& menu = *menuBar().menus[size_t(c.index)];
      // hierarchicalIDs maps a 1-based item number to its submenu's id, and that id is looked up
      // among the menu bar's hierarchical menus.
      const auto id = menu.hierarchicalIDs.find(size_t(c.itemNumber));
      const MenuRecord* sub = nullptr;
      for (const MenuRecord* m : menuBar().hierarchical)
        if (id != menu.hierarchicalIDs.end() && m->model.id == id->second) sub = m;
      int subNumber = int(c.subItem);
      std::string found = "the items";
      if (sub != nullptr && c.subByText) {
        subNumber = 0;
        for (size_t i = 0; i < sub->model.items.size(); ++i) {
          if (sub->model.items[i].separator) continue;
          if (macRomanToUtf8(sub->model.items[i].text) == c.subText) subNumber = int(i + 1);
          found += " " + quote(macRomanToUtf8(sub->model.items[i].text));
        }
      }
      const std::string wanted = c.subByText ? quote(c.subText) : std::to_string(c.subItem);
      // The submenu item is clicked only when a submenu was found and the item resolved to a
      // number above 0.
      const bool chosen = sub != nullptr && subNumber > 0 && driven->clickSubmenuItem(c.itemNumber, subNumber);
      if (!chosen) driven->clickMenuItem(0);  // dismissed, as with Escape
      // The title press is released on every path, whether or not a choice was made.
      post(InputKind::MouseUp, c.at, 0);
      if (sub == nullptr) return Outcome::fail("a submenu of item " + std::to_string(c.itemNumber), "none");
      if (!chosen) {
        return Outcome::fail("an item " + wanted + " in submenu " + menuName(*sub) + " enabled",
                             subNumber == 0 ? found : "it cannot be chosen (disabled or a separator)");
      }
      return Outcome::yield();
    }
    // Item 0 dismisses the menu and never counts as a failure.
    bool chosen = driven->clickMenuItem(c.itemNumber);
    post(InputKind::MouseUp, c.at, 0);
    if (c.itemNumber > 0 && !chosen) {
      const MenuRecord& menu = *menuBar().menus[size_t(c.index)];
      return Outcome::fail("item " + std::to_string(c.itemNumber) + " of menu " + menuName(menu) + " enabled",
                           "it cannot be chosen (disabled or a separator)");
    }
    return Outcome::yield();
  };
}

std::function<Outcome(Context&)> parseAlertCommand(Line& line) {
  std::string button = line.word("an alert button (ok, cancel or other)");
  if (!line.failed() && button != "ok" && button != "cancel" && button != "other")
    line.fail("expected ok, cancel or other, found " + button);
  // Maps ok, cancel and other to buttons 1, 2 and 3.
  int which = button == "cancel" ? 2 : button == "other" ? 3 : 1;
  return [which, button](Context& context) {
    FrontendAutomation* driven = frontend().automation();
    // At Idle no alert is coming, so the step fails; in any other phase but Alert it waits.
    if (context.phase == Phase::Idle) return Outcome::fail("an alert open for `alert " + button + "`", "no alert");
    if (context.phase != Phase::Alert) return Outcome::notNow();
    if (driven == nullptr || !driven->pressAlertButton(which)) {
      return Outcome::fail("a " + button + " button on the alert",
                           "an alert " + (driven ? quote(driven->alertMessage()) : std::string()) + " without one");
    }
    return Outcome::yield();
  };
}

}  // namespace tb::script
