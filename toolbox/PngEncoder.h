// PNG files of pixels in memory, through libpng: what every picture, saved
// picture and rendered plot is written with.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tb {

// A text chunk (iTXt, uncompressed UTF-8).
struct PngText {
  std::string key;
  std::string text;
};

// The bytes of a PNG file of width x height pixels: rows top first,
// rowBytes apart, 4 bytes a pixel R, G, B, A, not premultiplied. A picture
// whose pixels are all opaque is written as RGB, others as RGBA; rows are
// not filtered and deflated at zlib level 1 (a plot's flat colours pack
// well so, in a fraction of the time of adaptive filters). Text chunks and
// a resolution (dots per inch, none when 0) are written when given. Empty
// when the sizes are wrong or memory ran out.
std::vector<char> encodePngRows(const unsigned char* rgba, int width, int height, size_t rowBytes,
                                const std::vector<PngText>& texts = {}, double dpi = 0);

}  // namespace tb
