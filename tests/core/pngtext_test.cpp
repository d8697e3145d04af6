// Text chunks in PNG files: added after the header, found by key, and a
// damaged or foreign file told apart from one without the text.
#include "core/pngtext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using core::PngText;

// Frames a PNG chunk: the data length as four big-endian bytes, the type, the data, then the given
// checksum in the same byte order. The loop over a one-element list only names the length for the
// shift loop. The checksum is not computed, so a caller can write a wrong one on purpose.
std::string chunk(const std::string& type, const std::string& data, uint32_t crc) {
  std::string out;
  for (uint32_t v : {uint32_t(data.size())})
    for (int s = 24; s >= 0; s -= 8) out += char((v >> s) & 0xFF);
  out += type + data;
  for (int s = 24; s >= 0; s -= 8) out += char((crc >> s) & 0xFF);
  return out;
}

// A 1 x 1 file whose chunks' checksums are those the PNG format gives:
// the header's, one pixel's compressed row and the end's (AE 42 60 82).
std::vector<char> tinyPng() {
  const std::string signature("\x89PNG\r\n\x1a\n", 8);
  const std::string header("\0\0\0\1\0\0\0\1\x08\x02\0\0\0", 13);
  const std::string pixels("\x78\x9c\x63\xf8\xcf\xc0\x00\x00\x03\x01\x01\x00", 12);
  const std::string file =
      signature + chunk("IHDR", header, 0x907753DE) + chunk("IDAT", pixels, 0xC9FE92EF) + chunk("IEND", "", 0xAE426082);
  return std::vector<char>(file.begin(), file.end());
}

// Wraps the bytes without copying them, so findPngText reads the vector in place.
std::string_view view(const std::vector<char>& bytes) { return std::string_view(bytes.data(), bytes.size()); }

// A 1 x 1 file with a pHYs chunk of these pixels per unit and unit before
// its pixels (pngDotsPerInch reads no checksum).
std::string withPhys(uint32_t across, uint32_t down, char unit, bool afterPixels = false) {
  std::string data;
  for (uint32_t v : {across, down})
    for (int s = 24; s >= 0; s -= 8) data += char((v >> s) & 0xFF);
  data += unit;
  const std::vector<char> plain = tinyPng();
  std::string file(plain.begin(), plain.end());
  const size_t idat = file.find("IDAT") - 4, iend = file.find("IEND") - 4;
  file.insert(afterPixels ? iend : idat, chunk("pHYs", data, 0));
  return file;
}

// Dots per inch come from pixels per metre times 0.0254, rounded to nearest: 3780 gives 96.01 and
// so 96, and 7559 gives 192.00 and so 192. The result is 0 when the chunk is absent, has unit 0,
// has different counts across and down, comes after the pixels or is cut short, or when the file
// is not a PNG.
TEST(PngText, ResolutionIsReadFromThePhysChunk) {
  const std::vector<char> plain = tinyPng();
  struct Case {
    const char* name;
    std::string file;
    int expected;
  };
  const std::vector<Case> cases = {
      {"96 dpi as 3780 per metre", withPhys(3780, 3780, 1), 96},
      {"192 dpi as 7559 per metre", withPhys(7559, 7559, 1), 192},
      {"384 dpi as 15118 per metre", withPhys(15118, 15118, 1), 384},
      {"no chunk", std::string(plain.begin(), plain.end()), 0},
      {"an aspect ratio only (unit 0)", withPhys(3780, 3780, 0), 0},
      {"different across and down", withPhys(3780, 7559, 1), 0},
      {"a chunk after the pixels", withPhys(3780, 3780, 1, true), 0},
      {"no PNG file", "GIF89a", 0},
      {"cut short inside the chunk", withPhys(3780, 3780, 1).substr(0, 40), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, core::pngDotsPerInch(c.file)) << c.name;
  }
}

// Each chunk adds 12 bytes of framing plus key, five bytes of iTXt fields and text. The fields are
// the NUL after the key, the compression flag, the method, and the NULs ending the empty language
// tag and translated key. For example, "Comment" adds 12 + 7 + 5 + 7 = 31 bytes.
TEST(PngText, AddedTextIsFoundByItsKey) {
  const std::string text = "vantor-plot 1\nmap = tent\nformula = \"\\xB5*x\"\n";
  std::vector<char> png = tinyPng();
  const size_t before = png.size();
  ASSERT_TRUE(core::addPngText(png, core::kPlotTextKey, text)) << "expected the chunk added";
  ASSERT_TRUE(core::addPngText(png, "Comment", "another")) << "expected a second chunk added";
  EXPECT_EQ(png.size(), before + 2 * 12 + (11 + 5 + text.size()) + (7 + 5 + 7)) << "expected two framed chunks more";
  // Byte 37 is the type of the chunk right after the signature (8 bytes) and header chunk (25
  // bytes), plus its own 4-byte length.
  EXPECT_EQ(std::string(png.data() + 37, 4), "iTXt") << "expected the newest text chunk right after the header";
  const struct {
    std::string_view key;
    PngText outcome;
    std::string text;
  } cases[] = {
      {core::kPlotTextKey, PngText::found, text},
      {"Comment", PngText::found, "another"},
      {"vantor:plo", PngText::missing, ""},
      {"Title", PngText::missing, ""},
  };
  for (const auto& c : cases) {
    std::string found, problem;
    EXPECT_EQ(core::findPngText(view(png), c.key, found, problem), c.outcome)
        << c.key << ": expected outcome " << int(c.outcome) << ", problem '" << problem << "'";
    EXPECT_EQ(found, c.text) << c.key << ": expected the text added";
  }
}

TEST(PngText, TellsAFileWithoutTextFromADamagedOne) {
  std::vector<char> png = tinyPng();
  ASSERT_TRUE(core::addPngText(png, core::kPlotTextKey, "vantor-plot 1\n"));
  const std::string good(png.begin(), png.end());
  const std::vector<char> plain = tinyPng();
  std::string flipped = good;
  // The text chunk's data starts at byte 41 (33 + 4 + 4), so byte 45 lies inside its key. The
  // stored checksum no longer matches.
  flipped[45] ^= 1;  // a byte of the text chunk's data
  std::string compressed = good;
  // Byte 53 is the first byte after the key's 11 bytes and their NUL. Setting it to 1 alone must
  // still be reported as damage, because the checksum was computed over the old byte.
  compressed[37 + 4 + 11 + 1] = 1;  // the compression flag, with the checksum left stale
  const struct {
    const char* name;
    std::string bytes;
    PngText outcome;
    std::string problem;
  } cases[] = {
      {"a file without the text", std::string(plain.begin(), plain.end()), PngText::missing, ""},
      {"an empty file", "", PngText::damaged, "not a PNG file"},
      {"a CSV file", "x,y\n1,2\n", PngText::damaged, "not a PNG file"},
      {"a file cut in its header", good.substr(0, 20), PngText::damaged, "the PNG file is cut short"},
      {"a file cut in the text", good.substr(0, 50), PngText::damaged, "the PNG file is cut short"},
      {"a flipped byte", flipped, PngText::damaged, "the PNG file's iTXt chunk is damaged"},
      {"a stale checksum", compressed, PngText::damaged, "the PNG file's iTXt chunk is damaged"},
  };
  for (const auto& c : cases) {
    std::string text, problem;
    EXPECT_EQ(core::findPngText(c.bytes, core::kPlotTextKey, text, problem), c.outcome)
        << c.name << ": expected outcome " << int(c.outcome) << ", found problem '" << problem << "'";
    EXPECT_EQ(problem, c.problem) << c.name << ": the reason";
    EXPECT_EQ(text, "") << c.name << ": expected no text";
  }
}

// Keys must be 1 to 79 bytes, hold no NUL and not start with a space, as PNG keywords require. The
// file must be a PNG with more than its signature. On every refusal the bytes must be left
// unchanged.
TEST(PngText, RefusesBadKeysAndFilesThatAreNoPng) {
  const std::vector<char> plain = tinyPng();
  const struct {
    const char* name;
    std::vector<char> png;
    std::string key;
  } cases[] = {
      {"an empty key", tinyPng(), ""},
      {"a key of 80 letters", tinyPng(), std::string(80, 'k')},
      {"a key with a NUL", tinyPng(), std::string("a\0b", 3)},
      {"a key starting with a space", tinyPng(), " key"},
      {"no PNG", std::vector<char>(64, 'x'), "key"},
      {"a signature alone", std::vector<char>(plain.begin(), plain.begin() + 8), "key"},
  };
  for (const auto& c : cases) {
    std::vector<char> png = c.png;
    EXPECT_FALSE(core::addPngText(png, c.key, "text")) << c.name << ": expected a refusal";
    EXPECT_TRUE(png == c.png) << c.name << ": expected the bytes unchanged";
  }
}

}  // namespace
