// The Menu Manager: the model of the menu bar lives here; the front end shows
// it and pops a menu up when MenuSelect asks for it.
#include "Menus.h"

#include <cctype>
#include <cstring>

#include "BackgroundWork.h"
#include "Events.h"
#include "internal/EventQueue.h"
#include "internal/Hooks.h"
#include "internal/MenuBar.h"

namespace tb {

// A function-local static, so the one bar state is created on first use and shared by
// installMenuBar, MenuSelect and every lookup by ID.
MenuBarState& menuBar() {
  static MenuBarState state;
  return state;
}

// Returns one uppercase letter per text, or 0 when none is left. The letters are unique within the
// list. Texts are handled in order, so earlier texts choose first. Example: for {"Format",
// "File"}, pass 0 gives Format F; File's initial F is taken, so pass 1 gives File I.
std::vector<char> accessKeysFor(const std::vector<std::string>& texts) {
  std::vector<char> keys(texts.size(), 0);
  std::string taken;
  // Initials first, so that "File" gets F even when an earlier title holds
  // an f further in; then any other letter of the text.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < texts.size(); ++i) {
      // A text that already got a letter in the initials pass keeps it.
      if (keys[i] != 0) continue;
      const std::string& text = texts[i];
      for (size_t k = 0; k < text.size(); ++k) {
        // In pass 0 only the first letter of each word qualifies.
        if (pass == 0 && k > 0 && text[k - 1] != ' ') continue;
        const unsigned char c = static_cast<unsigned char>(text[k]);
        // Bytes of 0x80 and above are skipped, so Mac Roman accented letters never become access
        // keys.
        if (c >= 0x80 || !std::isalpha(c)) continue;
        const char upper = char(std::toupper(c));
        if (taken.find(upper) != std::string::npos) continue;
        keys[i] = upper;
        taken += upper;
        break;
      }
    }
  }
  return keys;
}

// Replaces the whole bar. The previous records are deleted, because the bar owns them, and the
// hierarchical menus are left alone. Title letters are unique across the bar. Item letters are
// computed per menu, so two menus may reuse a letter.
void installMenuBar(const std::vector<MenuModel>& menus) {
  for (MenuRecord* m : menuBar().menus) delete m;
  menuBar().menus.clear();
  std::vector<MenuModel> shown = menus;
  std::vector<std::string> titles;
  for (const MenuModel& model : shown) titles.push_back(model.title);
  const std::vector<char> titleKeys = accessKeysFor(titles);
  for (size_t m = 0; m < shown.size(); ++m) {
    shown[m].accessKey = titleKeys[m];
    std::vector<std::string> texts;
    // A separator contributes empty text, so it gets 0 and takes no letter from the real items.
    for (const MenuItemModel& item : shown[m].items) texts.push_back(item.separator ? std::string() : item.text);
    const std::vector<char> itemKeys = accessKeysFor(texts);
    for (size_t i = 0; i < shown[m].items.size(); ++i) shown[m].items[i].accessKey = itemKeys[i];
  }
  // The records keep the models with their access letters, and later calls such as DrawMenuBar
  // resend those same letters.
  for (const MenuModel& model : shown) menuBar().menus.push_back(new MenuRecord{model});
  frontend().setMenuBar(shown);
}

// Returns true and the title's point when the key should open a menu from the keyboard. F10 with
// no modifiers opens the first menu. Option plus a letter, with Shift allowed but without Command
// or Control, opens the menu whose title letter matches. Since title letters are unique, at most
// one menu matches.
bool menuBarKeyPress(const RawInput& in, Point& titlePoint) {
  if (in.kind != InputKind::KeyDown) return false;
  const auto& menus = menuBar().menus;
  int index = -1;
  // Only these four modifier bits decide the case; any other bits of the event's modifiers are
  // ignored.
  const EventModifiers held = in.modifiers & (cmdKey | shiftKey | optionKey | controlKey);
  if (in.keyCode == kVK_F10 && held == 0) {
    index = menus.empty() ? -1 : 0;
  } else if ((held & optionKey) != 0 && (held & (cmdKey | controlKey)) == 0 && std::isalpha(in.charCode)) {
    const char key = char(std::toupper(in.charCode));
    for (size_t i = 0; i < menus.size(); ++i) {
      if (menus[i]->model.accessKey == key) index = int(i);
    }
  }
  if (index < 0) return false;
  titlePoint = frontend().menuTitlePoint(index);
  return true;
}

}  // namespace tb

namespace {

// Items are numbered from 1. A null menu, or an index of 0 or below, or one past the item count,
// gives null, which makes every caller below a no-op or a "no" answer.
tb::MenuItemModel* itemOf(MenuRef menu, short item) {
  if (menu == nullptr || item < 1 || size_t(item) > menu->model.items.size()) return nullptr;
  return &menu->model.items[size_t(item) - 1];
}

// The menu as it is shown: each hierarchical item with its submenu's items
// and their access letters.
tb::MenuModel withSubmenus(const MenuRecord& menu) {
  // The function works on a copy, so the submenu items and letters added here never reach the
  // stored record.
  tb::MenuModel model = menu.model;
  for (const auto& [item, id] : menu.hierarchicalIDs) {
    // Entries whose item index lies outside the menu are skipped.
    if (item < 1 || item > model.items.size()) continue;
    const MenuRecord* sub = nullptr;
    for (const MenuRecord* m : tb::menuBar().hierarchical)
      if (m->model.id == id) sub = m;
    tb::MenuItemModel& shown = model.items[item - 1];
    // An ID with no inserted hierarchical menu gives the item an empty submenu.
    shown.submenu = sub != nullptr ? sub->model.items : std::vector<tb::MenuItemModel>();
    std::vector<std::string> texts;
    for (const tb::MenuItemModel& s : shown.submenu) texts.push_back(s.separator ? std::string() : s.text);
    const std::vector<char> keys = tb::accessKeysFor(texts);
    for (size_t k = 0; k < shown.submenu.size(); ++k) shown.submenu[k].accessKey = keys[k];
  }
  return model;
}

}  // namespace

// Bar menus are searched first, so a bar menu hides a hierarchical menu with the same ID.
MenuRef GetMenuHandle(MenuID menuID) {
  for (MenuRecord* m : tb::menuBar().menus) {
    if (m->model.id == menuID) return m;
  }
  for (MenuRecord* m : tb::menuBar().hierarchical) {
    if (m->model.id == menuID) return m;
  }
  return nullptr;
}

// The title is a Pascal string: byte 0 is the length and the text follows, with no terminator. The
// caller owns the record until InsertMenu takes it.
MenuRef NewMenu(MenuID menuID, ConstStr255Param menuTitle) {
  auto* menu = new MenuRecord;
  menu->model.id = menuID;
  if (menuTitle != nullptr) menu->model.title.assign(reinterpret_cast<const char*>(menuTitle + 1), menuTitle[0]);
  return menu;
}

void InsertMenu(MenuRef menu, MenuID beforeID) {
  // Any other beforeID is ignored, and the menu then stays with the caller.
  if (menu == nullptr || beforeID != kInsertHierarchicalMenu) return;
  auto& list = tb::menuBar().hierarchical;
  for (MenuRecord*& m : list) {
    if (m->model.id == menu->model.id) {
      // Deletes the old record with that ID unless the same menu is inserted again, so no record
      // is freed twice.
      if (m != menu) delete m;
      m = menu;
      return;
    }
  }
  list.push_back(menu);
}

// Returns paramErr for a missing menu or item. An ID of 0 turns the item back into a plain one and
// removes its submenu link, but the cleared command and function keys are not restored.
OSStatus SetMenuItemHierarchicalID(MenuRef menu, MenuItemIndex item, MenuID hierID) {
  tb::MenuItemModel* it = itemOf(menu, item);
  if (it == nullptr) return paramErr;
  // A hierarchical item opens its submenu and has no key of its own.
  it->hierarchical = hierID != 0;
  it->commandKey = 0;
  it->functionKey = 0;
  // The map is keyed by the 1-based item index, so it must follow items when they move, as
  // DeleteMenuItem does.
  if (hierID != 0) menu->hierarchicalIDs[size_t(item)] = hierID;
  else menu->hierarchicalIDs.erase(size_t(item));
  return noErr;
}

void AppendMenuItemText(MenuRef menu, ConstStr255Param itemString) {
  if (menu == nullptr || itemString == nullptr) return;
  tb::MenuItemModel item;
  item.text.assign(reinterpret_cast<const char*>(itemString + 1), itemString[0]);
  menu->model.items.push_back(item);
}

// Example: with submenus on items 2 and 5, deleting item 3 keeps 2 and moves 5 to 4; deleting item
// 2 drops its link instead.
void DeleteMenuItem(MenuRef menu, MenuItemIndex item) {
  if (itemOf(menu, item) == nullptr) return;
  menu->model.items.erase(menu->model.items.begin() + (item - 1));
  // The items below move up, with their submenus.
  std::map<size_t, MenuID> moved;
  for (const auto& [at, id] : menu->hierarchicalIDs) {
    if (at != size_t(item)) moved[at > size_t(item) ? at - 1 : at] = id;
  }
  menu->hierarchicalIDs = std::move(moved);
}

void CheckMenuItem(MenuRef menu, short item, Boolean checked) {
  if (tb::MenuItemModel* it = itemOf(menu, item)) it->checked = checked;
}

Boolean IsMenuItemChecked(MenuRef menu, short item) {
  tb::MenuItemModel* it = itemOf(menu, item);
  return it != nullptr && it->checked;
}

short CountMenuItems(MenuRef menu) { return menu ? short(menu->model.items.size()) : 0; }

void GetMenuItemText(MenuRef menu, short item, Str255 itemString) {
  // A missing item yields an empty Pascal string. Longer texts are cut to 255 bytes, the most a
  // length byte can hold.
  itemString[0] = 0;
  if (tb::MenuItemModel* it = itemOf(menu, item)) {
    size_t n = std::min<size_t>(it->text.size(), 255);
    itemString[0] = static_cast<unsigned char>(n);
    std::memcpy(itemString + 1, it->text.data(), n);
  }
}

// Shows the menu under startPt and blocks until it closes, possibly after the user has walked
// along the bar. The keyboard flag is read once and cleared, so it applies only to this call.
// Returns 0 for a point outside every title and for a missing, separator or disabled choice.
long MenuSelect(Point startPt) {
  int index = tb::frontend().menuAt(startPt);
  const bool fromKeyboard = tb::menuBar().openedByKeyboard;
  tb::menuBar().openedByKeyboard = false;
  auto& menus = tb::menuBar().menus;
  if (index < 0 || size_t(index) >= menus.size()) return 0;
  MenuRecord* menu = nullptr;
  // The arrow keys walk along the bar, from the last menu to the first too.
  for (bool stepped = false;; stepped = true) {
    menu = menus[size_t(index)];
    tb::frontend().highlightMenu(index);
    // The last argument is true when the menu came from the keyboard or from an arrow step,
    // presumably so the front end opens it for keyboard use.
    tb::frontend().openMenu(index, withSubmenus(*menu), fromKeyboard || stepped);
    // Work beside the event loop goes on, and its rows show, while the menu is down.
    while (tb::frontend().menuOpen()) {
      tb::waitForDialog(50);
      HandleNewsInMenu();
    }
    const int step = tb::frontend().menuStep();
    // A step of 0, or any choice, ends the walk.
    if (step == 0 || tb::frontend().menuChoice() != 0) break;
    // Wraps around the bar. Example: with 4 menus, index 0 and step -1 give (0 + 4 + SIZE_MAX) % 4
    // = 3, and index 3 with step +1 gives 0.
    index = int((size_t(index) + menus.size() + size_t(step)) % menus.size());
  }
  // The press that opened the menu and anything the menu consumed are over.
  while (const tb::RawInput* in = tb::peekInput()) {
    if (in->kind != tb::InputKind::MouseUp && in->kind != tb::InputKind::MouseMove) break;
    tb::RawInput dropped;
    tb::takeInput(dropped);
  }
  // A real menu takes the release itself: the button is up now.
  tb::forgetButton();
  int item = tb::frontend().menuChoice();
  tb::MenuItemModel* chosen = itemOf(menu, short(item));
  if (chosen == nullptr || chosen->separator || !chosen->enabled) return 0;
  // For a submenu item, both the sub choice and the submenu itself must exist, and the sub item
  // must be enabled and not a separator; otherwise the result is 0.
  if (chosen->hierarchical) {
    const int subItem = tb::frontend().menuSubChoice();
    const auto id = menu->hierarchicalIDs.find(size_t(item));
    MenuRef sub = id != menu->hierarchicalIDs.end() ? GetMenuHandle(id->second) : nullptr;
    tb::MenuItemModel* subChosen = itemOf(sub, short(subItem));
    if (subChosen == nullptr || subChosen->separator || !subChosen->enabled) return 0;
    // The result is packed as ID << 16 | item: menu 129, item 3 gives 129 * 65536 + 3 = 8454147.
    return (long(sub->model.id) << 16) | subItem;
  }
  return (long(menu->model.id) << 16) | item;
}

namespace {

// The item whose Command-key equivalent is `ch`, with or without Shift.
long findMenuKey(short ch, bool shifted) {
  // Matching ignores case. A zero character never matches.
  char key = char(std::toupper(static_cast<unsigned char>(ch)));
  if (key == 0) return 0;
  const auto& menus = tb::menuBar().menus;
  // Searches only the bar menus, in bar order and top to bottom. The first enabled match wins, and
  // its title is highlighted, which the caller undoes with HiliteMenu(0).
  for (size_t m = 0; m < menus.size(); ++m) {
    const auto& items = menus[m]->model.items;
    for (size_t i = 0; i < items.size(); ++i) {
      const tb::MenuItemModel& item = items[i];
      if (item.commandKey == key && item.shiftKey == shifted && item.enabled && !item.separator) {
        tb::frontend().highlightMenu(int(m));
        return (long(menus[m]->model.id) << 16) | long(i + 1);
      }
    }
  }
  return 0;
}

// The item of a function key pressed alone (F1: help).
long findFunctionKey(const EventRecord& event) {
  // Accepts key-down and auto-key events only, and only with none of the four modifiers held.
  if (event.what != keyDown && event.what != autoKey) return 0;
  if (event.modifiers & (cmdKey | optionKey | controlKey | shiftKey)) return 0;
  // The virtual key code sits in the second byte of the message.
  const unsigned char keyCode = static_cast<unsigned char>((event.message & keyCodeMask) >> 8);
  static const unsigned char kFunctionKeys[] = {kVK_F1, kVK_F2, kVK_F3, kVK_F4,  kVK_F5,  kVK_F6,
                                                kVK_F7, kVK_F8, kVK_F9, kVK_F10, kVK_F11, kVK_F12};
  unsigned char number = 0;
  for (size_t k = 0; k < sizeof kFunctionKeys; ++k) {
    // Number is the key's position from 1, so F1 gives 1 and F12 gives 12, matching the values
    // parseNib accepts for fkey.
    if (kFunctionKeys[k] == keyCode) number = static_cast<unsigned char>(k + 1);
  }
  if (number == 0) return 0;
  const auto& menus = tb::menuBar().menus;
  for (size_t m = 0; m < menus.size(); ++m) {
    const auto& items = menus[m]->model.items;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].functionKey == number && items[i].enabled && !items[i].separator) {
        tb::frontend().highlightMenu(int(m));
        return (long(menus[m]->model.id) << 16) | long(i + 1);
      }
    }
  }
  return 0;
}

}  // namespace

long MenuKey(short ch) { return findMenuKey(ch, false); }

long MenuEvent(const EventRecord* event) {
  if (event == nullptr) return 0;
  // Without Command, only a function-key match can apply.
  if (!(event->modifiers & cmdKey)) return findFunctionKey(*event);
  const short ch = short(event->message & charCodeMask);
  if (event->modifiers & shiftKey) {
    // A disabled Shift item takes its key: Shift-Command-Z does not undo
    // when there is nothing to redo.
    if (long hit = findMenuKey(ch, true)) return hit;
    char key = char(std::toupper(static_cast<unsigned char>(ch)));
    for (MenuRecord* m : tb::menuBar().menus) {
      for (const tb::MenuItemModel& item : m->model.items) {
        // Unlike findMenuKey, this check ignores the enabled state: any Shift item with the key
        // blocks the unshifted fallback.
        if (item.commandKey == key && item.shiftKey && !item.separator) return 0;
      }
    }
  }
  return findMenuKey(ch, false);
}

void EnableMenuItem(MenuRef menu, MenuItemIndex item) {
  if (tb::MenuItemModel* it = itemOf(menu, item)) it->enabled = true;
}

void DisableMenuItem(MenuRef menu, MenuItemIndex item) {
  if (tb::MenuItemModel* it = itemOf(menu, item)) it->enabled = false;
}

Boolean IsMenuItemEnabled(MenuRef menu, MenuItemIndex item) {
  tb::MenuItemModel* it = itemOf(menu, item);
  // A separator reports as disabled whatever its enabled flag says.
  return it != nullptr && it->enabled && !it->separator;
}

void SetMenuItemText(MenuRef menu, short item, ConstStr255Param itemString) {
  // A null string leaves the text unchanged. The new text does not get a new access letter until
  // installMenuBar runs again.
  if (itemString == nullptr) return;
  if (tb::MenuItemModel* it = itemOf(menu, item)) {
    it->text.assign(reinterpret_cast<const char*>(itemString + 1), itemString[0]);
  }
}

void HiliteMenu(MenuID menuID) {
  // An ID of 0 removes the highlight.
  if (menuID == 0) {
    tb::frontend().highlightMenu(-1);
    return;
  }
  auto& menus = tb::menuBar().menus;
  for (size_t i = 0; i < menus.size(); ++i) {
    // An ID not in the bar changes nothing; hierarchical menus are never highlighted.
    if (menus[i]->model.id == menuID) tb::frontend().highlightMenu(int(i));
  }
}

// Resends the models as stored, without submenu contents and without recomputing access letters
// for changed texts.
void DrawMenuBar() {
  std::vector<tb::MenuModel> models;
  for (MenuRecord* m : tb::menuBar().menus) models.push_back(m->model);
  tb::frontend().setMenuBar(models);
}
