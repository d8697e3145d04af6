// The Menu Manager's state: the installed menu bar.
#pragma once

#include <map>
#include <utility>
#include <string>
#include <vector>

#include "../Frontend.h"
#include "../Menus.h"

struct MenuRecord {
  MenuRecord() = default;
  explicit MenuRecord(tb::MenuModel m) : model(std::move(m)) {}
  tb::MenuModel model;
  std::map<size_t, MenuID> hierarchicalIDs;  // item (from 1) -> its submenu's ID
};

namespace tb {

struct RawInput;

struct MenuBarState {
  std::vector<MenuRecord*> menus;  // left to right, owned
  std::vector<MenuRecord*> hierarchical;  // submenus (InsertMenu with -1), owned
  bool openedByKeyboard = false;   // the next MenuSelect comes from Alt+letter or F10
  MenuBarState() = default;
  MenuBarState(const MenuBarState&) = delete;
  MenuBarState& operator=(const MenuBarState&) = delete;
  ~MenuBarState() {
    for (MenuRecord* m : menus) delete m;
    for (MenuRecord* m : hierarchical) delete m;
  }
};
MenuBarState& menuBar();

// Replaces the menu bar and shows it, giving each title and item an access
// letter.
void installMenuBar(const std::vector<MenuModel>& menus);

// Access letters for texts, in order: each text's first initial that no
// earlier text has taken, else any other letter of it still free, else 0.
// Letters are ASCII and upper case; an empty text gets none.
std::vector<char> accessKeysFor(const std::vector<std::string>& texts);

// Whether a key press pulls a menu down (Alt with a title's access letter,
// F10 for the first); if so, where on the title the press goes. The caller
// sets openedByKeyboard when it makes the press.
bool menuBarKeyPress(const RawInput& in, Point& titlePoint);

}  // namespace tb
