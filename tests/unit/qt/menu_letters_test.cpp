// The Qt menu bar and menus show the layer's access letters underlined (&)
// where a person looks for them: at a word's start when the letter is an
// initial there, with the function key beside an item as its shortcut.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QStringList>

#include "Sources/menu.h"
#include "toolbox/Carbon.h"
#include "toolbox/internal/MenuBar.h"
#include "toolbox/qt/QtFrontend.h"

namespace {

int indexOf(MenuID id) {
  const auto& menus = tb::menuBar().menus;
  for (size_t i = 0; i < menus.size(); ++i) {
    if (menus[i]->model.id == id) return int(i);
  }
  return -1;
}

// The texts of the open menu's items, separators left out.
QStringList openMenuTexts() {
  QStringList texts;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* menu = qobject_cast<QMenu*>(w);
    if (menu == nullptr || !menu->isVisible()) continue;
    for (QAction* a : menu->actions()) {
      if (!a->isSeparator()) texts << a->text();
    }
  }
  return texts;
}

}  // namespace

TEST(MenuLetters, TitlesAndItemsShowTheirLetters) {
  if (GetMenuHandle(kMapMenu) == nullptr) SetupMenus();
  tb::QtFrontend* fe = tb::qtFrontend();
  ASSERT_NE(nullptr, fe) << "expected the Qt front end, found none";
  QStringList titles;
  for (QAction* a : fe->mainWindow()->menuBar()->actions()) titles << a->text();
  const QString expected = "&Vantor|&File|&Edit|&Map|&Plot|P&arameters|&Window|&Help";
  EXPECT_EQ(expected.toStdString(), titles.join('|').toStdString())
      << "expected the titles " << expected.toStdString() << ", found " << titles.join('|').toStdString();

  struct Case {
    MenuID menu;
    const char* item;  // as the menu shows it
  };
  const Case cases[] = {
      {kWindowMenu, "Zoom &Out\tCtrl+]"},          // the initial of Out, not the o of Zoom
      {kWindowMenu, "B&lack Background"},          // no initial left: the first free letter
      {kParamMenu, "µ &and n…\tCtrl+P"},           // a text that starts with a letter of no key
      {kPlotMenu, "Critical &Point"},
      {kHelpMenu, "&Vantor Help\tF1"},             // a function key as the shortcut
  };
  for (const Case& c : cases) {
    const int index = indexOf(c.menu);
    ASSERT_GE(index, 0) << "expected menu " << c.menu << " in the bar";
    fe->openMenu(index, tb::menuBar().menus[size_t(index)]->model, false);
    const QStringList texts = openMenuTexts();
    EXPECT_TRUE(texts.contains(QString::fromUtf8(c.item)))
        << "expected the item " << c.item << " in menu " << c.menu << ", found " << texts.join(" | ").toStdString();
    fe->clickMenuItem(9999);  // not there: dismissed as with Escape
    for (int i = 0; i < 20 && fe->menuOpen(); ++i) fe->pump(0);
  }
}

TEST(MenuLetters, TheBarsOwnShortcutReachesTheLayerAsTheKey) {
  // Qt hands Alt with an underlined letter to the menu bar as a shortcut
  // before any widget sees the key; the program must still get it.
  if (GetMenuHandle(kMapMenu) == nullptr) SetupMenus();
  tb::QtFrontend* fe = tb::qtFrontend();
  ASSERT_NE(nullptr, fe) << "expected the Qt front end, found none";
  FlushEvents(everyEvent, 0);
  QShortcutEvent shortcut(QKeySequence(Qt::ALT | Qt::Key_F), 0);
  QCoreApplication::sendEvent(fe->mainWindow()->menuBar(), &shortcut);
  EventRecord event{};
  bool pressed = false;
  for (int i = 0; i < 20 && !pressed; ++i) {
    if (!WaitNextEvent(everyEvent, &event, 0, nullptr)) break;
    pressed = event.what == mouseDown;
  }
  FlushEvents(everyEvent, 0);
  tb::menuBar().openedByKeyboard = false;
  ASSERT_TRUE(pressed) << "expected a press on a menu title from Alt+F, found none";
  EXPECT_EQ(indexOf(kFileMenu), fe->menuAt(event.where))
      << "expected the File title pressed, found title " << fe->menuAt(event.where);
}

// A Command key shows the menu it chose by highlighting that menu's title,
// whichever position the menu has in the bar.
TEST(MenuLetters, ACommandKeyHighlightsItsOwnMenu) {
  if (GetMenuHandle(kMapMenu) == nullptr) SetupMenus();
  tb::QtFrontend* fe = tb::qtFrontend();
  ASSERT_NE(nullptr, fe) << "expected the Qt front end, found none";
  struct Case {
    char key;
    const char* title;  // as the bar shows it
  };
  const Case cases[] = {{'B', "&Plot"}, {'P', "P&arameters"}, {'R', "&Window"}, {'2', "&Map"}};
  for (const Case& c : cases) {
    const long chosen = MenuKey(c.key);
    EXPECT_NE(0, chosen) << "expected Ctrl+" << c.key << " to choose an item, found none";
    QAction* active = fe->mainWindow()->menuBar()->activeAction();
    const std::string found = active != nullptr ? active->text().toStdString() : std::string("(none)");
    EXPECT_EQ(c.title, found) << "expected Ctrl+" << c.key << " to highlight " << c.title << ", found " << found;
    HiliteMenu(0);
  }
}
