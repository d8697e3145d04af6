// Seeded random sessions and damaged session texts: every session's text
// reads back equal, and any text is either refused with a message naming
// one of its lines (the session untouched) or read into a session whose own
// text reads back equal.
//
// VANTOR_FUZZ_ITERATIONS (default 50000 per test) and VANTOR_FUZZ_SEED
// (default 20240611) change the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "core/session.h"

namespace {

using core::PlotDescription;
using core::PlotType;
using core::Session;

// Returns the fallback when the variable is unset or empty; otherwise strtol reads it in base 10,
// so a text with no leading digits, such as "many", gives 0.
long environmentNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

// The loop conditions call this on every pass, so the variable is read once per iteration; 0 or a
// negative value runs no iterations at all.
long iterations() { return environmentNumber("VANTOR_FUZZ_ITERATIONS", 50000); }

// Seeded once from VANTOR_FUZZ_SEED, so each test, building its own Random, replays the same
// sequence for a given seed and a failure can be rerun.
class Random {
 public:
  Random() : engine_(static_cast<uint64_t>(environmentNumber("VANTOR_FUZZ_SEED", 20240611))) {}
  // Uniform over 0 to n-1 inclusive; n must be at least 1, so below(4) yields 0, 1, 2 or 3.
  uint64_t below(uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(engine_); }
  bool chance(int percent) { return below(100) < uint64_t(percent); }
  char byte() { return static_cast<char>(below(256)); }
  // Inclusive at both ends; the span is taken in 64 bits so between(-far, far) cannot overflow
  // int32, and between(0, 800) draws below(801).
  int32_t between(int32_t low, int32_t high) {
    return int32_t(low + int64_t(below(uint64_t(int64_t(high) - low + 1))));
  }
  // Reinterprets 64 random bits as a double, so any sign, subnormal, infinity or NaN can come out.
  double number() { return std::bit_cast<double>(static_cast<uint64_t>(engine_())); }

 private:
  std::mt19937_64 engine_;
};

// The description's own reader is fuzzed apart; here a window's description
// varies enough to give each window a text of its own.
PlotDescription randomDescription(Random& random) {
  static const PlotType types[] = {PlotType::cobweb,   PlotType::bifurcation, PlotType::density,
                                   PlotType::lyapunov, PlotType::exitTime,    PlotType::plane};
  const auto table = core::families();
  const int family = table[random.below(table.size())].number;
  std::optional<FormulaDefinition> formula;
  if (family == core::kFormulaFamily) {
    FormulaDefinition f;
    f.text = random.chance(50) ? "mu*x*(1-x)" : "\xB5*sin(pi*x) + nu";
    f.muLow = 0, f.muHigh = 4, f.mu = 3;
    formula = f;
  }
  PlotDescription d =
      core::defaultDescription(family, types[random.below(std::size(types))], formula,
                               random.chance(50) ? core::PlaneKind::tongues : core::PlaneKind::lyapunov);
  // NaN never compares equal to itself, so it is swapped for 1.0 while infinities and other
  // extremes stay; the formula's own mu follows the description's.
  if (random.chance(50)) {
    const double mu = random.number();
    d.mu = mu == mu ? mu : 1.0;
    if (d.formula) d.formula->mu = d.mu;
  }
  d.n = random.between(1, 1000);
  d.shade = random.chance(50);
  d.color[1] = float(random.below(256)) / 255;
  return d;
}

Session randomSession(Random& random) {
  Session s;
  // Zero to four windows a session.
  for (uint64_t k = random.below(5); k > 0; --k) {
    const int32_t far = core::kLargestFrameCoordinate;
    core::Frame frame{random.between(-far, far), random.between(-far, far), random.between(1, far),
                      random.between(1, far)};
    // Half the frames are replaced with a small on-screen one, so ordinary coordinates are drawn
    // as often as extreme ones.
    if (random.chance(50)) frame = {random.between(0, 800), random.between(0, 600), 200, 150};
    s.windows.push_back({randomDescription(random), frame});
  }
  // The front runs from 0 to the window count inclusive.
  s.front = random.between(0, int32_t(s.windows.size()));
  return s;
}

// Makes a damaged text printable in a failure message: newline as \n, other control bytes and
// bytes from 0x7F up as \x in unpadded hex, so a tab becomes \x9.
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

TEST(FuzzSession, RandomSessionsReadBackEqual) {
  Random random;
  long findings = 0;
  // Stops after five failures so one broken case cannot flood the output.
  for (long i = 0; i < iterations() && findings < 5; ++i) {
    const Session s = randomSession(random);
    const std::string text = core::toText(s);
    Session back;
    std::string error;
    if (!core::fromText(text, back, error)) {
      ++findings;
      ADD_FAILURE() << "expected the written text to read, found: " << error << "\n" << text;
    } else if (!(back == s)) {
      ++findings;
      ADD_FAILURE() << "expected the same session back, found\n" << core::toText(back) << "instead of\n" << text;
    }
  }
}

TEST(FuzzSession, DamagedTextsAreRefusedByLineOrReadWhole) {
  Random random;
  const std::string alphabet = "[]afnoprtw0123456789.- =\"#\n\r\t";
  static const char* const words[] = {"[window]\n", "frame = ", "front = ", "vantor-plot 1\n", "vantor-session 1\n",
                                      "nan",        "-1",       "100001",   "2147483648",      "map = formula\n",
                                      "\n",         "mu = ",    "[window]", "\"mu*(x\""};
  long findings = 0;
  for (long i = 0; i < iterations() && findings < 5; ++i) {
    std::string text = core::toText(randomSession(random));
    // One to four damages a text: overwrite a byte, erase a run, insert a whole word, or insert
    // one character.
    for (uint64_t k = 1 + random.below(4); k > 0; --k) {
      // at may equal the size, meaning the end; an overwrite there does nothing and an erase there
      // removes nothing, while inserts append.
      const size_t at = random.below(text.size() + 1);
      switch (random.below(4)) {
        case 0:
          if (at < text.size()) text[at] = random.chance(80) ? alphabet[random.below(alphabet.size())] : random.byte();
          break;
        case 1:
          // Mostly short cuts of up to 12 bytes, sometimes up to 400; erase stops at the end of
          // the text.
          text.erase(at, 1 + random.below(random.chance(80) ? 12 : 400));
          break;
        case 2:
          text.insert(at, words[random.below(std::size(words))]);
          break;
        default:
          text.insert(at, 1, alphabet[random.below(alphabet.size())]);
      }
    }
    // The target starts with one window and front 1, so a refusal that still altered it shows in
    // the comparison.
    Session s;
    s.windows.push_back({core::defaultDescription(2, PlotType::lyapunov), core::Frame{1, 2, 3, 4}});
    s.front = 1;
    const Session untouched = s;
    std::string error;
    if (!core::fromText(text, s, error)) {
      // Lines are counted as newlines plus one, so "a\nb" has two and a text ending in a newline
      // counts an empty last line.
      const long lines = long(std::count(text.begin(), text.end(), '\n')) + 1;
      long line = 0;
      // The message must start "line N" with N from 1 to that count; strtol reads the number after
      // the five characters of "line ".
      const bool named =
          error.rfind("line ", 0) == 0 && (line = std::strtol(error.c_str() + 5, nullptr, 10)) >= 1 && line <= lines;
      if (!named || !(s == untouched)) {
        ++findings;
        ADD_FAILURE() << "refused '" << escaped(text) << "' with '" << error << "'"
                      << (named ? ", but changed the session" : ", which names none of its lines");
      }
      continue;
    }
    // An accepted damaged text need not read back as itself, but what the resulting session writes
    // must read back equal.
    const std::string written = core::toText(s);
    Session again;
    if (!core::fromText(written, again, error) || !(again == s)) {
      ++findings;
      ADD_FAILURE() << "read '" << escaped(text) << "', wrote '" << escaped(written) << "', which reads "
                    << (error.empty() ? "differently" : "as an error: " + error);
    }
  }
}

}  // namespace
