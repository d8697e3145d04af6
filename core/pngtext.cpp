// PNG text chunks: chunk framing and CRC-32 as the PNG format defines
// them (length, type, data, CRC of type and data, big-endian).
#include "pngtext.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace core {

namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
constexpr size_t kLongestKey = 79;

const std::array<uint32_t, 256>& crcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

uint32_t crc32(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = crcTable()[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t bigEndian(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return uint32_t(u[0]) << 24 | uint32_t(u[1]) << 16 | uint32_t(u[2]) << 8 | uint32_t(u[3]);
}

void appendBigEndian(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
}

bool goodKey(std::string_view key) {
  if (key.empty() || key.size() > kLongestKey || key.front() == ' ' || key.back() == ' ') return false;
  for (unsigned char c : key) {
    if (c < 0x20 || (c > 0x7E && c < 0xA1)) return false;
  }
  return true;
}

}  // namespace

bool addPngText(std::vector<char>& png, std::string_view key, std::string_view text) {
  // The signature, then the header chunk: 13 bytes of data.
  constexpr size_t kHeaderEnd = 8 + 4 + 4 + 13 + 4;
  if (!goodKey(key) || png.size() < kHeaderEnd || std::string_view(png.data(), 8) != kSignature ||
      std::memcmp(png.data() + 12, "IHDR", 4) != 0 || bigEndian(png.data() + 8) != 13)
    return false;
  // Keyword, its NUL, no compression (flag and method 0), an empty
  // language tag and an empty translated keyword, each ended by a NUL.
  std::string chunk = "iTXt";
  chunk += key;
  chunk += std::string("\0\0\0\0\0", 5);
  chunk += text;
  std::string framed;
  appendBigEndian(framed, uint32_t(chunk.size() - 4));
  framed += chunk;
  appendBigEndian(framed, crc32(chunk));
  png.insert(png.begin() + kHeaderEnd, framed.begin(), framed.end());
  return true;
}

PngText findPngText(std::string_view png, std::string_view key, std::string& text, std::string& problem) {
  if (png.size() < kSignature.size() || png.substr(0, kSignature.size()) != kSignature) {
    problem = "not a PNG file";
    return PngText::damaged;
  }
  size_t at = kSignature.size();
  while (at < png.size()) {
    if (png.size() - at < 12) {
      problem = "the PNG file is cut short";
      return PngText::damaged;
    }
    const uint32_t length = bigEndian(png.data() + at);
    if (length > png.size() - at - 12) {
      problem = "the PNG file is cut short";
      return PngText::damaged;
    }
    const std::string_view typeAndData = png.substr(at + 4, 4 + size_t(length));
    const std::string_view type = typeAndData.substr(0, 4);
    const std::string_view data = typeAndData.substr(4);
    if (crc32(typeAndData) != bigEndian(png.data() + at + 8 + length)) {
      problem = "the PNG file's " + std::string(type) + " chunk is damaged";
      return PngText::damaged;
    }
    at += 12 + size_t(length);
    if (type == "IEND") break;
    if (type != "iTXt") continue;
    const size_t nul = data.find('\0');
    if (nul == std::string_view::npos || data.substr(0, nul) != key) continue;
    // Compression flag and method, then the language tag and the
    // translated keyword, each up to a NUL.
    if (data.size() < nul + 3 || data[nul + 1] != 0) continue;
    const size_t language = data.find('\0', nul + 3);
    if (language == std::string_view::npos) continue;
    const size_t translated = data.find('\0', language + 1);
    if (translated == std::string_view::npos) continue;
    text = std::string(data.substr(translated + 1));
    return PngText::found;
  }
  return PngText::missing;
}

int pngDotsPerInch(std::string_view png) {
  if (png.size() < kSignature.size() || png.substr(0, kSignature.size()) != kSignature) return 0;
  size_t at = kSignature.size();
  while (png.size() - at >= 12) {
    const uint32_t length = bigEndian(png.data() + at);
    if (length > png.size() - at - 12) return 0;
    const std::string_view type = png.substr(at + 4, 4);
    // Pixels per unit across and down, then the unit: 1 is the metre.
    if (type == "pHYs" && length == 9) {
      const char* data = png.data() + at + 8;
      const uint32_t across = bigEndian(data), down = bigEndian(data + 4);
      if (data[8] != 1 || across != down || across == 0) return 0;
      return int(std::min<double>(across * 0.0254 + 0.5, 1e6));
    }
    if (type == "IDAT" || type == "IEND") return 0;  // pHYs comes before the pixels
    at += 12 + size_t(length);
  }
  return 0;
}

}  // namespace core
