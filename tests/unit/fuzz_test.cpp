// Seeded random inputs for the number-format compiler and writer, the
// number reader, PrintToString, the preference store's text, the script
// reader, nibs and resource lines. Each check states a property that must
// hold for every input; the first few violations are reported in full.
//
// VANTOR_FUZZ_ITERATIONS (default 200000 per test) and VANTOR_FUZZ_SEED
// (default 20240611) change the run. Under the sanitizers:
//   cmake -S . -B build-asan -G Ninja -DVANTOR_SANITIZE=ON
//   cmake --build build-asan --target unit_tests
//   source tests/sanitizers/env.sh; VANTOR_FUZZ_ITERATIONS=1000000
//         build-asan/tests/unit_tests --gtest_filter='Fuzz*'
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <climits>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "common/doubletostring.h"
#include "common/print_to_string.h"
#include "toolbox/NumberFormatting.h"
#include "toolbox/TextUtils.h"
#include "toolbox/cf/CFPropertyListText.h"
#include "toolbox/internal/Nib.h"
#include "toolbox/script/Script.h"

namespace {

// An unset or empty variable gives the fallback. Otherwise strtol reads base 10, so text with no
// leading digits gives 0, and an iteration count of 0 runs no iterations.
long environmentNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

// Counts executions and keeps the first findings for the report.
class Findings {
 public:
  explicit Findings(const char* target) : target_(target) {}
  // Runs when the test body's Findings leaves scope, so executions and the first samples are
  // reported once per test and the EXPECT fails that test.
  ~Findings() {
    std::cout << "[ fuzz     ] " << target_ << ": " << executions_ << " executions, " << count_ << " findings\n";
    testing::Test::RecordProperty("executions", std::to_string(executions_));
    EXPECT_EQ(count_, 0) << target_ << ": expected no findings; the first ones:\n" << samples_.str();
  }
  void ran() { ++executions_; }
  // Every finding is counted, but only the first five are kept in full, which keeps the report
  // short when a property fails on many inputs.
  void found(const std::string& what) {
    if (count_++ < 5) samples_ << "  " << what << "\n";
  }

 private:
  const char* target_;
  long executions_ = 0;
  long count_ = 0;
  std::ostringstream samples_;
};

class Random {
 public:
  // Each test builds its own Random from the same seed, so a run's inputs repeat exactly and a
  // finding can be replayed with the seed it was found under.
  Random() : engine_(static_cast<uint64_t>(environmentNumber("VANTOR_FUZZ_SEED", 20240611))) {}

  uint64_t bits() { return engine_(); }
  // Uniform over 0 to n - 1, so callers pass n of at least 1; for example, below(100) gives 0 to
  // 99.
  uint64_t below(uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(engine_); }
  // chance(5) is true for 5 of the 100 values of below(100).
  bool chance(int percent) { return below(100) < uint64_t(percent); }
  char byte() { return static_cast<char>(below(256)); }
  char from(const std::string& alphabet) { return alphabet[below(alphabet.size())]; }

  // Mostly from the alphabet, sometimes any byte; lengths up to 255 and,
  // now and then, beyond (the callers cut to a Str255).
  std::string text(const std::string& alphabet, size_t usualLength) {
    // One time in twenty the length is up to 399, past a Str255; otherwise it is up to
    // usualLength.
    const size_t length = chance(5) ? below(400) : below(usualLength + 1);
    std::string s;
    // Nine bytes in ten come from the alphabet, so characters repeated in it are picked more
    // often; the rest are any byte, NUL included.
    for (size_t i = 0; i < length; ++i) s += chance(90) ? from(alphabet) : byte();
    return s;
  }

  // Any bit pattern, special values, or short decimals near the form bounds.
  long double value() {
    // Four kinds of value, each picked one time in four.
    switch (below(4)) {
      case 0:
        // Any 64-bit pattern read as a double: NaNs, infinities, subnormals and negatives
        // included.
        return std::bit_cast<double>(static_cast<uint64_t>(engine_()));
      case 1: {
        // Values at the edges that the formats and readers must handle: signed zeros, either side
        // of 0.001 and 100000, the double extremes, the long double maximum, the infinities and
        // NaN.
        static const long double special[] = {0.0L, -0.0L, 0.001L, -0.001L, 100000, 100000.5L, 0.000999L,
                                              std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                                              std::numeric_limits<long double>::max(), INFINITY, -INFINITY, NAN};
        return special[below(std::size(special))];
      }
      case 2:
        // A signed integer below 10^7 in magnitude, scaled by a power of ten from 10^-15 to 10^14;
        // for example, 1234567 times 10^-15.
        return static_cast<long double>(static_cast<int64_t>(engine_()) % 10000000) *
               std::pow(10.0L, static_cast<int>(below(30)) - 15);
      default:
        // A fraction of five decimal digits in [0, 1), scaled by 2 to a power from -100 to 99.
        return std::ldexp(static_cast<long double>(engine_() % 100000) / 100000, static_cast<int>(below(200)) - 100);
    }
  }

 private:
  std::mt19937_64 engine_;
};

long iterations() { return environmentNumber("VANTOR_FUZZ_ITERATIONS", 200000); }

void toPascal(const std::string& text, Str255 out) {
  // The length byte is capped at 255, so a 400-byte text keeps its first 255 bytes.
  out[0] = static_cast<unsigned char>(std::min<size_t>(text.size(), 255));
  std::memcpy(out + 1, text.data(), out[0]);
}

std::string fromPascal(ConstStr255Param p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

std::string escaped(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    // Printable ASCII other than the quote is kept. Every other byte, the quote included, is shown
    // as \x and two hex digits, so the surrounding quotes stay unambiguous.
    if (c >= 0x20 && c < 0x7F && c != '"') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out + "\"";
}

NumberParts systemParts() {
  // Only the parts are wanted; the canonical format it writes is dropped.
  NumFormatString unused;
  NumberParts parts;
  CreateCanonicalFormat(13, &unused, &parts, kFixedForm);
  return parts;
}

// Relies on the statuses from fFormatOK to fEmptyFormatString forming a contiguous range; any
// value outside it is reported.
bool knownStatus(FormatStatus s) { return s >= fFormatOK && s <= fEmptyFormatString; }

// A single section of digits only: its texts must read back to themselves.
bool plainFormat(const NumFormatString& f) {
  // A format with only a positive section and no prefix, suffix or percent, whose texts hold
  // nothing but the number.
  return !f.negative.present && !f.zero.present && f.positive.prefixLength == 0 && f.positive.suffixLength == 0 &&
         !f.positive.percent;
}

// --- Formats: compile random patterns, write random values through those
// that compile, and read the texts back.
TEST(FuzzNumberFormat, RandomFormatsCompileWriteAndReadBackSafely) {
  Random random;
  Findings findings("number formats");
  const NumberParts parts = systemParts();
  // Characters repeated in the alphabet are picked more often, so patterns lean towards digit
  // placeholders and separators.
  const std::string alphabet = "###000^^,,..;;ee++--E%'\\ $x5";
  for (long i = 0; i < iterations(); ++i) {
    findings.ran();
    const std::string pattern = random.text(alphabet, 30);
    Str255 patternText;
    toPascal(pattern, patternText);
    NumFormatString format;
    const FormatStatus compiled = StringToFormatRec(patternText, &parts, &format);
    // A compile may fail, but only with a known status; only formats that compile go on to be
    // written.
    if (!knownStatus(compiled)) findings.found("compiling " + escaped(pattern) + " gave status " + std::to_string(compiled));
    if (compiled != fFormatOK) continue;

    const long double value = random.value();
    Str255 out;
    // value is long double because ExtendedToString takes a pointer to the extended type.
    const FormatStatus written = ExtendedToString(&value, &format, &parts, out);
    if (!knownStatus(written)) findings.found("writing through " + escaped(pattern) + " gave " + std::to_string(written));
    if (written != fFormatOK) continue;

    long double readBack = 0;
    const FormatStatus read = StringToExtended(out, &format, &parts, &readBack);
    // Reading is checked for a known status for every format, plain or not.
    if (!knownStatus(read)) findings.found("reading " + escaped(fromPascal(out)) + " gave " + std::to_string(read));
    // The round trip is only required for plain formats; for the others, the status checks above
    // are all there is.
    if (!plainFormat(format)) continue;
    // fBestGuess is accepted alongside fFormatOK; any other known status for a text the format
    // itself wrote is a finding.
    if (read != fFormatOK && read != fBestGuess) {
      findings.found("format " + escaped(pattern) + " wrote " + escaped(fromPascal(out)) + " which reads with status " +
                     std::to_string(read));
      continue;
    }
    Str255 again;
    // The property is a fixed point: write, read, then write again must give the same text, since
    // the format's rounding may keep the read value from equalling the original.
    ExtendedToString(&readBack, &format, &parts, again);
    if (fromPascal(again) != fromPascal(out))
      findings.found("format " + escaped(pattern) + ": " + escaped(fromPascal(out)) + " reads back and writes as " +
                     escaped(fromPascal(again)));
  }
}

// --- The dialog's number reader: random texts never give a non-finite
// value or touch the target when refused, and accepted texts read as the
// double nearest to them (within one unit in the last place, the most a
// detour through the extended type may cost).
bool withinOneUlp(double a, double b) {
  // True when a and b are equal or when b is the next double after a in b's direction.
  return a == b || std::nextafter(a, b) == b;
}

// The library's reading of a text the dialog accepted: thousands
// separators, spaces and a leading + removed.
bool libraryReading(const std::string& text, double& value) {
  std::string plain;
  for (char c : text) {
    // A + counts as leading while nothing has been kept yet, so it is dropped from "+1,2";
    // std::from_chars would refuse it otherwise.
    if (c == ',' || c == ' ' || (c == '+' && plain.empty())) continue;
    plain += c;
  }
  // The read must end at the end of the text, so "1e" (which stops after the 1) or an out-of-range
  // result makes the library reading fail, and no comparison is made.
  const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  return r.ec == std::errc() && r.ptr == plain.data() + plain.size();
}

TEST(FuzzNumberReader, RandomTextsReadSafely) {
  Random random;
  Findings findings("number reader");
  // Digits are repeated so that most texts look like numbers, with separators, exponents and signs
  // mixed in.
  const std::string alphabet = "0123456789012345678901234567890123456789,,..ee+- E";
  for (long i = 0; i < iterations(); ++i) {
    findings.ran();
    const std::string text = random.text(alphabet, 24);
    // places runs from -3 to 40, past both ends of ordinary use.
    const short places = static_cast<short>(static_cast<int>(random.below(44)) - 3);
    Str255 source;
    toPascal(text, source);
    // A sentinel value: any change to it after a refusal is a finding.
    double value = -12345.678;
    const int result = ConvertStringToDouble(source, &value, places);
    const std::string shown = escaped(fromPascal(source));
    // Zero means refused; only 1 counts as accepted.
    if (result == 0) {
      if (value != -12345.678) findings.found(shown + " was refused but changed the target");
      continue;
    }
    if (result != 1 || !std::isfinite(value)) {
      findings.found(shown + " gave result " + std::to_string(result) + " and value " + std::to_string(value));
      continue;
    }
    double expected = 0;
    // Compared only when the library also reads the whole text; texts that only the dialog accepts
    // are left unchecked.
    if (libraryReading(fromPascal(source), expected) && !withinOneUlp(value, expected))
      findings.found(shown + " read as " + std::to_string(value) + ", the library reads " + std::to_string(expected));
  }
}

TEST(FuzzNumberReader, WrittenValuesReadBack) {
  Random random;
  Findings findings("double text round trip");
  for (long i = 0; i < iterations(); ++i) {
    findings.ran();
    const double value = static_cast<double>(random.value());
    // places runs from -1 to 20.
    const short places = static_cast<short>(static_cast<int>(random.below(22)) - 1);
    Str255 text;
    // Written before the filter below, so non-finite and huge values still exercise the writer.
    ConvertDoubleToString(value, text, places);
    // Beyond 1e308 a text rounded at few places may name a number past the
    // double range, which the reader rightly refuses.
    if (!std::isfinite(value) || std::fabs(value) > 1e308) continue;
    double readBack = 0;
    const std::string shown = escaped(fromPascal(text));
    // Read with the same places it was written with.
    if (ConvertStringToDouble(text, &readBack, places) != 1) {
      findings.found(shown + " written for " + std::to_string(value) + " is refused");
      continue;
    }
    double expected = 0;
    // Here the library must read the text too: a written text it cannot read is itself a finding.
    if (!libraryReading(fromPascal(text), expected) || !withinOneUlp(readBack, expected))
      findings.found(shown + " read as " + std::to_string(readBack) + ", the library reads " + std::to_string(expected));
  }
}

// --- PrintToString against a model built from the same pieces: random
// formats of literal bytes and conversions, with matching arguments.
using Arg = std::variant<int, double, const unsigned char*>;

// Turns the runtime list of arguments into a compile-time pack. Each level visits the next
// argument's alternative and recurses with it appended, so 3, 9 and 27 instantiations cover every
// mix of up to three arguments.
template <class... Values>
int printWith(Str255 out, const char* format, const std::vector<Arg>& args, Values... values) {
  // if constexpr bounds the recursion at three values; without it, the template would instantiate
  // without end.
  if constexpr (sizeof...(Values) < 3) {
    if (sizeof...(Values) < args.size())
      return std::visit([&](auto next) { return printWith(out, format, args, values..., next); },
                        args[sizeof...(Values)]);
  }
  // Reached when all arguments are in the pack or three have been added.
  return PrintToString(out, format, values...);
}

TEST(FuzzPrintToString, MatchesItsModel) {
  Random random;
  Findings findings("PrintToString");
  // Static, so the pointers stored in args stay valid for the whole test; each string gets a
  // random length from 0 to 255 and random bytes.
  static Str255 strings[4];
  for (Str255& s : strings) {
    s[0] = static_cast<unsigned char>(random.below(256));
    for (int k = 1; k <= s[0]; ++k) s[k] = static_cast<unsigned char>(random.byte());
  }
  for (long i = 0; i < iterations(); ++i) {
    findings.ran();
    std::string format;
    std::vector<Arg> args;
    std::string expected;
    int expectedCount = 0;
    // The model's places before any digits in a conversion set them; the value carries over from
    // one conversion to the next.
    short places = 13;
    bool stopped = false;
    // Models the 255-byte limit: a piece is cut to the room left and counted if it is not empty,
    // and once the output is full every later piece is dropped. With 250 bytes already there,
    // "1234567890" adds "12345" and a count, and the next piece sets stopped.
    const auto produce = [&](const std::string& piece) {
      if (stopped || expected.size() >= 255) {
        stopped = true;
        return;
      }
      expected += piece.substr(0, 255 - expected.size());
      if (!piece.empty()) ++expectedCount;
    };
    const size_t tokens = random.below(12);
    for (size_t t = 0; t < tokens; ++t) {
      // A % would start a conversion, and a NUL would end the C string early.
      if (random.chance(50)) {  // literal bytes, never % or NUL
        const size_t n = random.chance(5) ? random.below(300) : 1 + random.below(8);
        std::string bytes;
        for (size_t k = 0; k < n; ++k) {
          char c;
          do c = random.byte();
          while (c == '%' || c == '\0');
          bytes += c;
        }
        format += bytes;
        // Literal bytes fill the model's output but are not counted.
        for (char c : bytes) {
          if (stopped || expected.size() >= 255) {
            stopped = true;
            break;
          }
          expected += c;
        }
        continue;
      }
      std::string conversion = "%";
      const int digits = static_cast<int>(random.below(3));
      short newPlaces = places;
      // Up to two digits follow the %; for "%12", places becomes 1 and then 12, and with no digits
      // places is kept.
      for (int d = 0; d < digits; ++d) {
        const int digit = static_cast<int>(random.below(10));
        conversion += static_cast<char>('0' + digit);
        newPlaces = static_cast<short>(d == 0 ? digit : newPlaces * 10 + digit);
      }
      // Once the output is full, no later conversion shows, so places is left as it stood.
      if (!stopped && expected.size() < 255) places = newPlaces;
      const uint64_t kind = random.below(6);
      // At most three conversions take arguments, the most printWith passes; a fourth falls
      // through to the branch that reads none.
      const bool consumes = kind < 3 && args.size() < 3;
      if (consumes && kind == 0) {  // an int conversion
        // Any 32-bit pattern, negatives included after the cast.
        const int v = static_cast<int>(static_cast<uint32_t>(random.below(uint64_t(1) << 32)));
        const char* letters[] = {"c", "d", "ld", "Ld"};
        const std::string letter = letters[random.below(4)];
        conversion += letter;
        args.emplace_back(v);
        // %c shows the low byte of the value; d, ld and Ld all show the int in decimal.
        produce(letter == "c" ? std::string(1, static_cast<char>(v & 0xFF)) : std::to_string(v));
      } else if (consumes && kind == 1) {  // a floating conversion
        const double v = static_cast<double>(random.value());
        const char* letters[] = {"e", "f", "g", "le", "lf", "lg", "Le", "Lf", "Lg"};
        conversion += letters[random.below(9)];
        args.emplace_back(v);
        Str255 piece;
        // Every floating letter is modelled by ConvertDoubleToString at the current places.
        ConvertDoubleToString(v, piece, places);
        produce(fromPascal(piece));
      } else if (consumes && kind == 2) {  // a string
        const unsigned char* s = strings[random.below(4)];
        conversion += "s";
        args.emplace_back(s);
        produce(fromPascal(s));
      } else {  // no conversion: its byte is consumed, no argument read
        // Letters the model treats as no conversion: they add no bytes and no count.
        const char* letters[] = {"%", "q", "lx", "lc", "ls", "l%", "Lz"};
        conversion += letters[random.below(7)];
        produce("");
      }
      format += conversion;
    }
    // A % or %l at the very end, for which the model expects nothing.
    if (random.chance(10)) format += random.chance(50) ? "%" : "%l";  // an unfinished conversion at the end

    Str255 out;
    const int count = printWith(out, format.c_str(), args);
    // Both the text and the returned count must match the model.
    if (fromPascal(out) != expected || count != expectedCount)
      findings.found("format " + escaped(format) + ": expected " + escaped(expected) + " (" +
                     std::to_string(expectedCount) + "), found " + escaped(fromPascal(out)) + " (" +
                     std::to_string(count) + ")");
  }
}

// --- The preference store's text

// Valid UTF-8: mostly ASCII, sometimes longer sequences up to U+10FFFF.
std::string randomUtf8(Random& random, size_t maxLength) {
  // Code points come from four ranges: two-byte, three-byte without surrogates, and four-byte up
  // to U+10FFFF, one in eight each, with ASCII otherwise.
  std::string s;
  const size_t length = random.below(maxLength + 1);
  for (size_t i = 0; i < length; ++i) {
    uint32_t c;
    switch (random.below(8)) {
      case 0: c = 0x80 + uint32_t(random.below(0x780)); break;
      case 1:
        do c = 0x800 + uint32_t(random.below(0x10000 - 0x800));
        while (c >= 0xD800 && c <= 0xDFFF);
        break;
      case 2: c = 0x10000 + uint32_t(random.below(0x100000)); break;
      default: c = uint32_t(random.below(0x80));
    }
    if (c < 0x80) {
      s += char(c);
    } else if (c < 0x800) {
      // For example, U+00E9 gives c = 0xE9, written as 0xC3 then 0xA9.
      s += char(0xC0 | (c >> 6)), s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      s += char(0xE0 | (c >> 12)), s += char(0x80 | ((c >> 6) & 0x3F)), s += char(0x80 | (c & 0x3F));
    } else {
      s += char(0xF0 | (c >> 18)), s += char(0x80 | ((c >> 12) & 0x3F)), s += char(0x80 | ((c >> 6) & 0x3F));
      s += char(0x80 | (c & 0x3F));
    }
  }
  return s;
}

// A random value the store can hold; `depth` counts the arrays around it
// and `deepest` becomes the most arrays around any value.
tb::CFOwned randomPreference(Random& random, int depth, int& deepest) {
  // deepest records the deepest level reached anywhere in the value and is passed by reference
  // through the recursion.
  deepest = std::max(deepest, depth);
  // One top-level value in twenty wraps an inner value in 12 to 20 arrays. With 17, the depth
  // passed down is 17, so deepest passes 16 and writing must be refused.
  if (depth == 0 && random.chance(5)) {  // a chain of arrays around the reader's limit
    const int chain = 12 + int(random.below(9));
    tb::CFOwned value = randomPreference(random, chain, deepest);
    for (int i = 0; i < chain; ++i) {
      // The new array is built from value's object before value is reassigned, relying on the
      // array holding its own reference to it.
      const void* item = value.get();
      value = tb::CFOwned(CFArrayCreate(nullptr, &item, 1, &kCFTypeArrayCallBacks));
    }
    return value;
  }
  // Below 20 levels the sixth kind, an array, can be chosen; from 20 on only the five scalar kinds
  // are, which ends the recursion.
  switch (random.below(depth < 20 ? 6 : 5)) {
    case 0: return tb::CFOwned(tb::cfStringFromUtf8(randomUtf8(random, 12)));
    case 1: {
      // Half the time any 64-bit integer, otherwise a small one from -1000 to 1000.
      const int64_t v = random.chance(50) ? int64_t(random.bits()) : int64_t(random.below(2001)) - 1000;
      return tb::CFOwned(CFNumberCreate(nullptr, kCFNumberSInt64Type, &v));
    }
    case 2: {
      const double v = random.chance(50) ? std::bit_cast<double>(random.bits()) : static_cast<double>(random.value());
      return tb::CFOwned(CFNumberCreate(nullptr, kCFNumberFloat64Type, &v));
    }
    // Retained so that the owner holds its own reference to the shared constant.
    case 3: return tb::CFOwned(CFRetain(random.chance(50) ? kCFBooleanTrue : kCFBooleanFalse));
    case 4: {
      const int v = int(random.bits());
      return tb::CFOwned(CFNumberCreate(nullptr, kCFNumberIntType, &v));
    }
    default: {
      // Counted here so that an empty array still adds a level.
      deepest = std::max(deepest, depth + 1);  // this array, even when empty
      // One item three times in ten, otherwise 0 to 3.
      const size_t count = random.chance(30) ? 1 : random.below(4);
      std::vector<tb::CFOwned> items;
      std::vector<const void*> raw;
      // items owns each child, while raw passes their pointers to CFArrayCreate.
      for (size_t i = 0; i < count; ++i) {
        items.push_back(randomPreference(random, depth + 1, deepest));
        raw.push_back(items.back().get());
      }
      return tb::CFOwned(CFArrayCreate(nullptr, raw.data(), CFIndex(raw.size()), &kCFTypeArrayCallBacks));
    }
  }
}

// The same value: kind, bits of numbers (NaNs alike), bytes of strings.
bool samePreference(CFTypeRef a, CFTypeRef b) {
  // Each cf...Record accessor is null for a value of another kind, so a kind mismatch returns
  // false.
  if (const CFStringRecord* s = tb::cfStringRecord(a)) {
    const CFStringRecord* t = tb::cfStringRecord(b);
    return t != nullptr && s->utf8 == t->utf8;
  }
  if (const CFNumberRecord* n = tb::cfNumberRecord(a)) {
    const CFNumberRecord* m = tb::cfNumberRecord(b);
    if (m == nullptr || n->isFloat != m->isFloat) return false;
    if (!n->isFloat) return n->integer == m->integer;
    // Any two NaNs match whatever their payloads; otherwise the bits must match, so 0.0 and -0.0
    // differ.
    return (std::isnan(n->real) && std::isnan(m->real)) ||
           std::bit_cast<uint64_t>(n->real) == std::bit_cast<uint64_t>(m->real);
  }
  if (const CFBooleanRecord* x = tb::cfBooleanRecord(a)) {
    const CFBooleanRecord* y = tb::cfBooleanRecord(b);
    return y != nullptr && x->value == y->value;
  }
  // A value that is none of the three scalar kinds is compared as an array, item by item.
  const CFArrayRecord* p = tb::cfArrayRecord(a);
  const CFArrayRecord* q = tb::cfArrayRecord(b);
  if (p == nullptr || q == nullptr || p->values.size() != q->values.size()) return false;
  for (size_t i = 0; i < p->values.size(); ++i)
    if (!samePreference(p->values[i], q->values[i])) return false;
  return true;
}

bool samePreferences(const tb::PreferenceValues& a, const tb::PreferenceValues& b) {
  if (a.size() != b.size()) return false;
  // Walks both maps in step, so equal contents must come in the same key order.
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
    if (i->first != j->first || !samePreference(i->second.get(), j->second.get())) return false;
  return true;
}

tb::PreferenceValues randomPreferences(Random& random, int& deepest) {
  tb::PreferenceValues values;
  // deepest here covers only the values actually stored.
  deepest = 0;
  const size_t count = random.below(6);
  for (size_t i = 0; i < count; ++i) {
    std::string key = random.chance(50) ? randomUtf8(random, 10) : random.text("abcXYZ019._-", 10);
    // random.text can produce bytes that are not valid UTF-8.
    if (!tb::isValidUtf8(key)) key = "k";  // keys come from strings, which are always UTF-8
    int depth = 0;
    tb::CFOwned value = randomPreference(random, 0, depth);
    // A duplicate key is dropped by try_emplace and its depth ignored, so deepest matches what is
    // encoded.
    if (values.try_emplace(key, std::move(value)).second) deepest = std::max(deepest, depth);
  }
  return values;
}

// Values the store can hold are written and read back unchanged; deeper
// arrays than the reader takes are refused when written.
TEST(FuzzPreferenceText, ValuesReadBackAsWritten) {
  Random random;
  Findings findings("preference values");
  // Counted before the loop and compared after it, to check that every object made in the loop is
  // released.
  const long liveAtStart = tb::cfLiveObjectCount();
  for (long i = 0; i < iterations(); ++i) {
    findings.ran();
    int deepest = 0;
    const tb::PreferenceValues values = randomPreferences(random, deepest);
    std::string text;
    const bool encoded = tb::encodePreferences(values, text);
    // Writing must succeed exactly when no value is more than 16 arrays deep; both an accepted
    // deeper value and a refused shallower one are findings.
    if (encoded != (deepest <= 16)) {
      findings.found("values " + std::to_string(deepest) + " arrays deep were " + (encoded ? "written" : "refused") +
                     (encoded ? ": " + escaped(text) : ""));
      continue;
    }
    if (!encoded) continue;
    tb::PreferenceValues readBack;
    if (!tb::decodePreferences(text, readBack)) {
      findings.found("the written text " + escaped(text) + " does not read");
    } else if (!samePreferences(values, readBack)) {
      std::string again;
      // Written again only to show the read-back values in the finding.
      tb::encodePreferences(readBack, again);
      findings.found("the written text " + escaped(text) + " reads back as " + escaped(again));
    }
  }
  EXPECT_EQ(tb::cfLiveObjectCount(), liveAtStart) << "expected every value released, found more objects alive";
}

// Any text: refused whole (nothing read) or read into values that write
// back as a text that reads to the same values.
TEST(FuzzPreferenceText, RandomTextsReadWholeOrNotAtAll) {
  Random random;
  Findings findings("preference texts");
  // Characters of the store's text, keywords included, so random texts come close to valid ones.
  const std::string alphabet = "ab_9.-=  [],\"\\#\n\nxnrt0123456789e+-truefalsenaninf";
  for (long i = 0; i < iterations(); ++i) {
    findings.ran();
    std::string text;
    if (random.chance(50)) {
      text = random.text(alphabet, 60);
    } else {  // a store as written, then damaged in a few places
      int deepest = 0;
      // Half the texts start as valid output, damaged by 0 to 3 edits: a replaced byte, 1 to 3
      // bytes erased, or a byte inserted.
      tb::encodePreferences(randomPreferences(random, deepest), text);
      for (uint64_t k = random.below(4); k > 0 && !text.empty(); --k) {
        const size_t at = random.below(text.size());
        switch (random.below(3)) {
          case 0: text[at] = random.chance(50) ? random.from(alphabet) : random.byte(); break;
          case 1: text.erase(at, 1 + random.below(3)); break;
          default: text.insert(at, 1, random.from(alphabet));
        }
      }
    }
    tb::PreferenceValues values;
    // A value is left in the target beforehand; a refused text must leave the target empty, so a
    // refusal also drops what was already there.
    values["left over"] = tb::CFOwned(CFRetain(kCFBooleanTrue));
    if (!tb::decodePreferences(text, values)) {
      if (!values.empty()) findings.found(escaped(text) + " was refused but left values");
      continue;
    }
    std::string written;
    tb::PreferenceValues again;
    // Values read from any text must write, and the written text must read back the same.
    if (!tb::encodePreferences(values, written)) {
      findings.found(escaped(text) + " read into values that cannot be written");
    } else if (!tb::decodePreferences(written, again) || !samePreferences(values, again)) {
      findings.found(escaped(text) + " read, wrote as " + escaped(written) + ", which does not read the same");
    }
  }
}

// --- The script reader

const char* const kScriptWords[] = {
    "click", "down", "up", "move", "drag", "key", "type", "menu", "alert", "dialog", "sheet", "color", "clipboard",
    "press", "release", "expect", "print", "snapshot", "screenshot", "wait", "timeout", "quit", "repeat", "exit",
    "all", "axes", "bounds", "by", "cancel", "checks", "clear", "close", "closed", "cmd", "contains", "content",
    "control", "critical", "cursor", "dh", "dv", "empty", "family", "field", "front", "grow", "has", "hidden",
    "image", "in", "label", "lacks", "line", "lines", "map", "menus", "missing", "mu", "n", "no", "none", "ok", "on",
    "open", "option", "pixel", "plot", "plot2", "plots", "preference", "rows", "save", "says", "set", "settings",
    "shift", "size", "square", "steps", "t", "text", "title", "to", "value", "visible", "windows", "within", "xt",
    "zoom", "space", "return", "cmd+q", "shift+x", "arrow", "ibeam", "x0", "gDelta"};

std::string scriptToken(Random& random) {
  // Four words in ten, then one number, two quoted strings, one comment and two runs of other
  // characters.
  switch (random.below(10)) {
    case 0: case 1: case 2: case 3: return kScriptWords[random.below(std::size(kScriptWords))];
    case 4: {
      static const char* const numbers[] = {"0", "1", "2", "3", "-1", "0.5", "1e9", "nan", "inf", "-0", "100000",
                                            "100001", "99999999999999999999", "1x", ""};
      const char* n = numbers[random.below(std::size(numbers))];
      // The empty entry stands for a random whole number from 0 to 999.
      return *n != '\0' ? n : std::to_string(random.below(1000));
    }
    case 5: case 6: {  // a quoted string, sometimes with an unknown escape or unclosed
      // Quoted text with backslashes and quotes inside; one in ten is left without its closing
      // quote.
      std::string q = "\"" + random.text("ab \\\"nt#", 8);
      if (random.chance(90)) q += "\"";
      return q;
    }
    case 7: return "#" + random.text("ab ", 4);
    default: return random.text("abcxyz0123456789+-.:/", 6);
  }
}

// Lines of working scripts, for scripts that read far.
const char* const kScriptLines[] = {
    "alert ok", "click content text 100 100", "color ok", "dialog set \"\xC2\xB5=\" \"0.5\"", "dialog set 1 \"12\"",
    "dialog ok", "dialog cancel", "drag content plot 240 240 to content plot 260 260",
    "drag title \"Parameters\" by -300 -100", "expect alert \"You must have xmin<xmax.\"",
    "expect checks \"Plot\" \"Cobweb\" \"Axes\"", "expect clipboard pixel 5 5 #ffffff",
    "expect color \"Choose a Color\" #336699", "expect dialog field 1 \"-0.05\"", "expect dialog rows 1",
    "expect front has #ffffff in 10 85 60 105", "expect plot bounds -0.05 1.05 -0.05 1.05",
    "expect plot content 2 64 302 264", "expect plot critical on", "expect plot family tent", "expect plot n 2",
    "expect plot pixel 100 662 #ffffff", "expect plot size 500 500", "expect plot type cobweb", "expect plots 3",
    "expect text line -1 \"Window Bounds: (-3.2,3.2,-3.2,3.2)\"", "expect text line 8 \"\\t leftArrow\"",
    "expect text lines 14", "expect windows \"Parameters\" plot text", "key enter", "key shift+tab", "key cmd+n",
    "menu \"File\" \"Close Window\"", "menu \"Map\" \"Logistic\"", "menu 133 4", "move shift content plot 320 210",
    "type \"1\"", "wait 0.5", "timeout 20", "repeat 3 key up", "print all", "clipboard clear", "sheet ok",
    "expect exit", "quit"};

std::string randomScript(Random& random) {
  std::string script;
  // 0 to 8 lines, each one blank, a known working line, or random tokens.
  const size_t lines = random.below(9);
  for (size_t l = 0; l < lines; ++l) {
    // One line break in twenty is CRLF, leaving a \r for the reader to meet.
    if (l > 0) script += random.chance(95) ? "\n" : "\r\n";
    if (random.chance(10)) continue;  // a blank line
    if (random.chance(30)) script += random.text(" \t", 3);
    if (random.chance(60)) {  // a working line, now and then damaged
      std::string line = kScriptLines[random.below(std::size(kScriptLines))];
      if (random.chance(30)) {
        // at may equal the line's length, so the cut can keep the line whole and the insertion can
        // append.
        const size_t at = random.below(line.size() + 1);
        switch (random.below(3)) {
          case 0: line.resize(at); break;
          case 1: line.insert(at, " " + scriptToken(random) + " "); break;
          // Clamped because at may be the length itself; the lines are never empty, so size() - 1
          // is in range.
          default: line[std::min(at, line.size() - 1)] = random.chance(50) ? random.from(" \"\\#0-") : random.byte();
        }
      }
      script += line;
      continue;
    }
    const size_t tokens = random.below(8);
    for (size_t t = 0; t < tokens; ++t) {
      if (t > 0) script += random.chance(90) ? " " : random.text(" \t\r", 3);
      // No repeat of a great many copies: each copy is a step in memory.
      std::string token = t == 0 && random.chance(80) ? kScriptWords[random.below(23)] : scriptToken(random);
      // After "repeat ", a token longer than three characters becomes "3", so "repeat 100000"
      // turns into "repeat 3".
      if (t > 0 && script.size() >= 7 && script.compare(script.size() - 7, 7, "repeat ") == 0 && token.size() > 3)
        token = "3";
      script += token;
    }
    // Now and then a raw byte goes at the end of the line.
    if (random.chance(3)) script += random.byte();
  }
  if (random.chance(30)) script += "\n";
  return script;
}

// Splits on \n only, so a \r stays at the line's end for trimming to remove. n breaks give n + 1
// lines: "a\nb\n" gives "a", "b" and "".
std::vector<std::string> scriptLines(const std::string& script) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t eol; (eol = script.find('\n', start)) != std::string::npos; start = eol + 1)
    lines.push_back(script.substr(start, eol - start));
  lines.push_back(script.substr(start));
  return lines;
}

// isspace gets each byte as unsigned char, since its argument must be representable in that type
// or be EOF.
std::string withoutSurroundingSpace(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// A script reads whole, each step keeping its line, or stops at a line of
// the script that holds a step: the lines before it read, and the script
// cut after it stops there with the same message.
TEST(FuzzScriptParser, ScriptsReadOrNameALineOfTheirs) {
  Random random;
  Findings findings("script reader");
  for (long i = 0; i < iterations(); ++i) {
    findings.ran();
    const std::string script = randomScript(random);
    const std::vector<std::string> lines = scriptLines(script);
    std::vector<tb::script::Step> steps;
    int errorLine = 0;
    std::string error;
    const bool read = tb::script::parseScript(script, steps, errorLine, error);
    if (read) {
      int previous = 0;
      for (const tb::script::Step& step : steps) {
        // Steps must keep their lines in non-decreasing order, stay within the script, and carry
        // the trimmed text of their line.
        if (step.line < previous || step.line < 1 || step.line > int(lines.size()) ||
            step.source != withoutSurroundingSpace(lines[size_t(step.line - 1)])) {
          findings.found(escaped(script) + " read a step of line " + std::to_string(step.line) + " from " +
                         escaped(step.source));
          break;
        }
        previous = step.line;
      }
      continue;
    }
    // A refusal must name a line of the script and give a message.
    if (errorLine < 1 || errorLine > int(lines.size()) || error.empty()) {
      findings.found(escaped(script) + " (" + std::to_string(lines.size()) + " lines) stopped at line " +
                     std::to_string(errorLine) + ": " + escaped(error));
      continue;
    }
    const std::string source = withoutSurroundingSpace(lines[size_t(errorLine - 1)]);
    // Blank lines and lines starting with # hold no step, so a stop at one of them is a finding.
    if (source.empty() || source[0] == '#') {
      findings.found(escaped(script) + " stopped at line " + std::to_string(errorLine) + ", which holds no step");
      continue;
    }
    // For errorLine 3, before becomes "l1\nl2\n" and through becomes "l1\nl2\nl3": the lines ahead
    // of the failing one, then those same lines with it.
    std::string before, through;
    for (int l = 0; l < errorLine; ++l) {
      if (l > 0) through += "\n";
      if (l == errorLine - 1) before = through;
      through += lines[size_t(l)];
    }
    std::vector<tb::script::Step> unused;
    int line = 0;
    std::string message;
    // The lines before must read on their own, and the script cut after the failing line must stop
    // at the same line with the same message, so the error cannot depend on later lines.
    if (!tb::script::parseScript(before, unused, line, message))
      findings.found(escaped(script) + " stopped at line " + std::to_string(errorLine) + " but its first lines stop at " +
                     std::to_string(line) + ": " + escaped(message));
    else if (tb::script::parseScript(through, unused, line, message) || line != errorLine || message != error)
      findings.found(escaped(script) + " stopped at line " + std::to_string(errorLine) + " (" + escaped(error) +
                     ") but cut after it gives line " + std::to_string(line) + " (" + escaped(message) + ")");
  }
}

// --- Nibs and resource lines

// A word as a nib or resource file writes it: quoted when it must be.
std::string resourceWord(const std::string& word, Random& random) {
  // Empty words, words starting with a quote, and words holding # or white space are always
  // quoted; a plain word is quoted one time in five.
  bool plain = !word.empty() && word[0] != '"';
  for (char c : word) plain = plain && c != '#' && !std::isspace(static_cast<unsigned char>(c));
  return plain && random.chance(80) ? word : "\"" + word + "\"";
}

// Whether the format can hold a word: no quote, line break or NUL in it.
bool writable(const std::string& word) { return word.find_first_of(std::string("\"\n\r\0", 4)) == std::string::npos; }

// Words of nibs and resources: no quotes inside, which the format cannot hold.
std::string randomWord(Random& random, size_t maxLength) {
  // Any bytes random.text adds are kept except the four the format cannot hold, which become q.
  std::string word = random.text("abcXYZ09 #._-\xC3\xA9", maxLength);
  for (char& c : word)
    if (c == '"' || c == '\n' || c == '\r' || c == '\0') c = 'q';
  return word;
}

// One line of a generated nib or resource file: its words, and for each
// number among them the range its field takes.
struct GeneratedLine {
  // The words of the line as written; numbers records, for each number word, its index in words
  // and its field's lowest and highest values.
  std::vector<std::string> words;
  std::vector<std::pair<size_t, std::pair<long, long>>> numbers;
  // Records words.size() as the index, so its result must be the very next word pushed.
  // line.words.push_back(line.number(...)) does that, since the argument is computed before the
  // push.
  std::string number(Random& random, long low, long high) {
    long v;
    switch (random.below(4)) {
      // The bounds themselves half the time, otherwise a uniform value in between.
      case 0: v = low; break;
      case 1: v = high; break;
      default: v = low + long(random.below(uint64_t(high - low) + 1));
    }
    numbers.push_back({words.size(), {low, high}});
    return std::to_string(v);
  }
};

// A number word its field must refuse.
std::string badNumber(Random& random, long low, long high) {
  // For a range of 0 to 65535, the cases give "655350", "-1", "0" followed by one of x . e , _,
  // "+0", "0x1", "", " 0" and "0.0".
  switch (random.below(8)) {
    case 0: return std::to_string(high) + "0";
    case 1: return std::to_string(low - 1);
    case 2: return std::to_string(low) + random.from("x.e,_");
    case 3: return "+" + std::to_string(low);
    case 4: return "0x" + std::to_string(low == 0 ? 1 : low);
    case 5: return "";
    case 6: return " " + std::to_string(low);
    default: return std::to_string(low) + ".0";
  }
}

struct GeneratedNib {
  std::vector<GeneratedLine> lines;
  // expected is what the reader must produce; controls keeps each generated control in generation
  // order and is matched later without regard to order.
  NibRecord expected;
  std::vector<NibControl> controls;  // of the windows' control lines, in order
};

GeneratedNib randomNib(Random& random) {
  GeneratedNib nib;
  // 0 to 2 menu bars; a repeated name adds to the same expected bar, since bar is a reference into
  // the map.
  for (uint64_t b = random.below(3); b > 0; --b) {
    const std::string name = random.chance(50) ? "MenuBar" : randomWord(random, 6);
    // Empty names are skipped, in both the text and the model.
    if (name.empty()) continue;
    nib.lines.push_back({{"menubar", name}, {}});
    NibMenuBar& bar = nib.expected.menuBars[name];
    for (uint64_t m = random.below(4); m > 0; --m) {
      GeneratedLine line{{"menu"}, {}};
      tb::MenuModel menu;
      // The id's range is that of a short, and it is written as a number word so it can be damaged
      // later.
      const std::string id = line.number(random, SHRT_MIN, SHRT_MAX);
      line.words.push_back(id);
      menu.id = MenuID(std::stol(id));
      const std::string title = randomWord(random, 8);
      line.words.push_back(title);
      menu.title = tb::utf8ToMacRoman(title);
      nib.lines.push_back(line);
      for (uint64_t k = random.below(4); k > 0; --k) {
        tb::MenuItemModel item;
        if (random.chance(20)) {
          // The model expects separators to be disabled.
          item.separator = true, item.enabled = false;
          nib.lines.push_back({{"separator"}, {}});
        } else {
          const std::string text = randomWord(random, 8);
          item.text = tb::utf8ToMacRoman(text);
          GeneratedLine itemLine{{"item", text}, {}};
          if (random.chance(50)) {
            item.commandKey = random.from("ABQ19");
            itemLine.words.push_back("key");
            itemLine.words.push_back(std::string(1, item.commandKey));
          }
          // The words after an item's text are an optional key with its letter, then an optional
          // disabled.
          if (random.chance(30)) item.enabled = false, itemLine.words.push_back("disabled");
          nib.lines.push_back(itemLine);
        }
        menu.items.push_back(item);
      }
      bar.menus.push_back(menu);
    }
    nib.lines.push_back({{"end"}, {}});
  }
  for (uint64_t w = random.below(3); w > 0; --w) {
    const std::string name = randomWord(random, 6);
    if (name.empty()) continue;
    nib.lines.push_back({{"window", name}, {}});
    // A repeated window name reuses the model's entry.
    NibWindow& window = nib.expected.windows[name];
    window.name = name;
    if (random.chance(50)) {
      GeneratedLine line{{"size"}, {}};
      line.words.push_back(line.number(random, 1, SHRT_MAX));
      line.words.push_back(line.number(random, 1, SHRT_MAX));
      // words[1] and words[2] are the two numbers just pushed after "size".
      window.width = std::stoi(line.words[1]), window.height = std::stoi(line.words[2]);
      nib.lines.push_back(line);
    }
    if (random.chance(50)) {
      GeneratedLine line{{"background"}, {}};
      for (int c = 0; c < 3; ++c) line.words.push_back(line.number(random, 0, 65535));
      window.background = RGBColor{UInt16(std::stoi(line.words[1])), UInt16(std::stoi(line.words[2])),
                                   UInt16(std::stoi(line.words[3]))};
      nib.lines.push_back(line);
    }
    if (random.chance(50)) {
      window.plain = random.chance(50);
      nib.lines.push_back({{"class", window.plain ? "plain" : "modal"}, {}});
    }
    if (random.chance(50)) {
      const std::string title = randomWord(random, 10);
      window.title = tb::utf8ToMacRoman(title);
      nib.lines.push_back({{"title", title}, {}});
    }
    for (uint64_t c = random.below(4); c > 0; --c) {
      NibControl control;
      GeneratedLine line{{"control"}, {}};
      // Four characters; a shorter text, or one holding a byte the format cannot write, skips this
      // control in both the text and the model.
      const std::string signature = random.text("Kelpabc ", 4).substr(0, 4);
      if (signature.size() != 4 || !writable(signature)) continue;
      line.words.push_back(signature);
      control.signature = FOUR_CHAR_CODE({signature[0], signature[1], signature[2], signature[3], 0});
      line.words.push_back(line.number(random, INT32_MIN, INT32_MAX));
      control.id = SInt32(std::stol(line.words.back()));
      static const char* const kinds[] = {"button", "edittext", "statictext", "arrows"};
      control.kind = kinds[random.below(4)];
      line.words.push_back(control.kind);
      control.text = randomWord(random, 8);
      line.words.push_back(control.text);
      line.words.push_back("rect");
      // The edges are written and stored in the order top, left, bottom, right.
      short* edges[] = {&control.bounds.top, &control.bounds.left, &control.bounds.bottom, &control.bounds.right};
      for (short* edge : edges) {
        line.words.push_back(line.number(random, SHRT_MIN, SHRT_MAX));
        *edge = short(std::stol(line.words.back()));
      }
      for (uint64_t o = random.below(4); o > 0; --o) {
        switch (random.below(9)) {
          case 0: line.words.push_back("bottom"), control.bottom = true; break;
          case 1: line.words.push_back("default"), control.isDefault = true; break;
          case 2: line.words.push_back("cancel"), control.isCancel = true; break;
          case 3: line.words.push_back("hidden"), control.hidden = true; break;
          case 4: line.words.push_back("right"), control.right = true; break;
          case 5: {
            const std::string code = random.text("ok !", 4).substr(0, 4);
            // The break leaves only the switch, so a bad code just drops this option.
            if (code.size() != 4 || !writable(code)) break;
            line.words.push_back("command"), line.words.push_back(code);
            control.command = FOUR_CHAR_CODE({code[0], code[1], code[2], code[3], 0});
            break;
          }
          default: {
            static const char* const options[] = {"min", "max", "value"};
            const size_t which = random.below(3);
            line.words.push_back(options[which]);
            line.words.push_back(line.number(random, INT32_MIN, INT32_MAX));
            // fields follows the order of options, so the chosen word and the stored field match.
            SInt32* fields[] = {&control.minimum, &control.maximum, &control.value};
            *fields[which] = SInt32(std::stol(line.words.back()));
          }
        }
      }
      // The model keeps the control line's words as they are, and parseNib is expected to keep
      // them unparsed; readsWhole parses them afterwards.
      window.extra.push_back(line.words);
      nib.controls.push_back(control);
      nib.lines.push_back(line);
    }
    nib.lines.push_back({{"end"}, {}});
  }
  return nib;
}

std::string nibText(const std::vector<GeneratedLine>& lines, Random& random) {
  std::string text;
  for (const GeneratedLine& line : lines) {
    // A comment line containing a quote, checking that comments are skipped whole.
    if (random.chance(10)) text += "# a comment \"\n";
    for (uint64_t k = random.below(3); k > 0; --k) text += random.from(" \t");
    // Each word is quoted or not by resourceWord, with random indentation before the line and an
    // optional trailing comment after it.
    for (size_t w = 0; w < line.words.size(); ++w) text += (w > 0 ? " " : "") + resourceWord(line.words[w], random);
    if (random.chance(10)) text += " # after";
    text += random.chance(95) ? "\n" : "\r\n";
  }
  return text;
}

bool sameControl(const NibControl& a, const NibControl& b) {
  return a.signature == b.signature && a.id == b.id && a.kind == b.kind && a.text == b.text &&
         a.bounds.top == b.bounds.top && a.bounds.left == b.bounds.left && a.bounds.bottom == b.bounds.bottom &&
         a.bounds.right == b.bounds.right && a.minimum == b.minimum && a.maximum == b.maximum && a.value == b.value &&
         a.command == b.command && a.bottom == b.bottom && a.isDefault == b.isDefault && a.isCancel == b.isCancel &&
         a.hidden == b.hidden && a.right == b.right;
}

// Bars and windows are matched by name, menus and items by position.
bool sameNib(const NibRecord& a, const NibRecord& b) {
  if (a.menuBars.size() != b.menuBars.size() || a.windows.size() != b.windows.size()) return false;
  for (const auto& [name, bar] : a.menuBars) {
    const auto other = b.menuBars.find(name);
    if (other == b.menuBars.end() || other->second.menus.size() != bar.menus.size()) return false;
    for (size_t m = 0; m < bar.menus.size(); ++m) {
      const tb::MenuModel &x = bar.menus[m], &y = other->second.menus[m];
      if (x.id != y.id || x.title != y.title || x.items.size() != y.items.size()) return false;
      for (size_t k = 0; k < x.items.size(); ++k) {
        const tb::MenuItemModel &p = x.items[k], &q = y.items[k];
        if (p.text != q.text || p.commandKey != q.commandKey || p.separator != q.separator || p.enabled != q.enabled)
          return false;
      }
    }
  }
  for (const auto& [name, window] : a.windows) {
    const auto other = b.windows.find(name);
    if (other == b.windows.end()) return false;
    const NibWindow& o = other->second;
    // extra is compared word for word, so control lines must be kept exactly as written.
    if (window.name != o.name || window.title != o.title || window.width != o.width || window.height != o.height ||
        window.plain != o.plain || window.background.red != o.background.red ||
        window.background.green != o.background.green || window.background.blue != o.background.blue ||
        window.extra != o.extra)
      return false;
  }
  return true;
}

// The whole nib as the program reads it: the nib, then each control line.
bool readsWhole(const std::string& text, NibRecord& nib, std::vector<NibControl>& controls) {
  // Control lines are read only after the whole nib reads. Lines in extra that are not control
  // lines are passed over, and any refused control line makes the whole nib refused.
  if (!tb::parseNib(text, nib)) return false;
  for (const auto& [name, window] : nib.windows) {
    for (const std::vector<std::string>& line : window.extra) {
      NibControl control;
      if (line.empty() || line[0] != "control") continue;
      if (!tb::parseNibControl(line, control)) return false;
      controls.push_back(control);
    }
  }
  return true;
}

// Generated nibs read as written; the same nib with one number out of its
// field's range or not a whole decimal is refused; and damaged nibs read
// or not without harm.
TEST(FuzzNibReader, NibsReadAsWrittenAndRefuseBadNumbers) {
  Random random;
  Findings findings("nib reader");
  for (long i = 0; i < iterations(); ++i) {
    findings.ran();
    GeneratedNib nib = randomNib(random);
    std::string text = nibText(nib.lines, random);
    NibRecord record;
    std::vector<NibControl> controls;
    const bool read = readsWhole(text, record, controls);
    // Windows are read in name order, so controls are looked up in the model.
    bool controlsMatch = controls.size() == nib.controls.size();
    // Each parsed control must equal one of the generated ones.
    for (size_t c = 0; controlsMatch && c < controls.size(); ++c) {
      const auto in = std::find_if(nib.controls.begin(), nib.controls.end(),
                                   [&](const NibControl& m) { return sameControl(m, controls[c]); });
      controlsMatch = in != nib.controls.end();
    }
    if (!read || !sameNib(record, nib.expected) || !controlsMatch) {
      findings.found(escaped(text) + (read ? " read other than written" : " was refused"));
      continue;
    }

    // Indexes of the lines holding at least one number word, one of which is damaged below.
    std::vector<size_t> withNumbers;
    for (size_t l = 0; l < nib.lines.size(); ++l)
      if (!nib.lines[l].numbers.empty()) withNumbers.push_back(l);
    if (!withNumbers.empty()) {
      std::vector<GeneratedLine> damaged = nib.lines;
      GeneratedLine& line = damaged[withNumbers[random.below(withNumbers.size())]];
      // Bound to the chosen record: word is the index into line.words, and range holds its field's
      // bounds.
      const auto& [word, range] = line.numbers[random.below(line.numbers.size())];
      line.words[word] = badNumber(random, range.first, range.second);
      const std::string bad = nibText(damaged, random);
      NibRecord unused;
      std::vector<NibControl> unusedControls;
      // The damaged nib must be refused as a whole, whether the number sits in a menu, window or
      // control line.
      if (readsWhole(bad, unused, unusedControls))
        findings.found(escaped(bad) + " with " + escaped(line.words[word]) + " for a number from " +
                       std::to_string(range.first) + " to " + std::to_string(range.second) + " was read");
    }

    // One to four edits to the original text; the only check is that reading throws nothing.
    for (uint64_t k = 1 + random.below(4); k > 0 && !text.empty(); --k) {
      const size_t at = random.below(text.size());
      if (random.chance(50)) text[at] = random.chance(50) ? random.from("\"# \n0-9x") : random.byte();
      else text.erase(at, 1 + random.below(8));
    }
    NibRecord damagedRecord;
    std::vector<NibControl> damagedControls;
    try {
      readsWhole(text, damagedRecord, damagedControls);
    } catch (const std::exception& e) {
      findings.found(escaped(text) + " threw " + e.what());
    }
  }
}

// Resource lines read as written, and refuse a bad number, an odd or
// non-hex byte, a pascal string over 255 bytes or a part without a value.
TEST(FuzzResourceReader, LinesReadAsWrittenAndRefuseDamage) {
  Random random;
  Findings findings("resource lines");
  for (long i = 0; i < iterations(); ++i) {
    findings.ran();
    GeneratedLine line;
    // Four characters, or the line is skipped.
    const std::string type = random.text("versSTR#abc ", 4).substr(0, 4);
    if (type.size() != 4 || !writable(type)) continue;
    ResourceEntry expected;
    expected.type = FOUR_CHAR_CODE({type[0], type[1], type[2], type[3], 0});
    line.words.push_back(type);
    // The id word comes right after the type, at index 1, which the bad-id case replaces.
    line.words.push_back(line.number(random, SHRT_MIN, SHRT_MAX));
    expected.id = short(std::stol(line.words.back()));
    bool valid = true;
    std::string damage;
    for (uint64_t p = random.below(5); p > 0; --p) {
      switch (random.below(4)) {
        // A name adds no bytes to the expected entry.
        case 0: line.words.push_back("name"), line.words.push_back(randomWord(random, 8)); break;
        case 1: {
          std::string hex;
          for (uint64_t b = random.below(8); b > 0; --b) {
            const unsigned byte = unsigned(random.below(256));
            char pair[3];
            // Hex digits in either case, which must read alike.
            std::snprintf(pair, sizeof pair, random.chance(50) ? "%02X" : "%02x", byte);
            hex += pair;
            expected.bytes += char(byte);
          }
          if (random.chance(5)) {  // a byte that is not two hex digits
            const std::string bad[] = {"-1", "+1", " 1", "g0", "0", "0x"};
            damage = bad[random.below(std::size(bad))];
            // Inserted at an even offset, between byte pairs: with "A1B2" it goes at 0, 2 or 4. A
            // lone "0" also leaves an odd count of digits.
            hex.insert(random.below(hex.size() / 2 + 1) * 2, damage);
            valid = false;
          }
          line.words.push_back("hex"), line.words.push_back(hex);
          break;
        }
        case 2: {
          // One string in ten may run to 300 characters, past the 255 a pascal string can hold.
          const std::string text = random.text("abc 19#", random.chance(10) ? 300 : 20);
          std::string clean = text;
          for (char& c : clean)
            if (static_cast<unsigned char>(c) >= 0x80 || c == '"' || c == '\0' || c == '\n' || c == '\r') c = 'q';
          if (clean.size() > 255) valid = false, damage = "a pascal string of " + std::to_string(clean.size());
          // The expected bytes are a length byte followed by the text; for an over-long string the
          // line is invalid and the bytes are not checked.
          expected.bytes += char(clean.size()) + clean;
          line.words.push_back("pstring"), line.words.push_back(clean);
          break;
        }
        default: {
          std::string clean = random.text("abc 19#", 20);
          for (char& c : clean)
            if (static_cast<unsigned char>(c) >= 0x80 || c == '"' || c == '\0' || c == '\n' || c == '\r') c = 'q';
          // A C string adds its text, then a NUL.
          expected.bytes += clean + '\0';
          line.words.push_back("cstring"), line.words.push_back(clean);
        }
      }
    }
    if (random.chance(5)) {
      // One line in twenty gets a bad id; of the rest, three in a hundred end with a hex part that
      // has no value.
      line.words[1] = badNumber(random, SHRT_MIN, SHRT_MAX), valid = false, damage = "the ID " + line.words[1];
    } else if (random.chance(3)) {
      line.words.push_back("hex"), valid = false, damage = "a part without a value";
    }
    std::string text;
    // Words are joined with a space after each, quoted or not at random.
    for (const std::string& word : line.words) text += resourceWord(word, random) + " ";
    ResourceEntry entry;
    const bool read = tb::parseResourceLine(tb::resourceWords(text), entry);
    // Reading must succeed exactly when the line is undamaged, and it must then give back the
    // type, id and bytes.
    if (read != valid)
      findings.found(escaped(text) + (read ? " was read despite " + damage : " was refused"));
    else if (read && (entry.type != expected.type || entry.id != expected.id || entry.bytes != expected.bytes))
      findings.found(escaped(text) + " read as other bytes or ID: " + escaped(entry.bytes) + " for " +
                     escaped(expected.bytes));
  }
}

}  // namespace
