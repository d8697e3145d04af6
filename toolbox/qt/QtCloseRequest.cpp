// The window manager's request to close the application window. Qt drops
// it while a modal dialog of its own (an alert, the colour picker, the save
// dialog) blocks the window, and the program would go on after the dialog
// closes. On X11 the request is taken before Qt sees it and made a quit
// request, which every modal wait delivers, as it does SIGTERM's.
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

#include "../internal/EventQueue.h"
#include "QtFrontend.h"

namespace tb {

namespace {

struct Atoms {
  xcb_atom_t protocols = XCB_ATOM_NONE;
  xcb_atom_t deleteWindow = XCB_ATOM_NONE;
};

xcb_connection_t* x11Connection() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

Atoms atoms(xcb_connection_t* connection) {
  static Atoms known;
  if (known.protocols == XCB_ATOM_NONE) {
    known.protocols = internAtom(connection, "WM_PROTOCOLS");
    known.deleteWindow = internAtom(connection, "WM_DELETE_WINDOW");
  }
  return known;
}

class CloseRequestFilter : public QAbstractNativeEventFilter {
 public:
  CloseRequestFilter(QWidget* window, Atoms atoms) : window_(window), atoms_(atoms) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || window_.isNull()) return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    auto* client = reinterpret_cast<xcb_client_message_event_t*>(event);
    if (client->format != 32 || client->type != atoms_.protocols || client->data.data32[0] != atoms_.deleteWindow) {
      return false;
    }
    // Only the application window's: closing a dialog's own window is that
    // dialog's Cancel.
    if (window_->windowHandle() == nullptr || client->window != xcb_window_t(window_->winId())) return false;
    requestQuit();
    return true;
  }

 private:
  QPointer<QWidget> window_;
  Atoms atoms_;
};

}  // namespace

void installCloseRequestFilter(QWidget* window) {
  xcb_connection_t* connection = x11Connection();
  if (connection == nullptr) return;  // not X11: Qt's close event is the only way
  QCoreApplication::instance()->installNativeEventFilter(new CloseRequestFilter(window, atoms(connection)));
}

bool sendCloseRequest(QWidget* window) {
  xcb_connection_t* connection = x11Connection();
  if (connection == nullptr || window->windowHandle() == nullptr) return false;
  const Atoms known = atoms(connection);
  // What a window manager sends when the close button of the title bar is
  // pressed (ICCCM 4.2.8.1); the server hands it to the window's owner.
  xcb_client_message_event_t event;
  std::memset(&event, 0, sizeof event);
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = xcb_window_t(window->winId());
  event.type = known.protocols;
  event.data.data32[0] = known.deleteWindow;
  event.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
  xcb_flush(connection);
  return true;
}

}  // namespace tb
