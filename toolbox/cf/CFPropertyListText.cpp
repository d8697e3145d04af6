// Encoding and decoding of the preferences store's text form; the grammar
// is in CFPropertyListText.h.
#include "CFPropertyListText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "../TextUtils.h"

namespace tb {
namespace {

// Deeper arrays than this are refused, so that a hostile file cannot
// exhaust the stack of the recursive reader.
constexpr int kMaxNesting = 16;

// Bare keys and the reader's scalar tokens are both built from these characters, so a key holding
// any other character is written in quotes.
bool isBareKeyChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-';
}

void encodeString(const std::string& utf8, std::string& out) {
  static const char hex[] = "0123456789ABCDEF";
  out += '"';
  for (unsigned char c : utf8) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // Other control bytes and DEL become two-digit hex escapes: 0x1B is written as \x1B, using
        // the high and then the low nibble. Bytes from 0x80 up pass through unchanged, so
        // multi-byte UTF-8 stays as it is.
        if (c < 0x20 || c == 0x7F) {
          out += "\\x";
          out += hex[c >> 4];
          out += hex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void encodeReal(double value, std::string& out) {
  // NaN gets its own token, which readScalar maps back to NaN.
  if (std::isnan(value)) {
    out += "nan";
    return;
  }
  char buffer[64];
  // std::to_chars without a format writes the shortest text that reads back to the same double,
  // and writes inf or -inf for infinities, both tokens that readScalar accepts.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  const std::string text(buffer, result.ptr);
  out += text;
  // Shortest form of an integral double has neither; it must still read as real.
  if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) out += ".0";
}

// `depth` counts the arrays around the value, as the reader does.
bool encodeValue(CFTypeRef value, std::string& out, int depth = 0) {
  // Dispatches on the record type; a value of any other kind, including nullptr, makes the whole
  // encoding fail.
  if (const CFStringRecord* s = cfStringRecord(value)) {
    encodeString(s->utf8, out);
  } else if (const CFNumberRecord* n = cfNumberRecord(value)) {
    // Integers are written without '.' or an exponent, so the reader parses them back as 64-bit
    // integers. Reals always carry one of these or are a nan or inf token, which keeps the two
    // kinds apart.
    if (n->isFloat)
      encodeReal(n->real, out);
    else
      out += std::to_string(n->integer);
  } else if (const CFBooleanRecord* b = cfBooleanRecord(value)) {
    out += b->value ? "true" : "false";
  } else if (const CFArrayRecord* a = cfArrayRecord(value)) {
    if (!a->holdsObjects) return false;  // raw pointers cannot be written
    if (depth + 1 > kMaxNesting) return false;  // the reader would refuse the whole store
    // Elements are separated by ", ", and an empty array is written as [].
    out += '[';
    for (size_t i = 0; i < a->values.size(); ++i) {
      if (i > 0) out += ", ";
      // A failure anywhere inside stops at once and propagates up, with out already partly
      // written.
      if (!encodeValue(a->values[i], out, depth + 1)) return false;
    }
    out += ']';
  } else {
    return false;
  }
  return true;
}

// A reader over one line.
class LineReader {
 public:
  // Keeps a reference to the line, so the line must outlive the reader.
  explicit LineReader(const std::string& line) : text_(line) {}

  bool atEnd() const { return pos_ >= text_.size(); }
  void skipSpaces() {
    while (!atEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  // Consumes c only when it is the next character; otherwise the position stays where it was.
  bool take(char c) {
    if (atEnd() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }

  bool readKey(std::string& key) {
    // A key that starts with a quote is read with the same escapes as a string value.
    if (!atEnd() && text_[pos_] == '"') return readString(key);
    const size_t start = pos_;
    while (!atEnd() && isBareKeyChar(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    key = text_.substr(start, pos_ - start);
    // An empty bare key, as on a line that starts with '=', is refused.
    return !key.empty();
  }

  // depth is the number of arrays already opened around this value; decodeLine passes 0.
  CFOwned readValue(int depth) {
    if (atEnd()) return nullptr;
    const char c = text_[pos_];
    if (c == '"') {
      std::string s;
      return readString(s) ? CFOwned(cfStringFromUtf8(std::move(s))) : nullptr;
    }
    // The outermost array is read at depth 1, which matches the depth + 1 check in encodeValue.
    if (c == '[') return readArray(depth + 1);
    // Anything else, including a stray ']' or ',', goes to readScalar, which refuses an empty
    // token.
    return readScalar();
  }

 private:
  bool readString(std::string& out) {
    out.clear();
    if (!take('"')) return false;
    while (!atEnd()) {
      const char c = text_[pos_++];
      // Validity is checked once, on the whole decoded text. \x escapes may therefore combine with
      // raw bytes to form multi-byte sequences, but the result must be valid UTF-8.
      if (c == '"') return isValidUtf8(out);
      if (c != '\\') {
        out += c;
        continue;
      }
      if (atEnd()) return false;
      const char e = text_[pos_++];
      switch (e) {
        case '"':
        case '\\':
          out += e;
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        // Exactly two hex digits must follow, and from_chars must consume both, so \x4" or \xG1
        // fails. The value is at most 0xFF, so the cast to char keeps it.
        case 'x': {
          unsigned value = 0;
          if (pos_ + 2 > text_.size()) return false;
          const auto r = std::from_chars(text_.data() + pos_, text_.data() + pos_ + 2, value, 16);
          if (r.ec != std::errc() || r.ptr != text_.data() + pos_ + 2) return false;
          out += static_cast<char>(value);
          pos_ += 2;
          break;
        }
        default:
          return false;
      }
    }
    return false;  // no closing quote
  }

  CFOwned readArray(int depth) {
    // A depth above 16 means a 17th nested array, which is refused.
    if (depth > kMaxNesting || !take('[')) return nullptr;
    std::vector<CFOwned> items;
    skipSpaces();
    if (!take(']')) {
      do {
        skipSpaces();
        // When an element fails, the read ends and the items already read are released with the
        // vector.
        CFOwned item = readValue(depth);
        if (!item) return nullptr;
        items.push_back(std::move(item));
        skipSpaces();
      } while (take(','));
      // A trailing comma, as in [1,], has already failed in readValue; here a missing ']' or junk
      // such as [1 2] fails.
      if (!take(']')) return nullptr;
    }
    std::vector<const void*> raw;
    for (const CFOwned& item : items) raw.push_back(item.get());
    // kCFTypeArrayCallBacks makes the new array retain each element. The CFOwned items release
    // their own references when the function returns, so the array holds the remaining one.
    return CFOwned(CFArrayCreate(nullptr, raw.data(), static_cast<CFIndex>(raw.size()), &kCFTypeArrayCallBacks));
  }

  // true, false, an integer or a real.
  CFOwned readScalar() {
    const size_t start = pos_;
    while (!atEnd()) {
      const unsigned char c = static_cast<unsigned char>(text_[pos_]);
      // '+' is allowed inside the token for exponents such as 1e+5; '.', '-' and letters come from
      // isBareKeyChar.
      if (!(isBareKeyChar(c) || c == '+')) break;
      ++pos_;
    }
    const std::string token = text_.substr(start, pos_ - start);
    if (token == "true") return CFOwned(CFRetain(kCFBooleanTrue));
    if (token == "false") return CFOwned(CFRetain(kCFBooleanFalse));
    if (token == "nan" || token == "inf" || token == "-inf") {
      const double value = token == "nan" ? NAN : token == "inf" ? INFINITY : -INFINITY;
      return CFOwned(CFNumberCreate(nullptr, kCFNumberFloat64Type, &value));
    }
    // A number must start with '-' or a digit, so +5, .5 and unknown words such as yes fail.
    if (token.empty() || !(token[0] == '-' || (token[0] >= '0' && token[0] <= '9'))) return nullptr;
    const char* first = token.data();
    const char* last = first + token.size();
    // Without '.', 'e' or 'E', the token is an integer: 42 becomes SInt64, while 42.0 and 4e1
    // become Float64. A lone "-" or an integer outside 64 bits fails in from_chars.
    if (token.find_first_of(".eE") == std::string::npos) {
      int64_t value = 0;
      const auto r = std::from_chars(first, last, value);
      if (r.ec != std::errc() || r.ptr != last) return nullptr;
      return CFOwned(CFNumberCreate(nullptr, kCFNumberSInt64Type, &value));
    }
    double value = 0;
    const auto r = std::from_chars(first, last, value);
    // Non-finite reals must be spelled nan, inf or -inf; any numeric token that does not parse
    // completely to a finite value is refused.
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(value)) return nullptr;
    return CFOwned(CFNumberCreate(nullptr, kCFNumberFloat64Type, &value));
  }

  const std::string& text_;
  // Index of the next unread character; it only moves forward.
  size_t pos_ = 0;
};

bool decodeLine(const std::string& line, PreferenceValues& values) {
  LineReader reader(line);
  reader.skipSpaces();
  // Leading spaces or tabs are allowed, and a blank line or a # after them is ignored. # counts
  // only at the start of a line: after a value it makes the line malformed, because the line must
  // end there.
  if (reader.atEnd() || reader.take('#')) return true;
  std::string key;
  if (!reader.readKey(key)) return false;
  reader.skipSpaces();
  if (!reader.take('=')) return false;
  reader.skipSpaces();
  CFOwned value = reader.readValue(0);
  if (!value) return false;
  reader.skipSpaces();
  // Only spaces or tabs may follow the value.
  if (!reader.atEnd()) return false;
  values[key] = std::move(value);  // a repeated key: the last line wins
  return true;
}

}  // namespace

// Runs the full encoder into a buffer that is then discarded, so the same rules apply, including
// the nesting limit.
bool isEncodable(CFTypeRef value) {
  std::string scratch;
  return encodeValue(value, scratch);
}

bool encodePreferences(const PreferenceValues& values, std::string& text) {
  // The header line starts with #, so decodePreferences skips it; the lines that follow come in
  // the map's sorted key order.
  text = "# Vantor preferences: one `key = value` line per key.\n";
  for (const auto& [key, value] : values) {
    // An empty key is never bare, so it is written as "".
    bool bare = !key.empty();
    for (unsigned char c : key) bare = bare && isBareKeyChar(c);
    if (bare)
      text += key;
    else
      encodeString(key, text);
    text += " = ";
    // Stops at the first value that cannot be encoded.
    if (!encodeValue(value.get(), text)) return false;
    text += '\n';
  }
  return true;
}

bool decodePreferences(const std::string& text, PreferenceValues& values) {
  // Cleared first so that keys from an earlier store do not survive.
  values.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // A trailing carriage return is dropped, so CRLF text reads like LF text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!decodeLine(line, values)) {
      values.clear();
      return false;
    }
    // Steps past the newline; a final newline ends the loop without reading an extra empty line.
    start = end + 1;
  }
  return true;
}

}  // namespace tb
