// The AGL layer: pixel formats and errors, one context per window, what
// aglSwapBuffers puts into the window's port, and bitmap fonts.
#include "toolbox/AGL.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolbox/Windows.h"
#include "toolbox/internal/AGLInternal.h"
#include "toolbox/internal/WindowRecord.h"

namespace {

// Colours as QImage::pixel returns them, 0xAARRGGBB, all fully opaque.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kCyan = 0xFF00FFFF;

// Colours are compared as text so that a failure prints both as #AARRGGBB, including alpha;
// sixteen bytes hold the nine characters and the terminator.
std::string hex(QRgb c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%08X", unsigned(c));
  return text;
}

// The attribute list asks for RGBA alone. The pixel format is destroyed right after the context is
// made from it, so every context in these tests lives on without its format. share is passed
// through, and the display-list test uses it to share lists.
AGLContext newContext(AGLContext share = nullptr) {
  const GLint attribs[] = {AGL_RGBA, AGL_NONE, AGL_NONE};
  AGLPixelFormat format = aglChoosePixelFormat(nullptr, 0, attribs);
  AGLContext ctx = aglCreateContext(format, share);
  aglDestroyPixelFormat(format);
  return ctx;
}

// The program's projection: GL coordinates are window pixels, y downward.
void usePixelProjection(int width, int height) {
  // gluOrtho2D puts the bottom at height and the top at 0, which turns y downward. Integer
  // coordinates are then pixel corners, with (0, 0) at the top-left.
  glViewport(0, 0, width, height);
  glLoadIdentity();
  gluOrtho2D(0, width, height, 0);
}

void clearTo(float red, float green, float blue) {
  glClearColor(red, green, blue, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

// Fills exactly the one pixel whose top-left corner is (h, v).
void fillPixel(int h, int v) { glRecti(h, v, h + 1, v + 1); }

// A hidden document window with its own context, bound and current, with
// the program's pixel projection.
class GLWindow {
 public:
  // A Rect is top, left, bottom, right, so the content area is width by height pixels, with its
  // top-left at h 40, v 60.
  GLWindow(short width, short height) {
    const Rect content{60, 40, short(60 + height), short(40 + width)};
    CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &window);
    ctx = newContext();
    // Binding the context to the window's port makes aglSwapBuffers copy into that port's image.
    aglSetDrawable(ctx, GetWindowPort(window));
    makeCurrent();
  }
  // The context is destroyed before the window, so it never refers to a disposed window. The other
  // order is what WindowDisposedBeforeItsContextIsNotTouched checks.
  ~GLWindow() {
    aglDestroyContext(ctx);
    DisposeWindow(window);
  }
  // Copies would destroy the same context and window twice.
  GLWindow(const GLWindow&) = delete;
  GLWindow& operator=(const GLWindow&) = delete;

  void makeCurrent() {
    aglSetCurrentContext(ctx);
    // The projection is taken from the port image's current size. After SizeWindow and
    // aglUpdateContext, a fresh makeCurrent therefore maps the new size.
    usePixelProjection(image().width(), image().height());
  }
  void present() {
    // Drawing is flushed before the swap copies the framebuffer into the port.
    glFlush();
    aglSwapBuffers(ctx);
  }
  // A reference into the port. Later presents overwrite it, so callers copy() it to keep a
  // picture.
  const QImage& image() const { return window->port.image; }
  QRgb pixel(int h, int v) const { return image().pixel(h, v); }

  WindowRef window = nullptr;
  AGLContext ctx = nullptr;
};

int countPixels(const QImage& image, QRgb colour) {
  int count = 0;
  for (int v = 0; v < image.height(); ++v)
    for (int h = 0; h < image.width(); ++h) count += image.pixel(h, v) == colour;
  return count;
}

// The smallest rectangle holding every pixel that is not `background`.
QRect inkBox(const QImage& image, QRgb background) {
  // QRect::united with a null rectangle gives the other one. If every pixel is background, the box
  // stays null, which describe prints as "no pixels".
  QRect box;
  for (int v = 0; v < image.height(); ++v)
    for (int h = 0; h < image.width(); ++h)
      if (image.pixel(h, v) != background) box = box.united(QRect(h, v, 1, 1));
  return box;
}

std::string describe(const QRect& r) {
  if (r.isNull()) return "no pixels";
  // right() and bottom() are inclusive, so a single pixel at (3, 4) prints as "h 3..3, v 4..4".
  return "h " + std::to_string(r.left()) + ".." + std::to_string(r.right()) + ", v " + std::to_string(r.top()) + ".." +
         std::to_string(r.bottom());
}

// Every test starts and ends without a pending error or a current context.
class AglTest : public testing::Test {
 protected:
  void SetUp() override {
    aglSetCurrentContext(nullptr);
    // Reading the error clears it, so each test starts with none pending.
    aglGetError();
  }
  void TearDown() override {
    // A pending error after the test's own reads means a call failed that the test did not check.
    EXPECT_EQ(aglGetError(), GLenum(AGL_NO_ERROR)) << "an AGL error was left pending";
    aglSetCurrentContext(nullptr);
  }
};

// ---------------------------------------------------------------------------
// Pixel formats and error numbers

struct FormatCase {
  const char* name;
  std::vector<GLint> attribs;
  bool expectFormat;
  GLenum expectError;
};

// Only single-buffered RGBA without depth is accepted, and a depth size of 0 counts as no depth.
// The list with only AGL_NONE leaves out AGL_RGBA and is refused.
TEST_F(AglTest, PixelFormatsAreRgbaSingleBufferedOnly) {
  const std::vector<FormatCase> cases = {
      {"RGBA as the plots ask", {AGL_RGBA, AGL_NONE, AGL_NONE}, true, AGL_NO_ERROR},
      {"RGBA with a depth size of 0", {AGL_RGBA, AGL_DEPTH_SIZE, 0, AGL_NONE}, true, AGL_NO_ERROR},
      {"double buffer", {AGL_RGBA, AGL_DOUBLEBUFFER, AGL_NONE}, false, AGL_BAD_ATTRIBUTE},
      {"depth buffer", {AGL_RGBA, AGL_DEPTH_SIZE, 16, AGL_NONE}, false, AGL_BAD_ATTRIBUTE},
      {"colour index (no RGBA)", {AGL_NONE}, false, AGL_BAD_ATTRIBUTE},
      {"unknown attribute", {AGL_RGBA, 9999, AGL_NONE}, false, AGL_BAD_ATTRIBUTE},
  };
  for (const FormatCase& c : cases) {
    AGLPixelFormat format = aglChoosePixelFormat(nullptr, 0, c.attribs.data());
    EXPECT_EQ(format != nullptr, c.expectFormat) << c.name << ": expected a format: " << c.expectFormat;
    EXPECT_EQ(aglGetError(), c.expectError) << c.name;
    aglDestroyPixelFormat(format);
  }
}

// The refused double buffer sets AGL_BAD_ATTRIBUTE. The failing destroy that follows does not
// replace it, so the first read returns the first error and the second returns none.
TEST_F(AglTest, PendingErrorIsTheFirstAndIsClearedOnRead) {
  const GLint doubleBuffer[] = {AGL_RGBA, AGL_DOUBLEBUFFER, AGL_NONE};
  EXPECT_EQ(aglChoosePixelFormat(nullptr, 0, doubleBuffer), nullptr) << "double buffering is refused";
  EXPECT_FALSE(aglDestroyContext(nullptr)) << "destroying no context fails";
  EXPECT_EQ(aglGetError(), GLenum(AGL_BAD_ATTRIBUTE)) << "the first error stays until read";
  EXPECT_EQ(aglGetError(), GLenum(AGL_NO_ERROR)) << "reading clears the error";
}

struct MisuseCase {
  const char* name;
  std::function<bool(AGLContext fresh, AGLContext dead)> call;  // the call's success
  GLenum expectError;
};

// Each case gets a working context and one destroyed just before. aglSwapBuffers returns nothing,
// so its lambdas report failure and only the error number is tested. The font calls take first
// code, count and list base in that order: a base of 0 is refused, as are 257 codes and a run from
// 200 of 100 codes, which passes 255.
TEST_F(AglTest, MisuseFailsWithItsErrorNumber) {
  const std::vector<MisuseCase> cases = {
      {"make a destroyed context current", [](AGLContext, AGLContext dead) { return aglSetCurrentContext(dead); },
       AGL_BAD_CONTEXT},
      {"bind a destroyed context", [](AGLContext, AGLContext dead) { return aglSetDrawable(dead, nullptr); },
       AGL_BAD_CONTEXT},
      {"destroy a context twice", [](AGLContext, AGLContext dead) { return aglDestroyContext(dead); }, AGL_BAD_CONTEXT},
      {"create without pixel format",
       [](AGLContext, AGLContext) { return aglCreateContext(nullptr, nullptr) != nullptr; }, AGL_BAD_ATTRIBUTE},
      {"share a destroyed context", [](AGLContext, AGLContext dead) { return newContext(dead) != nullptr; },
       AGL_BAD_CONTEXT},
      {"update a context without window", [](AGLContext fresh, AGLContext) { return aglUpdateContext(fresh); },
       AGL_BAD_DRAWABLE},
      {"present a context without window",
       [](AGLContext fresh, AGLContext) {
         aglSwapBuffers(fresh);
         return false;
       },
       AGL_BAD_DRAWABLE},
      {"present a destroyed context",
       [](AGLContext, AGLContext dead) {
         aglSwapBuffers(dead);
         return false;
       },
       AGL_BAD_CONTEXT},
      {"font into list 0", [](AGLContext fresh, AGLContext) { return aglUseFont(fresh, 4, normal, 12, 0, 1, 0); },
       AGL_BAD_ATTRIBUTE},
      {"font of 257 codes", [](AGLContext fresh, AGLContext) { return aglUseFont(fresh, 4, normal, 12, 0, 257, 1); },
       AGL_BAD_ATTRIBUTE},
      {"font past code 255", [](AGLContext fresh, AGLContext) { return aglUseFont(fresh, 4, normal, 12, 200, 100, 1); },
       AGL_BAD_ATTRIBUTE},
      {"font in a destroyed context",
       [](AGLContext, AGLContext dead) { return aglUseFont(dead, 4, normal, 12, 0, 1, 1); }, AGL_BAD_CONTEXT},
      {"prepare 257 codes", [](AGLContext, AGLContext) { return aglPrepareFont(4, normal, 12, 0, 257); },
       AGL_BAD_ATTRIBUTE},
      {"prepare past code 255", [](AGLContext, AGLContext) { return aglPrepareFont(4, normal, 12, 200, 100); },
       AGL_BAD_ATTRIBUTE},
      {"prepare a negative size", [](AGLContext, AGLContext) { return aglPrepareFont(4, normal, -1, 0, 1); },
       AGL_BAD_ATTRIBUTE},
  };
  for (const MisuseCase& c : cases) {
    AGLContext fresh = newContext();
    AGLContext dead = newContext();
    ASSERT_NE(fresh, nullptr) << c.name << ": context creation";
    ASSERT_TRUE(aglDestroyContext(dead)) << c.name;
    EXPECT_FALSE(c.call(fresh, dead)) << c.name << ": expected the call to fail";
    EXPECT_EQ(aglGetError(), c.expectError) << c.name;
    // The destroyed context is not destroyed again; only the working one remains to release.
    aglDestroyContext(fresh);
  }
}

// ---------------------------------------------------------------------------
// Contexts

TEST_F(AglTest, EachWindowDrawsInItsOwnContext) {
  GLWindow first(64, 48);
  GLWindow second(80, 40);
  // Each GLWindow creates its own context.
  ASSERT_NE(first.ctx, second.ctx) << "each window gets a new context";

  first.makeCurrent();
  EXPECT_EQ(aglGetCurrentContext(), first.ctx) << "the context just made current";
  clearTo(1, 0, 0);
  second.makeCurrent();
  EXPECT_EQ(aglGetCurrentContext(), second.ctx) << "the context just made current";
  // Each clear goes to whichever context is current at that moment: red to the first and cyan to
  // the second.
  clearTo(0, 1, 1);
  // Presenting a context that is not current leaves the current one alone.
  first.present();
  EXPECT_EQ(aglGetCurrentContext(), second.ctx) << "current context after presenting another";
  second.present();

  // Every pixel of each window has its own context's colour, so no present wrote into the other
  // port.
  EXPECT_EQ(countPixels(first.image(), kRed), 64 * 48) << "first window: all red, found other pixels";
  EXPECT_EQ(countPixels(second.image(), kCyan), 80 * 40) << "second window: all cyan, found other pixels";

  // Making no context current is allowed and succeeds.
  EXPECT_TRUE(aglSetCurrentContext(nullptr)) << "releasing the current context";
  EXPECT_EQ(aglGetCurrentContext(), nullptr) << "no context current after releasing";
}

TEST_F(AglTest, DisplayListsAreSharedOnlyWhenAsked) {
  AGLContext owner = newContext();
  AGLContext stranger = newContext();
  // Only sharer is created with a context to share with.
  AGLContext sharer = newContext(owner);
  ASSERT_TRUE(owner && stranger && sharer) << "three contexts";

  aglSetCurrentContext(owner);
  // The list is compiled while owner is current, so it belongs to owner's namespace.
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  glVertex2i(0, 0);
  glEndList();
  EXPECT_TRUE(glIsList(list)) << "list " << list << " in its own context";

  aglSetCurrentContext(stranger);
  EXPECT_FALSE(glIsList(list)) << "list " << list << " must not exist in a context that shares nothing";
  aglSetCurrentContext(sharer);
  EXPECT_TRUE(glIsList(list)) << "list " << list << " in a context created to share with its owner";

  // sharer is still current when it is destroyed, which leaves no context current afterwards.
  for (AGLContext ctx : {sharer, stranger, owner}) EXPECT_TRUE(aglDestroyContext(ctx));
  EXPECT_EQ(aglGetCurrentContext(), nullptr) << "destroying the current context releases it";
}

// ---------------------------------------------------------------------------
// Presenting into the port

struct CellCase {
  const char* name;
  int h;
  int v;
};

TEST_F(AglTest, PixelDrawnAtWindowCoordinatesLandsOnThatPortPixel) {
  GLWindow window(120, 90);
  // The four corners check the y flip and the last row and column. The count of one black pixel
  // after each clear checks that nothing spilled into a neighbour.
  const std::vector<CellCase> cases = {
      {"top-left corner", 0, 0},        {"top-right corner", 119, 0}, {"bottom-left corner", 0, 89},
      {"bottom-right corner", 119, 89}, {"inside", 37, 52},
  };
  for (const CellCase& c : cases) {
    clearTo(1, 1, 1);
    glColor3f(0, 0, 0);
    fillPixel(c.h, c.v);
    window.present();
    EXPECT_EQ(hex(window.pixel(c.h, c.v)), hex(kBlack)) << c.name << " (" << c.h << ", " << c.v << ")";
    EXPECT_EQ(countPixels(window.image(), kBlack), 1)
        << c.name << ": one black pixel expected, found them at " << describe(inkBox(window.image(), kWhite));
  }
}

TEST_F(AglTest, HorizontalLineLandsOnItsRow) {
  GLWindow window(100, 80);
  clearTo(1, 1, 1);
  glColor3f(0, 0, 0);
  glBegin(GL_LINES);
  glVertex2i(10, 40);
  glVertex2i(60, 40);
  glEnd();
  window.present();
  // The end vertex of a line is not drawn.
  EXPECT_EQ(describe(inkBox(window.image(), kWhite)), describe(QRect(QPoint(10, 40), QPoint(59, 40))))
      << "line from (10, 40) to (60, 40)";
  EXPECT_EQ(countPixels(window.image(), kBlack), 50) << "black pixels of the 50-pixel line";
}

TEST_F(AglTest, InvertingTwiceRestoresThePicture) {
  GLWindow window(100, 80);
  clearTo(1, 1, 1);
  glColor3f(1, 0, 0);
  // This covers h 0 to 49 over the full height.
  glRecti(0, 0, 50, 80);  // left half red, right half white
  window.present();
  // A copy, because image() refers to the port, which the next presents overwrite.
  const QImage picture = window.image().copy();

  auto drawBand = [] {
    glEnable(GL_COLOR_LOGIC_OP);
    // GL_INVERT flips every bit. Red FF,00,00 becomes cyan 00,FF,FF and white becomes black, and
    // GL's alpha flips from 1 to 0 as well, yet the presented pixel must still have alpha 0xFF.
    glLogicOp(GL_INVERT);
    glRecti(30, 20, 70, 60);
    glDisable(GL_COLOR_LOGIC_OP);
  };
  drawBand();
  window.present();
  EXPECT_EQ(hex(window.pixel(40, 40)), hex(kCyan)) << "inverted red";
  EXPECT_EQ(hex(window.pixel(60, 40)), hex(kBlack)) << "inverted white, and still opaque";
  EXPECT_EQ(hex(window.pixel(80, 40)), hex(kWhite)) << "outside the band";

  drawBand();
  window.present();
  // QImage equality compares every pixel, so the second inversion must restore each bit.
  EXPECT_TRUE(window.image() == picture) << "inverting twice must give the first picture back, found differences at "
                                         << describe(inkBox(window.image(), kWhite)) << " vs "
                                         << describe(inkBox(picture, kWhite));
}

// Pixels whose stored alpha byte is not 0xFF; QImage::pixel hides it for
// RGB32, but conversions and the clipboard see it.
int countNotOpaque(const QImage& image) {
  int count = 0;
  for (int v = 0; v < image.height(); ++v) {
    // The scanline is read raw, because pixel() would report alpha 0xFF for RGB32 whatever is
    // stored.
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(v));
    for (int h = 0; h < image.width(); ++h) count += qAlpha(row[h]) != 0xFF;
  }
  return count;
}

struct OpacityCase {
  const char* name;
  float clearAlpha;
  bool invert;
  QRgb expected;
};

TEST_F(AglTest, PresentedPixelsAreOpaque) {
  // Both cases leave GL's alpha at 0: one clears with alpha 0, the other inverts an opaque clear.
  // Each must still be stored opaque in the port.
  const std::vector<OpacityCase> cases = {
      {"cleared white with alpha 0", 0, false, kWhite},
      {"opaque white inverted (GL alpha becomes 0)", 1, true, kBlack},
  };
  for (const OpacityCase& c : cases) {
    // A new window for each case, so the first case's picture cannot carry over.
    GLWindow window(32, 16);
    glClearColor(1, 1, 1, c.clearAlpha);
    glClear(GL_COLOR_BUFFER_BIT);
    if (c.invert) {
      glEnable(GL_COLOR_LOGIC_OP);
      glLogicOp(GL_INVERT);
      glRecti(0, 0, 32, 16);
      glDisable(GL_COLOR_LOGIC_OP);
    }
    window.present();
    EXPECT_EQ(hex(window.pixel(5, 5)), hex(c.expected)) << c.name;
    EXPECT_EQ(countNotOpaque(window.image()), 0) << c.name << ": pixels stored with alpha below 0xFF";
  }
}

struct ResizeCase {
  const char* name;
  short width;
  short height;
};

TEST_F(AglTest, UpdateContextFollowsTheNewSize) {
  const std::vector<ResizeCase> cases = {{"grow", 160, 120}, {"shrink", 60, 50}, {"grow one way", 150, 50}};
  for (const ResizeCase& c : cases) {
    GLWindow window(100, 80);
    // SizeWindow changes the port to the new size. aglUpdateContext has the context follow it, and
    // makeCurrent then maps the new size in the projection.
    SizeWindow(window.window, c.width, c.height, false);
    EXPECT_TRUE(aglUpdateContext(window.ctx)) << c.name;
    window.makeCurrent();
    clearTo(1, 1, 1);
    glColor3f(0, 0, 0);
    fillPixel(c.width - 1, c.height - 1);
    window.present();
    ASSERT_EQ(window.image().size(), QSize(c.width, c.height)) << c.name << ": port size";
    EXPECT_EQ(hex(window.pixel(c.width - 1, c.height - 1)), hex(kBlack)) << c.name << ": bottom-right pixel";
    // All but the one black pixel must be white, which shows the clear reached the whole new size.
    EXPECT_EQ(countPixels(window.image(), kWhite), c.width * c.height - 1) << c.name << ": the rest is cleared";
  }
}

struct OverlapCase {
  const char* name;
  short width;  // the port's new size; the context stays at 100 x 80
  short height;
};

// Until aglUpdateContext, the window shows the overlap of the two sizes,
// anchored at the top-left corner, and keeps its own pixels elsewhere.
TEST_F(AglTest, BeforeTheUpdateOnlyTheOverlapIsPresented) {
  // The context stays 100 × 80. For the port grown to 150 × 100, the overlap is 100 × 80: 7998 red
  // pixels, two black ones, and 15000 - 8000 = 7000 pixels left white. For the port shrunk to 60 ×
  // 50, only 60 × 50 is presented.
  const std::vector<OverlapCase> cases = {{"port grew", 150, 100}, {"port shrank", 60, 50}};
  for (const OverlapCase& c : cases) {
    GLWindow window(100, 80);
    SizeWindow(window.window, c.width, c.height, false);
    clearTo(1, 0, 0);
    glColor3f(0, 0, 0);
    fillPixel(0, 0);  // the old projection still holds
    // The bottom-right pixel of the overlap: (99, 79) when the port grew, (59, 49) when it shrank.
    fillPixel(std::min(c.width, short(100)) - 1, std::min(c.height, short(80)) - 1);
    window.present();
    const int cols = std::min<int>(c.width, 100), rows = std::min<int>(c.height, 80);
    EXPECT_EQ(hex(window.pixel(0, 0)), hex(kBlack)) << c.name << ": top-left pixel";
    EXPECT_EQ(hex(window.pixel(cols - 1, rows - 1)), hex(kBlack)) << c.name << ": last pixel of the overlap";
    EXPECT_EQ(countPixels(window.image(), kRed), cols * rows - 2) << c.name << ": red pixels of the overlap";
    EXPECT_EQ(countPixels(window.image(), kWhite), c.width * c.height - cols * rows)
        << c.name << ": outside the overlap, the port's own background";
  }
}

TEST_F(AglTest, WindowDisposedBeforeItsContextIsNotTouched) {
  AGLContext ctx = newContext();
  WindowRef window = nullptr;
  const Rect content{60, 40, 100, 100};
  CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &window);
  ASSERT_TRUE(aglSetDrawable(ctx, GetWindowPort(window)));
  // The window goes while the context is still bound to its port.
  DisposeWindow(window);

  aglSwapBuffers(ctx);
  EXPECT_EQ(aglGetError(), GLenum(AGL_BAD_DRAWABLE)) << "presenting into a disposed window";
  EXPECT_FALSE(aglUpdateContext(ctx)) << "following a disposed window";
  EXPECT_EQ(aglGetError(), GLenum(AGL_BAD_DRAWABLE)) << "following a disposed window";
  // Destroying a context whose window has gone still succeeds.
  EXPECT_TRUE(aglDestroyContext(ctx));
}

struct PortFormatCase {
  const char* name;
  QImage::Format format;
};

TEST_F(AglTest, PortsOfAnyPixelFormatReceiveThePicture) {
  const std::vector<PortFormatCase> cases = {{"RGB32", QImage::Format_RGB32},
                                             {"ARGB32", QImage::Format_ARGB32},
                                             {"ARGB32 premultiplied", QImage::Format_ARGB32_Premultiplied},
                                             {"RGB888", QImage::Format_RGB888}};
  for (const PortFormatCase& c : cases) {
    // The port lives on the stack. Its context is destroyed at the end of each pass, before the
    // port goes out of scope.
    GrafPortRecord port;  // a port without window
    // Filled green first, so any pixel the swap missed would show as green rather than red.
    port.image = QImage(30, 20, c.format);
    port.image.fill(Qt::green);
    AGLContext ctx = newContext();
    ASSERT_TRUE(aglSetDrawable(ctx, &port)) << c.name;
    aglSetCurrentContext(ctx);
    usePixelProjection(30, 20);
    clearTo(1, 0, 0);
    glColor3f(0, 0, 0);
    fillPixel(5, 7);
    glFlush();
    aglSwapBuffers(ctx);
    EXPECT_EQ(port.image.format(), c.format) << c.name << ": the port keeps its format";
    // pixel() returns ARGB for every one of these formats, so the same hex values hold whatever
    // the port stores.
    EXPECT_EQ(hex(port.image.pixel(5, 7)), hex(kBlack)) << c.name;
    EXPECT_EQ(hex(port.image.pixel(6, 7)), hex(kRed)) << c.name;
    EXPECT_EQ(hex(port.image.pixel(29, 19)), hex(kRed)) << c.name;
    aglDestroyContext(ctx);
  }
}

TEST_F(AglTest, DebugChecksReportGlErrors) {
  GLWindow window(16, 16);
  // With debug checks on, present reports pending GL errors on stderr.
  tb::agl::setDebugChecks(true);
  // The invalid enum is left pending, and stderr is captured only around present, so the message
  // must come from present.
  glEnable(0x7FFF);  // not a capability: GL_INVALID_ENUM (0x0500)
  testing::internal::CaptureStderr();
  window.present();
  const std::string printed = testing::internal::GetCapturedStderr();
  // Switched off before the checks, so no later test prints GL errors.
  tb::agl::setDebugChecks(false);
  EXPECT_NE(printed.find("0x0500"), std::string::npos) << "expected the GL error on stderr, found: " << printed;
}

// ---------------------------------------------------------------------------
// Bitmap fonts

struct CharacterCase {
  const char* what;
  short font;
  unsigned char code;
  char32_t expected;
};

// glyphCharacter maps a font's byte code to the character drawn. Symbol letters become Greek,
// while digits and Monaco letters stay as they are. A result of 0 means the code draws nothing, as
// for the bell, return and delete.
TEST(AglGlyphs, CharacterShownForEachCode) {
  const std::vector<CharacterCase> cases = {
      {"Symbol m: Greek small mu", kFontIDSymbol, 'm', U'\u03BC'},
      {"Symbol l: lambda", kFontIDSymbol, 'l', U'\u03BB'},
      {"Symbol r: rho", kFontIDSymbol, 'r', U'\u03C1'},
      {"Symbol a: alpha", kFontIDSymbol, 'a', U'\u03B1'},
      {"Symbol z: zeta", kFontIDSymbol, 'z', U'\u03B6'},
      {"Symbol A: capital alpha", kFontIDSymbol, 'A', U'\u0391'},
      {"Symbol W: capital omega", kFontIDSymbol, 'W', U'\u03A9'},
      {"Symbol Z: capital zeta", kFontIDSymbol, 'Z', U'\u0396'},
      {"Symbol digit stays", kFontIDSymbol, '1', U'1'},
      {"Monaco m stays Latin", kFontIDMonaco, 'm', U'm'},
      {"Monaco space", kFontIDMonaco, ' ', U' '},
      {"Monaco 0xB5: micro sign", kFontIDMonaco, 0xB5, U'\u00B5'},
      {"Monaco 0xBD: capital omega", kFontIDMonaco, 0xBD, U'\u03A9'},
      {"Monaco bell: nothing", kFontIDMonaco, 0x07, 0},
      {"Symbol return: nothing", kFontIDSymbol, 0x0D, 0},
      {"Monaco delete: nothing", kFontIDMonaco, 0x7F, 0},
  };
  for (const CharacterCase& c : cases)
    EXPECT_EQ(uint32_t(tb::agl::glyphCharacter(c.font, c.code)), uint32_t(c.expected)) << c.what;
}

TEST(AglGlyphs, BitmapRowsArePackedToWholeBytes) {
  const QFont font = tb::agl::glyphFont(kFontIDMonaco, 12, normal);
  for (char32_t character : {U'W', U'i', U'g', U'.'}) {
    const tb::agl::GlyphBitmap glyph = tb::agl::rasteriseGlyph(font, character);
    EXPECT_GT(glyph.width * glyph.height, 0) << "ink of U+" << std::hex << uint32_t(character);
    // Each row is padded to whole bytes. A glyph 9 pixels wide takes 2 bytes per row, so its bits
    // hold height × 2 bytes.
    EXPECT_EQ(glyph.bits.size(), size_t(glyph.height * ((glyph.width + 7) / 8)))
        << "bytes of U+" << std::hex << uint32_t(character);
  }
  const tb::agl::GlyphBitmap space = tb::agl::rasteriseGlyph(font, U' ');
  EXPECT_EQ(space.width * space.height, 0) << "a space has no ink";
  EXPECT_GT(space.advance, 0) << "a space still advances";
}

// A 256 x 128 window (powers of two keep the projection exact) with both
// fonts of the plots built in its context.
class AglFontTest : public AglTest {
 protected:
  // The pen's window position. kPenV is the baseline row edge that the ink tests measure from.
  static constexpr int kPenH = 40;
  static constexpr int kPenV = 64;

  void SetUp() override {
    AglTest::SetUp();
    // The GLWindow constructor makes its context current, so the lists and the clear below go into
    // it.
    window = std::make_unique<GLWindow>(256, 128);
    // The 256 list names are reserved in the window's context, and aglUseFont fills them, so code
    // c draws through list base + c.
    monaco = glGenLists(256);
    symbol = glGenLists(256);
    ASSERT_TRUE(aglUseFont(window->ctx, kFontIDMonaco, normal, 12, 0, 256, GLint(monaco))) << "Monaco";
    ASSERT_TRUE(aglUseFont(window->ctx, kFontIDSymbol, normal, 12, 0, 256, GLint(symbol))) << "Symbol";
    clearTo(1, 1, 1);
    glColor3f(0, 0, 0);  // raster colour is taken at glRasterPos
    glRasterPos2i(kPenH, kPenV);
  }
  void TearDown() override {
    window.reset();
    AglTest::TearDown();
  }

  QPointF rasterPosition() const {
    GLdouble position[4];
    // GL's raster position uses window coordinates with y upward. The tests only compare positions
    // taken the same way, so the direction does not matter to them.
    glGetDoublev(GL_CURRENT_RASTER_POSITION, position);
    return QPointF(position[0], position[1]);
  }

  static int advanceOf(short font, unsigned char code) {
    const char32_t character = tb::agl::glyphCharacter(font, code);
    // The advance Qt gives the same font, size and character. This is what each list must move the
    // pen by.
    return QFontMetrics(tb::agl::glyphFont(font, 12, normal)).horizontalAdvance(QString::fromUcs4(&character, 1));
  }

  // The picture of one character drawn at the pen.
  QImage drawn(GLuint base, unsigned char code) {
    clearTo(1, 1, 1);
    glColor3f(0, 0, 0);
    glRasterPos2i(kPenH, kPenV);
    // The list for a code is its base plus the code, matching the base given to aglUseFont.
    glCallList(base + code);
    window->present();
    // A copy, because the next drawn() overwrites the port.
    return window->image().copy();
  }

  std::unique_ptr<GLWindow> window;
  GLuint monaco = 0;
  GLuint symbol = 0;
};

TEST_F(AglFontTest, EveryCodeHasAList) {
  // Each of the 256 codes has a list, control codes included; those draw nothing, as
  // ControlCodesDrawNothingAndKeepThePen checks.
  for (int code = 0; code < 256; ++code) {
    EXPECT_TRUE(glIsList(monaco + code)) << "Monaco list of code " << code;
    EXPECT_TRUE(glIsList(symbol + code)) << "Symbol list of code " << code;
  }
}

struct GlyphCase {
  unsigned char code;
  bool descends;  // ink below the baseline
};

TEST_F(AglFontTest, GlyphDrawsAtThePenAndAdvancesByItsWidth) {
  const std::vector<GlyphCase> cases = {{'m', false}, {'x', false}, {'W', false}, {'g', true}, {'y', true}};
  for (const GlyphCase& c : cases) {
    clearTo(1, 1, 1);
    glRasterPos2i(kPenH, kPenV);
    const QPointF before = rasterPosition();
    glCallList(monaco + c.code);
    const QPointF after = rasterPosition();
    window->present();

    const int advance = advanceOf(kFontIDMonaco, c.code);
    EXPECT_GT(advance, 0) << char(c.code);
    // The pen must move right by exactly the advance, and not move vertically.
    EXPECT_DOUBLE_EQ(after.x(), before.x() + advance) << char(c.code) << ": pen advance";
    EXPECT_DOUBLE_EQ(after.y(), before.y()) << char(c.code) << ": the pen stays on its line";

    // The baseline is the top edge of row kPenV: letters sit on row kPenV - 1.
    const QRect ink = inkBox(window->image(), kWhite);
    ASSERT_FALSE(ink.isNull()) << char(c.code) << ": expected ink";
    // The ink may start one pixel left of the pen but must not pass the pen's end.
    EXPECT_GE(ink.left(), kPenH - 1) << char(c.code) << ": ink at " << describe(ink);
    EXPECT_LE(ink.right(), kPenH + advance) << char(c.code) << ": ink at " << describe(ink);
    // For a 12-point letter, ink must reach at least five rows above the baseline.
    EXPECT_LT(ink.top(), kPenV - 5) << char(c.code) << ": ink rises above the baseline, found " << describe(ink);
    if (c.descends)
      EXPECT_GT(ink.bottom(), kPenV) << char(c.code) << ": ink below the baseline, found " << describe(ink);
    else
      EXPECT_EQ(ink.bottom(), kPenV - 1) << char(c.code) << ": ink sits on the baseline, found " << describe(ink);
  }
}

TEST_F(AglFontTest, ConsecutiveGlyphsSitSideBySide) {
  const QPointF start = rasterPosition();
  for (unsigned char code : {'a', 'b', 'c'}) glCallList(monaco + code);
  // Side by side means the pen ends at the sum of the three advances, with no extra spacing.
  const int total = advanceOf(kFontIDMonaco, 'a') + advanceOf(kFontIDMonaco, 'b') + advanceOf(kFontIDMonaco, 'c');
  EXPECT_DOUBLE_EQ(rasterPosition().x(), start.x() + total) << "pen after \"abc\"";
}

TEST_F(AglFontTest, ControlCodesDrawNothingAndKeepThePen) {
  for (unsigned char code : {0x00, 0x07, 0x0D, 0x1F, 0x7F}) {
    clearTo(1, 1, 1);
    glRasterPos2i(kPenH, kPenV);
    const QPointF before = rasterPosition();
    glCallList(monaco + code);
    window->present();
    EXPECT_EQ(rasterPosition(), before) << "pen after code " << int(code);
    // Not one pixel of the 256 × 128 window may change from white.
    EXPECT_EQ(countPixels(window->image(), kWhite), 256 * 128) << "pixels drawn by code " << int(code);
  }
}

struct BitmapCase {
  short font;
  unsigned char code;
};

// The list draws exactly what Qt draws for the character at the same pen:
// upright, not mirrored, on the same baseline.
TEST_F(AglFontTest, DrawnGlyphMatchesQtsOwnRendering) {
  const std::vector<BitmapCase> cases = {{kFontIDMonaco, 'F'}, {kFontIDMonaco, 'g'}, {kFontIDMonaco, 'j'},
                                         {kFontIDSymbol, 'm'}, {kFontIDSymbol, 'l'}, {kFontIDSymbol, 'W'}};
  for (const BitmapCase& c : cases) {
    const QImage image = drawn(c.font == kFontIDSymbol ? symbol : monaco, c.code);
    QImage reference(image.size(), QImage::Format_RGB32);
    reference.fill(Qt::white);
    {
      QPainter painter(&reference);
      painter.setFont(tb::agl::glyphFont(c.font, 12, normal));
      painter.setPen(Qt::black);
      const char32_t character = tb::agl::glyphCharacter(c.font, c.code);
      painter.drawText(QPoint(kPenH, kPenV), QString::fromUcs4(&character, 1));
    }
    int wrong = 0;
    for (int v = 0; v < image.height(); ++v)
      for (int h = 0; h < image.width(); ++h)
        wrong += (image.pixel(h, v) == kBlack) != (reference.pixel(h, v) == kBlack);
    EXPECT_EQ(wrong, 0) << "font " << c.font << " '" << char(c.code) << "': drawn ink at "
                        << describe(inkBox(image, kWhite)) << ", Qt's at " << describe(inkBox(reference, kWhite));
  }
}

TEST_F(AglFontTest, SymbolLettersAreGreek) {
  const QImage mu = drawn(symbol, 'm');
  const QImage m = drawn(monaco, 'm');
  EXPECT_FALSE(mu == m) << "Symbol 'm' (mu) must not look like Monaco 'm'";
  // Unlike Latin m, mu has a descender, so ink below the baseline shows which character was drawn.
  EXPECT_GT(inkBox(mu, kWhite).bottom(), kPenV)
      << "mu descends below the baseline, found " << describe(inkBox(mu, kWhite));
}

TEST_F(AglFontTest, BuildingLeavesUnpackStateAndCurrentContextAlone) {
  // Unusual unpack values. aglUseFont must put them back after uploading its bitmaps.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 3);
  const GLuint base = glGenLists(256);
  EXPECT_TRUE(aglUseFont(window->ctx, kFontIDMonaco, bold, 12, 0, 256, GLint(base)));
  GLint alignment = 0, rowLength = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
  EXPECT_EQ(alignment, 8) << "unpack alignment after aglUseFont";
  EXPECT_EQ(rowLength, 3) << "unpack row length after aglUseFont";

  // Lists for a context that is not current go into that context.
  AGLContext other = newContext();
  // This builds 26 lists, for codes 'a' to 'z', at base 1 in a context that is not current.
  EXPECT_TRUE(aglUseFont(other, kFontIDSymbol, normal, 12, 'a', 26, 1));
  EXPECT_EQ(aglGetCurrentContext(), window->ctx) << "current context after building in another";
  aglSetCurrentContext(other);
  EXPECT_TRUE(glIsList(1) && glIsList(26)) << "lists 1..26 in the other context";
  // List 27 would be one past the 26 requested.
  EXPECT_FALSE(glIsList(27)) << "only 26 lists were asked for";
  aglDestroyContext(other);
}

}  // namespace

// ---------------------------------------------------------------------------
// The buffer rectangle: the framebuffer is one part of the window

namespace {

TEST_F(AglTest, ABufferRectPresentsOnlyItsPartOfTheWindow) {
  GLWindow w(40, 30);
  clearTo(1, 1, 1);
  // The whole window is white before the rectangle is set.
  w.present();
  // Rows 12..19 from the top: y = 30 - 20 = 10 from the bottom, 8 high.
  const GLint rect[4] = {0, 10, 40, 8};
  // The rectangle is x, y, width, height, with y counted from the bottom.
  ASSERT_TRUE(aglSetInteger(w.ctx, AGL_BUFFER_RECT, rect)) << "expected the rectangle set";
  ASSERT_TRUE(aglEnable(w.ctx, AGL_BUFFER_RECT)) << "expected the rectangle enabled";
  w.makeCurrent();
  clearTo(1, 0, 0);
  w.present();
  const QRect red = inkBox(w.image(), kWhite);
  // Only the band turns red; the rest keeps the white from the first present.
  EXPECT_EQ(red, QRect(0, 12, 40, 8)) << "expected red over h 0..39, v 12..19, found " << describe(red);
  EXPECT_EQ(countPixels(w.image(), kRed), 40 * 8) << "expected the band all red";
  ASSERT_TRUE(aglDisable(w.ctx, AGL_BUFFER_RECT)) << "expected the rectangle disabled";
  // makeCurrent again after disabling, so the projection covers the whole window before the black
  // clear.
  w.makeCurrent();
  clearTo(0, 0, 0);
  w.present();
  EXPECT_EQ(countPixels(w.image(), kBlack), 40 * 30) << "expected the whole window again once disabled";
}

TEST_F(AglTest, BufferRectRefusesWhatItCannotBe) {
  GLWindow w(20, 20);
  struct Case {
    const char* name;
    GLenum pname;
    std::vector<GLint> params;
  };
  const Case cases[] = {
      {"zero width", AGL_BUFFER_RECT, {0, 0, 0, 5}},
      {"negative height", AGL_BUFFER_RECT, {0, 0, 5, -1}},
      {"another parameter", AGL_BUFFER_RECT + 1, {0, 0, 5, 5}},
  };
  for (const Case& c : cases) {
    // Zero or negative sizes and any other parameter are refused with AGL_BAD_ATTRIBUTE.
    EXPECT_FALSE(aglSetInteger(w.ctx, c.pname, c.params.data())) << c.name << ": expected refused, found accepted";
    EXPECT_EQ(aglGetError(), GLenum(AGL_BAD_ATTRIBUTE)) << c.name << ": expected AGL_BAD_ATTRIBUTE";
  }
  // Enabling needs a rectangle that was actually set. The refused calls above set none.
  EXPECT_FALSE(aglEnable(w.ctx, AGL_BUFFER_RECT)) << "expected no rectangle to enable before one is set";
  EXPECT_EQ(aglGetError(), GLenum(AGL_BAD_ATTRIBUTE)) << "expected AGL_BAD_ATTRIBUTE";
  // A null context is AGL_BAD_CONTEXT, not a bad attribute.
  EXPECT_FALSE(aglSetInteger(nullptr, AGL_BUFFER_RECT, nullptr)) << "expected a null context refused";
  EXPECT_EQ(aglGetError(), GLenum(AGL_BAD_CONTEXT)) << "expected AGL_BAD_CONTEXT";
}

}  // namespace

// ---------------------------------------------------------------------------
// Offscreen contexts: drawing into memory without a window

namespace {

// One pixel of offscreen memory as #RRGGBBAA.
std::string rgbaAt(const std::vector<unsigned char>& memory, int rowBytes, int h, int v) {
  // Row v starts v × rowBytes bytes in, and each pixel is four bytes in R, G, B, A order.
  const unsigned char* p = memory.data() + size_t(v) * size_t(rowBytes) + size_t(h) * 4;
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", p[0], p[1], p[2], p[3]);
  return text;
}

std::string rgbaOf(QRgb c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", qRed(c), qGreen(c), qBlue(c), qAlpha(c));
  return text;
}

// Every byte starts with this value, so a byte that still has it was never written.
constexpr unsigned char kUntouched = 0xA5;

// A context drawing offscreen into memory of its own (rows of rowBytes, one
// spare row after the picture, all filled with kUntouched), current, with
// the program's pixel projection.
class Offscreen {
 public:
  Offscreen(int width, int height, int rowBytes = 0)
      : width(width), height(height), rowBytes(rowBytes > 0 ? rowBytes : 4 * width),
        memory(size_t(this->rowBytes) * size_t(height + 1), kUntouched) {
    ctx = newContext();
    // ok records whether offscreen mode was taken. The context is made current either way, so a
    // test can check ok first.
    ok = aglSetOffScreen(ctx, width, height, this->rowBytes, memory.data());
    aglSetCurrentContext(ctx);
    usePixelProjection(width, height);
  }
  ~Offscreen() { aglDestroyContext(ctx); }
  Offscreen(const Offscreen&) = delete;
  Offscreen& operator=(const Offscreen&) = delete;

  void present() {
    glFlush();
    aglSwapBuffers(ctx);
  }
  // Pixels are read as #RRGGBBAA text, so a failure prints all four bytes.
  std::string at(int h, int v) const { return rgbaAt(memory, rowBytes, h, v); }
  // Pixels of the picture that are not `rgba`.
  int countOther(const std::string& rgba) const {
    int count = 0;
    for (int v = 0; v < height; ++v)
      for (int h = 0; h < width; ++h) count += at(h, v) != rgba;
    return count;
  }
  // Bytes outside the picture's pixels (row padding, the spare row) that
  // were written.
  int strayBytes() const {
    int count = 0;
    for (size_t i = 0; i < memory.size(); ++i) {
      // A byte belongs to the picture when it lies in the first height rows and in the first 4 ×
      // width bytes of its row. With width 37 and 164-byte rows, bytes 148 to 163 of each row are
      // padding.
      const bool inPicture = i < size_t(rowBytes) * size_t(height) && int(i % size_t(rowBytes)) < 4 * width;
      count += !inPicture && memory[i] != kUntouched;
    }
    return count;
  }

  int width;
  int height;
  int rowBytes;
  std::vector<unsigned char> memory;
  AGLContext ctx = nullptr;
  bool ok = false;
};

struct RowBytesCase {
  const char* name;
  int rowBytes;  // 0: 4 * width
};

TEST_F(AglTest, OffscreenContextDrawsKnownPixelsIntoMemoryTopRowFirstInRgba) {
  const std::vector<RowBytesCase> cases = {
      {"rows packed", 0}, {"rows padded to 16 bytes more", 4 * 37 + 16}, {"rows of an odd length", 4 * 37 + 3}};
  for (const RowBytesCase& c : cases) {
    Offscreen off(37, 23, c.rowBytes);
    ASSERT_TRUE(off.ok) << c.name << ": expected aglSetOffScreen to succeed";
    EXPECT_EQ(aglGetCurrentContext(), off.ctx) << c.name;
    // Exact eighth-bit colours; alpha 0 must still arrive opaque.
    glClearColor(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // The byte colour 200, 100, 50 is exact and reads back as #C86432.
    glColor3ub(200, 100, 50);
    fillPixel(0, 0);
    fillPixel(36, 22);
    glColor3ub(1, 2, 3);
    fillPixel(5, 1);
    off.present();
    EXPECT_EQ(off.at(0, 0), "#C86432FF") << c.name << ": the top-left pixel is the first in memory";
    EXPECT_EQ(off.at(36, 22), "#C86432FF") << c.name << ": the bottom-right pixel ends the last row";
    EXPECT_EQ(off.at(5, 1), "#010203FF") << c.name << ": (5, 1), in the second row";
    // Pixel (5, 21) would be black if the rows were stored bottom first.
    EXPECT_EQ(off.at(5, 21), "#0A141EFF") << c.name << ": (5, 21), the same column from the bottom, is background";
    // The two C86432 pixels and the one 010203 pixel are the only pixels not background.
    EXPECT_EQ(off.countOther("#0A141EFF"), 3) << c.name << ": expected all but the three pixels background";
    EXPECT_EQ(off.strayBytes(), 0) << c.name << ": bytes written beside the picture's pixels";
  }
}

TEST_F(AglTest, TwoOffscreenContextsStayApart) {
  Offscreen first(20, 10);
  Offscreen second(8, 30);
  ASSERT_TRUE(first.ok && second.ok) << "expected both contexts off screen";
  aglSetCurrentContext(first.ctx);
  // The projection is set again after each switch, before drawing in that context.
  usePixelProjection(20, 10);
  clearTo(1, 0, 0);
  aglSetCurrentContext(second.ctx);
  usePixelProjection(8, 30);
  clearTo(0, 1, 1);
  glColor3f(0, 0, 0);
  fillPixel(7, 29);
  // Copying a context that is not current leaves the current one alone.
  first.present();
  EXPECT_EQ(aglGetCurrentContext(), second.ctx) << "current context after copying another";
  second.present();
  EXPECT_EQ(first.countOther("#FF0000FF"), 0) << "first context: expected all red";
  EXPECT_EQ(second.countOther("#00FFFFFF"), 1) << "second context: expected all cyan but one pixel";
  EXPECT_EQ(second.at(7, 29), "#000000FF") << "second context: its own black pixel";
  EXPECT_EQ(first.strayBytes() + second.strayBytes(), 0) << "bytes written outside each picture";
}

TEST_F(AglTest, OffscreenModeEndsWithTheNextDrawable) {
  Offscreen off(16, 16);
  ASSERT_TRUE(off.ok);
  // Updating a context that is off screen succeeds and keeps its size.
  EXPECT_TRUE(aglUpdateContext(off.ctx)) << "an offscreen context keeps its size on update";
  clearTo(1, 0, 0);
  off.present();
  ASSERT_EQ(off.countOther("#FF0000FF"), 0) << "expected the memory red";

  // Bound to a window, the context presents there and leaves the memory be.
  GLWindow window(16, 16);
  ASSERT_TRUE(aglSetDrawable(off.ctx, GetWindowPort(window.window)));
  aglSetCurrentContext(off.ctx);
  usePixelProjection(16, 16);
  clearTo(0, 0, 1);
  off.present();
  // 0xFF0000FF as ARGB is opaque blue.
  EXPECT_EQ(countPixels(window.image(), 0xFF0000FF), 16 * 16) << "expected the window blue";
  EXPECT_EQ(off.countOther("#FF0000FF"), 0) << "expected the memory still red";

  // Back off screen, then detached: nothing to present into.
  ASSERT_TRUE(aglSetOffScreen(off.ctx, 16, 16, 64, off.memory.data()));
  ASSERT_TRUE(aglSetDrawable(off.ctx, nullptr));
  aglSwapBuffers(off.ctx);
  EXPECT_EQ(aglGetError(), GLenum(AGL_BAD_DRAWABLE)) << "presenting a detached context";
  // Presenting with no drawable writes nothing into the memory of the earlier offscreen binding.
  EXPECT_EQ(off.countOther("#FF0000FF"), 0) << "expected the memory still red after detaching";
}

struct BandCase {
  const char* name;
  std::vector<QRect> parts;  // of the picture, top-down coordinates
};

// The scene of the band tests, in window coordinates of a 64 x 48 picture.
void drawScene() {
  // Two diagonals, a triangle and points. Each part boundary cuts through some of them, so a band
  // that drew them offset or clipped them wrongly would differ from the whole.
  clearTo(1, 1, 1);
  glColor3f(0, 0, 1);
  glBegin(GL_LINES);
  glVertex2i(0, 0);
  glVertex2i(64, 48);
  glVertex2i(3, 40);
  glVertex2i(60, 7);
  glEnd();
  glColor3f(1, 0, 0);
  glBegin(GL_TRIANGLES);
  glVertex2i(10, 5);
  glVertex2i(50, 20);
  glVertex2i(20, 44);
  glEnd();
  glColor3f(0, 0.5f, 0);
  glPointSize(1);
  glBegin(GL_POINTS);
  // The points are placed at pixel centres, .5 on each axis, so each covers one pixel.
  for (int v = 1; v < 48; v += 6) glVertex2f(61.5f, v + 0.5f);
  glEnd();
}

TEST_F(AglTest, BufferRectBandsOffScreenJoinIntoTheWhole) {
  constexpr int kWidth = 64, kHeight = 48;
  Offscreen whole(kWidth, kHeight);
  ASSERT_TRUE(whole.ok);
  drawScene();
  whole.present();
  ASSERT_GT(whole.countOther("#FFFFFFFF"), 100) << "expected the scene to draw";

  const std::vector<BandCase> cases = {
      {"three bands", {QRect(0, 0, 64, 16), QRect(0, 16, 64, 16), QRect(0, 32, 64, 16)}},
      {"bands of 1, 30 and 17 rows", {QRect(0, 0, 64, 1), QRect(0, 1, 64, 30), QRect(0, 31, 64, 17)}},
      {"four tiles", {QRect(0, 0, 40, 20), QRect(40, 0, 24, 20), QRect(0, 20, 40, 28), QRect(40, 20, 24, 28)}},
  };
  for (const BandCase& c : cases) {
    std::vector<unsigned char> joined(size_t(4 * kWidth * kHeight), kUntouched);
    // Room for the largest part only: a part's memory holds that part alone.
    std::vector<unsigned char> part(size_t(4 * kWidth * 30), kUntouched);
    AGLContext ctx = newContext();
    for (size_t i = 0; i < c.parts.size(); ++i) {
      const QRect r = c.parts[i];
      // GL's rectangle counts y from the bottom. The band at v 16 of height 16 becomes y = 48 - 16
      // - 16 = 16, and the tile at (40, 20) of 24 × 28 becomes {40, 0, 24, 28}.
      const GLint rect[4] = {r.x(), kHeight - r.y() - r.height(), r.width(), r.height()};
      ASSERT_TRUE(aglSetInteger(ctx, AGL_BUFFER_RECT, rect)) << c.name << ", part " << i;
      if (i == 0) {
        // Enabled first: no framebuffer of the whole picture is needed.
        ASSERT_TRUE(aglEnable(ctx, AGL_BUFFER_RECT)) << c.name;
        ASSERT_TRUE(aglSetOffScreen(ctx, kWidth, kHeight, 4 * kWidth, part.data())) << c.name;
        aglSetCurrentContext(ctx);
      }
      // The viewport is shifted by the part's origin, so the whole picture's coordinates still
      // apply and the part's area falls on the part's framebuffer.
      glViewport(-rect[0], -rect[1], kWidth, kHeight);
      glLoadIdentity();
      gluOrtho2D(0, kWidth, kHeight, 0);
      drawScene();
      glFlush();
      // The refill before each swap means the check below sees only this swap's writes.
      std::fill(part.begin(), part.end(), kUntouched);
      aglSwapBuffers(ctx);
      // The memory keeps the rows of the whole picture, 4 × kWidth bytes each. The part's pixels
      // sit at the start of each row and are copied to their place in the joined picture.
      for (int row = 0; row < r.height(); ++row)
        std::copy_n(part.begin() + 4 * kWidth * row, 4 * r.width(),
                    joined.begin() + 4 * (kWidth * (r.y() + row) + r.x()));
      // Nothing may be written past the part's own rows. For a part 1 row high, that is every byte
      // from 256 on.
      for (size_t b = size_t(4 * kWidth * r.height()); b < part.size(); ++b)
        ASSERT_EQ(part[b], kUntouched) << c.name << ", part " << i << ": byte " << b << " below its rows written";
    }
    EXPECT_TRUE(aglDisable(ctx, AGL_BUFFER_RECT)) << c.name;
    aglDestroyContext(ctx);
    // The joined parts must equal the picture drawn whole, byte for byte.
    int differing = 0;
    std::string first;
    for (int v = 0; v < kHeight; ++v)
      for (int h = 0; h < kWidth; ++h) {
        const std::string expected = whole.at(h, v), found = rgbaAt(joined, 4 * kWidth, h, v);
        if (expected == found) continue;
        if (differing++ == 0)
          first = "(" + std::to_string(h) + ", " + std::to_string(v) + ") " + found + " instead of " + expected;
      }
    EXPECT_EQ(differing, 0) << c.name << ": expected the parts joined to equal the whole, first difference " << first;
  }
}

TEST_F(AglTest, OffscreenFontLabelEqualsTheWindowsPixelForPixel) {
  constexpr int kWidth = 128, kHeight = 64;
  // "mu = 3.83" in Monaco with the Greek from Symbol, and a bold Monaco line.
  auto drawLabel = [](AGLContext ctx) {
    // Lists belong to the context current when they are made, so each call builds its own lists.
    // Each call therefore draws in the context last made current.
    const GLuint monaco = glGenLists(256), symbol = glGenLists(256), bold = glGenLists(256);
    EXPECT_TRUE(aglUseFont(ctx, kFontIDMonaco, normal, 12, 0, 256, GLint(monaco)));
    EXPECT_TRUE(aglUseFont(ctx, kFontIDSymbol, normal, 12, 0, 256, GLint(symbol)));
    EXPECT_TRUE(aglUseFont(ctx, kFontIDMonaco, bold, 12, 0, 256, GLint(bold)));
    clearTo(1, 1, 1);
    glColor3f(0, 0, 0);
    glRasterPos2i(6, 20);
    glCallList(symbol + 'm');
    for (const char* p = " = 3.83 "; *p != '\0'; ++p) glCallList(monaco + static_cast<unsigned char>(*p));
    glCallList(symbol + 'l');
    // The raster colour is taken at glRasterPos, so it is set before the second line's position.
    glColor3f(0.8f, 0.2f, 0.4f);
    glRasterPos2i(6, 50);
    for (const char* p = "Wgj|"; *p != '\0'; ++p) glCallList(bold + static_cast<unsigned char>(*p));
  };
  // The window is drawn and presented before Offscreen is built, because the Offscreen constructor
  // makes its own context current.
  GLWindow window(kWidth, kHeight);
  drawLabel(window.ctx);
  window.present();
  Offscreen off(kWidth, kHeight);
  ASSERT_TRUE(off.ok);
  drawLabel(off.ctx);
  off.present();

  ASSERT_GT(countPixels(window.image(), kBlack), 30) << "expected the window's label to draw";
  int differing = 0;
  std::string first;
  for (int v = 0; v < kHeight; ++v)
    for (int h = 0; h < kWidth; ++h) {
      // The window's pixel is turned into the same #RRGGBBAA text as the offscreen memory, so the
      // comparison covers alpha as well.
      const std::string expected = rgbaOf(window.pixel(h, v)), found = off.at(h, v);
      if (expected == found) continue;
      if (differing++ == 0)
        first = "(" + std::to_string(h) + ", " + std::to_string(v) + ") " + found + " instead of " + expected;
    }
  EXPECT_EQ(differing, 0) << "expected the offscreen label equal to the window's, first difference " << first;
}

struct BadOffscreenCase {
  const char* name;
  std::function<GLboolean(AGLContext ctx, AGLContext dead, unsigned char* memory)> call;
  GLenum expectError;
};

TEST_F(AglTest, BadOffscreenSizesFailWithTheirErrorNumberAndChangeNothing) {
  Offscreen off(12, 8);
  ASSERT_TRUE(off.ok);
  GLint maxViewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
  // One past the largest viewport GL reports on each axis.
  const GLsizei tooWide = maxViewport[0] + 1, tooHigh = maxViewport[1] + 1;
  const std::vector<BadOffscreenCase> cases = {
      {"width 0", [](AGLContext c, AGLContext, unsigned char* m) { return aglSetOffScreen(c, 0, 8, 48, m); },
       AGL_BAD_VALUE},
      {"negative height", [](AGLContext c, AGLContext, unsigned char* m) { return aglSetOffScreen(c, 12, -1, 48, m); },
       AGL_BAD_VALUE},
      {"rows shorter than the width",
       [](AGLContext c, AGLContext, unsigned char* m) { return aglSetOffScreen(c, 12, 8, 47, m); }, AGL_BAD_VALUE},
      {"no memory", [](AGLContext c, AGLContext, unsigned char*) { return aglSetOffScreen(c, 12, 8, 48, nullptr); },
       AGL_BAD_VALUE},
      {"wider than OpenGL draws",
       [tooWide](AGLContext c, AGLContext, unsigned char* m) { return aglSetOffScreen(c, tooWide, 1, 4 * tooWide, m); },
       AGL_BAD_VALUE},
      {"higher than OpenGL draws",
       [tooHigh](AGLContext c, AGLContext, unsigned char* m) { return aglSetOffScreen(c, 1, tooHigh, 4, m); },
       AGL_BAD_VALUE},
      {"a row length that overflows",
       [](AGLContext c, AGLContext, unsigned char* m) { return aglSetOffScreen(c, 0x40000000, 1, 0x7FFFFFFF, m); },
       AGL_BAD_VALUE},
      {"a destroyed context",
       [](AGLContext, AGLContext dead, unsigned char* m) { return aglSetOffScreen(dead, 12, 8, 48, m); },
       AGL_BAD_CONTEXT},
      {"a buffer rect beyond the right edge",
       [](AGLContext c, AGLContext, unsigned char*) {
         const GLint rect[4] = {4, 0, 9, 8};
         return GLboolean(aglSetInteger(c, AGL_BUFFER_RECT, rect) && aglEnable(c, AGL_BUFFER_RECT));
       },
       AGL_BAD_VALUE},
      {"a buffer rect below the bottom",
       [](AGLContext c, AGLContext, unsigned char*) {
         const GLint rect[4] = {0, -1, 12, 4};
         return GLboolean(aglSetInteger(c, AGL_BUFFER_RECT, rect) && aglEnable(c, AGL_BUFFER_RECT));
       },
       AGL_BAD_VALUE},
      {"an enabled buffer rect moved outside",
       [](AGLContext c, AGLContext, unsigned char*) {
         const GLint inside[4] = {0, 0, 12, 4}, outside[4] = {0, 5, 12, 4};
         const bool enabled = aglSetInteger(c, AGL_BUFFER_RECT, inside) && aglEnable(c, AGL_BUFFER_RECT);
         const GLboolean moved = aglSetInteger(c, AGL_BUFFER_RECT, outside);
         aglDisable(c, AGL_BUFFER_RECT);
         // This counts as success, and so fails the test, if the enable failed or the move was
         // accepted. Only a refused move of an enabled rectangle passes.
         return GLboolean(!enabled || moved);
       },
       AGL_BAD_VALUE},
  };
  // Memory these calls are given, to be left untouched.
  std::vector<unsigned char> other(64, kUntouched);
  for (const BadOffscreenCase& c : cases) {
    // A new destroyed context for each case.
    AGLContext dead = newContext();
    aglDestroyContext(dead);
    EXPECT_FALSE(c.call(off.ctx, dead, other.data())) << c.name << ": expected the call to fail";
    EXPECT_EQ(aglGetError(), c.expectError) << c.name;
    // The context still draws into its own memory at its own size.
    aglSetCurrentContext(off.ctx);
    clearTo(0, 1, 0);
    off.present();
    EXPECT_EQ(aglGetError(), GLenum(AGL_NO_ERROR)) << c.name << ": presenting afterwards";
    EXPECT_EQ(off.countOther("#00FF00FF"), 0) << c.name << ": expected the context's own memory all green";
    EXPECT_EQ(std::count(other.begin(), other.end(), kUntouched), 64) << c.name << ": the other memory was written";
    // Black is presented after each case, so the next case's all-green check cannot pass on this
    // case's leftover.
    clearTo(0, 0, 0);
    off.present();
  }
}

}  // namespace
