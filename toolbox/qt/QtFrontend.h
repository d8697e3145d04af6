// The Qt front end: one application window whose top strip is a real menu
// bar and whose area below is the desktop on which the layer's windows live.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <atomic>
#include <memory>

#include "../Frontend.h"
#include "../internal/Launch.h"

class QMenu;
class QMenuBar;
class QMessageBox;
class QColorDialog;
class QFileDialog;
class QTimer;
class QAction;
class QLabel;
class QObject;
class QProgressBar;

namespace tb {

class DesktopWidget;

class QtFrontend : public Frontend, public FrontendAutomation {
 public:
  QtFrontend(const LaunchOptions& options);
  ~QtFrontend() override;

  double devicePixelRatio() const override;
  int desktopWidth() const override;
  int desktopHeight() const override;
  int menuBarHeight() const override;
  void pump(int timeoutMs) override;
  void deliverMouse(MouseAction action, Point where, UInt16 modifiers) override;
  void deliverWheel(Point where, int angleDelta, UInt16 modifiers) override;
  void desktopChanged() override;
  void setStatusText(const std::string& utf8) override;
  void showStatusMessage(const std::string& utf8) override;
  std::string statusText() const override;
  bool resizeDesktop(int width, int height) override;
  std::string statusMessage() const override;
  void setProgress(int percent) override;
  std::string statusProgress() const override;
  void wake() override;
  void setCursor(CursorShape shape) override;
  CursorShape cursor() const override { return cursor_; }
  void setMenuBar(const std::vector<MenuModel>& menus) override;
  int menuAt(Point where) const override;
  void openMenu(int index, const MenuModel& menu, bool fromKeyboard) override;
  bool menuOpen() const override { return menuOpen_; }
  int menuChoice() const override { return menuChoice_; }
  int menuSubChoice() const override { return menuSubChoice_; }
  int menuStep() const override { return menuStep_; }
  Point menuTitlePoint(int index) const override { return menuTitleCenter(index); }
  void highlightMenu(int index) override;
  void openAlert(const AlertRequest& alert) override;
  bool alertOpen() const override { return alertOpen_; }
  int alertChoice() const override { return alertChoice_; }
  void beep() override;
  void openColorPicker(const ColorRequest& request) override;
  bool colorPickerOpen() const override { return colorOpen_; }
  bool colorPickerChoice(RGBColor& chosen) const override;
  void openFileDialog(const FileRequest& request) override;
  bool fileDialogOpen() const override { return fileOpen_; }
  bool fileDialogChoice(std::string& path, int& kind) const override;
  void setClipboard(const std::string* utf8Text, const QImage* image) override;
  bool clipboardText(std::string& utf8) override;
  QImage clipboardImage() override;
  QImage grabScreen() override;
  void setApplicationTitle(const std::string& utf8) override;
  std::string applicationTitle() const override;
  void showHelp(const std::string& title, const std::string& markdownUtf8) override;

  FrontendAutomation* automation() override { return this; }
  void bringToFront() override;

  Point menuTitleCenter(int index) const override;
  int openMenuIndex() const override { return menuOpen_ ? openMenuIndex_ : -1; }
  bool clickMenuItem(int item) override;
  bool clickSubmenuItem(int item, int subItem) override;
  bool pressMenuKey(int qtKey, const std::string& text, UInt16 modifiers) override;
  int highlightedMenuItem() const override;
  std::string helpText() const override;
  void closeHelp() override;
  bool pressAlertButton(int which) override;
  std::string alertMessage() const override;
  bool answerColorPicker(const RGBColor* color) override;
  std::string colorPickerPrompt() const override;
  RGBColor colorPickerColor() const override;
  bool answerFileDialog(const std::string* path, int kind) override;
  std::string fileDialogTitle() const override;
  std::vector<std::string> fileDialogKinds() const override;
  int beepCount() const override { return beeps_; }
  bool requestWindowClose() override;
  QMainWindow* mainWindow() { return window_.get(); }

 private:
  void makeStatusLine(bool resizable);

  std::unique_ptr<QMainWindow> window_;
  QMenuBar* menuBar_ = nullptr;
  DesktopWidget* desktop_ = nullptr;
  QLabel* statusText_ = nullptr;
  QLabel* statusMessage_ = nullptr;
  QProgressBar* progress_ = nullptr;
  // Receives the wakes of other threads; a wake is pending until it has.
  std::unique_ptr<QObject> waker_;
  std::atomic<bool> wakePending_{false};
  QTimer* statusMessageTimer_ = nullptr;
  QPointer<QWidget> pressedWidget_;  // the control widget that took the last press
  std::vector<QAction*> titles_;
  QPointer<QMenu> menu_;
  bool menuOpen_ = false;
  int openMenuIndex_ = -1;
  int menuChoice_ = 0;
  int menuSubChoice_ = 0;
  int menuStep_ = 0;
  QPointer<QWidget> help_;
  QPointer<QMessageBox> alert_;
  bool alertOpen_ = false;
  std::string alertExplanation_;  // as it was asked for, without its markup
  int alertChoice_ = 0;
  CursorShape cursor_ = CursorShape::Arrow;
  QPointer<QColorDialog> colorDialog_;
  ColorRequest colorRequest_;
  bool colorOpen_ = false;
  bool colorAccepted_ = false;
  RGBColor colorChosen_{0, 0, 0};
  QPointer<QFileDialog> fileDialog_;
  FileRequest fileRequest_;
  bool fileOpen_ = false;
  bool fileAccepted_ = false;
  std::string filePath_;
  int fileKind_ = 0;
  int beeps_ = 0;
  bool desktopFixed_ = false;
};

// On X11, the window manager's close request for the application window
// becomes a quit request in every state, modal dialogs included; elsewhere
// nothing is installed. sendCloseRequest sends the window that request as a
// window manager does; false without X11.
void installCloseRequestFilter(QWidget* window);
bool sendCloseRequest(QWidget* window);

// The Qt front end, once startFrontend (internal/Launch.h) has made it.
QtFrontend* qtFrontend();

}  // namespace tb
