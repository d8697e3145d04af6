// The boundary between the toolbox layer and the toolkit that shows it. The
// layer keeps all state (windows, ports, menus, the event queue); a front end
// shows the desktop, delivers input through tb::postInput and runs the
// system's own pieces (menus, alerts). The Qt front end serves people, and
// tests through Qt's offscreen platform.
#pragma once

#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "MacTypes.h"

namespace tb {

enum class CursorShape { Arrow, IBeam, Cross, Watch, ZoomIn, ZoomOut };
enum class MouseAction { Down, Up, Move };

struct MenuItemModel {
  std::string text;   // Mac Roman
  char commandKey = 0;  // upper-case letter or digit, 0 for none
  bool shiftKey = false;  // the Command key equivalent needs Shift too
  unsigned char functionKey = 0;  // 1 to 12 for F1 to F12 (pressed alone), 0 for none
  char accessKey = 0;   // upper-case letter that chooses it in the open menu, 0 for none
  bool separator = false;
  bool enabled = true;
  bool checked = false;
  // A hierarchical item: the items of its submenu, shown beside it; a
  // choice there is told by menuSubChoice().
  std::vector<MenuItemModel> submenu;
  bool hierarchical = false;
};

struct MenuModel {
  MenuID id = 0;
  std::string title;  // Mac Roman
  char accessKey = 0;  // upper-case letter: Alt with it opens the menu, 0 for none
  std::vector<MenuItemModel> items;
};

struct AlertRequest {
  int type = 1;              // 0 stop, 1 note, 2 caution
  std::string message;       // UTF-8
  std::string explanation;   // UTF-8
  bool fixedWidthExplanation = false;
  bool cancelButton = false;
  bool otherButton = false;   // a third button, left of Cancel: choice 3
  std::string okText;         // UTF-8 button titles; empty for OK, Cancel
  std::string cancelText;
  std::string otherText;
};

struct ColorRequest {
  std::string prompt;  // UTF-8
  RGBColor color{0, 0, 0};
};

// A save dialog: the file name it proposes and the kinds of file offered,
// each as a filter of the dialog ("PNG image, 2× (*.png)"); the first kind is
// chosen at first.
struct FileRequest {
  std::string title;                 // UTF-8
  std::string fileName;              // UTF-8
  std::vector<std::string> kinds;    // UTF-8
  bool open = false;  // an open dialog: an existing file, no name proposed
};

// What the script driver and the tests need to act on the front end's own
// pieces (menus, alerts, the colour picker, the save dialog) as a person
// would, through the real widgets. A front end that shows nothing has none.
class FrontendAutomation {
 public:
  virtual ~FrontendAutomation() = default;

  // Where a person presses to pull menu `index` down, in desktop
  // coordinates (the menu bar is the desktop's top strip).
  virtual Point menuTitleCenter(int index) const = 0;
  // The index of the menu that is pulled down, or -1.
  virtual int openMenuIndex() const = 0;
  // Clicks an item (from 1) of the open menu; false when it is not there or
  // disabled, and the menu is then dismissed as with Escape.
  virtual bool clickMenuItem(int item) = 0;
  // Chooses item `subItem` (from 1) of the submenu of the open menu's item
  // `item`, as a person moving into the submenu does; false, the menu
  // dismissed, when it is not there or disabled.
  virtual bool clickSubmenuItem(int item, int subItem) {
    (void)item;
    (void)subItem;
    return false;
  }
  // Presses a key (a Qt key code, its text and the Event Manager's
  // modifiers) on the open menu, which has the keyboard; false without one.
  virtual bool pressMenuKey(int qtKey, const std::string& text, UInt16 modifiers) = 0;
  // The item (from 1) highlighted in the open menu, or 0.
  virtual int highlightedMenuItem() const = 0;
  // The help window's text as shown (plain, UTF-8), empty when it is closed;
  // closeHelp closes it as its close button does.
  virtual std::string helpText() const = 0;
  virtual void closeHelp() = 0;
  // Presses OK (1), Cancel (2) or the third button (3) of the open alert;
  // false without one.
  virtual bool pressAlertButton(int which) = 0;
  // UTF-8, empty without one; an explanation follows the message after a
  // line break.
  virtual std::string alertMessage() const = 0;
  // Answers the open colour picker with a colour (OK) or with null
  // (Cancel); false when none is open.
  virtual bool answerColorPicker(const RGBColor* color) = 0;
  virtual std::string colorPickerPrompt() const = 0;
  // The colour the open picker shows now.
  virtual RGBColor colorPickerColor() const = 0;
  // Answers the open save dialog with a path and a kind (Save), or with
  // null (Cancel); false when none is open.
  virtual bool answerFileDialog(const std::string* path, int kind) = 0;
  // The open save dialog's title and kinds; empty when none is open.
  virtual std::string fileDialogTitle() const = 0;
  virtual std::vector<std::string> fileDialogKinds() const = 0;
  // Resizes the application window as a person dragging its border would,
  // so that the desktop (menu bar included) gets this size, or the nearest
  // the window allows; false when the desktop's size is fixed.
  virtual bool resizeDesktop(int width, int height) = 0;
  // The status line's text and its message as they show; empty when none.
  virtual std::string statusText() const = 0;
  virtual std::string statusMessage() const = 0;
  // The status line's progress indicator as it shows ("42%"); empty when
  // it is hidden.
  virtual std::string statusProgress() const { return std::string(); }
  // How many times the program has beeped.
  virtual int beepCount() const = 0;
  // Sends the application window the window system's close request, as a
  // person pressing the close button of its title bar does; false where the
  // driver cannot send one (no window manager, as offscreen).
  virtual bool requestWindowClose() { return false; }
  // The application window's title as shown (UTF-8).
  virtual std::string applicationTitle() const { return std::string(); }
};

class Frontend {
 public:
  virtual ~Frontend() = default;

  // The driver's access to the front end's widgets, or null.
  virtual FrontendAutomation* automation() { return nullptr; }
  // Brings the application's window in front of other programs' windows.
  virtual void bringToFront() {}

  // Device pixels a desktop coordinate has each way: 1, or 2 on a doubled
  // high-density screen.
  virtual double devicePixelRatio() const { return 1; }
  // Size of the desktop in pixels; the menu bar is its top strip.
  virtual int desktopWidth() const = 0;
  virtual int desktopHeight() const = 0;
  virtual int menuBarHeight() const = 0;

  // Lets the toolkit run: input goes to tb::postInput. Waits at most
  // timeoutMs when nothing happens; 0 only takes what is pending.
  virtual void pump(int timeoutMs) = 0;
  // The mouse at a desktop point, as the window system brings it: a press
  // where a control's widget lies on top goes to that widget, and the
  // release and moves that follow go where the press went; anywhere else
  // it becomes the layer's raw input. modifiers are the Event Manager's
  // (cmdKey, shiftKey, ...).
  virtual void deliverMouse(MouseAction action, Point where, UInt16 modifiers) = 0;
  // The status line at the bottom of the application window (UTF-8): the
  // text of what the mouse points at, and a short message beside it that
  // goes by itself after a few seconds. A front end without one drops them.
  virtual void setStatusText(const std::string&) {}
  virtual void showStatusMessage(const std::string&) {}
  // The progress of background work in the status line, in percent done;
  // a negative value hides it.
  virtual void setProgress(int percent) { (void)percent; }
  // Any thread: a pump waiting for events returns soon. Wakes that come
  // while one is pending are one.
  virtual void wake() {}
  // The mouse wheel turned at a desktop point by angleDelta eighths of a
  // degree (120 a notch, away from the person positive), as the window
  // system brings it to the desktop.
  virtual void deliverWheel(Point where, int angleDelta, UInt16 modifiers) = 0;
  // Windows, their frames or their pixels changed: repaint soon.
  virtual void desktopChanged() = 0;
  virtual void setCursor(CursorShape shape) = 0;
  virtual CursorShape cursor() const = 0;

  virtual void setMenuBar(const std::vector<MenuModel>& menus) = 0;
  // Index of the menu whose title lies under a point of the menu bar, or -1.
  virtual int menuAt(Point where) const = 0;
  // Opens menu `index` below its title with the checkmarks and items of
  // `menu`; returns at once. menuOpen() is true until it closes, then
  // menuChoice() is the item chosen (from 1) or 0. Opened from the keyboard,
  // its first enabled item is highlighted.
  virtual void openMenu(int index, const MenuModel& menu, bool fromKeyboard) = 0;
  virtual bool menuOpen() const = 0;
  virtual int menuChoice() const = 0;
  // After a choice in a hierarchical item's submenu: its item (from 1);
  // menuChoice() is then the hierarchical item. 0 otherwise.
  virtual int menuSubChoice() const { return 0; }
  // After a menu closed without a choice: -1 or 1 when the person asked for
  // the menu to the left or right (the arrow keys), else 0.
  virtual int menuStep() const { return 0; }
  // Where a person presses to pull menu `index` down, in desktop coordinates.
  virtual Point menuTitlePoint(int index) const {
    (void)index;
    return Point{0, 0};
  }
  virtual void highlightMenu(int index) = 0;  // -1 for none

  // Opens an application-modal alert; returns at once. alertOpen() is true
  // until a button is pressed; alertChoice() is then 1 for OK, 2 for Cancel,
  // 3 for the third button.
  virtual void openAlert(const AlertRequest& alert) = 0;
  virtual bool alertOpen() const = 0;
  virtual int alertChoice() const = 0;

  virtual void beep() = 0;

  // Opens the colour picker, application-modal, titled with the prompt and
  // preset to a colour; returns at once. colorPickerOpen() is true until it
  // closes; colorPickerChoice() then gives the colour confirmed, or false
  // when it was cancelled.
  virtual void openColorPicker(const ColorRequest& request) = 0;
  virtual bool colorPickerOpen() const = 0;
  virtual bool colorPickerChoice(RGBColor& chosen) const = 0;

  // Opens the save dialog (the platform's own where it has one),
  // application-modal; returns at once. fileDialogOpen() is true until it
  // closes; fileDialogChoice() then gives the path chosen and the index of
  // the kind (from 0), or false when it was cancelled.
  virtual void openFileDialog(const FileRequest& request) = 0;
  virtual bool fileDialogOpen() const = 0;
  virtual bool fileDialogChoice(std::string& path, int& kind) const = 0;

  // The system clipboard as other programs see it: text is UTF-8 with line
  // feeds, an image goes to them as PNG. setClipboard replaces what the
  // clipboard holds with the parts given; with neither it empties it.
  virtual void setClipboard(const std::string* utf8Text, const QImage* image) = 0;
  // False when the clipboard holds no text.
  virtual bool clipboardText(std::string& utf8) = 0;
  // A null image when the clipboard holds none.
  virtual QImage clipboardImage() = 0;

  // The application window as a person sees it.
  virtual QImage grabScreen() = 0;

  // The application window's title (UTF-8).
  virtual void setApplicationTitle(const std::string& utf8) { (void)utf8; }

  // Shows the help window (a window of its own beside the application's,
  // not modal) with a Markdown text, or brings it to the front.
  virtual void showHelp(const std::string& title, const std::string& markdownUtf8) {
    (void)title;
    (void)markdownUtf8;
  }
};

Frontend& frontend();
void setFrontend(Frontend* frontEnd);

}  // namespace tb
