// Sessions in the application. Whether there are unsaved changes is the
// windows' session now against the one last opened or saved (or the one
// at start-up): no command has to say that it changed something.
#include "sessionfile.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "../common/utilities.h"
#include "../maps.h"
#include "core/pngtext.h"
#include "describeplot.h"
#include "menu.h"
#include "outputfile.h"
#include "recentsessions.h"
#include "saveas.h"
#include "text.h"
#include "windows.h"

namespace {

struct SessionState {
  bool started = false;
  std::string path;         // the session file, empty before one is opened or saved
  core::Session unchanged;  // as last opened or saved
  std::string shownTitle;
};

SessionState& state() {
  static SessionState s;
  return s;
}

// The largest picture's PNG file stays below this.
constexpr size_t kLongestPicture = size_t(1) << 30;
// File menu items after its separator.
constexpr short kOpenRecentItem = 15;
// The smallest part of a window kept on the desktop when a session opens.
constexpr int kReachable = 40;

void tell(const std::string& message) {
  CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, message.c_str(), kCFStringEncodingUTF8);
  if (text == nullptr) return;
  Advise(text);
  CFRelease(text);
}

std::string baseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool hasUnsavedChanges() { return !(currentSession() == state().unchanged); }

void showTitle() {
  const bool changed = hasUnsavedChanges();
  std::string title = "Vantor";
  if (!state().path.empty() || changed) {
    const std::string name = state().path.empty() ? "Untitled" : printableText(baseName(state().path));
    title = name + (changed ? "*" : "") + " \xE2\x80\x94 Vantor";
  }
  if (title != state().shownTitle) {
    state().shownTitle = title;
    SetApplicationTitle(title);
  }
}

// The file's bytes, at most `limit`; false with the reason.
bool readFile(const std::string& path, size_t limit, std::string& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read it";
    return false;
  }
  std::vector<char> block(size_t(1) << 16);
  while (in) {
    in.read(block.data(), std::streamsize(block.size()));
    bytes.append(block.data(), size_t(in.gcount()));
    if (bytes.size() > limit) {
      error = "longer than " + std::to_string(limit) + " bytes";
      return false;
    }
  }
  if (in.bad()) {
    error = "cannot read it";
    return false;
  }
  return true;
}

// A picture as a session of one window of its size, where a new plot
// window would open.
bool pictureSession(const std::string& bytes, core::Session& session, std::string& error) {
  std::string text;
  switch (core::findPngText(bytes, core::kPlotTextKey, text, error)) {
    case core::PngText::found:
      break;
    case core::PngText::missing:
      error = "the picture holds no plot description";
      return false;
    case core::PngText::damaged:
      return false;
  }
  core::SessionWindow window;
  std::string problem;
  if (!core::fromText(text, window.description, problem)) {
    error = "its plot description, " + problem;
    return false;
  }
  // The header's width and height, big-endian after the signature and the
  // chunk's length and type; the window's frame is kept within the desktop.
  const auto side = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = at; i < at + 4; ++i) v = v << 8 | (unsigned char)bytes[i];
    return int32_t(std::min<uint32_t>(v, 1u << 20));
  };
  const Rect place = GetIdealWindowRect(2);
  window.frame = {place.left, place.top, side(16), side(20)};
  session.windows.push_back(window);
  session.front = 1;
  return true;
}

// The frame on this desktop: no larger than it, and reachable.
Rect placeOnDesktop(const core::Frame& f) {
  const Rect screen = ScreenBounds();
  const int width = std::clamp<int>(f.width, 1, std::max(1, screen.right - screen.left));
  const int height = std::clamp<int>(f.height, 1, std::max(1, screen.bottom - screen.top));
  const int left = std::clamp<int>(f.left, screen.left + kReachable - width, screen.right - kReachable);
  const int top = std::clamp<int>(f.top, screen.top, std::max<int>(screen.top, screen.bottom - kReachable));
  return Rect{short(top), short(left), short(top + height), short(left + width)};
}

void replaceWindows(const core::Session& session) {
  std::vector<WindowPtr> plots;
  for (WindowPtr w = FrontWindow(); w != nullptr; w = GetNextWindow(w)) {
    if (isPlot(w)) plots.push_back(w);
  }
  for (WindowPtr w : plots) {
    HideWindow(w);
    disposePlot(w);
  }
  // Back to front: each window shown comes in front of those before it.
  std::vector<WindowPtr> made(session.windows.size(), nullptr);
  for (size_t i = session.windows.size(); i-- > 0;) {
    WindowPtr w = createPlot(placeOnDesktop(session.windows[i].frame));
    PlotData* plot = GetPlotData(w);
    if (plot == nullptr) continue;
    applyDescription(*plot, session.windows[i].description);
    show(w);
    made[i] = w;
  }
  if (session.front > 0 && made[size_t(session.front - 1)] != nullptr) {
    SelectWindow(made[size_t(session.front - 1)]);
  } else if (session.front == 0 && output != nullptr && IsWindowVisible(output)) {
    SelectWindow(output);
  }
}

bool writeSession(const std::string& path) {
  const core::Session session = currentSession();
  const std::string text = core::toText(session);
  std::string error;
  OutputFile file;
  if (!file.open(path, error) || !file.write(text.data(), text.size(), error) || !file.commit(error)) {
    tell("The session could not be saved: " + error);
    return false;
  }
  state().path = path;
  state().unchanged = session;
  rememberSession(path);
  showTitle();
  return true;
}

bool saveAs() {
  const std::string proposed = state().path.empty() ? "session.vantor" : baseName(state().path);
  std::string path;
  int kind = 0;
  if (NavAskSaveFile("Save Session As", proposed.c_str(), {"Vantor session (*.vantor)"}, path, kind) != noErr)
    return false;
  return writeSession(withSuffix(path, "vantor"));
}

bool save() { return state().path.empty() ? saveAs() : writeSession(state().path); }

// A menu item's text: Mac Roman, other characters as '?'.
std::string menuText(const std::string& utf8) {
  CFStringRef s = CFStringCreateWithCString(kCFAllocatorDefault, utf8.c_str(), kCFStringEncodingUTF8);
  std::string out;
  if (s != nullptr) {
    std::vector<char> buffer(utf8.size() + 1);
    if (CFStringGetCString(s, buffer.data(), CFIndex(buffer.size()), kCFStringEncodingMacRoman)) out = buffer.data();
    CFRelease(s);
  }
  if (out.empty()) {
    for (char c : utf8) out += (unsigned char)c < 0x80 && (unsigned char)c >= 0x20 ? c : '?';
  }
  return out.substr(0, 255);
}

}  // namespace

core::Session currentSession() {
  core::Session s;
  const WindowPtr front = FrontWindow();
  for (WindowPtr w = front; w != nullptr; w = GetNextWindow(w)) {
    PlotData* plot = GetPlotData(w);
    if (plot == nullptr || !IsWindowVisible(w)) continue;
    Rect r;
    GetWindowBounds(w, kWindowContentRgn, &r);
    core::PlotDescription d = describePlot(*plot);
    // As the text form has it: a formula's own µ is the plot's.
    if (d.formula) d.formula->mu = d.mu;
    s.windows.push_back({d, core::Frame{r.left, r.top, r.right - r.left, r.bottom - r.top}});
    if (w == front) s.front = int32_t(s.windows.size());
  }
  return s;
}

void startSessions() {
  state().unchanged = currentSession();
  state().started = true;
  const std::vector<std::string> documents = GetLaunchDocuments();
  if (!documents.empty()) openSessionFile(documents.front());
  showTitle();
}

void noteSessionChanges() {
  if (state().started) showTitle();
}

bool openSessionFile(const std::string& path) {
  const std::string name = printableText(baseName(path));
  std::string bytes, error;
  core::Session session;
  bool read = readFile(path, std::max(kLongestPicture, core::kLongestSessionText), bytes, error);
  const bool picture = read && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) == 0;
  if (read && picture) {
    read = pictureSession(bytes, session, error);
  } else if (read) {
    read = core::fromText(bytes, session, error);
  }
  if (!read) {
    tell("The session " + name + " could not be opened: " + error);
    return false;
  }
  replaceWindows(session);
  // A picture opens untitled: saving it writes a session, not a picture.
  state().path = picture ? std::string() : path;
  // Against the file itself: windows that did not come back as saved show
  // as changes at once.
  state().unchanged = picture ? currentSession() : session;
  if (!picture) rememberSession(path);
  showTitle();
  return true;
}

bool mayDiscardSession() {
  if (!hasUnsavedChanges()) return true;
  const std::string name = state().path.empty() ? "Untitled" : printableText(baseName(state().path));
  CFStringRef message = CFStringCreateWithCString(
      kCFAllocatorDefault, ("Do you want to save the changes to " + name + "?").c_str(), kCFStringEncodingUTF8);
  AlertStdCFStringAlertParamRec params;
  GetStandardAlertDefaultParams(&params, 1);
  params.defaultText = CFSTR("Save");
  params.cancelText = CFSTR("Cancel");
  params.otherText = CFSTR("Don't Save");
  DialogRef alert = nullptr;
  DialogItemIndex hit = kAlertStdAlertCancelButton;
  if (CreateStandardAlert(kAlertCautionAlert, message, CFSTR("Your changes are lost if you don't save them."), &params,
                          &alert) == noErr)
    RunStandardAlert(alert, nullptr, &hit);
  if (message != nullptr) CFRelease(message);
  if (hit == kAlertStdAlertOtherButton) return true;
  if (hit == kAlertStdAlertOKButton) return save();
  return false;
}

void openSessionCommand() {
  if (!mayDiscardSession()) return;
  std::string path;
  int kind = 0;
  if (NavAskOpenFile("Open Session", {"Sessions and pictures (*.vantor *.png)"}, path, kind) != noErr) return;
  openSessionFile(path);
}

void saveSessionCommand() { save(); }

void saveSessionAsCommand() { saveAs(); }

void openRecentSession(int item) {
  const std::vector<std::string> list = recentSessions();
  if (item < 1 || size_t(item) > list.size()) return;
  const std::string path = list[size_t(item) - 1];
  if (!mayDiscardSession()) return;
  openSessionFile(path);
}

void setupRecentMenu() {
  Str255 title;
  CopyCStringToPascal("Open Recent", title);
  MenuRef recent = NewMenu(kRecentMenu, title);
  InsertMenu(recent, kInsertHierarchicalMenu);
  SetMenuItemHierarchicalID(GetMenuHandle(kFileMenu), kOpenRecentItem, kRecentMenu);
  updateRecentMenu();
}

void updateRecentMenu() {
  MenuRef recent = GetMenuHandle(kRecentMenu);
  if (recent == nullptr) return;
  while (CountMenuItems(recent) > 0) DeleteMenuItem(recent, 1);
  const std::vector<std::string> list = dropMissingSessions();
  for (const std::string& path : list) {
    // Two sessions of one name are told apart by their folders.
    const std::string name = baseName(path);
    const bool twice =
        std::count_if(list.begin(), list.end(), [&](const std::string& p) { return baseName(p) == name; }) > 1;
    Str255 text;
    CopyCStringToPascal(menuText(twice ? path : name).c_str(), text);
    AppendMenuItemText(recent, text);
  }
  if (list.empty())
    DisableMenuItem(GetMenuHandle(kFileMenu), kOpenRecentItem);
  else
    EnableMenuItem(GetMenuHandle(kFileMenu), kOpenRecentItem);
}
