// The Menu Manager's state: the installed menu bar.
#pragma once

#include <vector>

#include "../Frontend.h"
#include "../Menus.h"

struct MenuRecord {
  tb::MenuModel model;
};

namespace tb {

struct MenuBarState {
  std::vector<MenuRecord*> menus;  // left to right, owned
  MenuBarState() = default;
  MenuBarState(const MenuBarState&) = delete;
  MenuBarState& operator=(const MenuBarState&) = delete;
  ~MenuBarState() {
    for (MenuRecord* m : menus) delete m;
  }
};
MenuBarState& menuBar();

// Replaces the menu bar and shows it.
void installMenuBar(const std::vector<MenuModel>& menus);

}  // namespace tb
