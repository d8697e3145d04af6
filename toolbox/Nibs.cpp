// Nibs are text files, resources/<name>.nib, read when they are opened. The
// format is described in resources/README.md. The resource files are compiled
// into the program (Qt's resource system), so a copied or installed binary
// finds them wherever it lies; VANTOR_RESOURCES names a folder to read
// instead.
#include "Nibs.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <charconv>
#include <climits>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Frontend.h"
#include "TextUtils.h"
#include "Windows.h"
#include "internal/MenuBar.h"
#include "internal/Nib.h"
#include "internal/Port.h"
#include "internal/WidgetControls.h"
#include "internal/WindowRecord.h"

namespace tb {

std::string resourceDirectory() {
  // An empty value counts as unset, so the embedded Qt resources are used.
  if (const char* dir = std::getenv("VANTOR_RESOURCES"); dir != nullptr && *dir != 0) return dir;
  return ":/vantor";
}

// Reads the whole file into out. An open or read error returns false and leaves out untouched.
bool readResourceFile(const std::string& fileName, std::string& out) {
  QFile file(QString::fromStdString(resourceDirectory() + "/" + fileName));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  out.assign(bytes.constData(), size_t(bytes.size()));
  return true;
}

// Splits a line into words; "quoted text" is one word.
std::vector<std::string> resourceWords(const std::string& line) {
  // Words are split on whitespace. A '#' outside quotes ends the line even after words. A quote
  // with no closing quote runs to the end of the line, and "" yields an empty word. Example: item
  // "Save As" key S # note gives item, Save As, key, S.
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
    } else if (line[i] == '#') {
      break;
    } else if (line[i] == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) end = line.size();
      out.push_back(line.substr(i + 1, end - i - 1));
      // For an unclosed quote, end equals the line size, so i passes the end and the loop stops.
      i = end + 1;
    } else {
      size_t end = i;
      while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
      out.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return out;
}

// The whole word must be a base-10 integer within [low, high]. A leading '-' is accepted, but '+',
// spaces and trailing characters such as in "12x" are rejected. On failure value is untouched.
bool resourceNumber(const std::string& word, long low, long high, long& value) {
  long read = 0;
  const auto r = std::from_chars(word.data(), word.data() + word.size(), read);
  if (r.ec != std::errc() || r.ptr != word.data() + word.size() || read < low || read > high) return false;
  value = read;
  return true;
}

namespace {

bool shortNumber(const std::string& word, short& value) {
  long read = 0;
  if (!resourceNumber(word, SHRT_MIN, SHRT_MAX, read)) return false;
  value = short(read);
  return true;
}

bool longNumber(const std::string& word, SInt32& value) {
  long read = 0;
  if (!resourceNumber(word, INT32_MIN, INT32_MAX, read)) return false;
  value = SInt32(read);
  return true;
}

bool channel(const std::string& word, UInt16& value) {
  long read = 0;
  if (!resourceNumber(word, 0, 65535, read)) return false;
  value = UInt16(read);
  return true;
}

bool fourCharCode(const std::string& word, OSType& code) {
  // Exactly four bytes are required; a shorter or longer word fails.
  if (word.size() != 4) return false;
  code = FOUR_CHAR_CODE({word[0], word[1], word[2], word[3], 0});
  return true;
}

}  // namespace

// Reads the nib line by line. A menubar or window line opens a section and end closes it. Reusing
// a name reopens the same entry, so its contents add up. Any line the current section does not
// accept makes the whole parse fail and may leave nib partly filled. Item and separator lines
// before a menu line, and any line outside a section, also fail.
bool parseNib(const std::string& text, NibRecord& nib) {
  enum { None, InMenuBar, InWindow } section = None;
  std::istringstream in(text);
  std::string line;
  NibMenuBar* bar = nullptr;
  NibWindow* window = nullptr;
  while (std::getline(in, line)) {
    std::vector<std::string> w = resourceWords(line);
    if (w.empty()) continue;
    const std::string& key = w[0];
    if (key == "end") {
      section = None;
    } else if (key == "menubar" && w.size() == 2) {
      section = InMenuBar;
      bar = &nib.menuBars[w[1]];
    } else if (key == "window" && w.size() == 2) {
      section = InWindow;
      window = &nib.windows[w[1]];
      window->name = w[1];
    } else if (section == InMenuBar && key == "menu" && w.size() == 3) {
      MenuModel menu;
      if (!shortNumber(w[1], menu.id)) return false;
      menu.title = utf8ToMacRoman(w[2]);
      bar->menus.push_back(menu);
    } else if (section == InMenuBar && key == "item" && w.size() >= 2 && !bar->menus.empty()) {
      MenuItemModel item;
      item.text = utf8ToMacRoman(w[1]);
      long number = 0;
      for (size_t i = 2; i < w.size(); ++i) {
        // The key option needs a word of exactly one character; anything else falls through to
        // failure.
        if (w[i] == "key" && i + 1 < w.size() && w[i + 1].size() == 1) item.commandKey = w[++i][0];
        else if (w[i] == "fkey" && i + 1 < w.size() && resourceNumber(w[i + 1], 1, 12, number))
          item.functionKey = static_cast<unsigned char>(number), ++i;
        else if (w[i] == "disabled") item.enabled = false;
        else if (w[i] == "shift") item.shiftKey = true;
        else return false;
      }
      bar->menus.back().items.push_back(item);
    } else if (section == InMenuBar && key == "separator" && w.size() == 1 && !bar->menus.empty()) {
      MenuItemModel item;
      item.separator = true;
      item.enabled = false;
      bar->menus.back().items.push_back(item);
    } else if (section == InWindow && key == "size" && w.size() == 3) {
      long width = 0, height = 0;
      if (!resourceNumber(w[1], 1, SHRT_MAX, width) || !resourceNumber(w[2], 1, SHRT_MAX, height)) return false;
      window->width = int(width);
      window->height = int(height);
    } else if (section == InWindow && key == "class" && w.size() == 2) {
      // Any class other than "plain" later gives a movable modal window.
      window->plain = w[1] == "plain";
    } else if (section == InWindow && key == "title" && w.size() == 2) {
      window->title = utf8ToMacRoman(w[1]);
    } else if (section == InWindow && key == "background" && w.size() == 4) {
      RGBColor& c = window->background;
      // Each channel must lie in 0 to 65535.
      if (!channel(w[1], c.red) || !channel(w[2], c.green) || !channel(w[3], c.blue)) return false;
    } else if (section == InWindow) {
      // Other window lines, such as control and picture lines, are kept whole and only checked
      // when CreateWindowFromNib builds the window.
      window->extra.push_back(w);
    } else {
      return false;
    }
  }
  return true;
}

// control SIG ID KIND "text" rect TOP LEFT BOTTOM RIGHT [options]
bool parseNibControl(const std::vector<std::string>& w, NibControl& c) {
  // The fields sit at fixed positions, and the bounds are read in the order top, left, bottom,
  // right. An option that needs an argument but ends the line fails, as does any unknown option.
  if (w.size() < 10 || w[0] != "control" || w[5] != "rect" || !fourCharCode(w[1], c.signature) ||
      !longNumber(w[2], c.id))
    return false;
  c.kind = w[3];
  if (c.kind != "button" && c.kind != "edittext" && c.kind != "statictext" && c.kind != "arrows" &&
      c.kind != "popup")
    return false;
  c.text = w[4];
  if (!shortNumber(w[6], c.bounds.top) || !shortNumber(w[7], c.bounds.left) || !shortNumber(w[8], c.bounds.bottom) ||
      !shortNumber(w[9], c.bounds.right))
    return false;
  for (size_t i = 10; i < w.size(); ++i) {
    const std::string& option = w[i];
    const bool hasArgument = i + 1 < w.size();
    if (option == "bottom") c.bottom = true;
    else if (option == "default") c.isDefault = true;
    else if (option == "cancel") c.isCancel = true;
    else if (option == "hidden") c.hidden = true;
    else if (option == "right") c.right = true;
    else if (option == "min" && hasArgument) { if (!longNumber(w[++i], c.minimum)) return false; }
    else if (option == "max" && hasArgument) { if (!longNumber(w[++i], c.maximum)) return false; }
    else if (option == "value" && hasArgument) { if (!longNumber(w[++i], c.value)) return false; }
    else if (option == "command" && hasArgument) { if (!fourCharCode(w[++i], c.command)) return false; }
    else return false;
  }
  return true;
}

namespace {

bool createNibControl(WindowRef window, const std::vector<std::string>& w) {
  NibControl c;
  if (!parseNibControl(w, c)) return false;
  // The text goes to the control as UTF-8, while menu and window titles are converted to Mac
  // Roman.
  CFStringRef text = CFStringCreateWithCString(nullptr, c.text.c_str(), kCFStringEncodingUTF8);
  if (text == nullptr) return false;
  ControlRef control = nullptr;
  OSStatus err = paramErr;
  const Rect r = c.bounds;
  if (c.kind == "button") err = CreatePushButtonControl(window, &r, text, &control);
  else if (c.kind == "edittext") err = CreateEditUnicodeTextControl(window, &r, text, false, nullptr, &control);
  else if (c.kind == "statictext") err = CreateStaticTextControl(window, &r, text, nullptr, &control);
  else if (c.kind == "arrows") err = CreateLittleArrowsControl(window, &r, c.value, c.minimum, c.maximum, 1, &control);
  // Its items are given by the program (SetControlPopupMenuRef).
  else if (c.kind == "popup") err = CreatePopupButtonControl(window, &r, text, -12345, false, 0, 0, 0, &control);
  CFRelease(text);
  // A failed creation returns before any ID or option is applied.
  if (err != noErr) return false;
  const ControlID id{c.signature, c.id};
  SetControlID(control, &id);
  if (c.command != 0) SetControlCommandID(control, c.command);
  if (c.bottom) bindToBottom(control);
  if (c.right) alignStaticTextRight(control);
  if (c.isDefault) SetWindowDefaultButton(window, control);
  if (c.isCancel) SetWindowCancelButton(window, control);
  if (c.hidden) HideControl(control);
  return true;
}

// picture "FILE" at TOP LEFT: a PNG among the resources drawn into the
// content when the window is made, as its artwork.
bool drawNibPicture(WindowRef window, const std::vector<std::string>& w) {
  // The picture is drawn once into the port's backing image, with left as x and top as y. Both
  // offsets must be between 0 and SHRT_MAX, and an unreadable file or image fails the window.
  long top = 0, left = 0;
  if (w.size() != 5 || w[2] != "at" || !resourceNumber(w[3], 0, SHRT_MAX, top) ||
      !resourceNumber(w[4], 0, SHRT_MAX, left))
    return false;
  std::string bytes;
  QImage picture;
  if (!readResourceFile(w[1], bytes) ||
      !picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size())))
    return false;
  QPainter painter(&window->port.image);
  painter.drawImage(QPoint(int(left), int(top)), picture);
  return true;
}

}  // namespace

}  // namespace tb

OSStatus CreateNibReference(CFStringRef nibName, IBNibRef* outNibRef) {
  *outNibRef = nullptr;
  char name[256];
  // The name must fit in 255 bytes of UTF-8. On any failure the output stays null, and on success
  // the caller frees the reference with DisposeNibReference.
  if (nibName == nullptr || !CFStringGetCString(nibName, name, sizeof name, kCFStringEncodingUTF8)) return paramErr;
  std::string text;
  if (!tb::readResourceFile(std::string(name) + ".nib", text)) return -43;  // file not found
  auto* nib = new NibRecord;
  if (!tb::parseNib(text, *nib)) {
    delete nib;
    return paramErr;
  }
  *outNibRef = nib;
  return noErr;
}

void DisposeNibReference(IBNibRef nibRef) { delete nibRef; }

OSStatus SetMenuBarFromNib(IBNibRef nibRef, CFStringRef name) {
  char key[256];
  if (nibRef == nullptr || !CFStringGetCString(name, key, sizeof key, kCFStringEncodingUTF8)) return paramErr;
  auto it = nibRef->menuBars.find(key);
  // A menubar entry with no menus counts as missing.
  if (it == nibRef->menuBars.end() || it->second.menus.empty()) return -10960;  // no such object in the nib
  tb::installMenuBar(it->second.menus);
  return noErr;
}

OSStatus CreateWindowFromNib(IBNibRef nibRef, CFStringRef name, WindowRef* outWindow) {
  *outWindow = nullptr;
  char key[256];
  if (nibRef == nullptr || !CFStringGetCString(name, key, sizeof key, kCFStringEncodingUTF8)) return paramErr;
  auto it = nibRef->windows.find(key);
  if (it == nibRef->windows.end()) return -10960;
  const NibWindow& nw = it->second;
  // Nib windows open centred on the usable desktop.
  int deskW = tb::frontend().desktopWidth(), deskH = tb::frontend().desktopHeight();
  // The window is centred horizontally and placed a third of the way down the space below the menu
  // bar. Example: on a 1024x768 desktop with a 20-pixel bar, a 400x300 window gets top 20 + 448/3
  // = 169 and left 312.
  int top = GetMBarHeight() + std::max(0, (deskH - GetMBarHeight() - nw.height) / 3);
  int left = std::max(0, (deskW - nw.width) / 2);
  Rect content{short(top), short(left), short(top + nw.height), short(left + nw.width)};
  WindowRef window;
  CreateNewWindow(nw.plain ? kAlertWindowClass : kMovableModalWindowClass, kWindowNoAttributes, &content, &window);
  window->port.bg = nw.background;
  // The fill comes before the extra lines, so pictures are drawn over the background.
  window->port.image.fill(tb::toQColor(nw.background));
  window->title = nw.title;
  for (const std::vector<std::string>& line : nw.extra) {
    // Empty lines and lines with other keywords pass. A control or picture line passes only if it
    // is built, and the first failure disposes of the window and leaves the output null.
    const bool made = line.empty() || (line[0] == "control" && tb::createNibControl(window, line)) ||
                      (line[0] == "picture" && tb::drawNibPicture(window, line)) ||
                      (line[0] != "control" && line[0] != "picture");
    if (!made) {
      DisposeWindow(window);
      return paramErr;  // a control or picture line that does not read
    }
  }
  *outWindow = window;
  return noErr;
}
