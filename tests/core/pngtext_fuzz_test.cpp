// Seeded damage to a PNG file carrying a plot description: whatever the
// bytes, the text chunk's reader either finds the text (unchanged when the
// chunk's bytes are), says there is none, or says why the file is damaged;
// it never reads outside the bytes (the sanitizer build checks).
//
// VANTOR_FUZZ_ITERATIONS (default 50000) and VANTOR_FUZZ_SEED (default
// 20240611) change the run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/plotdescription.h"
#include "core/pngtext.h"

namespace {

long environmentNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

// A 1 x 1 picture: signature, header, pixels and end, with their checksums.
std::vector<char> tinyPng() {
  static const unsigned char bytes[] = {
      0x89, 'P',  'N',  'G',  '\r', '\n', 0x1a, '\n', 0,    0,    0,    13,   'I',  'H',  'D',  'R',  0,
      0,    0,    1,    0,    0,    0,    1,    8,    2,    0,    0,    0,    0x90, 0x77, 0x53, 0xDE, 0,
      0,    0,    12,   'I',  'D',  'A',  'T',  0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01,
      0x01, 0x00, 0xC9, 0xFE, 0x92, 0xEF, 0,    0,    0,    0,    'I',  'E',  'N',  'D',  0xAE, 0x42, 0x60, 0x82};
  return std::vector<char>(bytes, bytes + sizeof bytes);
}

TEST(FuzzPngText, DamagedFilesAreReadOrRefusedWithAReason) {
  std::mt19937_64 engine(static_cast<uint64_t>(environmentNumber("VANTOR_FUZZ_SEED", 20240611)));
  const auto below = [&](uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(engine); };
  const std::string text = core::toText(core::defaultDescription(7, core::PlotType::plane));
  std::vector<char> good = tinyPng();
  ASSERT_TRUE(core::addPngText(good, core::kPlotTextKey, text)) << "expected the chunk added";
  const size_t chunkStart = 33, chunkEnd = 33 + 12 + 16 + text.size();
  long findings = 0;
  for (long i = 0; i < environmentNumber("VANTOR_FUZZ_ITERATIONS", 50000) && findings < 5; ++i) {
    std::string bytes(good.begin(), good.end());
    bool chunkTouched = false;
    for (uint64_t k = 1 + below(3); k > 0; --k) {
      const size_t at = below(bytes.size() + 1);
      chunkTouched = chunkTouched || (at >= chunkStart && at < chunkEnd + 1);
      switch (below(4)) {
        case 0:
          if (at < bytes.size()) bytes[at] = char(below(256));
          break;
        case 1:
          bytes.erase(at, 1 + below(40));
          break;
        case 2:
          bytes.insert(at, 1 + below(4), char(below(256)));
          break;
        default:
          bytes.resize(at);
      }
    }
    std::string found, problem;
    const core::PngText outcome = core::findPngText(bytes, core::kPlotTextKey, found, problem);
    const bool fine = outcome == core::PngText::found     ? (chunkTouched || found == text)
                      : outcome == core::PngText::damaged ? !problem.empty() && found.empty()
                                                          : found.empty();
    if (!fine) {
      ++findings;
      ADD_FAILURE() << "outcome " << int(outcome) << " with problem '" << problem << "' and "
                    << found.size() << " bytes of text, from " << bytes.size() << " bytes";
    }
  }
}

}  // namespace
