// Seeded random plot descriptions and damaged texts: every description's
// text reads back equal, and any text is either refused with a message
// naming one of its lines (the description untouched) or read into a
// description whose own text reads back equal.
//
// VANTOR_FUZZ_ITERATIONS (default 50000 per test) and VANTOR_FUZZ_SEED
// (default 20240611) change the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "core/plotdescription.h"

namespace {

using core::PlotDescription;
using core::PlotType;

// Returns the environment variable read as a decimal whole number, or the fallback when it is
// unset or empty. std::strtol gives 0 for text that starts with no digits, so a variable set to a
// word gives 0, not the fallback.
long environmentNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

long iterations() { return environmentNumber("VANTOR_FUZZ_ITERATIONS", 50000); }

// Each test builds its own Random, so both tests start from the same seed and draw the same
// sequence of descriptions for a given VANTOR_FUZZ_SEED.
class Random {
 public:
  Random() : engine_(static_cast<uint64_t>(environmentNumber("VANTOR_FUZZ_SEED", 20240611))) {}
  // Uniform over 0 to n - 1. n must be at least 1, because for 0 the upper limit n - 1 wraps to
  // the largest uint64_t.
  uint64_t below(uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(engine_); }
  // True when a draw from 0 to 99 falls below percent, so chance(30) is true about 30 times in
  // 100.
  bool chance(int percent) { return below(100) < uint64_t(percent); }
  char byte() { return static_cast<char>(below(256)); }

  // Any bit pattern (payloads of not-a-number included), special values or
  // plain decimals.
  double number() {
    switch (below(3)) {
      case 0:
        // A raw 64-bit draw reinterpreted as a double, so any bit pattern can come up: subnormals,
        // infinities and not-a-numbers with any payload or sign.
        return std::bit_cast<double>(static_cast<uint64_t>(engine_()));
      case 1: {
        static const double special[] = {0.0,
                                         -0.0,
                                         std::numeric_limits<double>::quiet_NaN(),
                                         -std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity(),
                                         std::numeric_limits<double>::max(),
                                         std::numeric_limits<double>::denorm_min(),
                                         std::numeric_limits<double>::min()};
        return special[below(std::size(special))];
      }
      default:
        // A whole number from -1000000 to 1000000 divided by one from 1 to 1000, giving decimals
        // such as 5 / 7 whose text needs every digit to read back the same double.
        return double(int64_t(engine_() % 2000001) - 1000000) / double(1 + below(1000));
    }
  }
  // One time in five the channel is exactly 0 or 1. Otherwise it is a bit pattern from 0 up to
  // that of 1.0f, and because non-negative floats order like their bits, this covers every float
  // from +0 to 1, subnormals included.
  float channel() { return chance(20) ? float(below(2)) : std::bit_cast<float>(uint32_t(engine_() % 0x3F800001u)); }
  // Three times in ten the lowest allowed value, otherwise uniform from low to INT32_MAX. For low
  // = 1 the draw is below(2147483647), from 0 to 2147483646, plus 1.
  int32_t count(int32_t low) { return chance(30) ? low : int32_t(low + int64_t(below(uint64_t(INT32_MAX) - low + 1))); }

 private:
  std::mt19937_64 engine_;
};

// The text form keeps a not-a-number's sign but not its payload.
double canonical(double v) {
  // v != v holds only for a not-a-number. Rebuilding it from quiet_NaN keeps its sign and drops
  // the payload, so a generated description compares equal to what its text reads back as.
  if (v != v)
    return std::signbit(v) ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();
  return v;
}

// Starts from the defaults of a random family, type and plane kind, then overwrites each field the
// text form writes, staying inside the ranges the reader accepts.
PlotDescription randomDescription(Random& random) {
  static const PlotType types[] = {PlotType::cobweb,   PlotType::bifurcation, PlotType::density,
                                   PlotType::lyapunov, PlotType::exitTime,    PlotType::plane};
  static const char* const formulas[] = {"mu*x*(1-x)", "\xB5*sin(pi*x) + nu", "x", "max(x, mu) - nu/3"};
  const auto table = core::families();
  const int family = table[random.below(table.size())].number;
  std::optional<FormulaDefinition> formula;
  // Only the formula family carries a FormulaDefinition. Its ranges are built so the low end is
  // always below the high end: xLow from -4 to 0 against xHigh from 1 to 5, and muLow from 0 to 2
  // against muHigh from 3 to 5.
  if (family == core::kFormulaFamily) {
    FormulaDefinition f;
    f.text = formulas[random.below(std::size(formulas))];
    f.nu = double(random.below(100)) / 7;
    f.xLow = -double(random.below(5));
    f.xHigh = 1 + double(random.below(5));
    f.muLow = double(random.below(3));
    f.muHigh = 3 + double(random.below(3));
    f.critical = random.chance(50) ? "" : "mu/2";
    f.mu = 1;
    formula = f;
  }
  PlotDescription d =
      core::defaultDescription(family, types[random.below(std::size(types))], formula,
                               random.chance(50) ? core::PlaneKind::tongues : core::PlaneKind::lyapunov);
  d.mu = canonical(random.number());
  // The description's mu is copied into the formula because reading a text gives the formula the
  // description's mu, and without this copy the round trip would compare unequal.
  if (d.formula) d.formula->mu = d.mu;
  // Only families that have omega get one, since the reader refuses omega for any other family.
  if (core::familyHasOmega(family)) d.omega = canonical(random.number());
  d.n = random.count(1);
  d.t = random.count(0);
  d.x0 = canonical(random.number());
  // Half the time the view is random but valid. The x width is at least 0.001 and the y width at
  // least 1e-9, with finite ends and the minimum below the maximum.
  if (random.chance(50)) {
    const double a = double(int64_t(random.below(2000001)) - 1000000) / 1000;
    const double b = double(int64_t(random.below(2000001)) - 1000000) / 1000;
    d.xmn = a, d.xmx = a + 0.001 + double(random.below(1000));
    d.ymn = b, d.ymx = b + 1e-9 + double(random.below(1000000));
  }
  d.axes = random.chance(50), d.square = random.chance(50), d.critical = random.chance(50);
  d.shade = random.chance(50);
  d.fit = random.chance(50), d.scale = random.chance(50);
  for (float& c : d.color) c = random.channel();
  for (float& c : d.background) c = random.channel();
  d.plane.pattern.clear();
  // One to kLongestPattern letters, each A or B, which are the only letters a pattern may hold.
  for (uint64_t i = 1 + random.below(core::kLongestPattern); i > 0; --i)
    d.plane.pattern += random.chance(50) ? 'A' : 'B';
  // -1 is a value of its own for transient and averaged. Otherwise transient starts at 0 and
  // averaged at 1, because the reader refuses averaged = 0 and transient below -1.
  d.plane.transient = random.chance(30) ? -1 : random.count(0);
  d.plane.averaged = random.chance(30) ? -1 : random.count(1);
  d.plane.denominators = random.chance(50) ? core::kDefaultDenominators : int32_t(1 + random.below(1000));
  return d;
}

// Shows a text on one line for failure messages: newlines become \n, and other control and
// non-ASCII bytes become \x and unpadded hex. std::dec is restored so later bytes print as text.
std::string escaped(const std::string& s) {
  std::ostringstream out;
  for (unsigned char c : s) {
    if (c == '\n')
      out << "\\n";
    else if (c < 0x20 || c >= 0x7F)
      out << "\\x" << std::hex << int(c) << std::dec;
    else
      out << c;
  }
  return out.str();
}

TEST(FuzzPlotDescription, RandomDescriptionsReadBackEqual) {
  Random random;
  long findings = 0;
  // The test stops after five failures so that one fault does not produce thousands of messages.
  for (long i = 0; i < iterations() && findings < 5; ++i) {
    const PlotDescription d = randomDescription(random);
    const std::string text = core::toText(d);
    PlotDescription back;
    std::string error;
    if (!core::fromText(text, back, error)) {
      ++findings;
      ADD_FAILURE() << "expected the written text to read, found: " << error << "\n" << text;
    } else if (!(back == d)) {
      ++findings;
      ADD_FAILURE() << "expected the same description back, found\n" << core::toText(back) << "instead of\n" << text;
    }
  }
}

TEST(FuzzPlotDescription, DamagedTextsAreRefusedByLineOrReadWhole) {
  Random random;
  // The alphabet holds characters the text form gives meaning to (quotes, backslash, '=', '#',
  // line ends, digits, the pattern letters), so damage often yields texts that are almost valid.
  const std::string alphabet = "abmnptx0123456789.-+e =\"\\#\n\r\tAB";
  // Keys, values and edge numbers, such as one past INT32_MAX and a subnormal, inserted whole to
  // make plausible but wrong lines.
  static const char* const words[] = {"map",    "formula", "nu",      "x-range", "mu-range", "critical-point",
                                      "plot",   "mu",      "omega",   "n",       "t",        "x0",
                                      "bounds", "axes",    "on",      "off",     "nan",      "-inf",
                                      "circle", "plane",   "tongues", "\"AB\"",  "\\x",      "2147483648",
                                      "1e-320"};
  long findings = 0;
  for (long i = 0; i < iterations() && findings < 5; ++i) {
    std::string text = core::toText(randomDescription(random));
    // Between one and four edits. at may equal the size, which appends for inserts, and erase
    // stops at the end of the string.
    for (uint64_t k = 1 + random.below(4); k > 0; --k) {
      const size_t at = random.below(text.size() + 1);
      switch (random.below(4)) {
        case 0:
          if (at < text.size()) text[at] = random.chance(80) ? alphabet[random.below(alphabet.size())] : random.byte();
          break;
        case 1:
          text.erase(at, 1 + random.below(12));
          break;
        case 2:
          text.insert(at, words[random.below(std::size(words))]);
          break;
        default:
          text.insert(at, 1, alphabet[random.below(alphabet.size())]);
      }
    }
    // The reader fills a description that is not the plain default, so a refused text that changed
    // any field shows up as a difference from untouched.
    PlotDescription d = core::defaultDescription(2, PlotType::lyapunov);
    const PlotDescription untouched = d;
    std::string error;
    if (!core::fromText(text, d, error)) {
      // Lines counted as newlines plus one, so "a\nb\n" has 3, the last one empty. A message may
      // name any of them.
      const long lines = long(std::count(text.begin(), text.end(), '\n')) + 1;
      long line = 0;
      // The message must start with "line " followed by a number within the text. rfind at
      // position 0 tests the prefix, and line is parsed only when the prefix is there.
      const bool named =
          error.rfind("line ", 0) == 0 && (line = std::strtol(error.c_str() + 5, nullptr, 10)) >= 1 && line <= lines;
      if (!named || !(d == untouched)) {
        ++findings;
        ADD_FAILURE() << "refused '" << escaped(text) << "' with '" << error << "'"
                      << (named ? ", but changed the description" : ", which names none of its lines");
      }
      continue;
    }
    // A text that reads must lead to a description whose own text reads back equal, even when the
    // damaged text itself was not in the written form.
    const std::string written = core::toText(d);
    PlotDescription again;
    if (!core::fromText(written, again, error) || !(again == d)) {
      ++findings;
      ADD_FAILURE() << "read '" << escaped(text) << "', wrote '" << escaped(written) << "', which reads "
                    << (error.empty() ? "differently" : "as an error: " + error);
    }
  }
}

}  // namespace
