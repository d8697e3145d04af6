// The Qt front end's own widgets (menus, alerts, the colour picker) go away
// once closed: no Qt event loop runs deletions for it, so each pull of a
// menu or use of the picker would otherwise keep its widgets for good.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QMenu>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QLabel>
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

// The label of a message box that shows this text; null when none does.
QLabel* labelShowing(QMessageBox* box, const QString& text) {
  for (QLabel* label : box->findChildren<QLabel*>()) {
    if (label->text() == text) return label;
  }
  return nullptr;
}

TEST(FrontendWidgets, AFixedWidthExplanationLinesUpItsColumns) {
  tb::QtFrontend* fe = tb::qtFrontend();
  ASSERT_NE(nullptr, fe) << "expected the Qt front end, found none";
  struct Case {
    bool fixedWidth;
    const char* explanation;
  };
  for (const Case& c : {Case{true, "x<1 && mu**2\n     ^"}, Case{false, "Some words"}}) {
    tb::AlertRequest request;
    request.message = "f(x): Expected a number";
    request.explanation = c.explanation;
    request.fixedWidthExplanation = c.fixedWidth;
    fe->openAlert(request);
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(nullptr, box) << "expected the alert as the modal widget, found none";
    QLabel* label = labelShowing(box, c.explanation);
    ASSERT_NE(nullptr, label) << c.explanation << ": expected a label showing the explanation as it is, found none";
    // What lines the caret up: a space as wide as any character above it.
    const QFontMetrics metrics(label->font());
    const bool sameWidths = metrics.horizontalAdvance(' ') == metrics.horizontalAdvance('m') &&
                            metrics.horizontalAdvance('i') == metrics.horizontalAdvance('*');
    EXPECT_EQ(c.fixedWidth, sameWidths) << c.explanation << ": a fixed-width font "
                                        << (c.fixedWidth ? "expected" : "not expected") << ", found "
                                        << QFontInfo(label->font()).family().toStdString();
    if (c.fixedWidth) {
      EXPECT_EQ(Qt::PlainText, label->textFormat()) << "the explanation as plain text, spaces kept";
    }
    EXPECT_EQ(std::string("f(x): Expected a number\n") + c.explanation, fe->alertMessage())
        << "the alert's text as a script reads it";
    fe->pressAlertButton(1);
    pumpWhile([fe] { return fe->alertOpen(); });
  }
}

}  // namespace
