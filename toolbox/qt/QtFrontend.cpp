#include "QtFrontend.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcutEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QWheelEvent>
#include <clocale>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "../TextUtils.h"
#include "../internal/EventQueue.h"
#include "../internal/Hooks.h"
#include "../internal/WidgetControls.h"
#include "../internal/DesktopSize.h"
#include "DesktopWidget.h"
#include "../internal/KeyMapping.h"

namespace tb {

namespace {

constexpr int kMenuBarHeight = 22;

Frontend* gFrontend = nullptr;
QtFrontend* gQtFrontend = nullptr;
int gSignalPipe[2] = {-1, -1};

void onSignal(int) {
  char byte = 1;
  [[maybe_unused]] ssize_t n = write(gSignalPipe[1], &byte, 1);
}

// The application window: closing it is a quit request.
class MainWindow : public QMainWindow {
 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    requestQuit();
  }
};

// Presses in the menu bar go to the program first, as mouse-downs in the
// menu bar; MenuSelect then opens the menu.
class MenuBarFilter : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) postMouse(int(InputKind::MouseDown), e->position().toPoint(), e->modifiers());
        return true;
      }
      case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) postMouse(int(InputKind::MouseUp), e->position().toPoint(), e->modifiers());
        return true;
      }
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
        return event->type() == QEvent::ShortcutOverride;  // no Alt navigation of our own
      case QEvent::Shortcut: {
        // Alt with a title's underlined letter: the bar's own shortcut takes
        // the key before any widget sees it, so it goes to the layer as the
        // key it is, which pulls the menu down through the program.
        const QKeyCombination combination = static_cast<QShortcutEvent*>(event)->key()[0];
        const int key = int(combination.key());
        if (key < Qt::Key_A || key > Qt::Key_Z) return true;
        RawInput in;
        in.kind = InputKind::KeyDown;
        in.charCode = static_cast<unsigned char>('a' + (key - Qt::Key_A));
        in.keyCode = macKeyFor(key, QString(QChar(in.charCode)), false).keyCode;
        in.modifiers = optionKey;
        postInput(in);
        in.kind = InputKind::KeyUp;
        postInput(in);
        return true;
      }
      default:
        return false;
    }
  }
};

// A Mac Roman text with its access letter marked for Qt (&): where a word
// begins with it, as the layer prefers initials, else its first occurrence.
// A literal & is doubled.
QString withAccessKey(const std::string& macRoman, char accessKey) {
  QString text = QString::fromStdString(macRomanToUtf8(macRoman));
  qsizetype at = -1;
  for (qsizetype i = 0; i < text.size() && accessKey != 0; ++i) {
    if (text[i].toUpper() != QChar(accessKey)) continue;
    const bool initial = i == 0 || text[i - 1] == ' ';
    if (at < 0 || initial) at = i;
    if (initial) break;
  }
  QString marked;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (i == at) marked += '&';
    marked += text[i];
    if (text[i] == '&') marked += '&';
  }
  return marked;
}

// Left and Right in an open menu ask for the neighbouring menu, as in a
// menu bar's own menus; the layer opens it.
class MenuArrowFilter : public QObject {
 public:
  MenuArrowFilter(int& step, QObject* parent) : QObject(parent), step_(step) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right) return false;
    step_ = key == Qt::Key_Left ? -1 : 1;
    static_cast<QMenu*>(watched)->hide();
    return true;
  }

 private:
  int& step_;
};

QCursor zoomCursor(bool zoomIn) {
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 4));
  p.drawEllipse(QRectF(2, 2, 14, 14));
  p.drawLine(QPointF(14, 14), QPointF(21, 21));
  p.setPen(QPen(Qt::black, 2));
  p.drawEllipse(QRectF(2, 2, 14, 14));
  p.drawLine(QPointF(14, 14), QPointF(21, 21));
  p.drawLine(QPointF(6, 9), QPointF(12, 9));
  if (zoomIn) p.drawLine(QPointF(9, 6), QPointF(9, 12));
  return QCursor(pixmap, 9, 9);
}

// An object of the main thread that the wakes of other threads are posted
// to: its event ends the pump's wait.
class Waker : public QObject {
 public:
  explicit Waker(std::atomic<bool>& pending) : pending_(pending) {}
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    pending_.store(false);
    return true;
  }

 private:
  std::atomic<bool>& pending_;
};

}  // namespace

Frontend& frontend() { return *gFrontend; }
void setFrontend(Frontend* frontEnd) { gFrontend = frontEnd; }
QtFrontend* qtFrontend() { return gQtFrontend; }

QtFrontend::QtFrontend(const LaunchOptions& options) : window_(new MainWindow) {
  window_->setWindowTitle("Vantor");
  menuBar_ = new QMenuBar;
  menuBar_->setNativeMenuBar(false);
  menuBar_->setFixedHeight(kMenuBarHeight);
  menuBar_->installEventFilter(new MenuBarFilter);
  window_->setMenuBar(menuBar_);
  desktop_ = new DesktopWidget(kMenuBarHeight);
  window_->setCentralWidget(desktop_);
  desktopFixed_ = options.desktopFixed;
  makeStatusLine(!options.desktopFixed);
  waker_ = std::make_unique<Waker>(wakePending_);
  if (options.desktopFixed) {
    // Scripts and tests: the desktop has exactly the size asked for.
    window_->resize(options.desktopWidth, options.desktopHeight);
    desktop_->setFixedSize(options.desktopWidth, options.desktopHeight - kMenuBarHeight);
  } else {
    // The desktop is whatever the window leaves below the menu bar.
    window_->setMinimumSize(kMinimumWindowWidth, kMinimumWindowHeight);
    QRect available(0, 0, options.desktopWidth, options.desktopHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen()) available = screen->availableGeometry();
    WindowSize size = readInitialWindowSize(WindowSize{available.width(), available.height()});
    window_->resize(size.width, size.height);
    onExit([this]() { rememberWindowSize(WindowSize{window_->width(), window_->height()}); });
  }
  window_->show();
  installCloseRequestFilter(window_.get());
  desktop_->setFocus();
  // The application losing and gaining the focus are suspend and resume;
  // the focus moving to one of its own alerts or menus is neither.
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive && state != Qt::ApplicationInactive) return;
    RawInput in;
    in.kind = state == Qt::ApplicationActive ? InputKind::Resume : InputKind::Suspend;
    postInput(in);
  });
}

QtFrontend::~QtFrontend() = default;

void QtFrontend::makeStatusLine(bool resizable) {
  desktop_->onMouseAway([this]() { statusText_->clear(); });
  QStatusBar* bar = window_->statusBar();
  bar->setSizeGripEnabled(resizable);
  statusText_ = new QLabel;
  statusText_->setTextFormat(Qt::PlainText);
  // A long text is cut, never a reason for a wider window.
  statusText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bar->addWidget(statusText_, 1);
  statusMessage_ = new QLabel;
  statusMessage_->setTextFormat(Qt::PlainText);
  bar->addPermanentWidget(statusMessage_);
  progress_ = new QProgressBar;
  progress_->setRange(0, 100);
  progress_->setFormat("%p%");
  progress_->setMaximumWidth(160);
  // No taller than the texts: the status line keeps its height, and the
  // desktop its size, whether or not work runs.
  progress_->setFixedHeight(statusMessage_->sizeHint().height());
  progress_->hide();
  bar->addPermanentWidget(progress_);
  statusMessageTimer_ = new QTimer(window_.get());
  statusMessageTimer_->setSingleShot(true);
  QObject::connect(statusMessageTimer_, &QTimer::timeout, [this]() { statusMessage_->clear(); });
}

void QtFrontend::setStatusText(const std::string& utf8) {
  const QString text = desktop_->mouseAway() ? QString() : QString::fromStdString(utf8);
  if (statusText_->text() != text) statusText_->setText(text);
}

void QtFrontend::showStatusMessage(const std::string& utf8) {
  constexpr int kMessageMs = 5000;
  statusMessage_->setText(QString::fromStdString(utf8));
  if (utf8.empty()) statusMessageTimer_->stop();
  else statusMessageTimer_->start(kMessageMs);
}

bool QtFrontend::resizeDesktop(int width, int height) {
  if (desktopFixed_) return false;
  // The window's frame around the desktop: the menu bar and the status line.
  const int extraHeight = window_->height() - desktop_->height() - kMenuBarHeight;
  const int extraWidth = window_->width() - desktop_->width();
  window_->resize(width + extraWidth, height + extraHeight);
  return true;
}

void QtFrontend::setProgress(int percent) {
  if (percent < 0) {
    progress_->hide();
    return;
  }
  progress_->setValue(std::min(percent, 100));
  progress_->show();
}

std::string QtFrontend::statusProgress() const {
  if (progress_->isHidden()) return std::string();
  return std::to_string(progress_->value()) + "%";
}

void QtFrontend::wake() {
  if (wakePending_.exchange(true)) return;
  QCoreApplication::postEvent(waker_.get(), new QEvent(QEvent::User));
}

std::string QtFrontend::statusText() const { return statusText_->text().toStdString(); }
std::string QtFrontend::statusMessage() const { return statusMessage_->text().toStdString(); }

double QtFrontend::devicePixelRatio() const { return desktop_->devicePixelRatioF(); }
int QtFrontend::desktopWidth() const { return desktop_->width(); }
int QtFrontend::desktopHeight() const { return desktop_->height() + kMenuBarHeight; }
int QtFrontend::menuBarHeight() const { return kMenuBarHeight; }

void QtFrontend::pump(int timeoutMs) {
  if (timeoutMs <= 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  } else {
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(timeoutMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  // No Qt event loop ever runs to delete what deleteLater and
  // WA_DeleteOnClose left behind (closed menus, alerts, colour pickers):
  // the layer does it here, outside every widget's event handler.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void QtFrontend::deliverMouse(MouseAction action, Point where, UInt16 modifiers) {
  desktop_->setMouseAway(false);
  const QPoint onDesktop(where.h, where.v - kMenuBarHeight);
  const Qt::KeyboardModifiers keys = qtModifiersFor(modifiers);
  // Qt sends the release and the moves of a press to whatever took the
  // press (a widget, or the desktop), wherever the mouse is by then.
  // A press the desktop took shows as the layer's button held.
  const bool held = pressedWidget_ || buttonPosted();
  QWidget* target = pressedWidget_;
  if (action == MouseAction::Down || !held) {
    target = where.v >= kMenuBarHeight ? desktop_->childAt(onDesktop) : nullptr;
  }
  if (action == MouseAction::Down) pressedWidget_ = target;
  else if (action == MouseAction::Up) pressedWidget_ = nullptr;
  if (target == nullptr) {
    // The desktop or the menu bar: what they post for a person's mouse.
    InputKind kind = action == MouseAction::Down ? InputKind::MouseDown
                     : action == MouseAction::Up ? InputKind::MouseUp
                                                 : InputKind::MouseMove;
    postMouse(int(kind), QPoint(where.h, where.v), keys);
    return;
  }
  QEvent::Type type = action == MouseAction::Down ? QEvent::MouseButtonPress
                      : action == MouseAction::Up ? QEvent::MouseButtonRelease
                                                  : QEvent::MouseMove;
  Qt::MouseButton button = action == MouseAction::Move ? Qt::NoButton : Qt::LeftButton;
  Qt::MouseButtons buttons = action == MouseAction::Down || (action == MouseAction::Move && held)
                                 ? Qt::MouseButtons(Qt::LeftButton)
                                 : Qt::MouseButtons(Qt::NoButton);
  QPoint local = target->mapFrom(desktop_, onDesktop);
  QMouseEvent event(type, local, desktop_->mapToGlobal(onDesktop), button, buttons, keys);
  // Through QApplication::notify, as a real click: a disabled widget passes
  // the press on to the desktop under it, and a field takes the focus.
  QCoreApplication::sendEvent(target, &event);
}

void QtFrontend::deliverWheel(Point where, int angleDelta, UInt16 modifiers) {
  if (where.v < kMenuBarHeight) return;  // the menu bar does nothing with it
  const QPoint onDesktop(where.h, where.v - kMenuBarHeight);
  QWidget* target = desktop_->childAt(onDesktop);
  if (target == nullptr) target = desktop_;
  const QPoint local = target->mapFrom(desktop_, onDesktop);
  QWheelEvent event(local, desktop_->mapToGlobal(onDesktop), QPoint(), QPoint(0, angleDelta), Qt::NoButton,
                    qtModifiersFor(modifiers), Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(target, &event);
}

void QtFrontend::desktopChanged() {
  syncWidgetControls();  // widgets over windows follow them
  desktop_->update();
}

void QtFrontend::setCursor(CursorShape shape) {
  cursor_ = shape;
  switch (shape) {
    case CursorShape::Arrow: desktop_->setCursor(Qt::ArrowCursor); break;
    case CursorShape::IBeam: desktop_->setCursor(Qt::IBeamCursor); break;
    case CursorShape::Cross: desktop_->setCursor(Qt::CrossCursor); break;
    case CursorShape::Watch: desktop_->setCursor(Qt::WaitCursor); break;
    case CursorShape::ZoomIn: desktop_->setCursor(zoomCursor(true)); break;
    case CursorShape::ZoomOut: desktop_->setCursor(zoomCursor(false)); break;
  }
}

void QtFrontend::setMenuBar(const std::vector<MenuModel>& menus) {
  menuBar_->clear();
  titles_.clear();
  for (const MenuModel& menu : menus) {
    titles_.push_back(menuBar_->addAction(withAccessKey(menu.title, menu.accessKey)));
  }
}

int QtFrontend::menuAt(Point where) const {
  for (size_t i = 0; i < titles_.size(); ++i) {
    if (menuBar_->actionGeometry(titles_[i]).contains(QPoint(where.h, where.v))) return int(i);
  }
  return -1;
}

void QtFrontend::openMenu(int index, const MenuModel& model, bool fromKeyboard) {
  if (menu_) menu_->deleteLater();
  menu_ = new QMenu(window_.get());
  menu_->installEventFilter(new MenuArrowFilter(menuStep_, menu_));
  menuChoice_ = 0;
  menuSubChoice_ = 0;
  menuStep_ = 0;
  menuOpen_ = true;
  openMenuIndex_ = index;
  for (size_t i = 0; i < model.items.size(); ++i) {
    const MenuItemModel& item = model.items[i];
    if (item.separator) {
      menu_->addSeparator();
      continue;
    }
    QString text = withAccessKey(item.text, item.accessKey);
    if (item.hierarchical) {
      // Its actions carry the item and the submenu's item, as data.
      QMenu* sub = menu_->addMenu(text);
      sub->menuAction()->setData(int(i + 1));
      sub->setEnabled(item.enabled && !item.submenu.empty());
      for (size_t k = 0; k < item.submenu.size(); ++k) {
        const MenuItemModel& subItem = item.submenu[k];
        if (subItem.separator) {
          sub->addSeparator();
          continue;
        }
        QAction* action = sub->addAction(withAccessKey(subItem.text, subItem.accessKey));
        action->setData(int(i + 1) | int(k + 1) << 16);
        action->setEnabled(subItem.enabled);
      }
      QObject::connect(sub, &QMenu::triggered, [this](QAction* action) {
        menuChoice_ = action->data().toInt() & 0xFFFF;
        menuSubChoice_ = action->data().toInt() >> 16;
      });
      continue;
    }
    if (item.commandKey != 0) text += QString(item.shiftKey ? "\tShift+Ctrl+" : "\tCtrl+") + QChar(item.commandKey);
    else if (item.functionKey != 0) text += QString("\tF%1").arg(item.functionKey);
    QAction* action = menu_->addAction(text);
    action->setData(int(i + 1));
    action->setEnabled(item.enabled);
    action->setCheckable(item.checked);
    action->setChecked(item.checked);
  }
  QObject::connect(menu_, &QMenu::triggered, [this](QAction* action) {
    menuChoice_ = action->data().toInt() & 0xFFFF;
    menuSubChoice_ = action->data().toInt() >> 16;
  });
  QObject::connect(menu_, &QMenu::aboutToHide, [this]() {
    // The chosen action fires after the menu hides: close afterwards.
    QTimer::singleShot(0, [this]() { menuOpen_ = false; });
  });
  QRect title = menuBar_->actionGeometry(titles_[size_t(index)]);
  menu_->popup(menuBar_->mapToGlobal(title.bottomLeft()));
  if (fromKeyboard) {
    for (QAction* action : menu_->actions()) {
      if (!action->isSeparator() && action->isEnabled()) {
        menu_->setActiveAction(action);
        break;
      }
    }
  }
}

bool QtFrontend::pressMenuKey(int qtKey, const std::string& text, UInt16 modifiers) {
  if (!menu_ || !menuOpen_) return false;
  const QString keyText = QString::fromStdString(text);
  QKeyEvent press(QEvent::KeyPress, qtKey, qtModifiersFor(modifiers), keyText);
  QKeyEvent release(QEvent::KeyRelease, qtKey, qtModifiersFor(modifiers), keyText);
  QPointer<QMenu> menu = menu_;
  QCoreApplication::sendEvent(menu, &press);
  if (menu) QCoreApplication::sendEvent(menu, &release);
  return true;
}

int QtFrontend::highlightedMenuItem() const {
  if (!menu_ || !menuOpen_ || menu_->activeAction() == nullptr) return 0;
  return menu_->activeAction()->data().toInt();
}

Point QtFrontend::menuTitleCenter(int index) const {
  if (index < 0 || size_t(index) >= titles_.size()) return Point{0, 0};
  QPoint c = menuBar_->actionGeometry(titles_[size_t(index)]).center();
  return Point{short(c.y()), short(c.x())};
}

void QtFrontend::highlightMenu(int index) {
  menuBar_->setActiveAction(index >= 0 && size_t(index) < titles_.size() ? titles_[size_t(index)] : nullptr);
}

void QtFrontend::openAlert(const AlertRequest& request) {
  QMessageBox::Icon icon = request.type == 0   ? QMessageBox::Critical
                           : request.type == 2 ? QMessageBox::Warning
                                               : QMessageBox::Information;
  alert_ = new QMessageBox(icon, "Vantor", QString::fromStdString(request.message), QMessageBox::Ok, window_.get());
  alertExplanation_ = request.explanation;
  const QString explanation = QString::fromStdString(request.explanation);
  if (!explanation.isEmpty()) alert_->setInformativeText(explanation);
  if (request.fixedWidthExplanation) {
    // The label that shows the explanation takes the fixed-width font, as
    // plain text, which keeps every space.
    for (QLabel* label : alert_->findChildren<QLabel*>()) {
      if (label->text() != explanation) continue;
      label->setTextFormat(Qt::PlainText);
      label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    }
  }
  if (request.cancelButton) alert_->addButton(QMessageBox::Cancel);
  // The third button's role places it apart from OK and Cancel.
  if (request.otherButton) alert_->addButton(QMessageBox::Discard);
  if (!request.okText.empty()) alert_->button(QMessageBox::Ok)->setText(QString::fromStdString(request.okText));
  if (request.cancelButton && !request.cancelText.empty())
    alert_->button(QMessageBox::Cancel)->setText(QString::fromStdString(request.cancelText));
  if (request.otherButton && !request.otherText.empty())
    alert_->button(QMessageBox::Discard)->setText(QString::fromStdString(request.otherText));
  alert_->setDefaultButton(QMessageBox::Ok);
  alert_->setWindowModality(Qt::ApplicationModal);
  alert_->setAttribute(Qt::WA_DeleteOnClose);
  alertOpen_ = true;
  alertChoice_ = 0;
  QMessageBox* box = alert_;
  QObject::connect(box, &QMessageBox::finished, [this, box](int) {
    alertChoice_ = box->clickedButton() == box->button(QMessageBox::Cancel)    ? 2
                   : box->clickedButton() == box->button(QMessageBox::Discard) ? 3
                                                                                : 1;
    alertOpen_ = false;
  });
  alert_->open();
}

bool QtFrontend::requestWindowClose() { return sendCloseRequest(window_.get()); }

void QtFrontend::bringToFront() {
  window_->raise();
  window_->activateWindow();
}

void QtFrontend::beep() {
  ++beeps_;
  QApplication::beep();
}

QImage QtFrontend::grabScreen() {
  QCoreApplication::processEvents();
  return window_->grab().toImage();
}

bool QtFrontend::clickMenuItem(int item) {
  if (!menu_ || !menuOpen_) return false;
  for (QAction* action : menu_->actions()) {
    if (action->data().toInt() == item && action->isEnabled() && action->menu() == nullptr) {
      QPoint at = menu_->actionGeometry(action).center();
      QMouseEvent press(QEvent::MouseButtonPress, at, menu_->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      QMouseEvent release(QEvent::MouseButtonRelease, at, menu_->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
      QCoreApplication::sendEvent(menu_, &press);
      QCoreApplication::sendEvent(menu_, &release);
      return true;
    }
  }
  menu_->hide();  // a person presses Escape when the item is not there
  return false;
}

bool QtFrontend::clickSubmenuItem(int item, int subItem) {
  if (!menu_ || !menuOpen_) return false;
  for (QAction* action : menu_->actions()) {
    QMenu* sub = action->menu();
    if (sub == nullptr || action->data().toInt() != item || !sub->isEnabled()) continue;
    for (QAction* subAction : sub->actions()) {
      if ((subAction->data().toInt() >> 16) == subItem && subAction->isEnabled()) {
        subAction->trigger();
        menu_->hide();
        return true;
      }
    }
  }
  menu_->hide();
  return false;
}

void QtFrontend::setApplicationTitle(const std::string& utf8) { window_->setWindowTitle(QString::fromStdString(utf8)); }

std::string QtFrontend::applicationTitle() const { return window_->windowTitle().toStdString(); }

bool QtFrontend::pressAlertButton(int which) {
  if (!alert_ || !alertOpen_) return false;
  QAbstractButton* button = alert_->button(which == 3   ? QMessageBox::Discard
                                           : which == 2 ? QMessageBox::Cancel
                                                        : QMessageBox::Ok);
  if (button == nullptr) return false;
  button->click();
  return true;
}

std::string QtFrontend::alertMessage() const {
  if (!alert_) return {};
  std::string message = alert_->text().toStdString();
  return alertExplanation_.empty() ? message : message + "\n" + alertExplanation_;
}

void startFrontend(int& argc, char** argv, const LaunchOptions& options) {
  static QApplication* app = nullptr;
  if (app == nullptr) {
    app = new QApplication(argc, argv);
    QApplication::setApplicationName("Vantor");
    // The desktop entry and the icon theme know the program by this name
    // (the Wayland app ID, the X11 class); the window shows the icon too.
    QGuiApplication::setDesktopFileName("org.vantor.Vantor");
    QIcon icon;
    for (int size : {32, 64, 256}) icon.addFile(QString(":/vantor/icons/org.vantor.Vantor-%1.png").arg(size));
    QApplication::setWindowIcon(icon);
    // Qt adopts the environment's locale; keep its language and character
    // set but write and read numbers with a point everywhere: the log,
    // titles, the clipboard and scripts must not change with the locale.
    std::setlocale(LC_NUMERIC, "C");
  }
  gQtFrontend = new QtFrontend(options);
  setFrontend(gQtFrontend);
  // SIGTERM and SIGINT become quit requests, delivered through the toolkit's loop.
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) == 0) {
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [](QSocketDescriptor, QSocketNotifier::Type) {
      char byte;
      [[maybe_unused]] ssize_t n = read(gSignalPipe[0], &byte, 1);
      requestQuit();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
  }
  QCoreApplication::processEvents();
}

}  // namespace tb
