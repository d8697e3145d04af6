// Sheets: a layer window without a title bar, made of widget-backed
// controls, kept at the top of its parent's content.
#include "Sheets.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <map>
#include <vector>

#include "Frontend.h"
#include "TextUtils.h"
#include "WidgetControls.h"
#include "Windows.h"
#include "internal/Tracking.h"
#include "internal/WidgetControls.h"
#include "internal/WindowRecord.h"

namespace tb {

namespace {

// Sheet layout in pixels: a fixed width, the margin around and between parts, the alert icon and
// the buttons.
constexpr int kSheetWidth = 380;
constexpr int kMargin = 16;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 86;
constexpr int kButtonHeight = 26;
const RGBColor kSheetBackground{0xECEC, 0xECEC, 0xECEC};

// Maps each sheet ever shown to its parent. Entries stay when a sheet is hidden;
// CreateStandardSheet clears any entry left at a reused address.
std::map<WindowRecord*, WindowRecord*>& parents() {
  static std::map<WindowRecord*, WindowRecord*> map;
  return map;
}

std::string utf8Of(CFStringRef s) {
  if (s == nullptr) return {};
  // CFStringGetLength counts UTF-16 units; four bytes each plus a NUL is enough for UTF-8. A
  // failed conversion gives an empty string.
  std::vector<char> buffer(size_t(CFStringGetLength(s)) * 4 + 1);
  if (!CFStringGetCString(s, buffer.data(), CFIndex(buffer.size()), kCFStringEncodingUTF8)) return {};
  return buffer.data();
}

int textHeight(const std::string& utf8, int width, bool bold) {
  // Empty text has height 0, which lets the caller leave out the explanation. Otherwise the text
  // is word-wrapped at width in the application font, in a bounding box 10000 tall taken as
  // unlimited, plus 4.
  if (utf8.empty()) return 0;
  QFont font = QApplication::font();
  font.setBold(bold);
  QFontMetrics metrics(font);
  return metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, QString::fromStdString(utf8)).height() + 4;
}

void drawIcon(WindowRecord& sheet, AlertType type) {
  QStyle::StandardPixmap which = type == kAlertStopAlert      ? QStyle::SP_MessageBoxCritical
                                 : type == kAlertCautionAlert ? QStyle::SP_MessageBoxWarning
                                                              : QStyle::SP_MessageBoxInformation;
  // A plain alert has no icon; the others are painted straight into the sheet's port image at the
  // top-left margin.
  if (type == kAlertPlainAlert) return;
  QPainter p(&sheet.port.image);
  QApplication::style()->standardIcon(which).paint(&p, QRect(kMargin, kMargin, kIconSize, kIconSize));
}

ControlRef button(WindowRef sheet, const Rect& r, CFStringRef text, const char* standard, UInt32 command) {
  // The standard texts are the platform's own titles.
  CFStringRef title = text == nullptr || text == kAlertDefaultOKText ? __CFStringMakeConstantString(standard) : text;
  ControlRef c = nullptr;
  CreatePushButtonControl(sheet, &r, title, &c);
  SetControlCommandID(c, command);
  return c;
}

}  // namespace

bool isSheet(WindowRef window) {
  // A window is a sheet only while it is alive and of the sheet window class.
  return window != nullptr && isAlive(window) && window->windowClass == kSheetWindowClass;
}

WindowRef sheetParent(WindowRef sheet) {
  if (!isSheet(sheet)) return nullptr;
  auto it = parents().find(sheet);
  return it != parents().end() && isAlive(it->second) ? it->second : nullptr;
}

WindowRef attachedSheet(WindowRef parent) {
  if (parent == nullptr) return nullptr;
  for (auto& [sheet, owner] : parents()) {
    // The first visible sheet in the map's order, which is by address, not by when it was shown.
    if (owner == parent && isSheet(sheet) && sheet->visible) return sheet;
  }
  return nullptr;
}

// Each shown sheet with a live parent is centred across the top of the parent's content and kept
// just in front of it. Example: parent left 100, width 600, sheet width 380 gives left 100 + 110 =
// 210.
void syncSheets() {
  auto& list = windowManager().windows;
  for (auto& [sheet, parent] : parents()) {
    if (!isSheet(sheet) || !sheet->visible || !isAlive(parent)) continue;
    int width = sheet->content.right - sheet->content.left, height = sheet->content.bottom - sheet->content.top;
    int parentWidth = parent->content.right - parent->content.left;
    short left = short(parent->content.left + (parentWidth - width) / 2);
    Rect want{parent->content.top, left, short(parent->content.top + height), short(left + width)};
    if (!EqualRect(&want, &sheet->content)) setContent(*sheet, want);
    // Just in front of its parent.
    auto s = std::find(list.begin(), list.end(), sheet), p = std::find(list.begin(), list.end(), parent);
    // The front of the window list comes first, so the sheet belongs at the index just before its
    // parent. The parent is searched again after the erase because erasing moved it.
    if (s + 1 != p) {
      list.erase(s);
      list.insert(std::find(list.begin(), list.end(), parent), sheet);
      frontend().desktopChanged();
    }
  }
}

}  // namespace tb

OSStatus CreateStandardSheet(AlertType type, CFStringRef error, CFStringRef explanation,
                             const AlertStdCFStringAlertParamRec* param, EventTargetRef, WindowRef* outSheet) {
  if (outSheet == nullptr) return paramErr;
  *outSheet = nullptr;
  // Text starts after the icon unless the alert is plain: 16, or 16 * 2 + 32 = 64, leaving a width
  // of 380 - 64 - 16 = 300.
  const int textLeft = type == kAlertPlainAlert ? tb::kMargin : tb::kMargin * 2 + tb::kIconSize;
  const int textWidth = tb::kSheetWidth - textLeft - tb::kMargin;
  // The message is at least 20 pixels tall, even when it is empty.
  const int messageHeight = std::max(tb::textHeight(tb::utf8Of(error), textWidth, true), 20);
  const int explanationHeight = tb::textHeight(tb::utf8Of(explanation), textWidth, false);
  int height = tb::kMargin + messageHeight + (explanationHeight > 0 ? 8 + explanationHeight : 0);
  // The text block is at least as tall as the icon, then a button row follows. Example: a 20-pixel
  // message with no explanation gives 16 + 20 = 36, raised to 48, plus 16 + 26 + 16, for 106.
  height = std::max(height, tb::kMargin + tb::kIconSize) + tb::kMargin + tb::kButtonHeight + tb::kMargin;

  Rect content{0, 0, short(height), short(tb::kSheetWidth)};
  WindowRef sheet = nullptr;
  OSStatus err = CreateNewWindow(kSheetWindowClass, kWindowNoAttributes, &content, &sheet);
  if (err != noErr) return err;
  // Clears a parent left by an earlier sheet whose record had the same address, so the new sheet
  // has no parent until ShowSheetWindow.
  tb::parents().erase(sheet);  // a record of a disposed sheet at the same address
  sheet->port.bg = tb::kSheetBackground;
  // Fills the image now so the icon and controls sit on the sheet's background.
  sheet->port.image.fill(tb::toQColor(tb::kSheetBackground));
  tb::drawIcon(*sheet, type);

  ControlRef text = nullptr;
  Rect r{short(tb::kMargin), short(textLeft), short(tb::kMargin + messageHeight), short(textLeft + textWidth)};
  CreateStaticTextControl(sheet, &r, error, nullptr, &text);
  if (auto* label = tb::controlWidget(text)) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  if (explanationHeight > 0) {
    r.top = short(r.bottom + 8);
    r.bottom = short(r.top + explanationHeight);
    CreateStaticTextControl(sheet, &r, explanation, nullptr, &text);
  }

  // Buttons sit on the bottom row, OK against the right margin; Cancel, when asked for, is one
  // button width plus a 12-pixel gap to its left.
  short buttonTop = short(height - tb::kMargin - tb::kButtonHeight);
  Rect ok{buttonTop, short(tb::kSheetWidth - tb::kMargin - tb::kButtonWidth), short(buttonTop + tb::kButtonHeight),
          short(tb::kSheetWidth - tb::kMargin)};
  CFStringRef okText = param != nullptr && param->defaultText != nullptr ? param->defaultText : kAlertDefaultOKText;
  ControlRef okButton = tb::button(sheet, ok, okText, "OK", kHICommandOK);
  SetWindowDefaultButton(sheet, okButton);
  if (param != nullptr && param->cancelText != nullptr) {
    Rect cancel = ok;
    OffsetRect(&cancel, short(-(tb::kButtonWidth + 12)), 0);
    ControlRef cancelButton = tb::button(sheet, cancel, param->cancelText, "Cancel", kHICommandCancel);
    SetWindowCancelButton(sheet, cancelButton);
  }
  *outSheet = sheet;
  return noErr;
}

OSStatus ShowSheetWindow(WindowRef sheet, WindowRef parent) {
  // The parent must be alive and differ from the sheet; showing the sheet again replaces its
  // recorded parent.
  if (!tb::isSheet(sheet) || parent == nullptr || !tb::isAlive(parent) || parent == sheet) return paramErr;
  tb::parents()[sheet] = parent;
  ShowWindow(sheet);
  // The widget controls are synced once the sheet is visible.
  tb::syncWidgetControls();
  return noErr;
}

OSStatus HideSheetWindow(WindowRef sheet) {
  if (!tb::isSheet(sheet)) return paramErr;
  HideWindow(sheet);
  return noErr;
}

OSStatus GetSheetWindowParent(WindowRef sheet, WindowRef* outParent) {
  if (outParent == nullptr) return paramErr;
  *outParent = tb::sheetParent(sheet);
  // paramErr when the window is not a sheet, was never shown, or its parent is gone.
  return *outParent != nullptr ? noErr : paramErr;
}
