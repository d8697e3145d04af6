// Pictures and CopyBits: recording into a picture instead of drawing,
// frames, drawing a picture back, running out of memory, and pixel copies
// with scaling and a mask. PNG files of RGBA rows in memory: the same bytes
// as a picture of the same pixels.
#include "toolbox/Pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <string>
#include <vector>

#include "Sources/render.h"
#include "toolbox/Carbon.h"
#include "toolbox/internal/Memory.h"
#include "toolbox/internal/Pictures.h"
#include "toolbox/internal/WindowRecord.h"

namespace {

// Pixels are compared with their alpha forced to 0xFF, so these constants are opaque and only the
// red, green and blue channels decide equality.
constexpr QRgb kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u,
               kGreen = 0xFF00FF00u;

// A window of 60 x 40 whose left half is red and right half blue.
class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A Rect is top, left, bottom, right, so this content is 40 rows by 60 columns, which gives
    // the 60 x 40 picture sizes expected below.
    const Rect content{100, 100, 140, 160};
    ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &window));
    SetPortWindowPort(window);
    // Columns 0 to 29 become red and columns 30 to 59 become blue, so the seam between the halves
    // shows any shift of one column.
    paint(Rect{0, 0, 40, 30}, RGBColor{65535, 0, 0});
    paint(Rect{0, 30, 40, 60}, RGBColor{0, 0, 65535});
    RGBColor black{0, 0, 0};
    // The foreground is black only after both halves are painted, so a later FrameRect draws the
    // black that the probes expect.
    RGBForeColor(&black);
    // This copy is taken after painting, so the first test can check that recording left every
    // pixel of the port as it was.
    pixels = window->port.image.copy();
  }
  void TearDown() override {
    // The limit is cleared here rather than in the test, so it is also lifted when an assertion
    // ends the out-of-memory test early.
    tb::clearMemoryLimit();
    DisposeWindow(window);
  }
  static void paint(Rect r, RGBColor c) {
    RGBForeColor(&c);
    PaintRect(&r);
  }
  // The handle's whole size is passed because the picture's image lies in the bytes after its
  // header.
  QImage imageOf(PicHandle pic) const {
    return tb::pictureImage(*pic, size_t(GetHandleSize(reinterpret_cast<Handle>(pic))));
  }
  // Source and destination are both the window's own port, so each CopyBits below moves pixels
  // within the same window.
  const BitMap* bits() const { return GetPortBitMapForCopyBits(GetWindowPort(window)); }

  WindowPtr window = nullptr;
  QImage pixels;
};

TEST_F(PictureTest, RecordsCopyBitsAndFrameRectInsteadOfDrawing) {
  const Rect all{0, 0, 40, 60};
  PicHandle pic = OpenPicture(&all);
  ASSERT_NE(nullptr, pic) << "expected a picture";
  CopyBits(bits(), bits(), &all, &all, srcCopy, nullptr);
  FrameRect(&all);
  ClosePicture();
  EXPECT_TRUE(pixels == window->port.image) << "the window's pixels stay as they were while recording";
  const Rect frame = (*pic)->picFrame;
  EXPECT_TRUE(EqualRect(&frame, &all)) << "the picture's frame is the one it was opened with";
  // picSize keeps only 16 bits. For example, a handle of 70000 bytes gives 70000 - 65536 = 4464.
  EXPECT_EQ(SInt16(GetHandleSize(reinterpret_cast<Handle>(pic)) & 0xFFFF), (*pic)->picSize)
      << "picSize is the low 16 bits of the picture's size";
  const QImage image = imageOf(pic);
  ASSERT_EQ(QSize(60, 40), image.size()) << "the picture's image is its frame's size";
  struct Probe {
    const char* name;
    int x, y;
    QRgb expected;
  };
  // The frame's one-pixel border is drawn over the copied pixels, so the corners and the right
  // edge are black while the interior shows the copy. Columns 29 and 30 pin down the seam.
  for (const Probe& p : std::vector<Probe>{{"frame, top left", 0, 0, kBlack},
                                           {"frame, bottom right", 59, 39, kBlack},
                                           {"frame, right edge", 59, 20, kBlack},
                                           {"red half", 10, 10, kRed},
                                           {"blue half", 50, 30, kBlue},
                                           {"the last red column", 29, 20, kRed},
                                           {"the first blue column", 30, 20, kBlue}}) {
    EXPECT_EQ(p.expected, image.pixel(p.x, p.y) | 0xFF000000u)
        << p.name << ": expected #" << std::hex << p.expected << ", found #" << image.pixel(p.x, p.y);
  }
  KillPicture(pic);
}

TEST_F(PictureTest, AFrameInsideThePortRecordsOnlyThatPart) {
  // Rows 10 to 29 and columns 20 to 39, a 20 x 20 window onto the port. Picture column 9 is port
  // column 29 and picture column 10 is port column 30.
  const Rect part{10, 20, 30, 40};  // top, left, bottom, right
  const Rect all{0, 0, 40, 60};
  PicHandle pic = OpenPicture(&part);
  // The whole port is copied, but only the part under the picture's frame is kept in its image.
  CopyBits(bits(), bits(), &all, &all, srcCopy, nullptr);
  ClosePicture();
  const QImage image = imageOf(pic);
  ASSERT_EQ(QSize(20, 20), image.size());
  EXPECT_EQ(kRed, image.pixel(9, 5) | 0xFF000000u) << "port column 29 is red";
  EXPECT_EQ(kBlue, image.pixel(10, 5) | 0xFF000000u) << "port column 30 is blue";
  KillPicture(pic);
}

TEST_F(PictureTest, WhatIsNotDrawnStaysTransparentAndDrawPictureDrawsItBack) {
  const Rect all{0, 0, 40, 60};
  PicHandle pic = OpenPicture(&all);
  // The box spans rows 5 to 14 and columns 5 to 24. Pixel (10, 10) lies inside its border, where
  // nothing was drawn.
  const Rect box{5, 5, 15, 25};
  FrameRect(&box);
  ClosePicture();
  const QImage image = imageOf(pic);
  EXPECT_EQ(0, qAlpha(image.pixel(10, 10))) << "inside the framed box nothing was drawn";

  // Drawn at twice the size onto a green window: the frame lands scaled.
  paint(all, RGBColor{0, 65535, 0});
  // The destination is twice the frame in each direction, so picture pixel (5, 5), the box's
  // corner, lands at (10, 10), and the transparent picture pixel (10, 10) lands at (20, 20).
  const Rect big{0, 0, 80, 120};
  DrawPicture(pic, &big);
  EXPECT_EQ(kBlack, window->port.image.pixel(10, 10) | 0xFF000000u) << "the box's top-left corner, scaled";
  EXPECT_EQ(kGreen, window->port.image.pixel(20, 20) | 0xFF000000u) << "inside the box the window shows through";
  KillPicture(pic);
}

TEST_F(PictureTest, RunningOutOfMemoryLeavesAnEmptyFrame) {
  const Rect all{0, 0, 40, 60};
  const size_t before = tb::memoryInUse();
  // The limit leaves room for the header and 16 bytes more, so OpenPicture succeeds but the
  // recorded image cannot fit.
  tb::setMemoryLimit(before + sizeof(Picture) + 16);
  PicHandle pic = OpenPicture(&all);
  ASSERT_NE(nullptr, pic) << "the picture's header fits";
  CopyBits(bits(), bits(), &all, &all, srcCopy, nullptr);
  ClosePicture();
  // An empty frame is how the picture shows that recording failed, yet the handle stays valid and
  // must still be killed.
  EXPECT_TRUE(EmptyRect(&(*pic)->picFrame)) << "expected an empty frame when the image did not fit";
  EXPECT_TRUE(imageOf(pic).isNull()) << "no image in a picture that ran out of memory";
  KillPicture(pic);
  // Memory in use returns exactly to its earlier level, so neither the header nor a partly grown
  // image is left behind.
  EXPECT_EQ(before, tb::memoryInUse()) << "KillPicture gives the memory back";

  // With the limit at the memory already in use, there is no room even for the header, and
  // OpenPicture returns nullptr instead of a handle.
  tb::setMemoryLimit(before);
  EXPECT_EQ(nullptr, OpenPicture(&all)) << "no room even for the header";
}

TEST_F(PictureTest, OnePictureAtATimePerPort) {
  const Rect all{0, 0, 40, 60};
  PicHandle first = OpenPicture(&all);
  ASSERT_NE(nullptr, first);
  // While one picture is open in a port, a second OpenPicture returns nullptr and leaves the first
  // one recording.
  EXPECT_EQ(nullptr, OpenPicture(&all)) << "a second picture in the same port";
  ClosePicture();
  // The first ClosePicture ends the recording, and this second one finds no open picture.
  ClosePicture();  // nothing is open: nothing happens
  FrameRect(&all);
  // Drawing reaches the port again only once the picture is closed. While it was open, FrameRect
  // was recorded instead.
  EXPECT_EQ(kBlack, window->port.image.pixel(0, 0) | 0xFF000000u) << "after closing, FrameRect draws again";
  KillPicture(first);
}

TEST_F(PictureTest, CopyBitsScalesAndFollowsTheMask) {
  // Rows 0 to 9 and columns 25 to 34: columns 25 to 29 are red and columns 30 to 34 are blue.
  const Rect src{0, 25, 10, 35};   // five red columns, then five blue
  // Rows 20 to 39 and columns 0 to 19. Each source column covers two destination columns, so
  // column c lands at 2 * (c - 25), for example 29 at 8 and 30 at 10.
  const Rect dst{20, 0, 40, 20};   // twice the size
  CopyBits(bits(), bits(), &src, &dst, srcCopy, nullptr);
  EXPECT_EQ(kRed, window->port.image.pixel(9, 30) | 0xFF000000u) << "source column 29 lands at 8-9";
  EXPECT_EQ(kBlue, window->port.image.pixel(10, 30) | 0xFF000000u) << "source column 30 lands at 10-11";

  RgnHandle mask = NewRgn();
  // The mask covers rows 0 to 9 and columns 40 to 49, which is only the middle of the destination
  // `to` below.
  const Rect maskRect{0, 40, 10, 50};
  RectRgn(mask, &maskRect);
  paint(Rect{30, 0, 40, 10}, RGBColor{65535, 65535, 65535});
  const Rect from{30, 0, 40, 10};
  // The 10 source columns are stretched over columns 35 to 54. Column 45 is inside the mask and
  // column 37 is outside it but still inside the destination.
  const Rect to{0, 35, 10, 55};
  CopyBits(bits(), bits(), &from, &to, srcCopy, mask);
  EXPECT_EQ(kWhite, window->port.image.pixel(45, 5) | 0xFF000000u) << "inside the mask the copy lands";
  EXPECT_EQ(kBlue, window->port.image.pixel(37, 5) | 0xFF000000u) << "outside the mask the port keeps its pixel";
  DisposeRgn(mask);
  // The same copy without a mask now reaches column 37, so a blue pixel there shows that this mode
  // moved nothing.
  CopyBits(bits(), bits(), &from, &to, 3, nullptr);
  EXPECT_EQ(kBlue, window->port.image.pixel(37, 5) | 0xFF000000u) << "transfer modes other than srcCopy copy nothing";
}

// ---------------------------------------------------------------------------
// PNG files of RGBA rows

// Rows [first, first + count) of an image as RGBA bytes, rows `rowBytes`
// apart from `offset` bytes into the memory on; the bytes between are 0x5A.
std::vector<unsigned char> rgbaRows(const QImage& image, int first, int count, int rowBytes, size_t offset = 0) {
  // The buffer is filled with 0x5A first, so the bytes before the first row and after each row's 4
  // * width pixel bytes keep that filler. rowBytes must be at least 4 * width.
  std::vector<unsigned char> memory(offset + size_t(rowBytes) * size_t(count), 0x5A);
  for (int v = 0; v < count; ++v) {
    for (int h = 0; h < image.width(); ++h) {
      const QRgb c = image.pixel(h, first + v);
      // For example, offset 1, rowBytes 243, row 2 and pixel 5 give 1 + 486 + 20 = 507.
      unsigned char* p = memory.data() + offset + size_t(v) * size_t(rowBytes) + size_t(h) * 4;
      p[0] = uchar(qRed(c));
      p[1] = uchar(qGreen(c));
      p[2] = uchar(qBlue(c));
      // QImage::pixel gives unpremultiplied ARGB, so these bytes carry straight alpha.
      p[3] = uchar(qAlpha(c));
    }
  }
  return memory;
}

// The PNG file a picture of the port's rows [first, first + count) holds,
// taken as a picture of a window's rows is taken for a saved file.
std::vector<char> pictureOfRows(WindowPtr window, int first, int count) {
  // The window's port is made current first, because OpenPicture and ClosePicture act on the
  // current port.
  SetPortWindowPort(window);
  const short width = short(window->port.image.width());
  // The frame spans the whole width and only the chosen rows, the same rows that rgbaRows copies.
  const Rect rows{short(first), 0, short(first + count), width};
  PicHandle pic = OpenPicture(&rows);
  // An empty result fails the caller's ASSERT_GT on the size.
  if (pic == nullptr) return {};
  const BitMap* bits = GetPortBitMapForCopyBits(GetWindowPort(window));
  CopyBits(bits, bits, &rows, &rows, srcCopy, nullptr);
  ClosePicture();
  const char* bytes = reinterpret_cast<const char*>(*pic);
  // Everything after the Picture header up to the handle's end is taken as the PNG file.
  std::vector<char> png(bytes + sizeof(Picture), bytes + GetHandleSize(reinterpret_cast<Handle>(pic)));
  // The bytes are copied into the vector before the handle is freed.
  KillPicture(pic);
  return png;
}

struct PngCase {
  const char* name;
  int first;
  int count;
  int padding;    // bytes after each row's pixels
  size_t offset;  // of the first row in its memory: 1 misaligns it
};

TEST_F(PictureTest, PngOfRgbaRowsIsThePicturesOwnFile) {
  // Every pixel its own colour, so that any pixel out of place shows.
  QImage& image = window->port.image;
  // Red is 4h, up to 236, and green is 6v, up to 234, so no channel overflows. The pair of red and
  // green alone identifies each pixel.
  for (int v = 0; v < image.height(); ++v)
    for (int h = 0; h < image.width(); ++h) image.setPixel(h, v, qRgb(h * 4, v * 6, (h * v) % 256));
  const std::vector<PngCase> cases = {
      {"all rows, packed", 0, 40, 0, 0},
      {"rows 10 to 24", 10, 15, 0, 0},
      {"all rows, each padded by 8 bytes", 0, 40, 8, 0},
      {"rows of an odd length in misaligned memory", 3, 30, 3, 1},
      {"the last row alone", 39, 1, 0, 0},
  };
  for (const PngCase& c : cases) {
    // A packed row is 4 * 60 = 240 bytes. The misaligned case uses 243 bytes, so each row starts
    // at a different alignment.
    const int rowBytes = 4 * 60 + c.padding;
    const std::vector<char> expected = pictureOfRows(window, c.first, c.count);
    ASSERT_GT(expected.size(), 8u) << c.name << ": expected the picture's PNG";
    const std::vector<unsigned char> memory = rgbaRows(image, c.first, c.count, rowBytes, c.offset);
    // The pointer skips the leading offset, and rowBytes steps over the filler after each row, so
    // only pixel bytes should reach the file.
    const std::vector<char> png = EncodePNG(memory.data() + c.offset, 60, c.count, rowBytes);
    EXPECT_EQ(png.size(), expected.size()) << c.name << ": expected as many bytes as the picture's file";
    // Sizes are checked first so that a length mismatch is reported apart from a mismatch in the
    // bytes.
    EXPECT_TRUE(png == expected) << c.name << ": expected the picture's own bytes";
  }
}

TEST_F(PictureTest, PngOfRgbaRowsKeepsEveryPixelAndRefusesWrongSizes) {
  // Translucent pixels keep their colour: nothing is premultiplied.
  const unsigned char pixels[2 * 8] = {255, 0, 0, 255, 10, 20, 30, 128, 1, 2, 3, 0, 200, 100, 50, 255};
  const std::vector<char> png = EncodePNG(pixels, 2, 2, 8);
  // Format_RGBA8888 stores R, G, B, A bytes in order, so its scan lines can be compared byte for
  // byte with the input rows.
  const QImage decoded = QImage::fromData(reinterpret_cast<const uchar*>(png.data()), int(png.size()), "PNG")
                             .convertToFormat(QImage::Format_RGBA8888);
  ASSERT_EQ(decoded.size(), QSize(2, 2)) << "expected a 2 x 2 image back";
  for (int v = 0; v < 2; ++v)
    EXPECT_EQ(0, std::memcmp(decoded.constScanLine(v), pixels + 8 * v, 8))
        << "row " << v << ": expected the RGBA bytes given, found others";

  struct Wrong {
    const char* name;
    const void* rgba;
    int width, height, rowBytes;
  };
  // 7 row bytes are fewer than the 8 that two RGBA pixels need. This case and each of the others
  // must yield an empty vector.
  for (const Wrong& w : {Wrong{"no pixels", nullptr, 2, 2, 8}, Wrong{"width 0", pixels, 0, 2, 8},
                         Wrong{"negative height", pixels, 2, -1, 8}, Wrong{"rows shorter than the width", pixels, 2, 2, 7}})
    EXPECT_TRUE(EncodePNG(w.rgba, w.width, w.height, w.rowBytes).empty()) << w.name << ": expected no file";
}

// The rows of a drawn plot as RGBA memory give the very file that a saved
// picture of the plot's window has.
TEST(PngOfAPlotTest, RgbaRowsGiveTheFileOfPictureRowsAsPng) {
  constexpr int kWidth = 90;
  constexpr int kHeight = 70;
  PlotSettings settings;
  settings.type = bifurcationPlot;
  settings.axes = true;
  settings.critical = true;
  PlotData* plot = openHiddenPlot(settings, kWidth, kHeight);
  ASSERT_NE(plot, nullptr) << "expected a hidden plot";
  std::string error;
  // Every row is drawn before the image is copied, so the copy holds the finished plot.
  ASSERT_TRUE(drawRows(*plot, 0, kHeight, error)) << error;
  // One copy serves both row ranges, so the expected files and the RGBA rows come from the same
  // pixels.
  const QImage image = GetWindowPort(plot->window())->image.copy();
  struct Rows {
    int first, count;
  };
  // One range covers the whole plot and one a band in the middle, so the rows must be taken from
  // the right place.
  for (const Rows r : {Rows{0, kHeight}, Rows{20, 33}}) {
    const std::vector<char> expected = pictureRowsAsPng(*plot, r.first, r.count);
    const std::vector<unsigned char> memory = rgbaRows(image, r.first, r.count, 4 * kWidth);
    EXPECT_TRUE(EncodePNG(memory.data(), kWidth, r.count, 4 * kWidth) == expected)
        << "rows " << r.first << " to " << r.first + r.count - 1 << ": expected the bytes of pictureRowsAsPng";
  }
  closeHiddenPlot(plot);
}

// The dots per metre of a PNG's pHYs chunk, read from its bytes; -1 when
// it has none, or no metres.
long long pngDotsPerMetre(const std::vector<char>& png) {
  // Reads the 4 bytes at `at` as a big-endian unsigned number, as PNG stores its chunk lengths and
  // pHYs values.
  auto number = [&](size_t at) {
    long long v = 0;
    for (size_t k = 0; k < 4; ++k) v = v * 256 + (unsigned char)png[at + k];
    return v;
  };
  // The scan skips the 8-byte signature. Each chunk is a 4-byte length, a 4-byte type, its data
  // and a 4-byte CRC, hence the 12 bytes added to the length.
  for (size_t at = 8; at + 12 <= png.size();) {
    const long long length = number(at);
    // pHYs data is exactly 9 bytes: dots per unit in x, then in y, then a unit byte. The at + 17
    // check keeps the read of the unit byte inside the file.
    if (std::memcmp(png.data() + at + 4, "pHYs", 4) == 0 && length == 9 && at + 17 <= png.size()) {
      const long long x = number(at + 8), y = number(at + 12);
      // A value is reported only for square pixels whose unit byte is 1, which is metres.
      return x == y && png[at + 16] == 1 ? x : -1;
    }
    // For example, a 13-byte chunk at offset 8 is followed by the next chunk at 8 + 13 + 12 = 33.
    at += size_t(length) + 12;
  }
  return -1;
}

TEST(PngResolutionTest, ThePhysChunkStatesTheDotsPerInchAndThePixelsStay) {
  const unsigned char pixels[2 * 8] = {255, 0, 0, 255, 10, 20, 30, 255, 1, 2, 3, 255, 200, 100, 50, 255};
  const std::vector<char> plain = EncodePNG(pixels, 2, 2, 8);
  const struct {
    int dpi;
    long long perMetre;  // dpi / 0.0254, rounded
  } cases[] = {{96, 3780}, {72, 2835}, {192, 7559}, {300, 11811}, {1200, 47244}};
  for (const auto& c : cases) {
    // The fifth argument sets the resolution. It changes only the pHYs chunk, so the decoded
    // pixels must match those of the plain file.
    const std::vector<char> png = EncodePNG(pixels, 2, 2, 8, c.dpi);
    EXPECT_EQ(pngDotsPerMetre(png), c.perMetre)
        << c.dpi << " dpi: expected " << c.perMetre << " dots a metre, found " << pngDotsPerMetre(png);
    const QImage a = QImage::fromData(reinterpret_cast<const uchar*>(png.data()), int(png.size()), "PNG");
    const QImage b = QImage::fromData(reinterpret_cast<const uchar*>(plain.data()), int(plain.size()), "PNG");
    EXPECT_TRUE(a.convertToFormat(QImage::Format_RGBA8888) == b.convertToFormat(QImage::Format_RGBA8888))
        << c.dpi << " dpi: expected the pixels of the 96 dpi file";
  }
  // Passing 96 explicitly gives the same bytes as leaving the resolution out.
  EXPECT_TRUE(EncodePNG(pixels, 2, 2, 8, 96) == plain) << "expected 96 dpi to be the picture's own file";
  // A resolution of 0 dots per inch is refused with an empty vector.
  EXPECT_TRUE(EncodePNG(pixels, 2, 2, 8, 0).empty()) << "expected no file at 0 dpi";
}

}  // namespace
