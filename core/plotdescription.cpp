// Plot descriptions: defaults, standard views, equality and the text form.
#include "plotdescription.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include "view.h"

namespace core {

namespace {

constexpr const char* kFormatLine = "vantor-plot 1";
// The name and version on their own let readEntries tell a text of another version apart from one
// that is not a description at all.
constexpr const char* kFormatName = "vantor-plot";
constexpr int kFormatVersion = 1;

// Pairs each plot type with its key word; plotTypeName maps a type to its word for writing, and
// readDescription scans the same table to map a word back to its type.
const struct {
  PlotType type;
  const char* name;
} kPlotTypes[] = {{PlotType::cobweb, "cobweb"},      {PlotType::bifurcation, "bifurcation"},
                  {PlotType::density, "density"},    {PlotType::lyapunov, "lyapunov"},
                  {PlotType::exitTime, "exit-time"}, {PlotType::plane, "plane"}};

// The families' keys as "a, b or c": all, or those with omega.
std::string keysWhere(bool omegaOnly) {
  // Collects the keys first so the separators can depend on the count: three keys give "a, b or
  // c", one gives "a", none gives an empty string.
  std::vector<const char*> keys;
  for (const Family& f : families()) {
    if (!omegaOnly || f.hasOmega) keys.push_back(f.key);
  }
  std::string list;
  for (size_t i = 0; i < keys.size(); ++i) {
    // Before the last key the separator is " or ", before the others ", ": with three keys, i = 1
    // adds ", " and i = 2 adds " or ".
    if (i > 0) list += i + 1 == keys.size() ? " or " : ", ";
    list += keys[i];
  }
  return list;
}

// A linear search of the table; a type not listed falls back to "cobweb".
const char* plotTypeName(PlotType type) {
  for (const auto& t : kPlotTypes)
    if (t.type == type) return t.name;
  return "cobweb";
}

// Compares the bytes of the two values, not their values, so a NaN equals a NaN with the same bits
// and 0.0 differs from -0.0, unlike ==.
template <typename T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Strings are compared with ==, and the numeric fields by their bits through sameBits.
bool sameFormula(const FormulaDefinition& a, const FormulaDefinition& b) {
  return a.text == b.text && a.critical == b.critical && sameBits(a.nu, b.nu) && sameBits(a.xLow, b.xLow) &&
         sameBits(a.xHigh, b.xHigh) && sameBits(a.muLow, b.muLow) && sameBits(a.muHigh, b.muHigh) &&
         sameBits(a.mu, b.mu);
}

// ---- writing ----

template <typename T>
std::string numberText(T v) {
  // NaN and infinity get fixed spellings that readDouble accepts, and the sign of a NaN is kept in
  // the text.
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char buffer[64];
  // to_chars without a precision writes the shortest text that from_chars reads back as the same
  // value, so a written number reads back with the same bits.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

// Printable ASCII stays; quotes, backslashes and every other byte are
// escaped, so that the text is ASCII whatever the formula holds.
std::string quoted(const std::string& s) {
  // The result is always wrapped in double quotes, so an empty string becomes "" and still forms
  // one quoted token for tokenize.
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += char(c);
    } else {
      // Bytes outside 0x20 to 0x7E become \x and two upper-case hex digits: a tab (0x09) becomes
      // \x09 and byte 0xE9 becomes \xE9, which tokenize decodes back.
      static const char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out + "\"";
}

// A horizontal bound: its double, or a deep view's "hi+lo".
std::string boundText(double hi, double lo) { return lo == 0 ? numberText(hi) : exactDoubleDoubleText(DD(hi, lo)); }

// Three floats separated by single spaces, the form that Reader::color reads back.
std::string colorText(const Rgb& c) { return numberText(c[0]) + " " + numberText(c[1]) + " " + numberText(c[2]); }

// ---- reading ----

struct Token {
  // Records whether the token came from a "..." string, so Reader::words can require or forbid
  // quoted tokens per key.
  bool quoted = false;
  std::string text;
};

struct Entry {
  // The line of the key, kept so that later checks in Reader can name it in their messages.
  int line = 0;
  std::vector<Token> tokens;
};

// Every key readEntries accepts; any other key is refused before its value is tokenized.
const char* const kKeys[] = {"map",        "formula", "nu",     "x-range",   "mu-range", "critical-point",
                             "plot",       "mu",      "omega",  "n",         "t",        "x0",
                             "bounds",     "axes",    "square", "critical",  "shade",    "color",
                             "background", "pattern", "plane",  "transient", "averaged", "denominators",
                             "fit",        "scale"};

bool isKey(std::string_view word) {
  for (const char* k : kKeys)
    if (word == k) return true;
  return false;
}

// Accepts exactly the four special spellings that numberText writes; every other word has to be a
// finite number that from_chars takes whole.
bool readDouble(std::string_view word, double& v) {
  if (word == "nan" || word == "-nan") {
    v = std::copysign(std::numeric_limits<double>::quiet_NaN(), word[0] == '-' ? -1.0 : 1.0);
    return true;
  }
  if (word == "inf" || word == "-inf") {
    v = word[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
  }
  const char* end = word.data() + word.size();
  const auto result = std::from_chars(word.data(), end, v);
  // Other spellings of the special values ("infinity", "nan(1)") are refused.
  return result.ec == std::errc() && result.ptr == end && std::isfinite(v);
}

// Unlike readDouble, this accepts no NaN or infinity in any spelling; an empty word is refused as
// well.
bool readFloat(std::string_view word, float& v) {
  const char* end = word.data() + word.size();
  const auto result = std::from_chars(word.data(), end, v);
  return !word.empty() && result.ec == std::errc() && result.ptr == end && std::isfinite(v);
}

// A value beyond long long makes from_chars fail, so it is refused here; the narrower range of a
// key is left to Reader::whole.
bool readWhole(std::string_view word, long long& v) {
  const char* end = word.data() + word.size();
  const auto result = std::from_chars(word.data(), end, v);
  return !word.empty() && result.ec == std::errc() && result.ptr == end;
}

// Both letter cases are accepted, so \xe9 and \xE9 decode to the same byte; -1 marks a character
// that is not a hex digit.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Splits a value into words and quoted strings; false with the problem.
bool tokenize(std::string_view value, std::vector<Token>& tokens, std::string& problem) {
  size_t i = 0;
  while (i < value.size()) {
    if (value[i] == ' ' || value[i] == '\t') {
      ++i;
      continue;
    }
    Token token;
    if (value[i] != '"') {
      const size_t start = i;
      // A bare word runs to the next blank; a quote inside it is refused instead of starting a
      // string, so a"b is an error, not two tokens.
      while (i < value.size() && value[i] != ' ' && value[i] != '\t') {
        if (value[i] == '"') {
          problem = "a quote inside a word";
          return false;
        }
        ++i;
      }
      token.text = std::string(value.substr(start, i - start));
      tokens.push_back(std::move(token));
      continue;
    }
    token.quoted = true;
    ++i;
    for (;;) {
      if (i >= value.size()) {
        problem = "a string without its closing quote";
        return false;
      }
      const char c = value[i++];
      if (c == '"') break;
      if (c != '\\') {
        token.text += c;
        continue;
      }
      if (i >= value.size()) {
        problem = "a string without its closing quote";
        return false;
      }
      const char e = value[i++];
      if (e == '"' || e == '\\') {
        token.text += e;
      } else if (e == 'x' && i + 1 < value.size() && hexDigit(value[i]) >= 0 && hexDigit(value[i + 1]) >= 0) {
        // Example: \x41 gives 4 * 16 + 1 = 65, the byte 'A'.
        token.text += char(hexDigit(value[i]) * 16 + hexDigit(value[i + 1]));
        i += 2;
      } else {
        problem = "an unknown escape in a string (\\\", \\\\ and \\xHH are known)";
        return false;
      }
    }
    // A closing quote must be followed by a blank or the end, so "ab"c is refused rather than read
    // as two tokens.
    if (i < value.size() && value[i] != ' ' && value[i] != '\t') {
      problem = "text right after a string's closing quote";
      return false;
    }
    tokens.push_back(std::move(token));
  }
  return true;
}

// Only spaces and tabs are trimmed, matching the blanks tokenize recognises.
std::string trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

// The entries read so far and the checks of their values, each failing
// with a message that names the entry's line and key.
class Reader {
 public:
  // The Reader writes its messages into the caller's string through a reference, so that string
  // must outlive it.
  explicit Reader(std::string& error) : error_(error) {}

  std::map<std::string, Entry>& entries() { return entries_; }
  bool has(const char* key) const { return entries_.count(key) != 0; }

  bool fail(const char* key, const std::string& problem) {
    const auto it = entries_.find(key);
    error_ = "line " + std::to_string(it != entries_.end() ? it->second.line : 0) + ", " + key + ": " + problem;
    return false;
  }

  // The key's words, which must number `count`; unquoted unless `quoted`.
  bool words(const char* key, size_t count, bool quoted, const std::vector<Token>*& out) {
    const Entry& e = entries_.at(key);
    if (e.tokens.size() != count) {
      // Example: "n = 1 2" fails with "expected 1 value, found 2".
      return fail(key, "expected " + std::to_string(count) + (count == 1 ? " value" : " values") + ", found " +
                           std::to_string(e.tokens.size()));
    }
    for (const Token& t : e.tokens) {
      if (t.quoted != quoted) return fail(key, quoted ? "expected a quoted string" : "expected no quoted string");
    }
    out = &e.tokens;
    return true;
  }

  // readDouble lets nan and inf through, so without finiteOnly such keys can hold them; with it
  // they are refused.
  bool number(const char* key, double& v, bool finiteOnly = false) {
    const std::vector<Token>* w;
    if (!words(key, 1, false, w)) return false;
    if (!readDouble((*w)[0].text, v) || (finiteOnly && !std::isfinite(v))) {
      return fail(key,
                  std::string("expected a ") + (finiteOnly ? "finite " : "") + "number, found '" + (*w)[0].text + "'");
    }
    return true;
  }

  // Every one of the count values must be finite, and v must have room for count doubles; on
  // failure the earlier elements may already be written.
  bool numbers(const char* key, double* v, size_t count) {
    const std::vector<Token>* w;
    if (!words(key, count, false, w)) return false;
    for (size_t i = 0; i < count; ++i) {
      if (!readDouble((*w)[i].text, v[i]) || !std::isfinite(v[i]))
        return fail(key, "expected finite numbers, found '" + (*w)[i].text + "'");
    }
    return true;
  }

  // XMIN XMAX YMIN YMAX: the first two may be double-doubles.
  bool bounds(const char* key, DD& xLow, DD& xHigh, double& yLow, double& yHigh) {
    const std::vector<Token>* w;
    if (!words(key, 4, false, w)) return false;
    DD* const deep[2] = {&xLow, &xHigh};
    for (size_t i = 0; i < 2; ++i) {
      if (!readExactDoubleDouble((*w)[i].text, *deep[i]))
        return fail(key, "expected finite numbers, found '" + (*w)[i].text + "'");
    }
    double* const plain[2] = {&yLow, &yHigh};
    for (size_t i = 0; i < 2; ++i) {
      if (!readDouble((*w)[i + 2].text, *plain[i]) || !std::isfinite(*plain[i]))
        return fail(key, "expected finite numbers, found '" + (*w)[i + 2].text + "'");
    }
    return true;
  }

  // The value is read as long long so that a number past int32 is reported as out of range instead
  // of wrapping; it must lie from low to INT32_MAX.
  bool whole(const char* key, long long low, int32_t& v, const char* expected) {
    const std::vector<Token>* w;
    if (!words(key, 1, false, w)) return false;
    long long value = 0;
    if (!readWhole((*w)[0].text, value) || value < low || value > std::numeric_limits<int32_t>::max())
      return fail(key, std::string("expected ") + expected + ", found '" + (*w)[0].text + "'");
    v = int32_t(value);
    return true;
  }

  // Only the lower-case words on and off are accepted.
  bool onOff(const char* key, bool& v) {
    const std::vector<Token>* w;
    if (!words(key, 1, false, w)) return false;
    const std::string& word = (*w)[0].text;
    if (word != "on" && word != "off") return fail(key, "expected on or off, found '" + word + "'");
    v = word == "on";
    return true;
  }

  // Each component must be a finite float from 0 to 1; on failure, the components before the bad
  // one are already stored in c.
  bool color(const char* key, Rgb& c) {
    const std::vector<Token>* w;
    if (!words(key, 3, false, w)) return false;
    for (size_t i = 0; i < 3; ++i) {
      float v = 0;
      if (!readFloat((*w)[i].text, v) || !(v >= 0 && v <= 1))
        return fail(key, "expected three numbers from 0 to 1, found '" + (*w)[i].text + "'");
      c[i] = v;
    }
    return true;
  }

  // string demands one quoted token and word one bare token, so formula = x*x fails and needs
  // formula = "x*x".
  bool string(const char* key, std::string& s) {
    const std::vector<Token>* w;
    if (!words(key, 1, true, w)) return false;
    s = (*w)[0].text;
    return true;
  }

  bool word(const char* key, std::string& s) {
    const std::vector<Token>* w;
    if (!words(key, 1, false, w)) return false;
    s = (*w)[0].text;
    return true;
  }

 private:
  std::string& error_;
  // One entry per key name; readEntries refuses a second line with the same key before it reaches
  // this map.
  std::map<std::string, Entry> entries_;
};

// Splits the text into entries: the format line first, then `key = value`
// lines, blank lines and comments (#).
bool readEntries(std::string_view text, Reader& reader, std::string& error) {
  // Lines are counted from 1, blank and comment lines included, so the numbers in messages match
  // the text.
  int lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack a newline; a trailing newline adds no empty line, because the loop
    // ends once start reaches the size.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    // Windows line ends are accepted by dropping a single \r at the end of each line.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string where = "line " + std::to_string(lineNumber);
    // Every line, the first included, is checked for control bytes and non-ASCII bytes; only tab
    // passes, which is why quoted escapes everything else.
    for (char c : line) {
      if ((unsigned char)c < 0x20 && c != '\t') {
        error = where + ": a control character (strings write them as \\xHH)";
        return false;
      }
      if ((unsigned char)c >= 0x7F) {
        error = where + ": a byte that is not ASCII (strings write it as \\xHH)";
        return false;
      }
    }
    if (lineNumber == 1) {
      const std::string first = trimmed(line);
      if (first == kFormatLine) continue;
      const std::string prefix = std::string(kFormatName) + " ";
      if (first.rfind(prefix, 0) == 0) {
        error = where + ": version " + first.substr(prefix.size()) + " of " + kFormatName + "; this program reads " +
                std::to_string(kFormatVersion);
      } else {
        error = where + ": expected '" + kFormatLine + "' first";
      }
      return false;
    }
    const std::string content = trimmed(line);
    // A comment must start its line; a # after a value is read as more words, so "x0 = 1 # start"
    // fails the value count.
    if (content.empty() || content[0] == '#') continue;
    // The key ends at the first '=', so a quoted value may itself contain '='.
    const size_t equals = content.find('=');
    if (equals == std::string::npos) {
      error = where + ": expected key = value";
      return false;
    }
    const std::string key = trimmed(std::string_view(content).substr(0, equals));
    if (key.empty()) {
      error = where + ": expected a key before '='";
      return false;
    }
    if (!isKey(key)) {
      error = where + ", " + key + ": unknown key";
      return false;
    }
    auto& entries = reader.entries();
    if (const auto it = entries.find(key); it != entries.end()) {
      error = where + ", " + key + ": given twice (first on line " + std::to_string(it->second.line) + ")";
      return false;
    }
    Entry entry;
    entry.line = lineNumber;
    std::string problem;
    if (!tokenize(std::string_view(content).substr(equals + 1), entry.tokens, problem)) {
      error = where + ", " + key + ": " + problem;
      return false;
    }
    // "key =" with nothing after it is refused here, so every stored entry has at least one token.
    if (entry.tokens.empty()) {
      error = where + ", " + key + ": needs a value";
      return false;
    }
    entries.emplace(key, std::move(entry));
  }
  // lineNumber is 0 only for an empty text, since any byte makes the loop run once.
  if (lineNumber == 0) {
    error = std::string("line 1: expected '") + kFormatLine + "' first, found nothing";
    return false;
  }
  return true;
}

// Reads map, the formula keys, plot and plane first, because these choose the defaults that every
// other key then overrides; it stops at the first problem, and out is assigned only at the end.
bool readDescription(Reader& r, PlotDescription& out) {
  // The family, formula, type and plane kind choose the defaults.
  int family = 1;
  if (r.has("map")) {
    std::string name;
    if (!r.word("map", name)) return false;
    // familyNumber returns 0 for a name that no family has.
    family = familyNumber(name);
    if (family == 0) {
      return r.fail("map", "expected " + keysWhere(false) + ", found '" + name + "'");
    }
  }
  std::optional<FormulaDefinition> formula;
  const char* const formulaKeys[] = {"formula", "nu", "x-range", "mu-range", "critical-point"};
  if (family == kFormulaFamily) {
    if (!r.has("formula")) return r.fail("map", "a formula needs the key formula");
    FormulaDefinition f;
    if (!r.string("formula", f.text)) return false;
    // nu must be finite; keys that are not given keep the FormulaDefinition's own defaults.
    if (r.has("nu") && !r.number("nu", f.nu, true)) return false;
    double range[2];
    if (r.has("x-range")) {
      if (!r.numbers("x-range", range, 2)) return false;
      f.xLow = range[0], f.xHigh = range[1];
    }
    if (r.has("mu-range")) {
      if (!r.numbers("mu-range", range, 2)) return false;
      f.muLow = range[0], f.muHigh = range[1];
    }
    if (r.has("critical-point") && !r.string("critical-point", f.critical)) return false;
    // A family's own µ: three quarters into its range, as `vantor render` has it.
    f.mu = f.muLow + 0.75 * (f.muHigh - f.muLow);
    std::string message;
    DefinitionPart part = DefinitionPart::none;
    if (!checkFormulaDefinition(f, message, &part)) {
      const char* key = part == DefinitionPart::critical  ? "critical-point"
                        : part == DefinitionPart::muRange ? "mu-range"
                        : part == DefinitionPart::xRange  ? "x-range"
                        : part == DefinitionPart::number  ? "nu"
                                                          : "formula";
      if (!r.has(key)) key = "formula";
      return r.fail(key, message.substr(0, message.find('\n')));
    }
    formula = f;
  } else {
    // Outside the formula family the five formula keys are refused, so they cannot be silently
    // ignored.
    for (const char* key : formulaKeys) {
      if (r.has(key)) return r.fail(key, "only a formula has it (map = formula)");
    }
  }
  PlotType type = PlotType::cobweb;
  if (r.has("plot")) {
    std::string name;
    if (!r.word("plot", name)) return false;
    bool known = false;
    for (const auto& t : kPlotTypes) {
      if (name == t.name) type = t.type, known = true;
    }
    if (!known) {
      return r.fail("plot",
                    "expected cobweb, bifurcation, density, lyapunov, exit-time or plane, found '" + name + "'");
    }
  }
  PlaneKind kind = PlaneKind::lyapunov;
  if (r.has("plane")) {
    std::string name;
    if (!r.word("plane", name)) return false;
    if (name != "lyapunov" && name != "tongues")
      return r.fail("plane", "expected lyapunov or tongues, found '" + name + "'");
    kind = name == "tongues" ? PlaneKind::tongues : PlaneKind::lyapunov;
  }

  // Built from the four choices above; every later key only overwrites fields of this description.
  PlotDescription d = defaultDescription(family, type, formula, kind);
  if (r.has("mu") && !r.number("mu", d.mu)) return false;
  if (r.has("omega")) {
    if (!familyHasOmega(family)) return r.fail("omega", "only " + keysWhere(true) + " has omega");
    if (!r.number("omega", d.omega)) return false;
  }
  // n has to be at least 1 and t at least 0, both no more than INT32_MAX.
  if (r.has("n") && !r.whole("n", 1, d.n, "a whole number from 1 to 2147483647")) return false;
  if (r.has("t") && !r.whole("t", 0, d.t, "a whole number from 0 to 2147483647")) return false;
  if (r.has("x0") && !r.number("x0", d.x0)) return false;
  if (r.has("bounds")) {
    DD low, high;
    double b[4];
    if (!r.bounds("bounds", low, high, b[2], b[3])) return false;
    // Only the µ of a sweep goes deeper than doubles; elsewhere a long
    // decimal is its nearest double.
    if (!goesDeep(d.plotType)) low = low.hi, high = high.hi;
    b[0] = low.hi, b[1] = high.hi;
    // When both low parts are zero the plain double checks apply; otherwise the double-double x
    // bounds are compared and checked directly.
    const bool doubles = low.lo == 0 && high.lo == 0;
    if (doubles ? !boundsAreValid(b[0], b[1], b[2], b[3]) : !(low < high && b[2] < b[3]))
      return r.fail("bounds", "expected XMIN < XMAX and YMIN < YMAX");
    if (doubles ? !viewIsShowable(b[0], b[1], b[2], b[3]) : !viewIsShowable(low, high, b[2], b[3]))
      return r.fail("bounds", "these bounds are too close together or too far apart to show");
    d.xmn = b[0], d.xmx = b[1], d.ymn = b[2], d.ymx = b[3];
    // The low parts are stored as well, and are zero unless the type goes deep and the text gave
    // more digits than a double holds.
    d.xmnLo = low.lo, d.xmxLo = high.lo;
  }
  // Pairs each on/off key with the field it sets, so one loop reads them all.
  const std::pair<const char*, bool*> flags[] = {
      {"axes", &d.axes}, {"square", &d.square}, {"critical", &d.critical}, {"shade", &d.shade},
      {"fit", &d.fit},   {"scale", &d.scale}};
  for (const auto& [key, flag] : flags) {
    if (r.has(key) && !r.onOff(key, *flag)) return false;
  }
  if (r.has("color") && !r.color("color", d.color)) return false;
  if (r.has("background") && !r.color("background", d.background)) return false;
  if (r.has("pattern")) {
    std::string pattern;
    if (!r.string("pattern", pattern)) return false;
    // kLongestPattern caps the length; find_first_not_of catches any letter other than A and B,
    // and the pattern is shown quoted in the message.
    if (pattern.empty() || pattern.size() > kLongestPattern || pattern.find_first_not_of("AB") != std::string::npos) {
      return r.fail("pattern", "expected 1 to 64 letters A and B, found " + quoted(pattern));
    }
    d.plane.pattern = pattern;
  }
  // -1 is accepted besides the whole numbers from 0, as the message states.
  if (r.has("transient") && !r.whole("transient", -1, d.plane.transient, "-1 (t/10) or a whole number from 0"))
    return false;
  if (r.has("averaged")) {
    if (!r.whole("averaged", -1, d.plane.averaged, "-1 (t) or a whole number from 1")) return false;
    // whole allows -1 and 0 here, so 0 is refused by this separate check.
    if (d.plane.averaged == 0) return r.fail("averaged", "expected -1 (t) or a whole number from 1, found '0'");
  }
  if (r.has("denominators")) {
    const char* expected = "a whole number from 1 to 1000";
    if (!r.whole("denominators", 1, d.plane.denominators, expected)) return false;
    // whole only enforces the lower bound of 1, so the upper bound kMostDenominators is checked
    // here.
    if (d.plane.denominators > kMostDenominators)
      return r.fail("denominators", std::string("expected ") + expected + ", found '" +
                                        std::to_string(d.plane.denominators) + "'");
  }
  // Keeps the formula's mu equal to the description's mu, since operator== compares both.
  if (d.formula) d.formula->mu = d.mu;
  out = std::move(d);
  return true;
}

}  // namespace

bool PlotDescription::operator==(const PlotDescription& o) const {
  if (formula.has_value() != o.formula.has_value() || (formula && !sameFormula(*formula, *o.formula))) return false;
  return family == o.family && plotType == o.plotType && sameBits(mu, o.mu) && sameBits(omega, o.omega) && n == o.n &&
         t == o.t && sameBits(x0, o.x0) && sameBits(xmn, o.xmn) && sameBits(xmx, o.xmx) && sameBits(xmnLo, o.xmnLo) &&
         sameBits(xmxLo, o.xmxLo) && sameBits(ymn, o.ymn) &&
         sameBits(ymx, o.ymx) && axes == o.axes && square == o.square && critical == o.critical && shade == o.shade &&
         fit == o.fit && scale == o.scale &&
         sameBits(color, o.color) && sameBits(background, o.background) && plane.pattern == o.plane.pattern &&
         plane.transient == o.plane.transient && plane.averaged == o.plane.averaged && plane.kind == o.plane.kind &&
         plane.denominators == o.plane.denominators;
}

const char* familyName(int family) {
  const Family* f = findFamily(family);
  return f != nullptr ? f->key : nullptr;
}

// Needs an exact, case-sensitive match with a family key; 0 means no family has that key.
int familyNumber(std::string_view name) {
  for (const Family& f : families()) {
    if (name == f.key) return f.number;
  }
  return 0;
}

// Deep plot types get a grid built from the double-double x bounds, the rest from plain doubles.
PixelGrid pixelGridOf(const PlotDescription& d, int width, int height) {
  if (goesDeep(d.plotType)) return pixelGrid(DD(d.xmn, d.xmnLo), DD(d.xmx, d.xmxLo), d.ymn, d.ymx, width, height);
  return pixelGrid(d.xmn, d.xmx, d.ymn, d.ymx, width, height);
}

void standardView(const PlotDescription& d, double& xmn, double& xmx, double& ymn, double& ymx) {
  const Family* family = findFamily(d.family);
  // An unknown family, or one that is not built in but has no formula, falls back to the first
  // family, matching defaultDescription.
  if (family == nullptr || (!family->builtIn && !d.formula)) family = &families().front();
  double xLow = family->defaults.xLow, xHigh = family->defaults.xHigh;
  double muLow = family->defaults.muLow, muHigh = family->defaults.muHigh;
  double planeLow = family->defaults.planeLow, planeHigh = family->defaults.planeHigh;
  // A formula's own x and mu ranges replace the family defaults, and its mu range also sets the
  // plane's range.
  if (d.formula) {
    xLow = d.formula->xLow, xHigh = d.formula->xHigh;
    planeLow = muLow = d.formula->muLow;
    planeHigh = muHigh = d.formula->muHigh;
  }
  switch (d.plotType) {
    case PlotType::cobweb:
      // A cobweb is square, with x against x over the same range on both axes.
      xmn = ymn = xLow, xmx = ymx = xHigh;
      break;
    case PlotType::bifurcation:
      xmn = muLow, xmx = muHigh, ymn = xLow, ymx = xHigh;
      break;
    case PlotType::density:
    case PlotType::exitTime:
      // Density and exit-time plots use a vertical range from 0 to 100.
      xmn = xLow, xmx = xHigh, ymn = 0, ymx = 100;
      break;
    case PlotType::lyapunov:
      // Lyapunov plots show mu across and the exponent from -5 to 1 up the screen.
      xmn = muLow, xmx = muHigh, ymn = -5, ymx = 1;
      break;
    case PlotType::plane:
      // Tongues are the rotation numbers of a family with omega.
      if (family->hasOmega && d.plane.kind == PlaneKind::tongues) {
        xmn = ymn = 0, xmx = ymx = 1;
      } else {
        xmn = ymn = planeLow, xmx = ymx = planeHigh;
      }
      break;
  }
}

PlotDescription defaultDescription(int family, PlotType type, const std::optional<FormulaDefinition>& formula,
                                   PlaneKind kind) {
  PlotDescription d;
  const Family* entry = findFamily(family);
  // After this fallback a non-built-in entry always comes with a formula, so the formula->
  // accesses below are reached only when it holds a value.
  if (entry == nullptr || (!entry->builtIn && !formula)) entry = &families().front();
  d.family = entry->number;
  d.mu = entry->defaults.mu;
  d.omega = entry->hasOmega ? entry->defaults.omega : 0;
  d.x0 = entry->defaults.x0;
  d.t = entry->defaults.t;
  if (!entry->builtIn) {
    d.formula = formula;
    d.mu = formula->mu;
    // The orbit starts inside the x range.
    if (!(d.x0 >= formula->xLow && d.x0 <= formula->xHigh)) d.x0 = formula->xLow + 0.5 * (formula->xHigh - formula->xLow);
  }
  d.plotType = type;
  d.plane.kind = kind;
  // The view is computed last because it depends on the family, formula, type and plane kind set
  // above.
  standardView(d, d.xmn, d.xmx, d.ymn, d.ymx);
  return d;
}

// Always writes the keys from map to plane, the formula keys only with a formula, and omega only
// for a family that has it, so fromText reads each written key back.
std::string toText(const PlotDescription& d) {
  std::string s = std::string(kFormatLine) + "\n";
  auto line = [&](const char* key, const std::string& value) { s += std::string(key) + " = " + value + "\n"; };
  const char* family = familyName(d.family);
  // An unknown family number is written as the first family's key.
  line("map", family != nullptr ? family : families().front().key);
  if (d.formula) {
    line("formula", quoted(d.formula->text));
    line("nu", numberText(d.formula->nu));
    line("x-range", numberText(d.formula->xLow) + " " + numberText(d.formula->xHigh));
    line("mu-range", numberText(d.formula->muLow) + " " + numberText(d.formula->muHigh));
    line("critical-point", quoted(d.formula->critical));
  }
  line("plot", plotTypeName(d.plotType));
  line("mu", numberText(d.mu));
  if (familyHasOmega(d.family)) line("omega", numberText(d.omega));
  line("n", std::to_string(d.n));
  line("t", std::to_string(d.t));
  line("x0", numberText(d.x0));
  // Each x bound is plain when its low part is zero and double-double text otherwise, the forms
  // that Reader::bounds reads back.
  line("bounds", boundText(d.xmn, d.xmnLo) + " " + boundText(d.xmx, d.xmxLo) + " " + numberText(d.ymn) + " " +
                    numberText(d.ymx));
  line("axes", d.axes ? "on" : "off");
  line("square", d.square ? "on" : "off");
  line("critical", d.critical ? "on" : "off");
  line("shade", d.shade ? "on" : "off");
  line("color", colorText(d.color));
  line("background", colorText(d.background));
  line("pattern", quoted(d.plane.pattern));
  line("transient", std::to_string(d.plane.transient));
  line("averaged", std::to_string(d.plane.averaged));
  line("plane", d.plane.kind == PlaneKind::tongues ? "tongues" : "lyapunov");
  // Keys added since the first texts are written only when they differ from
  // their defaults, so that a description that uses none reads as before.
  if (d.plane.denominators != kDefaultDenominators) line("denominators", std::to_string(d.plane.denominators));
  if (d.fit) line("fit", "on");
  if (d.scale) line("scale", "on");
  return s;
}

// The length limit is checked before any parsing; on failure error holds the message and d is left
// unchanged, since readDescription assigns it only on success.
bool fromText(std::string_view text, PlotDescription& d, std::string& error) {
  if (text.size() > kLongestDescriptionText) {
    error = "longer than " + std::to_string(kLongestDescriptionText) + " bytes";
    return false;
  }
  // Both the Reader and readEntries write into the same error string.
  Reader reader(error);
  if (!readEntries(text, reader, error)) return false;
  return readDescription(reader, d);
}

}  // namespace core
