// PNG encoding through libpng, into memory.
#include "PngEncoder.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <new>

namespace tb {

namespace {

// Output collector for libpng: bytes receives the whole file, and failed marks an allocation
// failure so a partial file is never returned.
struct Sink {
  std::vector<char>* bytes;
  bool failed = false;
};

// The write callback: each block libpng emits is appended to the vector. A bad_alloc cannot pass
// through libpng's C frames, so it is caught and turned into png_error, which jumps back to the
// setjmp in encode.
void writeBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  try {
    sink->bytes->insert(sink->bytes->end(), reinterpret_cast<const char*>(data),
                        reinterpret_cast<const char*>(data) + length);
  } catch (const std::bad_alloc&) {
    sink->failed = true;
    png_error(png, "out of memory");
  }
}

// Output goes to memory, so there is nothing to flush.
void flushNothing(png_structp) {}

bool allOpaque(const unsigned char* rgba, int width, int height, size_t rowBytes) {
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = rgba + size_t(y) * rowBytes;
    // ANDing the alpha bytes leaves 255 only if every one is 255: alphas 255 and 254 give 254, so
    // the image keeps its alpha channel.
    unsigned char all = 255;
    for (int x = 0; x < width; ++x) all &= row[4 * x + 3];
    if (all != 255) return false;
  }
  return true;
}

// The encoding proper; libpng reports errors by longjmp, so nothing here
// owns anything that needs destroying: the caller holds the row and chunks.
bool encode(png_structp png, png_infop info, const unsigned char* rgba, int width, int height, size_t rowBytes,
            bool opaque, std::vector<png_text>& chunks, double dpi, std::vector<unsigned char>& row) {
  // Nonzero when png_error jumps back here; the caller then destroys the structs.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
               opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // No row filter and zlib level 1, the fastest compression.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  if (!chunks.empty()) png_set_text(png, info, chunks.data(), int(chunks.size()));
  if (dpi > 0) {
    // Pixels per metre: 96 dpi gives 96 / 0.0254 = 3779.5, rounded to 3780.
    const auto perMetre = png_uint_32(std::lround(dpi / 0.0254));
    png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
  }
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const unsigned char* source = rgba + size_t(y) * rowBytes;
    if (opaque) {
      // Opaque rows drop the alpha byte: 3 bytes a pixel, so row needs 3 * width bytes.
      for (int x = 0; x < width; ++x) std::memcpy(&row[size_t(3 * x)], source + 4 * x, 3);
      png_write_row(png, row.data());
    } else {
      // RGBA rows go out straight from the caller's memory; libpng takes a non-const pointer.
      png_write_row(png, const_cast<png_bytep>(source));
    }
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

std::vector<char> encodePngRows(const unsigned char* rgba, int width, int height, size_t rowBytes,
                                const std::vector<PngText>& texts, double dpi) {
  if (rgba == nullptr || width <= 0 || height <= 0 || rowBytes < 4 * size_t(width)) return {};
  std::vector<char> bytes;
  std::vector<unsigned char> row;
  std::vector<png_text> chunks;
  try {
    // Allocated before any libpng call, so a bad_alloc here never crosses a longjmp.
    row.resize(3 * size_t(width));
    chunks.resize(texts.size());
  } catch (const std::bad_alloc&) {
    return {};
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    chunks[i] = png_text{};
    chunks[i].compression = PNG_ITXT_COMPRESSION_NONE;
    // The chunks borrow the strings in texts, which outlive the encoding.
    chunks[i].key = const_cast<char*>(texts[i].key.c_str());
    chunks[i].text = const_cast<char*>(texts[i].text.c_str());
    chunks[i].itxt_length = texts[i].text.size();
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return {};
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return {};
  }
  Sink sink{&bytes};
  png_set_write_fn(png, &sink, writeBytes, flushNothing);
  const bool ok = encode(png, info, rgba, width, height, rowBytes, allOpaque(rgba, width, height, rowBytes), chunks,
                         dpi, row);
  // Runs whether encode succeeded or jumped out.
  png_destroy_write_struct(&png, &info);
  if (!ok || sink.failed) return {};
  return bytes;
}

}  // namespace tb
