// The Menu Manager's state owns its menu records. A state that goes away
// frees them: the unit tests end through the static destructors, and the
// sanitizer build's leak check (scripts/test --sanitize) fails the test
// process on any record left behind.
#include <gtest/gtest.h>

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
