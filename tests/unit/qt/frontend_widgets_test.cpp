// The Qt front end's own widgets (menus, alerts, the colour picker) go away
// once closed: no Qt event loop runs deletions for it, so each pull of a
// menu or use of the picker would otherwise keep its widgets for good.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QMenu>
#include <QMessageBox>
#include <functional>
#include <string>

#include "Sources/menu.h"
#include "toolbox/Frontend.h"
#include "toolbox/Menus.h"
#include "toolbox/internal/MenuBar.h"
#include "toolbox/qt/QtFrontend.h"

namespace {

int plotMenuIndex() {
  const auto& menus = tb::menuBar().menus;
  for (size_t i = 0; i < menus.size(); ++i) {
    if (menus[i]->model.title == "Plot") return int(i);
  }
  return -1;
}

template <typename Widget>
int liveWidgets() {
  int n = 0;
  for (QWidget* w : QApplication::allWidgets()) {
    if (qobject_cast<Widget*>(w) != nullptr) ++n;
  }
  return n;
}

// Pumps as the layer does while it waits, until the widget has closed.
void pumpWhile(const std::function<bool()>& open) {
  for (int i = 0; i < 100 && open(); ++i) tb::frontend().pump(0);
  tb::frontend().pump(0);
}

struct CycleCase {
  const char* name;
  int cycles;
  std::function<int()> live;
  std::function<void(tb::QtFrontend&)> openAndClose;
};

TEST(FrontendWidgets, ClosedMenusAlertsAndColourPickersAreFreed) {
  if (GetMenuHandle(kMapMenu) == nullptr) SetupMenus();
  tb::QtFrontend* fe = tb::qtFrontend();
  ASSERT_NE(nullptr, fe) << "expected the Qt front end, found none";
  // The program's own Plot menu, as MenuSelect pulls it down.
  const int plotIndex = plotMenuIndex();
  ASSERT_GE(plotIndex, 0) << "expected a Plot menu in the program's menu bar, found none";
  const tb::MenuModel model = tb::menuBar().menus[size_t(plotIndex)]->model;
  const std::vector<CycleCase> cases = {
      {"menu pulls", 1000, liveWidgets<QMenu>,
       [plotIndex, &model](tb::QtFrontend& f) {
         f.openMenu(plotIndex, model, false);
         f.clickMenuItem(99);  // no such item: the menu closes without a choice
         pumpWhile([&f] { return f.menuOpen(); });
       }},
      {"colour picks", 200, liveWidgets<QColorDialog>,
       [](tb::QtFrontend& f) {
         tb::ColorRequest request;
         request.prompt = "Choose a Color";
         request.color = RGBColor{0x3333, 0x6666, 0x9999};
         f.openColorPicker(request);
         const RGBColor chosen{0xFFFF, 0, 0};
         f.answerColorPicker(&chosen);
         pumpWhile([&f] { return f.colorPickerOpen(); });
       }},
      {"alerts", 200, liveWidgets<QMessageBox>,
       [](tb::QtFrontend& f) {
         tb::AlertRequest request;
         request.message = "A note";
         f.openAlert(request);
         f.pressAlertButton(1);
         pumpWhile([&f] { return f.alertOpen(); });
       }},
  };
  for (const CycleCase& c : cases) {
    const int before = c.live();
    for (int i = 0; i < c.cycles; ++i) c.openAndClose(*fe);
    const int after = c.live();
    // The last one may wait for the next to replace it; no more may stay.
    EXPECT_LE(after - before, 1) << c.name << ": expected at most 1 more live widget after " << c.cycles
                                 << " open-and-close cycles, found " << after - before << " more";
  }
}

}  // namespace
