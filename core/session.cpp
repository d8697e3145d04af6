// Sessions: the text form of a session file, written and read.
#include "session.h"

#include <charconv>
#include <map>

namespace core {

namespace {

constexpr const char* kFormatLine = "vantor-session 1";
constexpr const char* kFormatName = "vantor-session";
constexpr int kFormatVersion = 1;
constexpr const char* kWindowHeader = "[window]";
// A window's description starts at the line naming its own format.
constexpr std::string_view kDescriptionStart = "vantor-plot";

// Strips only spaces and tabs, from both ends; a carriage return at a line's end is already gone,
// removed by splitLines.
std::string trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

// Splits on runs of spaces and tabs. A blank value gives no words; "10  20\t30" gives three.
std::vector<std::string> words(std::string_view value) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < value.size()) {
    if (value[i] == ' ' || value[i] == '\t') {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < value.size() && value[i] != ' ' && value[i] != '\t') ++i;
    out.emplace_back(value.substr(start, i - start));
  }
  return out;
}

// from_chars takes a leading '-' but no '+' or spaces, and it fails on a number beyond long long.
// The whole word must be consumed, so "12x" is false and "-5" is true.
bool readWhole(const std::string& word, long long& v) {
  const char* end = word.data() + word.size();
  const auto result = std::from_chars(word.data(), end, v);
  return !word.empty() && result.ec == std::errc() && result.ptr == end;
}

std::string where(int line) { return "line " + std::to_string(line); }
std::string where(int line, const std::string& key) { return where(line) + ", " + key; }

// A line of the text with its number and without its line end.
struct Line {
  int number = 0;
  std::string_view text;
};

std::vector<Line> splitLines(std::string_view text) {
  std::vector<Line> lines;
  size_t start = 0;
  int number = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back({++number, line});
    start = end + 1;
  }
  return lines;
}

// The session's own lines hold printable ASCII alone, as a description's do.
bool plainText(const Line& line, std::string& error) {
  // Tabs pass. Every other byte below 0x20 is refused, and so is 0x7F and every byte above it.
  for (char c : line.text) {
    if ((unsigned char)c < 0x20 && c != '\t') {
      error = where(line.number) + ": a control character";
      return false;
    }
    if ((unsigned char)c >= 0x7F) {
      error = where(line.number) + ": a byte that is not ASCII";
      return false;
    }
  }
  return true;
}

// Splits `key = value`; false with the problem when the line is none.
bool keyAndValue(const Line& line, const std::string& content, std::string& key, std::string& value,
                 std::string& error) {
  // The split is at the first '=', so a value may itself contain '='.
  const size_t equals = content.find('=');
  if (equals == std::string::npos) {
    error = where(line.number) + ": expected key = value";
    return false;
  }
  key = trimmed(std::string_view(content).substr(0, equals));
  value = trimmed(std::string_view(content).substr(equals + 1));
  if (key.empty()) {
    error = where(line.number) + ": expected a key before '='";
    return false;
  }
  return true;
}

// The description reader's "line K..." counts from the description's
// first line; the session's message counts from the file's.
std::string descriptionError(const std::string& error, int firstLine) {
  long long k = 0;
  if (error.rfind("line ", 0) == 0) {
    size_t digits = 5;
    while (digits < error.size() && error[digits] >= '0' && error[digits] <= '9') ++digits;
    if (readWhole(error.substr(5, digits - 5), k) && k >= 1 && k < (1 << 30))
      return where(int(firstLine + k - 1)) + error.substr(digits);
  }
  return where(firstLine) + ": " + error;
}

bool readFrame(int line, const std::string& value, Frame& frame, std::string& error) {
  const std::vector<std::string> w = words(value);
  const std::string expected = "expected LEFT TOP WIDTH HEIGHT, whole numbers";
  if (w.size() != 4) {
    error = where(line, "frame") + ": " + expected + ", found " + std::to_string(w.size()) +
            (w.size() == 1 ? " value" : " values");
    return false;
  }
  long long v[4];
  for (size_t i = 0; i < 4; ++i) {
    // Left and top may be negative; width and height start at 1. Both bounds lie well inside
    // int32_t, so the later casts keep every value.
    const long long low = i < 2 ? -kLargestFrameCoordinate : 1;
    if (!readWhole(w[i], v[i]) || v[i] < low || v[i] > kLargestFrameCoordinate) {
      error = where(line, "frame") + ": " + expected + " (" + (i < 2 ? "-" : "1 to ") +
              (i < 2 ? std::to_string(kLargestFrameCoordinate) + " to " : "") +
              std::to_string(kLargestFrameCoordinate) + "), found '" + w[i] + "'";
      return false;
    }
  }
  frame = {int32_t(v[0]), int32_t(v[1]), int32_t(v[2]), int32_t(v[3])};
  return true;
}

// One window as it is read: its header's line, its keys' lines and where
// its description starts and ends.
struct WindowLines {
  // The header's line number, for messages about a window that lacks its frame or description.
  int header = 0;
  // Maps each key to the line it was first given on, for the "given twice" message.
  std::map<std::string, int> keyLines;
  Frame frame;
  size_t descriptionFirst = 0, descriptionEnd = 0;  // indices into the lines; first == end: none
};

}  // namespace

// A blank line precedes each window's header. The front number and each frame are written as plain
// integers that readWhole and readFrame accept again.
std::string toText(const Session& s) {
  std::string text = std::string(kFormatLine) + "\n";
  text += "front = " + std::to_string(s.front) + "\n";
  for (const SessionWindow& w : s.windows) {
    text += "\n";
    text += std::string(kWindowHeader) + "\n";
    text += "frame = " + std::to_string(w.frame.left) + " " + std::to_string(w.frame.top) + " " +
            std::to_string(w.frame.width) + " " + std::to_string(w.frame.height) + "\n";
    text += toText(w.description);
  }
  return text;
}

bool fromText(std::string_view text, Session& s, std::string& error) {
  // The length is checked before any splitting, so an oversized text is refused without scanning
  // it.
  if (text.size() > kLongestSessionText) {
    error = "longer than " + std::to_string(kLongestSessionText) + " bytes";
    return false;
  }
  const std::vector<Line> lines = splitLines(text);
  if (lines.empty()) {
    error = std::string("line 1: expected '") + kFormatLine + "' first, found nothing";
    return false;
  }
  {
    if (!plainText(lines[0], error)) return false;
    const std::string first = trimmed(lines[0].text);
    const std::string prefix = std::string(kFormatName) + " ";
    if (first != kFormatLine) {
      if (first.rfind(prefix, 0) == 0) {
        error = "line 1: version " + first.substr(prefix.size()) + " of " + kFormatName + "; this program reads " +
                std::to_string(kFormatVersion);
      } else {
        error = std::string("line 1: expected '") + kFormatLine + "' first";
      }
      return false;
    }
  }

  std::map<std::string, int> sessionKeys;
  std::string frontValue;
  std::vector<WindowLines> windows;
  for (size_t i = 1; i < lines.size(); ++i) {
    const Line& line = lines[i];
    const std::string content = trimmed(line.text);
    // Taken before a header may grow `windows`. That path continues at once, so the pointer is
    // never used after a reallocation.
    WindowLines* window = windows.empty() ? nullptr : &windows.back();
    if (content == kWindowHeader) {
      if (windows.size() == kMostSessionWindows) {
        error = where(line.number) + ": more than " + std::to_string(kMostSessionWindows) + " windows";
        return false;
      }
      windows.emplace_back().header = line.number;
      continue;
    }
    // Inside a description every line is the description's to judge.
    if (window != nullptr && window->descriptionFirst != window->descriptionEnd) {
      // Once a description has begun, every line up to the next "[window]" line is added to it,
      // blanks, comments and any bytes included. A window's own keys must therefore come before
      // its description.
      window->descriptionEnd = i + 1;
      continue;
    }
    if (!plainText(line, error)) return false;
    if (content.empty() || content[0] == '#') continue;
    // A description start is recognised only inside a window. Before the first header, such a line
    // falls through and fails as an unknown session key.
    if (window != nullptr && content.rfind(kDescriptionStart, 0) == 0) {
      window->descriptionFirst = i;
      window->descriptionEnd = i + 1;
      continue;
    }
    std::string key, value;
    if (!keyAndValue(line, content, key, value, error)) return false;
    auto& keys = window != nullptr ? window->keyLines : sessionKeys;
    const bool known = window != nullptr ? key == "frame" : key == "front";
    if (!known) {
      error = where(line.number, key) + ": unknown key" +
              (window != nullptr ? " (a window's description starts with 'vantor-plot 1')" : "");
      return false;
    }
    // A duplicate is reported before an empty value, so a key given twice fails on its second line
    // even when that line has no value.
    if (const auto it = keys.find(key); it != keys.end()) {
      error = where(line.number, key) + ": given twice (first on line " + std::to_string(it->second) + ")";
      return false;
    }
    keys.emplace(key, line.number);
    if (value.empty()) {
      error = where(line.number, key) + ": needs a value";
      return false;
    }
    if (window != nullptr) {
      if (!readFrame(line.number, value, window->frame, error)) return false;
    } else {
      frontValue = value;
    }
  }

  Session read;
  for (const WindowLines& w : windows) {
    if (!w.keyLines.count("frame")) {
      error = where(w.header, "frame") + ": a window needs its frame";
      return false;
    }
    if (w.descriptionFirst == w.descriptionEnd) {
      error = where(w.header) + ": a window needs its plot description ('vantor-plot 1' and its keys)";
      return false;
    }
    // The description is cut from the original text, from its first line's start to its last
    // line's end, so the line ends inside it are kept. This works because each Line views `text`
    // itself.
    const char* begin = lines[w.descriptionFirst].text.data();
    const Line& last = lines[w.descriptionEnd - 1];
    const std::string_view description(begin, size_t(last.text.data() + last.text.size() - begin));
    SessionWindow window;
    window.frame = w.frame;
    std::string problem;
    // The description's reader numbers lines from the description's first line. descriptionError
    // turns those numbers into the file's.
    if (!fromText(description, window.description, problem)) {
      error = descriptionError(problem, lines[w.descriptionFirst].number);
      return false;
    }
    read.windows.push_back(std::move(window));
  }
  if (sessionKeys.count("front")) {
    long long front = 0;
    // 0 is accepted alongside 1 to the window count. A session without windows accepts only 0.
    if (!readWhole(frontValue, front) || front < 0 || front > (long long)read.windows.size()) {
      error = where(sessionKeys["front"], "front") + ": expected a window's number from 0 to " +
              std::to_string(read.windows.size()) + ", found '" + frontValue + "'";
      return false;
    }
    read.front = int32_t(front);
  } else {
    // Without a front key, the first window is active when there is one.
    read.front = read.windows.empty() ? 0 : 1;
  }
  // `s` is assigned only here, after every check has passed, so on any failure it keeps its old
  // value.
  s = std::move(read);
  return true;
}

}  // namespace core
