// The front end of a program that shows nothing (`vantor render`): a
// QGuiApplication on Qt's offscreen platform, for the fonts of the plots'
// labels, and no widget, window or window system. Input never comes,
// alerts and pickers close at once with Cancel, the clipboard stays empty.
#include <QGuiApplication>
#include <clocale>
#include <cstdio>
#include <thread>

#include "../Frontend.h"
#include "../internal/Launch.h"

namespace tb {

namespace {

class HeadlessFrontend : public Frontend {
 public:
  // Large enough that any window a program makes lies on the desktop.
  int desktopWidth() const override { return 32767; }
  int desktopHeight() const override { return 32767; }
  int menuBarHeight() const override { return 0; }
  void pump(int timeoutMs) override {
    if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
  }
  void deliverMouse(MouseAction, Point, UInt16) override {}
  void deliverWheel(Point, int, UInt16) override {}
  void desktopChanged() override {}
  void setCursor(CursorShape shape) override { cursor_ = shape; }
  CursorShape cursor() const override { return cursor_; }
  void setMenuBar(const std::vector<MenuModel>&) override {}
  int menuAt(Point) const override { return -1; }
  void openMenu(int, const MenuModel&, bool) override {}
  bool menuOpen() const override { return false; }
  int menuChoice() const override { return 0; }
  void highlightMenu(int) override {}
  void openAlert(const AlertRequest&) override {}
  bool alertOpen() const override { return false; }
  int alertChoice() const override { return 2; }
  void beep() override {}
  void openColorPicker(const ColorRequest&) override {}
  bool colorPickerOpen() const override { return false; }
  bool colorPickerChoice(RGBColor&) const override { return false; }
  void openFileDialog(const FileRequest&) override {}
  bool fileDialogOpen() const override { return false; }
  bool fileDialogChoice(std::string&, int&) const override { return false; }
  void setClipboard(const std::string*, const QImage*) override {}
  bool clipboardText(std::string&) override { return false; }
  QImage clipboardImage() override { return QImage(); }
  QImage grabScreen() override { return QImage(); }

 private:
  CursorShape cursor_ = CursorShape::Arrow;
};

// Only errors reach standard error: the platform's notes (no runtime
// folder, say) would bury a command's own one-line messages.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

void startHeadlessFrontend(int argc, char** argv) {
  static int appArgc = 0;
  static QGuiApplication* app = nullptr;
  if (app == nullptr) {
    // Never a window system, whatever the environment names.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    appArgc = argc > 0 ? 1 : 0;
    app = new QGuiApplication(appArgc, argv);
    std::setlocale(LC_NUMERIC, "C");
  }
  static HeadlessFrontend frontEnd;
  setFrontend(&frontEnd);
}

}  // namespace tb
