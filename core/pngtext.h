// Text in a PNG file: an international text chunk (iTXt, uncompressed)
// added to a file's bytes and found again by its key. Pictures carry their
// plot description's text form under kPlotTextKey, so that a picture tells
// how it was made.
// Leaves out: compressed text, the chunk's language tag and translated key
// (written empty, and ignored when read), encoding or decoding pixels.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace core {

inline constexpr std::string_view kPlotTextKey = "vantor:plot";

// Inserts an iTXt chunk holding `text` under `key` right after the header
// chunk, so that a reader finds it before the pixels. False, the bytes
// unchanged, when they do not start as a PNG file does or the key is not
// 1 to 79 printable Latin-1 characters.
bool addPngText(std::vector<char>& png, std::string_view key, std::string_view text);

enum class PngText { found, missing, damaged };

// The text of the first uncompressed iTXt chunk under `key`. `missing` when
// the file has none; `damaged`, with a one-line reason, when the bytes are
// no PNG file or a chunk before the one found is cut short or fails its
// checksum.
PngText findPngText(std::string_view png, std::string_view key, std::string& text, std::string& problem);

// The dots per inch a PNG file's pHYs chunk states in pixels per metre,
// rounded; 0 when it states none (or only an aspect ratio), or the bytes
// are no PNG file.
int pngDotsPerInch(std::string_view png);

}  // namespace core
