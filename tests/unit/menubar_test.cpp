// The Menu Manager's state owns its menu records. A state that goes away
// frees them: the unit tests end through the static destructors, and the
// sanitizer build's leak check (scripts/test --sanitize) fails the test
// process on any record left behind.
#include <gtest/gtest.h>

#include "toolbox/Menus.h"
#include "toolbox/TextUtils.h"
#include "toolbox/internal/MenuBar.h"

TEST(MenuBarStateTest, FreesItsRecordsWhenItGoes) {
  tb::MenuModel model;
  model.id = 200;
  model.title = "Leak";
  model.items.push_back(tb::MenuItemModel{});
  {
    tb::MenuBarState state;
    state.menus.push_back(new MenuRecord{model});
    state.menus.push_back(new MenuRecord{model});
    ASSERT_EQ(state.menus.size(), 2u) << "expected the state to hold the 2 records pushed, found " << state.menus.size();
  }
}

// Items deleted above a hierarchical item take its submenu along: each
// submenu stays with the item that opens it.
TEST(MenuBarStateTest, SubmenusFollowTheirItemsWhenItemsAreDeleted) {
  Str255 text;
  CopyCStringToPascal("Files", text);
  MenuRef menu = NewMenu(300, text);
  for (const char* item : {"One", "Two", "Three", "Four"}) {
    CopyCStringToPascal(item, text);
    AppendMenuItemText(menu, text);
  }
  ASSERT_EQ(SetMenuItemHierarchicalID(menu, 3, 301), noErr) << "expected item 3 to take a submenu";
  ASSERT_EQ(SetMenuItemHierarchicalID(menu, 4, 302), noErr) << "expected item 4 to take a submenu";
  EXPECT_NE(SetMenuItemHierarchicalID(menu, 5, 303), noErr) << "expected no item 5";
  DeleteMenuItem(menu, 1);
  const std::map<size_t, MenuID> expected{{2, 301}, {3, 302}};
  EXPECT_EQ(menu->hierarchicalIDs, expected) << "expected Three (now 2) and Four (now 3) to keep their submenus";
  EXPECT_TRUE(menu->model.items[1].hierarchical && menu->model.items[2].hierarchical && !menu->model.items[0].hierarchical)
      << "expected the items' marks to move with them";
  DeleteMenuItem(menu, 2);
  EXPECT_EQ(menu->hierarchicalIDs, (std::map<size_t, MenuID>{{2, 302}})) << "expected a deleted item's submenu gone";
  delete menu;
}
