// Widget-backed controls: the Control Manager keeps each control's record;
// a peer owns the Qt widget that shows it on the desktop, over its window's
// content, and turns clicks into control hits delivered from the event loop.
#include "../WidgetControls.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>
#include <cstring>
#include <map>

#include "../Events.h"
#include "../Frontend.h"
#include "../TextUtils.h"
#include "../Windows.h"
#include "../internal/ControlPeer.h"
#include "../internal/EventQueue.h"
#include "../internal/MenuBar.h"
#include "../internal/WidgetControls.h"
#include "../internal/WindowRecord.h"
#include "QtFrontend.h"

namespace tb {

namespace {

class WidgetPeer;

struct WindowControlState {
  ControlRef focus = nullptr;
  ControlRef defaultButton = nullptr;
  ControlRef cancelButton = nullptr;
};

// Process-wide bookkeeping for every widget peer. `peers` keeps creation order, which sets the Tab
// order and the search order of lookups. `windows` holds each window's focus, default and cancel
// buttons. `syncing` is set while a full sync runs, so peers reached by it are not synced again
// one by one.
struct Registry {
  std::vector<WidgetPeer*> peers;  // first made first
  std::map<WindowRecord*, WindowControlState> windows;
  // Serials grow by one for each peer, so a serial captured by a queued callback or signal lambda
  // finds no peer once that peer is destroyed, instead of touching freed memory.
  unsigned long nextSerial = 1;
  bool syncing = false;
};

Registry& registry() {
  static Registry r;
  return r;
}

// The main window's central widget is the parent of every control widget, and it takes the
// keyboard back whenever a field gives it up. This is null when there is no Qt frontend or no main
// window.
QWidget* desktopWidget() {
  QtFrontend* qt = qtFrontend();
  return qt != nullptr && qt->mainWindow() != nullptr ? qt->mainWindow()->centralWidget() : nullptr;
}

// The layer keeps text in Mac Roman and Qt keeps it in Unicode, so text crosses over through UTF-8
// in both directions.
QString toQString(const std::string& macRoman) { return QString::fromStdString(macRomanToUtf8(macRoman)); }
std::string fromQString(const QString& s) { return utf8ToMacRoman(s.toStdString()); }

WidgetPeer* peerOf(ControlRef control);
void syncPeer(WidgetPeer& p);
void queueHit(unsigned long serial, ControlPartCode part);

// Keys that a field hands to its window: the dialog keys a person expects.
class FieldKeys : public QObject {
 public:
  // The filter holds the peer's serial rather than a pointer, and it is parented to the field so
  // that it dies with it.
  explicit FieldKeys(unsigned long serial, QObject* parent) : QObject(parent), serial_(serial) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  unsigned long serial_;
};

// Ties a Control Manager record to the Qt widget that shows it. The record stays the source of
// truth for bounds, value and visibility, and syncPeer copies these onto the widget.
class WidgetPeer : public ControlPeer {
 public:
  // layoutHeight starts at the current content height, so a bottom-bound control moves only by the
  // height changes that come later.
  WidgetPeer(ControlRef c, WindowRecord* w, WidgetKind k) : control(c), owner(w), kind(k) {
    serial = registry().nextSerial++;
    layoutHeight = w->content.bottom - w->content.top;
    registry().peers.push_back(this);
  }
  // Clears every window state that names this control, so a later Return, Escape or focus lookup
  // cannot reach a disposed control. The keyboard goes back to the desktop before the widget is
  // hidden, and deleteLater lets any signal handler still running on the widget return first.
  ~WidgetPeer() override {
    auto& peers = registry().peers;
    peers.erase(std::remove(peers.begin(), peers.end(), this), peers.end());
    for (auto& [window, state] : registry().windows) {
      if (state.focus == control) state.focus = nullptr;
      if (state.defaultButton == control) state.defaultButton = nullptr;
      if (state.cancelButton == control) state.cancelButton = nullptr;
    }
    if (ownsMenu) delete menu;
    if (widget) {
      if (widget->hasFocus()) {
        if (QWidget* desk = desktopWidget()) desk->setFocus();
      }
      widget->hide();
      widget->deleteLater();
    }
  }
  // When the record changes, the widget is brought in line at once, except during a full sync,
  // which will reach this peer anyway.
  void changed() override {
    if (!registry().syncing) syncPeer(*this);
  }

  ControlRef control;
  WindowRecord* owner;
  WidgetKind kind;
  unsigned long serial = 0;
  // The QPointer turns null if Qt deletes the widget, so every `widget` check also catches a
  // widget that is gone.
  QPointer<QWidget> widget;
  ControlID id{0, 0};
  UInt32 command = 0;
  std::string text;  // Mac Roman
  // Character positions in the field's text, kept by the layer so that they can be restored when
  // the field takes focus again.
  ControlEditTextSelectionRec selection{0, 0};
  // When set, syncWidgetControls moves the control by however much the window content grows or
  // shrinks.
  bool bindBottom = false;
  int layoutHeight = 0;  // the content height the bounds were laid out for
  // Set while this code itself writes the text or the selection, so the widget's echoing signals
  // do not copy anything back.
  bool settingText = false;
  // The visibility as of the last sync. It lets syncPeer notice the step from hidden to shown.
  bool shown = false;
  // A pop-up button's items (Mac Roman) and the menu they came from.
  std::vector<std::string> items;
  MenuRef menu = nullptr;
  // Only an owned menu is deleted with the peer or when it is replaced; a Menu Manager menu is
  // left alone.
  bool ownsMenu = false;
};

// A linear search in creation order; a null control finds nothing.
WidgetPeer* peerOf(ControlRef control) {
  if (control == nullptr) return nullptr;
  for (WidgetPeer* p : registry().peers) {
    if (p->control == control) return p;
  }
  return nullptr;
}

WidgetPeer* peerBySerial(unsigned long serial) {
  for (WidgetPeer* p : registry().peers) {
    if (p->serial == serial) return p;
  }
  return nullptr;
}

// Gives the line edit only for edit text peers and null for anything else, so callers may pass any
// peer or null.
QLineEdit* lineEdit(WidgetPeer* p) {
  return p != nullptr && p->kind == WidgetKind::EditText ? qobject_cast<QLineEdit*>(p->widget.data()) : nullptr;
}

// settingText keeps textChanged from copying the shown text back into the record. Little arrows
// and pop-up buttons show no text.
void showText(WidgetPeer& p) {
  if (!p.widget) return;
  p.settingText = true;
  switch (p.kind) {
    case WidgetKind::Button: static_cast<QPushButton*>(p.widget.data())->setText(toQString(p.text)); break;
    case WidgetKind::StaticText: static_cast<QLabel*>(p.widget.data())->setText(toQString(p.text)); break;
    case WidgetKind::EditText: static_cast<QLineEdit*>(p.widget.data())->setText(toQString(p.text)); break;
    default: break;
  }
  p.settingText = false;
}

// A pop-up button's list from its items, the chosen one current.
void showItems(WidgetPeer& p) {
  auto* combo = qobject_cast<QComboBox*>(p.widget.data());
  if (combo == nullptr) return;
  QSignalBlocker block(combo);
  combo->clear();
  for (const std::string& item : p.items) combo->addItem(toQString(item));
  // Control values count from 1 and Qt indexes from 0, so a value of 3 selects index 2. An empty
  // list gets -1, which means no current item. Signals are blocked, so neither the rebuild nor
  // this call sets the value or queues a hit.
  combo->setCurrentIndex(p.items.empty() ? -1 : GetControlValue(p.control) - 1);
}

// Clamps the kept selection to the real text. For a text of 5 characters, {2, 99} selects
// characters 2 to 5, and {7, 3} becomes a cursor at 5, because the end is never allowed before the
// start.
void applySelection(WidgetPeer& p) {
  QLineEdit* edit = lineEdit(&p);
  if (edit == nullptr) return;
  int size = int(edit->text().size());
  int start = std::clamp<int>(p.selection.selStart, 0, size);
  int end = std::clamp<int>(p.selection.selEnd, start, size);
  p.settingText = true;
  if (end > start) edit->setSelection(start, end - start);
  else edit->setCursorPosition(start);
  p.settingText = false;
}

void noteSelection(WidgetPeer& p) {
  QLineEdit* edit = lineEdit(&p);
  // Only a focused field's changes are recorded, so cursor moves that Qt makes on an unfocused
  // field do not overwrite the selection the layer keeps.
  if (edit == nullptr || p.settingText || !edit->hasFocus()) return;
  if (edit->hasSelectedText()) {
    p.selection.selStart = SInt16(edit->selectionStart());
    // Qt gives a start and a length, and the record wants a start and an end.
    p.selection.selEnd = SInt16(edit->selectionStart() + edit->selectedText().size());
  } else {
    p.selection.selStart = p.selection.selEnd = SInt16(edit->cursorPosition());
  }
}

// The map's operator[] makes an empty state the first time a window is asked about.
WindowControlState& stateOf(WindowRecord* w) { return registry().windows[w]; }

// Gives the Qt focus to the layer's focused field of a window when the
// field can take it, with the selection the layer keeps.
void applyFocus(WidgetPeer& p) {
  // A hidden or disabled widget cannot take Qt focus, so the request is dropped. syncPeer applies
  // the focus later, when the field becomes shown.
  if (!p.widget || p.widget->isHidden() || !p.widget->isEnabled()) return;
  p.widget->setFocus(Qt::OtherFocusReason);
  applySelection(p);
}

bool isFocusable(WidgetPeer* p) {
  // Checks the record's visibility, not the widget's, so a field covered by another window still
  // counts in the Tab order.
  return p != nullptr && p->kind == WidgetKind::EditText && IsControlVisible(p->control);
}

// Copies the record's bounds, visibility, enabling, range and value onto the widget. Layer
// coordinates include the menu bar and the desktop widget starts below it. For content at (left
// 50, top 80), bounds {top 10, left 20, bottom 30, right 100} and a menu bar 20 high, the widget
// lands at x 70, y 70, sized 80 by 20.
void syncPeer(WidgetPeer& p) {
  QWidget* widget = p.widget;
  if (widget == nullptr || !isAlive(p.owner)) return;
  const int menuBar = frontend().menuBarHeight();
  Rect b;
  GetControlBounds(p.control, &b);
  QRect layer(p.owner->content.left + b.left, p.owner->content.top + b.top, b.right - b.left, b.bottom - b.top);
  QRect geometry = layer.translated(0, -menuBar);
  // What the windows in front leave of it, within its window's content.
  QRegion seen = QRegion(layer) & QRegion(toQRect(p.owner->content));
  // The list is walked only up to the owner, so only the visible windows ahead of it in the list
  // are cut out of what shows.
  for (WindowRecord* w : windowManager().windows) {
    if (w == p.owner) break;
    if (w->visible) seen -= QRegion(toQRect(structureRect(*w)));
  }
  bool visible = IsControlVisible(p.control) && p.owner->visible && !seen.isEmpty();
  // A window with a sheet attached keeps its widgets disabled, so clicks and keys go to the sheet.
  bool enabled = attachedSheet(p.owner) == nullptr;
  if (widget->geometry() != geometry) widget->setGeometry(geometry);
  QRegion local = seen.translated(-layer.left(), -layer.top());
  // The visible part in widget coordinates. If all of the widget shows, the mask is dropped;
  // otherwise it is set only when it differs, which avoids needless repaints on every sync.
  if (local == QRegion(widget->rect())) {
    if (!widget->mask().isEmpty()) widget->clearMask();
  } else if (widget->mask() != local) {
    widget->setMask(local);
  }
  // The keyboard goes back to the desktop, and through the layer to the
  // sheet, when a field hides or a sheet disables it. The window's focus
  // widget is where Qt sends keys, whether or not the window is active.
  QWidget* keys = widget->window()->focusWidget();
  if ((!visible || !enabled) && keys != nullptr && (keys == widget || widget->isAncestorOf(keys))) {
    if (QWidget* desk = desktopWidget()) desk->setFocus();
  }
  if (widget->isEnabled() != enabled) widget->setEnabled(enabled);
  if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
    if (spin->minimum() != GetControlMinimum(p.control) || spin->maximum() != GetControlMaximum(p.control)) {
      // Blocked signals keep a value that comes from the record from being written back and queued
      // as a hit.
      QSignalBlocker block(spin);
      spin->setRange(GetControlMinimum(p.control), GetControlMaximum(p.control));
    }
    if (spin->value() != GetControlValue(p.control)) {
      QSignalBlocker block(spin);
      spin->setValue(GetControlValue(p.control));
    }
  }
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    const int current = p.items.empty() ? -1 : GetControlValue(p.control) - 1;
    if (combo->currentIndex() != current) {
      QSignalBlocker block(combo);
      combo->setCurrentIndex(current);
    }
  }
  // The widget is hidden while it should be visible, or the other way round.
  if (widget->isHidden() == visible) widget->setVisible(visible);
  bool becameShown = visible && !p.shown;
  p.shown = visible;
  // Focus is given only on the step from hidden to shown, so repeated syncs do not keep pulling
  // Qt's focus back to the field.
  if (becameShown && stateOf(p.owner).focus == p.control) applyFocus(p);
}

// The hit is delivered from the event loop once the current Qt signal has returned. The serial is
// looked up only then, so a control disposed in the meantime gets no hit.
void queueHit(unsigned long serial, ControlPartCode part) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [serial, part] {
        if (WidgetPeer* p = peerBySerial(serial)) dispatchControlHit(p->control, part);
      },
      Qt::QueuedConnection);
}

bool FieldKeys::eventFilter(QObject* watched, QEvent* event) {
  WidgetPeer* p = peerBySerial(serial_);
  // The field outlives its peer only until deleteLater runs; in that gap, events pass through
  // untouched.
  if (p == nullptr) return false;
  // A click into a field moves the layer's focus there too, also while the
  // application window is not the active one and Qt's focus stays put.
  bool pressed = event->type() == QEvent::MouseButtonPress && static_cast<QWidget*>(watched)->isEnabled();
  // Focus-in and clicks are only recorded, never eaten, so the field still handles them itself.
  if (event->type() == QEvent::FocusIn || pressed) {
    stateOf(p->owner).focus = p->control;
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  // Under a sheet the keys are the sheet's: they go on to the desktop, which
  // hands them to the layer.
  if (attachedSheet(p->owner) != nullptr) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  WindowControlState& state = stateOf(p->owner);
  ControlRef escapeButton = state.cancelButton != nullptr ? state.cancelButton : state.defaultButton;
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The key is eaten whether or not a button was there to click, so the field never sees
      // Return or Escape itself.
      return clickControl(state.defaultButton) || true;
    case Qt::Key_Escape:
      return clickControl(escapeButton) || true;
    case Qt::Key_Period:
      if (key->modifiers() & Qt::ControlModifier) return clickControl(escapeButton) || true;
      return false;
    case Qt::Key_Tab:
      // Tab is eaten, so Qt's own focus chain never moves the keyboard to another widget.
      AdvanceKeyboardFocus(p->owner);
      return true;
    case Qt::Key_Backtab:
      ReverseKeyboardFocus(p->owner);
      return true;
    default:
      return false;
  }
}

// Makes the record hidden, attaches the peer, builds the widget for the kind and fills in its
// text. ShowControl comes last, once widget and text are in place. Every signal lambda captures
// the serial rather than the peer.
ControlRef makeControl(WindowRef window, const Rect* bounds, WidgetKind kind, SInt16 procID, SInt16 value,
                       SInt16 minimum, SInt16 maximum, const std::string& text) {
  QWidget* desk = desktopWidget();
  ControlRef control = NewControl(window, bounds, nullptr, false, value, minimum, maximum, procID, 0);
  if (control == nullptr) return nullptr;
  auto* peer = new WidgetPeer(control, window, kind);
  peer->text = text;
  attachControlPeer(control, peer);
  QWidget* widget = nullptr;
  switch (kind) {
    case WidgetKind::Button: {
      auto* button = new QPushButton(desk);
      button->setFocusPolicy(Qt::NoFocus);  // buttons never take typing from the fields
      button->setAutoDefault(false);
      unsigned long serial = peer->serial;
      // A click reaches the control only through the queued hit.
      QObject::connect(button, &QPushButton::clicked, [serial] { queueHit(serial, kControlButtonPart); });
      widget = button;
      break;
    }
    case WidgetKind::EditText: {
      auto* edit = new QLineEdit(desk);
      // The cap keeps every character position within the 16-bit fields of the selection record.
      edit->setMaxLength(32767);
      unsigned long serial = peer->serial;
      edit->installEventFilter(new FieldKeys(serial, edit));
      QObject::connect(edit, &QLineEdit::textChanged, [serial](const QString& t) {
        WidgetPeer* p = peerBySerial(serial);
        // Typing updates the record's text. Text that this code put there is skipped.
        if (p != nullptr && !p->settingText) p->text = fromQString(t);
      });
      QObject::connect(edit, &QLineEdit::selectionChanged, [serial] {
        if (WidgetPeer* p = peerBySerial(serial)) noteSelection(*p);
      });
      QObject::connect(edit, &QLineEdit::cursorPositionChanged, [serial](int, int) {
        if (WidgetPeer* p = peerBySerial(serial)) noteSelection(*p);
      });
      widget = edit;
      break;
    }
    case WidgetKind::StaticText: {
      auto* label = new QLabel(desk);
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(true);
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      widget = label;
      break;
    }
    case WidgetKind::LittleArrows: {
      auto* spin = new QSpinBox(desk);
      spin->setRange(minimum, maximum);
      spin->setValue(value);
      spin->setFocusPolicy(Qt::ClickFocus);
      unsigned long serial = peer->serial;
      // The new value goes into the record first, then a hit is queued with the up-button part for
      // either direction.
      QObject::connect(spin, &QSpinBox::valueChanged, [serial](int v) {
        WidgetPeer* p = peerBySerial(serial);
        if (p == nullptr) return;
        SetControlValue(p->control, SInt16(v));
        queueHit(serial, kControlUpButtonPart);
      });
      widget = spin;
      break;
    }
    case WidgetKind::PopupButton: {
      auto* combo = new QComboBox(desk);
      // It never takes the keyboard: Return and Escape stay the dialog's.
      combo->setFocusPolicy(Qt::NoFocus);
      unsigned long serial = peer->serial;
      QObject::connect(combo, &QComboBox::currentIndexChanged, [serial](int index) {
        WidgetPeer* p = peerBySerial(serial);
        // A cleared list reports index -1, which changes nothing. Index 0 becomes control value 1.
        if (p == nullptr || index < 0) return;
        SetControlValue(p->control, SInt16(index + 1));
        queueHit(serial, kControlMenuPart);
      });
      widget = combo;
      break;
    }
    case WidgetKind::None: break;
  }
  if (widget != nullptr) {
    // The desktop paints the window under the widget.
    widget->setAttribute(Qt::WA_TranslucentBackground, kind == WidgetKind::StaticText);
    // The widget stays hidden until the first sync decides whether any of it shows.
    widget->hide();
  }
  peer->widget = widget;
  showText(*peer);
  ShowControl(control);
  return control;
}

// Four bytes for each UTF-16 unit, plus a terminator, leaves room for any UTF-8 encoding of the
// string. A failed conversion gives an empty string.
std::string textOf(CFStringRef s) {
  if (s == nullptr) return {};
  std::vector<char> buffer(size_t(CFStringGetLength(s)) * 4 + 1);
  if (!CFStringGetCString(s, buffer.data(), CFIndex(buffer.size()), kCFStringEncodingUTF8)) return {};
  return utf8ToMacRoman(buffer.data());
}

bool supportsText(WidgetPeer* p) { return p->kind == WidgetKind::EditText || p->kind == WidgetKind::StaticText; }

// Cycles through the window's visible edit fields in creation order. With three fields, forward
// from the last goes to the first, and backward from the first gives (0 + 3 - 1) % 3 = 2, the
// last. Without a current field, forward starts at the first and backward at the last.
OSStatus moveFocus(WindowRef window, bool forward) {
  if (window == nullptr) return paramErr;
  std::vector<WidgetPeer*> fields;
  for (WidgetPeer* p : registry().peers) {
    if (p->owner == window && isFocusable(p)) fields.push_back(p);
  }
  if (fields.empty()) return errCouldntSetFocus;
  ControlRef current = stateOf(window).focus;
  auto at = std::find_if(fields.begin(), fields.end(), [&](WidgetPeer* p) { return p->control == current; });
  size_t index;
  if (at == fields.end()) index = forward ? 0 : fields.size() - 1;
  else if (forward) index = (size_t(at - fields.begin()) + 1) % fields.size();
  else index = (size_t(at - fields.begin()) + fields.size() - 1) % fields.size();
  WidgetPeer* next = fields[index];
  // A field reached with Tab has its whole text selected.
  next->selection = ControlEditTextSelectionRec{0, SInt16(std::min<size_t>(next->text.size(), 32767))};
  // The control is never null here, so the call sets the focus directly instead of coming back to
  // this function.
  return SetKeyboardFocus(window, next->control, kControlFocusNextPart);
}

}  // namespace

// Runs at most once at a time, because moving controls calls back into the peers. Sheets are
// synced first, then bottom-bound controls are moved; if layoutHeight was 200 and the content is
// now 260, the control moves down 60. Then every peer is synced. The loops walk copies, so peers
// made or destroyed meanwhile do not disturb them.
void syncWidgetControls() {
  Registry& r = registry();
  if (r.syncing) return;
  r.syncing = true;
  syncSheets();
  for (WidgetPeer* p : std::vector<WidgetPeer*>(r.peers)) {
    if (!p->bindBottom || !isAlive(p->owner)) continue;
    int height = p->owner->content.bottom - p->owner->content.top;
    if (height == p->layoutHeight) continue;
    Rect b;
    GetControlBounds(p->control, &b);
    MoveControl(p->control, b.left, SInt16(b.top + height - p->layoutHeight));
    p->layoutHeight = height;
  }
  for (WidgetPeer* p : std::vector<WidgetPeer*>(r.peers)) syncPeer(*p);
  r.syncing = false;
}

WidgetKind widgetKind(ControlRef control) {
  WidgetPeer* p = peerOf(control);
  return p != nullptr ? p->kind : WidgetKind::None;
}

QWidget* controlWidget(ControlRef control) {
  WidgetPeer* p = peerOf(control);
  return p != nullptr ? p->widget.data() : nullptr;
}

// A pop-up button reports the text of its chosen item; a value outside 1 to the item count gives
// an empty string. Other kinds give the stored text.
std::string controlText(ControlRef control) {
  WidgetPeer* p = peerOf(control);
  if (p == nullptr) return std::string();
  if (p->kind == WidgetKind::PopupButton) {
    const int item = GetControlValue(control);
    return item >= 1 && size_t(item) <= p->items.size() ? p->items[size_t(item - 1)] : std::string();
  }
  return p->text;
}

// Replaces a pop-up button's items with the menu's item texts. The previous owned menu is deleted
// unless it is the same menu. Each Str255 holds its length in the first byte. The range becomes 1
// to the item count, and stays at least 1 to 1 for an empty menu.
void takeItems(WidgetPeer& p, MenuRef menu, bool owned) {
  if (p.ownsMenu && p.menu != menu) delete p.menu;
  p.menu = menu;
  p.ownsMenu = owned && menu != nullptr;
  p.items.clear();
  const short count = CountMenuItems(menu);
  for (short i = 1; i <= count; ++i) {
    Str255 text;
    GetMenuItemText(menu, i, text);
    p.items.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  SetControlMinimum(p.control, 1);
  SetControlMaximum(p.control, SInt16(std::max<size_t>(p.items.size(), 1)));
  showItems(p);
}

void bindToBottom(ControlRef control) {
  if (WidgetPeer* p = peerOf(control)) p->bindBottom = true;
}

void alignStaticTextRight(ControlRef control) {
  WidgetPeer* p = peerOf(control);
  if (p == nullptr || p->kind != WidgetKind::StaticText || !p->widget) return;
  static_cast<QLabel*>(p->widget.data())->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// The window's controls in creation order.
std::vector<ControlRef> widgetControls(WindowRef window) {
  std::vector<ControlRef> out;
  for (WidgetPeer* p : registry().peers) {
    if (p->owner == window) out.push_back(p->control);
  }
  return out;
}

// Syncs first, so a button that a sheet or a covering window has just hidden or disabled is not
// clicked. click() emits clicked, which queues the hit. Returns false for anything but a shown,
// enabled button.
bool clickControl(ControlRef control) {
  WidgetPeer* p = peerOf(control);
  if (p == nullptr || p->kind != WidgetKind::Button || !p->widget) return false;
  syncWidgetControls();
  if (p->widget->isHidden() || !p->widget->isEnabled()) return false;
  static_cast<QPushButton*>(p->widget.data())->click();
  return true;
}

// Syncs first for the same reason as clickControl. Setting the index emits currentIndexChanged,
// which sets the value and queues the hit; Qt emits nothing when the item is already current.
bool chooseControlItem(ControlRef control, int item) {
  WidgetPeer* p = peerOf(control);
  if (p == nullptr || p->kind != WidgetKind::PopupButton || !p->widget) return false;
  syncWidgetControls();
  if (p->widget->isHidden() || !p->widget->isEnabled() || item < 1 || size_t(item) > p->items.size()) return false;
  // What picking the item from the open list does.
  static_cast<QComboBox*>(p->widget.data())->setCurrentIndex(item - 1);
  return true;
}

// Handles keys that reach the layer for a window rather than a Qt field. Escape and Command-period
// click the cancel button, Return clicks the default button, and Tab moves focus. Other keys edit
// the focused field. Returns true when the key was used.
bool handleWindowKey(WindowRef window, const RawInput& key) {
  if (window == nullptr || (key.kind != InputKind::KeyDown && key.kind != InputKind::AutoKey)) return false;
  WindowControlState& state = stateOf(window);
  const bool command = key.modifiers & cmdKey;
  if (key.keyCode == kVK_Escape || (command && key.keyCode == kVK_ANSI_Period)) {
    // As in an alert: a window without a Cancel button has only its OK to answer with.
    return clickControl(state.cancelButton != nullptr ? state.cancelButton : state.defaultButton);
  }
  if (key.keyCode == kVK_Return || key.keyCode == 0x4C) return clickControl(state.defaultButton);
  if (key.keyCode == kVK_Tab) {
    return (key.modifiers & shiftKey ? ReverseKeyboardFocus(window) : AdvanceKeyboardFocus(window)) == noErr;
  }
  WidgetPeer* field = peerOf(state.focus);
  QLineEdit* edit = lineEdit(field);
  if (edit == nullptr || !edit->isEnabled()) return false;
  const bool shift = key.modifiers & shiftKey;
  if (command) {
    // Or-ing 0x20 makes an ASCII capital lowercase: 'A' (0x41) becomes 'a' (0x61).
    switch (key.charCode | 0x20) {  // either case
      case 'a': edit->selectAll(); break;
      case 'c': edit->copy(); break;
      case 'v': edit->paste(); break;
      case 'x': edit->cut(); break;
      default: return false;
    }
  } else if (key.keyCode == kVK_Delete) {
    edit->backspace();
  } else if (key.keyCode == 0x75) {  // forward delete
    edit->del();
  } else if (key.keyCode == kVK_LeftArrow) {
    edit->cursorBackward(shift);
  } else if (key.keyCode == kVK_RightArrow) {
    edit->cursorForward(shift);
  } else if (key.keyCode == 0x73) {  // home
    edit->home(shift);
  } else if (key.keyCode == 0x77) {  // end
    edit->end(shift);
  } else if (key.charCode >= 0x20 && key.charCode != 0x7F) {
    edit->insert(QString(QChar(char16_t(macRomanToUnicode(key.charCode)))));
  } else {
    return false;
  }
  // Typing moves the selection as the field shows it.
  if (edit->hasSelectedText()) {
    field->selection.selStart = SInt16(edit->selectionStart());
    field->selection.selEnd = SInt16(edit->selectionStart() + edit->selectedText().size());
  } else {
    field->selection.selStart = field->selection.selEnd = SInt16(edit->cursorPosition());
  }
  return true;
}

}  // namespace tb

using tb::WidgetKind;
using tb::WidgetPeer;

// The value range 0 to 1 is all a push button's record needs.
OSStatus CreatePushButtonControl(WindowRef window, const Rect* bounds, CFStringRef title, ControlRef* outControl) {
  if (outControl == nullptr || window == nullptr || bounds == nullptr) return paramErr;
  *outControl = tb::makeControl(window, bounds, WidgetKind::Button, 0, 0, 0, 1, tb::textOf(title));
  return *outControl != nullptr ? noErr : paramErr;
}

OSStatus CreateEditUnicodeTextControl(WindowRef window, const Rect* bounds, CFStringRef text, Boolean isPassword,
                                      const void*, ControlRef* outControl) {
  if (outControl == nullptr || window == nullptr || bounds == nullptr) return paramErr;
  *outControl = tb::makeControl(window, bounds, WidgetKind::EditText, 912, 0, 0, 0, tb::textOf(text));
  if (*outControl == nullptr) return paramErr;
  if (isPassword) {
    if (auto* edit = qobject_cast<QLineEdit*>(tb::controlWidget(*outControl))) edit->setEchoMode(QLineEdit::Password);
  }
  return noErr;
}

OSStatus CreateStaticTextControl(WindowRef window, const Rect* bounds, CFStringRef text, const void*,
                                 ControlRef* outControl) {
  if (outControl == nullptr || window == nullptr || bounds == nullptr) return paramErr;
  *outControl = tb::makeControl(window, bounds, WidgetKind::StaticText, 288, 0, 0, 0, tb::textOf(text));
  return *outControl != nullptr ? noErr : paramErr;
}

OSStatus CreateLittleArrowsControl(WindowRef window, const Rect* bounds, SInt32 value, SInt32 minimum, SInt32 maximum,
                                   SInt32 increment, ControlRef* outControl) {
  if (outControl == nullptr || window == nullptr || bounds == nullptr) return paramErr;
  // The record holds 16-bit values: the range is cut to them.
  auto clip = [](SInt32 v) { return SInt16(std::clamp<SInt32>(v, INT16_MIN, INT16_MAX)); };
  // hi is never below lo. For minimum 5 and maximum -70000, the maximum clips to -32768 and hi
  // becomes 5. The value is then clamped into lo to hi.
  SInt16 lo = clip(minimum), hi = std::max(lo, clip(maximum));
  *outControl = tb::makeControl(window, bounds, WidgetKind::LittleArrows, 96, std::clamp(clip(value), lo, hi), lo, hi, {});
  if (*outControl == nullptr) return paramErr;
  // An increment of zero or less becomes a step of 1.
  if (auto* spin = qobject_cast<QSpinBox*>(tb::controlWidget(*outControl))) spin->setSingleStep(std::max(1, increment));
  return noErr;
}

OSStatus CreatePopupButtonControl(WindowRef window, const Rect* bounds, CFStringRef, SInt16 menuID, Boolean, SInt16,
                                  SInt16, SInt16, ControlRef* outControl) {
  if (outControl == nullptr || window == nullptr || bounds == nullptr) return paramErr;
  *outControl = tb::makeControl(window, bounds, WidgetKind::PopupButton, 400, 1, 1, 1, {});
  if (*outControl == nullptr) return paramErr;
  // A menu of the Menu Manager's stays its own.
  if (MenuRef menu = GetMenuHandle(menuID)) tb::takeItems(*tb::peerOf(*outControl), menu, false);
  return noErr;
}

// The control takes ownership of this menu and deletes it when it is replaced or the control goes.
void SetControlPopupMenuRef(ControlRef control, MenuRef menu) {
  WidgetPeer* p = tb::peerOf(control);
  if (p == nullptr || p->kind != WidgetKind::PopupButton) return;
  tb::takeItems(*p, menu, true);
}

MenuRef GetControlPopupMenuRef(ControlRef control) {
  WidgetPeer* p = tb::peerOf(control);
  return p != nullptr && p->kind == WidgetKind::PopupButton ? p->menu : nullptr;
}

OSStatus SetControlID(ControlRef control, const ControlID* id) {
  WidgetPeer* p = tb::peerOf(control);
  if (p == nullptr || id == nullptr) return errUnknownControl;
  p->id = *id;
  return noErr;
}

OSStatus GetControlID(ControlRef control, ControlID* id) {
  WidgetPeer* p = tb::peerOf(control);
  if (p == nullptr || id == nullptr) return errUnknownControl;
  *id = p->id;
  return noErr;
}

// Searches newest first, so when two controls share an ID, the last one made is found.
OSStatus GetControlByID(WindowRef window, const ControlID* id, ControlRef* outControl) {
  if (outControl != nullptr) *outControl = nullptr;
  if (window == nullptr || id == nullptr || outControl == nullptr) return paramErr;
  const auto& peers = tb::registry().peers;
  for (auto it = peers.rbegin(); it != peers.rend(); ++it) {
    WidgetPeer* p = *it;
    if (p->owner == window && p->id.signature == id->signature && p->id.id == id->id) {
      *outControl = p->control;
      return noErr;
    }
  }
  return errUnknownControl;
}

OSStatus SetControlCommandID(ControlRef control, UInt32 commandID) {
  WidgetPeer* p = tb::peerOf(control);
  if (p == nullptr) return errUnknownControl;
  p->command = commandID;
  return noErr;
}

OSStatus GetControlCommandID(ControlRef control, UInt32* commandID) {
  WidgetPeer* p = tb::peerOf(control);
  if (p == nullptr || commandID == nullptr) return errUnknownControl;
  *commandID = p->command;
  return noErr;
}

WindowRef GetControlOwner(ControlRef control) {
  WidgetPeer* p = tb::peerOf(control);
  return p != nullptr ? p->owner : nullptr;
}

// The text tag takes raw bytes as Mac Roman. The CFString tag carries the string reference itself.
// Either one replaces the text and resets the selection to {0, 0} before showing. The selection
// tag only moves the selection.
OSStatus SetControlData(ControlRef control, ControlPartCode, ResType tag, Size size, const void* data) {
  WidgetPeer* p = tb::peerOf(control);
  if (p == nullptr) return errUnknownControl;
  if (size < 0 || (size > 0 && data == nullptr)) return paramErr;
  if (tag == kControlEditTextTextTag && tb::supportsText(p)) {
    p->text.assign(static_cast<const char*>(data), size_t(size));
  } else if (tag == kControlEditTextCFStringTag && tb::supportsText(p)) {
    if (size != Size(sizeof(CFStringRef))) return errDataSizeMismatch;
    CFStringRef s;
    std::memcpy(&s, data, sizeof s);
    p->text = tb::textOf(s);
  } else if (tag == kControlEditTextSelectionTag && p->kind == WidgetKind::EditText) {
    if (size != Size(sizeof(ControlEditTextSelectionRec))) return errDataSizeMismatch;
    std::memcpy(&p->selection, data, sizeof p->selection);
    tb::applySelection(*p);
    return noErr;
  } else {
    return errDataNotSupported;
  }
  p->selection = ControlEditTextSelectionRec{0, 0};
  tb::showText(*p);
  return noErr;
}

OSStatus GetControlDataSize(ControlRef control, ControlPartCode, ResType tag, Size* size) {
  WidgetPeer* p = tb::peerOf(control);
  if (p == nullptr) return errUnknownControl;
  if (size == nullptr) return paramErr;
  if (tag == kControlEditTextTextTag && tb::supportsText(p)) *size = Size(p->text.size());
  else if (tag == kControlEditTextCFStringTag && tb::supportsText(p)) *size = Size(sizeof(CFStringRef));
  else if (tag == kControlEditTextSelectionTag && p->kind == WidgetKind::EditText)
    *size = Size(sizeof(ControlEditTextSelectionRec));
  else return errDataNotSupported;
  return noErr;
}

OSStatus GetControlData(ControlRef control, ControlPartCode, ResType tag, Size bufferSize, void* buffer,
                        Size* actualSize) {
  WidgetPeer* p = tb::peerOf(control);
  if (p == nullptr) return errUnknownControl;
  if (bufferSize < 0 || (bufferSize > 0 && buffer == nullptr)) return paramErr;
  if (tag == kControlEditTextTextTag && tb::supportsText(p)) {
    // As much as the buffer holds; the actual size tells the whole.
    std::memcpy(buffer, p->text.data(), std::min<size_t>(size_t(bufferSize), p->text.size()));
    if (actualSize != nullptr) *actualSize = Size(p->text.size());
    return noErr;
  }
  if (tag == kControlEditTextCFStringTag && tb::supportsText(p)) {
    if (bufferSize < Size(sizeof(CFStringRef))) return errDataSizeMismatch;
    // A new string is created on each call; under CoreFoundation's Create rule the caller releases
    // it.
    CFStringRef s = CFStringCreateWithCString(kCFAllocatorDefault, p->text.c_str(), kCFStringEncodingMacRoman);
    std::memcpy(buffer, &s, sizeof s);
    if (actualSize != nullptr) *actualSize = Size(sizeof s);
    return noErr;
  }
  if (tag == kControlEditTextSelectionTag && p->kind == WidgetKind::EditText) {
    if (bufferSize < Size(sizeof(ControlEditTextSelectionRec))) return errDataSizeMismatch;
    std::memcpy(buffer, &p->selection, sizeof p->selection);
    if (actualSize != nullptr) *actualSize = Size(sizeof p->selection);
    return noErr;
  }
  return errDataNotSupported;
}

// No part clears the focus, handing Qt's keyboard back to the desktop only if the field held it. A
// null control advances or reverses the focus instead. Only edit fields of this window can take
// focus. The sync runs before applyFocus, so the widget's visibility is current.
OSStatus SetKeyboardFocus(WindowRef window, ControlRef control, ControlFocusPart part) {
  if (window == nullptr) return paramErr;
  tb::WindowControlState& state = tb::stateOf(window);
  if (part == kControlFocusNoPart) {
    if (WidgetPeer* p = tb::peerOf(state.focus)) {
      if (p->widget && p->widget->hasFocus()) {
        if (QWidget* desk = tb::desktopWidget()) desk->setFocus();
      }
    }
    state.focus = nullptr;
    return noErr;
  }
  if (control == nullptr) return part == kControlFocusPrevPart ? ReverseKeyboardFocus(window) : AdvanceKeyboardFocus(window);
  WidgetPeer* p = tb::peerOf(control);
  if (p == nullptr || p->owner != window) return errUnknownControl;
  if (p->kind != WidgetKind::EditText) return errCouldntSetFocus;
  state.focus = control;
  tb::syncWidgetControls();
  tb::applyFocus(*p);
  return noErr;
}

OSStatus GetKeyboardFocus(WindowRef window, ControlRef* outControl) {
  if (window == nullptr || outControl == nullptr) return paramErr;
  *outControl = tb::stateOf(window).focus;
  return noErr;
}

OSStatus AdvanceKeyboardFocus(WindowRef window) { return tb::moveFocus(window, true); }
OSStatus ReverseKeyboardFocus(WindowRef window) { return tb::moveFocus(window, false); }

// Moves Qt's default look from the old button to the new one. Non-button controls are still
// recorded.
OSStatus SetWindowDefaultButton(WindowRef window, ControlRef control) {
  if (window == nullptr) return paramErr;
  tb::WindowControlState& state = tb::stateOf(window);
  if (auto* old = qobject_cast<QPushButton*>(tb::controlWidget(state.defaultButton))) old->setDefault(false);
  state.defaultButton = control;
  if (auto* button = qobject_cast<QPushButton*>(tb::controlWidget(control))) button->setDefault(true);
  return noErr;
}

// Only recorded; Escape and Command-period read it, falling back to the default button.
OSStatus SetWindowCancelButton(WindowRef window, ControlRef control) {
  if (window == nullptr) return paramErr;
  tb::stateOf(window).cancelButton = control;
  return noErr;
}

OSStatus GetWindowDefaultButton(WindowRef window, ControlRef* outControl) {
  if (window == nullptr || outControl == nullptr) return paramErr;
  *outControl = tb::stateOf(window).defaultButton;
  return noErr;
}

OSStatus GetWindowCancelButton(WindowRef window, ControlRef* outControl) {
  if (window == nullptr || outControl == nullptr) return paramErr;
  *outControl = tb::stateOf(window).cancelButton;
  return noErr;
}
