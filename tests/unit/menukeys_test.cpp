// The menus from the keyboard: access letters without clashes, Alt+letter
// and F10 as a press on a menu's title, function keys as item shortcuts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app_desktop.h"
#include "common/utilities.h"
#include "toolbox/Carbon.h"
#include "toolbox/internal/EventQueue.h"
#include "toolbox/internal/MenuBar.h"

namespace {

// Turns the access letters into one string, with '-' for a 0 (no letter), so that a whole case is
// compared in one check and prints readably when it fails.
std::string lettersOf(const std::vector<char>& keys) {
  std::string out;
  for (char k : keys) out += k == 0 ? '-' : k;
  return out;
}

}  // namespace

// Each case gives the texts in menu order and the letter each should get; the cases fix the order
// of preference. A free initial comes first, then a later word's initial, then any free letter of
// the text, with upper and lower case counted as one. For example, in {"Plot", "Parameters"} the P
// is taken by Plot and Parameters has no other initial, so it falls back to its A. Empty texts and
// texts with no free ASCII letter get none.
TEST(AccessKeys, EachTextGetsAFreeLetterInitialsFirst) {
  struct Case {
    const char* what;
    std::vector<std::string> texts;
    const char* expected;  // one letter a text, '-' for none
  };
  const Case cases[] = {
      {"initials when free", {"File", "Edit", "Map"}, "FEM"},
      {"a taken initial falls back to a later initial", {"Plot", "Unit Square", "Critical Point"}, "PUC"},
      {"then to any free letter of the text", {"Plot", "Parameters"}, "PA"},
      {"an initial wins over an earlier text's inner letter", {"Cubic", "Unit"}, "CU"},
      {"a text starting with a non-ASCII letter", {"\xB5 and n\xC9", "Arrow Increment\xC9"}, "AI"},
      {"case does not matter", {"map", "Mode"}, "MO"},
      {"an empty text (a separator) gets none", {"New", "", "Quit"}, "N-Q"},
      {"no free letter at all", {"Ab", "Ba", "ab"}, "AB-"},
      {"digits and signs are no letters", {"1 + 2", "x"}, "-X"},
  };
  for (const Case& c : cases) {
    const std::string found = lettersOf(tb::accessKeysFor(c.texts));
    EXPECT_EQ(c.expected, found) << c.what << ": expected letters " << c.expected << ", found " << found;
  }
}

class MenuKeys : public AppDesktop {
 protected:
  // Position of the menu with this ID in menu-bar order, found by a linear search over the shared
  // menu-bar state; -1 when no menu has the ID.
  static int indexOf(MenuID id) {
    const auto& menus = tb::menuBar().menus;
    for (size_t i = 0; i < menus.size(); ++i) {
      if (menus[i]->model.id == id) return int(i);
    }
    return -1;
  }
  // The next event that input makes, past the windows' activate and update
  // events; false when there is none.
  static bool nextInputEvent(EventRecord& event) {
    // The cap of 20 keeps a steady stream of activate, update or OS events from looping forever.
    // With a timeout of 0, WaitNextEvent returns false as soon as the queue is empty.
    for (int i = 0; i < 20; ++i) {
      if (!WaitNextEvent(everyEvent, &event, 0, nullptr)) return false;
      if (event.what != activateEvt && event.what != updateEvt && event.what != osEvt) return true;
    }
    return false;
  }
  // Posts the key through tb::postInput, the path real input takes, so Alt+letter and F10 get the
  // same translation into menu-bar presses that the tests below check.
  static void postKey(tb::InputKind kind, unsigned char charCode, unsigned char keyCode, EventModifiers modifiers) {
    tb::RawInput in;
    in.kind = kind;
    in.charCode = charCode;
    in.keyCode = keyCode;
    in.modifiers = modifiers;
    tb::postInput(in);
  }
};

TEST_F(MenuKeys, TheShippedMenusHaveLettersWithoutClashes) {
  const auto& menus = tb::menuBar().menus;
  std::set<char> titles;
  for (const MenuRecord* m : menus) {
    const std::string title = tb::macRomanToUtf8(m->model.title);
    EXPECT_NE(0, m->model.accessKey) << "expected an access letter for the menu " << title << ", found none";
    EXPECT_TRUE(titles.insert(m->model.accessKey).second)
        << "expected the letter " << m->model.accessKey << " of " << title << " to be its own, found it taken";
    std::set<char> items;
    for (const tb::MenuItemModel& item : m->model.items) {
      if (item.separator || item.accessKey == 0) continue;
      EXPECT_TRUE(items.insert(item.accessKey).second)
          << "expected the letter " << item.accessKey << " of " << tb::macRomanToUtf8(item.text) << " in " << title
          << " to be its own, found it taken";
    }
  }
  // Besides being unique, File's letter must be exactly F.
  EXPECT_EQ('F', menus[size_t(indexOf(kFileMenu))]->model.accessKey)
      << "expected Alt+F to open File, found " << menus[size_t(indexOf(kFileMenu))]->model.accessKey;
}

// Item texts come back as Pascal strings: byte 0 is the length and the characters start at byte 1.
// F1 is stored on the item as functionKey 1.
TEST_F(MenuKeys, HelpIsTheLastMenuWithTheGuideOnF1AndTheAboutBox) {
  const auto& menus = tb::menuBar().menus;
  ASSERT_EQ(int(menus.size()) - 1, indexOf(kHelpMenu))
      << "expected Help as the last of " << menus.size() << " menus, found it at " << indexOf(kHelpMenu);
  MenuRef help = GetMenuHandle(kHelpMenu);
  Str255 text;
  GetMenuItemText(help, 1, text);
  EXPECT_EQ("Vantor Help", std::string(reinterpret_cast<char*>(text + 1), text[0]))
      << "expected the guide as the first item of Help";
  EXPECT_EQ(1, help->model.items[0].functionKey)
      << "expected F1 on Vantor Help, found F" << int(help->model.items[0].functionKey);
  GetMenuItemText(help, 2, text);
  EXPECT_EQ("About Vantor", std::string(reinterpret_cast<char*>(text + 1), text[0]))
      << "expected About Vantor as the second item of Help";
  GetMenuItemText(GetMenuHandle(kAppleMenu), 1, text);
  EXPECT_EQ("About Vantor", std::string(reinterpret_cast<char*>(text + 1), text[0]))
      << "expected About Vantor to stay first in the application menu";
}

// MenuEvent maps a key event straight to a command, or 0 for none. The cases show that keyDown and
// autoKey both choose the item, keyUp does not, and any modifier cancels the shortcut. A function
// key with no item and a plain key also give 0.
TEST_F(MenuKeys, FunctionKeysChooseTheirItemPressedAlone) {
  struct Case {
    const char* what;
    EventKind kind;
    unsigned char keyCode;
    EventModifiers modifiers;
    long expected;
  };
  const long guide = command(kHelpMenu, 1);
  const Case cases[] = {
      {"F1", keyDown, kVK_F1, 0, guide},
      {"F1 held down", autoKey, kVK_F1, 0, guide},
      {"F1 released", keyUp, kVK_F1, 0, 0},
      {"Shift+F1", keyDown, kVK_F1, shiftKey, 0},
      {"Ctrl+F1", keyDown, kVK_F1, cmdKey, 0},
      {"F2, on no item", keyDown, kVK_F2, 0, 0},
      {"a plain key", keyDown, kVK_Space, 0, 0},
  };
  for (const Case& c : cases) {
    EventRecord event{};
    event.what = c.kind;
    // The message carries kFunctionKeyCharCode in its low byte and the virtual key code in the
    // byte above it.
    event.message = uintptr_t(kFunctionKeyCharCode) | (uintptr_t(c.keyCode) << 8);
    event.modifiers = c.modifiers;
    const long found = MenuEvent(&event);
    EXPECT_EQ(c.expected, found) << c.what << ": expected the choice " << c.expected << ", found " << found;
  }
  // A null event pointer must also yield 0 rather than a choice.
  EXPECT_EQ(0, MenuEvent(nullptr)) << "expected no choice without an event";
}

// A key that opens a menu must come out of the queue as a mouseDown on that menu's title, so the
// rest of the menu code can treat it as a click. FindWindow must place the point in the menu bar,
// and menuAt maps it back to a menu index. Auto-repeat, Ctrl, a letter with no menu, a missing Alt
// and Shift+F10 all arrive as the key itself.
TEST_F(MenuKeys, AltLetterAndF10PressAMenuTitle) {
  struct Case {
    const char* what;
    tb::InputKind kind;
    unsigned char charCode;
    unsigned char keyCode;
    EventModifiers modifiers;
    int menu;  // the menu ID whose title is pressed, 0 for a key event
  };
  const Case cases[] = {
      {"Alt+F", tb::InputKind::KeyDown, 'f', 0x03, optionKey, kFileMenu},
      {"Alt+Shift+F", tb::InputKind::KeyDown, 'F', 0x03, optionKey | shiftKey, kFileMenu},
      {"Alt+H", tb::InputKind::KeyDown, 'h', 0x04, optionKey, kHelpMenu},
      {"F10", tb::InputKind::KeyDown, kFunctionKeyCharCode, kVK_F10, 0, kAppleMenu},
      {"Alt+F held down repeats nothing", tb::InputKind::AutoKey, 'f', 0x03, optionKey, 0},
      {"Ctrl+Alt+F", tb::InputKind::KeyDown, 'f', 0x03, optionKey | cmdKey, 0},
      {"Alt with a letter of no menu", tb::InputKind::KeyDown, 'z', 0x06, optionKey, 0},
      {"F with no Alt", tb::InputKind::KeyDown, 'f', 0x03, 0, 0},
      {"Shift+F10", tb::InputKind::KeyDown, kFunctionKeyCharCode, kVK_F10, shiftKey, 0},
  };
  for (const Case& c : cases) {
    // Flushing first keeps an event left over from the previous case from being taken as this
    // case's event.
    FlushEvents(everyEvent, 0);
    postKey(c.kind, c.charCode, c.keyCode, c.modifiers);
    EventRecord event{};
    ASSERT_TRUE(nextInputEvent(event)) << c.what << ": expected an event, found none";
    if (c.menu == 0) {
      EXPECT_NE(mouseDown, event.what) << c.what << ": expected the key itself, found a press in the menu bar";
      continue;
    }
    ASSERT_EQ(mouseDown, event.what) << c.what << ": expected a press on a menu title, found event " << event.what;
    WindowRef window = nullptr;
    EXPECT_EQ(inMenuBar, FindWindow(event.where, &window))
        << c.what << ": expected the press in the menu bar, found it at " << event.where.h << "," << event.where.v;
    const int found = tb::frontend().menuAt(event.where);
    EXPECT_EQ(indexOf(MenuID(c.menu)), found)
        << c.what << ": expected the title of menu " << c.menu << " pressed, found title " << found;
  }
  FlushEvents(everyEvent, 0);
  // openedByKeyboard lives in the shared menu-bar state; clearing it here keeps it from carrying
  // over into later tests.
  tb::menuBar().openedByKeyboard = false;
}

TEST_F(MenuKeys, AModalStateKeepsTheMenusShut) {
  // The keys that would pull a menu down do nothing; other keys arrive.
  WindowRef about = OpenWindowFromNib(CFSTR("Vantor"), CFSTR("Splash"));
  ASSERT_NE(nullptr, about) << "expected the splash window from the nib";
  // The three keys are posted and the first input event is read while the modal state holds, so
  // the filtering checked below is the modal one.
  BeginAppModalStateForWindow(about);
  postKey(tb::InputKind::KeyDown, 'f', 0x03, optionKey);
  postKey(tb::InputKind::KeyDown, kFunctionKeyCharCode, kVK_F10, 0);
  postKey(tb::InputKind::KeyDown, 'z', 0x06, optionKey);
  EventRecord event{};
  const bool got = nextInputEvent(event);
  // Ending the modal state and disposing of the window come before the assertions, so a failing
  // ASSERT cannot return early and leave them open for later tests.
  EndAppModalStateForWindow(about);
  DisposeWindow(about);
  FlushEvents(everyEvent, 0);
  ASSERT_TRUE(got) << "expected Alt+Z as an event, found none";
  EXPECT_EQ(keyDown, event.what) << "expected a key, found event " << event.what;
  // The low byte of the message, under charCodeMask, is the character code.
  EXPECT_EQ('z', char(event.message & charCodeMask))
      << "expected Alt+F and F10 dropped and Alt+Z next, found the key " << char(event.message & charCodeMask);
  EXPECT_FALSE(tb::menuBar().openedByKeyboard) << "expected no menu asked for from the keyboard";
}
