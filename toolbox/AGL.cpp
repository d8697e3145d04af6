// AGL on EGL: every context is a Mesa OpenGL compatibility-profile context
// on the surfaceless platform, so no display server is needed. A context
// bound to a window draws into a framebuffer object the size of the window's
// content; aglSwapBuffers copies that into the window's port. A context set
// off screen draws into a framebuffer object of the size given, and
// aglSwapBuffers copies that into the caller's memory.
//
// Implemented: RGBA single-buffered pixel formats, contexts (shared display
// lists only when a share context is passed), binding to a port or to
// memory, the current context, following the port's size, a buffer
// rectangle (the framebuffer then covers that part of the window or picture
// only, so that a picture larger than a framebuffer can be drawn in bands),
// presenting, error numbers. Bitmap fonts are in AGLFont.cpp.
// Left out: double buffering, depth buffers, full screen, pbuffers, and the
// window's position (an offscreen framebuffer has none to follow).
#include "AGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glext.h>

#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <vector>

#include "internal/AGLInternal.h"
#include "internal/Port.h"
#include "internal/WindowRecord.h"

// Only RGBA, single-buffered, without depth exists, so a format holds nothing.
struct AGLPixelFormatRecord {};

struct AGLContextRecord {
  EGLContext egl = EGL_NO_CONTEXT;
  GrafPortRecord* port = nullptr;
  // The port's window when bound, kept to notice that the window was disposed
  // before the context: then the port must not be touched any more.
  WindowRecord* window = nullptr;
  // Set by aglSetOffScreen instead of a port: the picture's size and the
  // caller's memory that aglSwapBuffers fills.
  bool offscreen = false;
  int offscreenWidth = 0;
  int offscreenHeight = 0;
  int rowBytes = 0;
  unsigned char* baseAddr = nullptr;
  GLuint framebuffer = 0;
  GLuint renderbuffer = 0;
  int width = 0;
  int height = 0;
  // The buffer rectangle: x, y from the bottom-left, width, height.
  bool bufferRectOn = false;
  GLint bufferRect[4] = {0, 0, 0, 0};
};

namespace {

// Framebuffer objects are not in the OpenGL 1.x the system headers link, so
// they come through eglGetProcAddress.
struct FramebufferFunctions {
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
  PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
};

struct AglState {
  bool setUpTried = false;
  bool ready = false;
  // The display's set-up when aglBeginSetUp started it on a thread of its own.
  std::future<bool> background;
  bool debug = false;
  EGLDisplay display = EGL_NO_DISPLAY;
  FramebufferFunctions fb;
  std::vector<AGLContext> contexts;
  AGLContext current = nullptr;
  GLenum error = AGL_NO_ERROR;
};

AglState& aglState() {
  static AglState state;
  return state;
}

template <typename Function>
bool load(Function& function, const char* name) {
  function = reinterpret_cast<Function>(eglGetProcAddress(name));
  return function != nullptr;
}

bool loadFramebufferFunctions(FramebufferFunctions& fb) {
  return load(fb.genFramebuffers, "glGenFramebuffers") && load(fb.deleteFramebuffers, "glDeleteFramebuffers") &&
         load(fb.bindFramebuffer, "glBindFramebuffer") && load(fb.checkFramebufferStatus, "glCheckFramebufferStatus") &&
         load(fb.genRenderbuffers, "glGenRenderbuffers") && load(fb.deleteRenderbuffers, "glDeleteRenderbuffers") &&
         load(fb.bindRenderbuffer, "glBindRenderbuffer") && load(fb.renderbufferStorage, "glRenderbufferStorage") &&
         load(fb.framebufferRenderbuffer, "glFramebufferRenderbuffer");
}

bool hasExtension(EGLDisplay display, const char* name) {
  const char* list = eglQueryString(display, EGL_EXTENSIONS);
  if (list == nullptr) return false;
  const size_t length = std::strlen(name);
  for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + length, name)) {
    const bool startsWord = p == list || p[-1] == ' ';
    const bool endsWord = p[length] == ' ' || p[length] == '\0';
    if (startsWord && endsWord) return true;
  }
  return false;
}

bool failSetUp(const char* why) {
  std::fprintf(stderr, "AGL: no OpenGL: %s (EGL error 0x%04X)\n", why, unsigned(eglGetError()));
  return false;
}

// Opens and initialises the EGL display. Runs on any one thread: nothing
// here is bound to the calling thread (the API choice, which is, is made by
// setUpEgl).
bool initialiseDisplay() {
  AglState& s = aglState();
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay == nullptr) return failSetUp("eglGetPlatformDisplayEXT missing");
  s.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, reinterpret_cast<void*>(EGL_DEFAULT_DISPLAY), nullptr);
  if (s.display == EGL_NO_DISPLAY) return failSetUp("no surfaceless display");
  if (!eglInitialize(s.display, nullptr, nullptr)) return failSetUp("eglInitialize failed");
  // Contexts without configs and without surfaces: the surfaceless platform
  // offers no configs for desktop OpenGL, and we draw into framebuffer objects.
  if (!hasExtension(s.display, "EGL_KHR_no_config_context") && !hasExtension(s.display, "EGL_MESA_configless_context"))
    return failSetUp("contexts without config unsupported");
  if (!hasExtension(s.display, "EGL_KHR_surfaceless_context")) return failSetUp("surfaceless contexts unsupported");
  if (!loadFramebufferFunctions(s.fb)) return failSetUp("framebuffer objects unsupported");
  return true;
}

// One EGL display for the process, set up on first use or taken over from
// aglBeginSetUp's thread.
bool setUpEgl() {
  AglState& s = aglState();
  if (s.setUpTried) return s.ready;
  s.setUpTried = true;
  const char* debug = std::getenv("VANTOR_GL_DEBUG");
  s.debug = debug != nullptr && std::strcmp(debug, "1") == 0;
  const bool initialised = s.background.valid() ? s.background.get() : initialiseDisplay();
  if (!initialised) return false;
  // The API is chosen per thread: the thread that draws chooses it.
  if (!eglBindAPI(EGL_OPENGL_API)) return failSetUp("desktop OpenGL unsupported");
  s.ready = true;
  return true;
}

bool makeCurrent(AGLContext ctx) {
  AglState& s = aglState();
  if (ctx != s.current) {
    EGLContext egl = ctx != nullptr ? ctx->egl : EGL_NO_CONTEXT;
    if (!eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl)) return false;
    s.current = ctx;
  }
  if (ctx != nullptr && ctx->framebuffer != 0) s.fb.bindFramebuffer(GL_FRAMEBUFFER, ctx->framebuffer);
  return true;
}

// (Re)allocates the context's framebuffer at a size; the context is current.
// The old picture is not kept: the program redraws after every resize.
bool allocateFramebuffer(AGLContextRecord& c, int width, int height) {
  const FramebufferFunctions& fb = aglState().fb;
  // A renderbuffer cannot be empty; a window without content gets one pixel.
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (c.framebuffer == 0) {
    fb.genFramebuffers(1, &c.framebuffer);
    fb.genRenderbuffers(1, &c.renderbuffer);
  }
  fb.bindRenderbuffer(GL_RENDERBUFFER, c.renderbuffer);
  fb.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  fb.bindRenderbuffer(GL_RENDERBUFFER, 0);
  fb.bindFramebuffer(GL_FRAMEBUFFER, c.framebuffer);
  fb.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, c.renderbuffer);
  tb::agl::checkGl("framebuffer allocation");
  c.width = width;
  c.height = height;
  return fb.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Deletes the context's framebuffer; the context is current.
void deleteFramebuffer(AGLContextRecord& c) {
  if (c.framebuffer == 0) return;
  const FramebufferFunctions& fb = aglState().fb;
  fb.bindFramebuffer(GL_FRAMEBUFFER, 0);
  fb.deleteFramebuffers(1, &c.framebuffer);
  fb.deleteRenderbuffers(1, &c.renderbuffer);
  tb::agl::checkGl("framebuffer deletion");
  c.framebuffer = c.renderbuffer = 0;
  c.width = c.height = 0;
}

// The size the framebuffer should have: the buffer rectangle's when it is on,
// else the drawable's (`drawableWidth` x `drawableHeight`).
void wantedSize(const AGLContextRecord& c, int drawableWidth, int drawableHeight, int& width, int& height) {
  if (c.bufferRectOn) {
    width = c.bufferRect[2];
    height = c.bufferRect[3];
  } else {
    width = drawableWidth;
    height = drawableHeight;
  }
  width = std::max(width, 1);
  height = std::max(height, 1);
}

void wantedSize(const AGLContextRecord& c, const GrafPortRecord& port, int& width, int& height) {
  wantedSize(c, port.image.width(), port.image.height(), width, height);
}

// Whether a buffer rectangle (x, y from the bottom-left, width, height) lies
// inside a width x height picture.
bool rectInside(const GLint* rect, int width, int height) {
  return rect[0] >= 0 && rect[1] >= 0 && rect[2] > 0 && rect[3] > 0 && rect[0] <= width - rect[2] &&
         rect[1] <= height - rect[3];
}

// Whether OpenGL can draw a width x height picture (its viewport) through a
// framebuffer of fbWidth x fbHeight. Any context may be current.
bool fitsOpenGl(int width, int height, int fbWidth, int fbHeight) {
  GLint maxRenderbuffer = 0;
  GLint maxViewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
  return width <= maxViewport[0] && height <= maxViewport[1] && fbWidth <= maxRenderbuffer &&
         fbHeight <= maxRenderbuffer;
}

// After a failed allocation an offscreen context keeps no drawable: its
// framebuffer's old pixels are gone, and nothing may reach the caller's
// memory. The context is current.
void leaveOffscreen(AGLContextRecord& c) {
  deleteFramebuffer(c);
  c.offscreen = false;
  c.baseAddr = nullptr;
}

// The context's port, or null when it has none or its window is gone.
GrafPortRecord* livePort(AGLContextRecord& c) {
  if (c.port == nullptr) return nullptr;
  if (c.window != nullptr && !tb::isAlive(c.window)) {
    c.port = nullptr;
    c.window = nullptr;
  }
  return c.port;
}

bool isDirectFormat(QImage::Format format) {
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
         format == QImage::Format_ARGB32_Premultiplied;
}

// The pack state belongs to the program; glReadPixels here needs rows
// `rowLength` pixels apart (0: as wide as read), 4-byte aligned, and it is
// put back afterwards.
class PackRows {
 public:
  explicit PackRows(GLint rowLength) {
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment_);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength_);
    glGetIntegerv(GL_PACK_SKIP_ROWS, &skipRows_);
    glGetIntegerv(GL_PACK_SKIP_PIXELS, &skipPixels_);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  }
  ~PackRows() {
    glPixelStorei(GL_PACK_ALIGNMENT, alignment_);
    glPixelStorei(GL_PACK_ROW_LENGTH, rowLength_);
    glPixelStorei(GL_PACK_SKIP_ROWS, skipRows_);
    glPixelStorei(GL_PACK_SKIP_PIXELS, skipPixels_);
  }
  PackRows(const PackRows&) = delete;
  PackRows& operator=(const PackRows&) = delete;

 private:
  GLint alignment_ = 4, rowLength_ = 0, skipRows_ = 0, skipPixels_ = 0;
};

// Reads the framebuffer's top-left `cols` x `rows` into the top-left of
// `image` (32-bit pixels), rows in the order glReadPixels gives them.
void readFramebuffer(const AGLContextRecord& c, QImage& image, int cols, int rows) {
  {
    PackRows pack(GLint(image.bytesPerLine() / 4));
    // BGRA as 8_8_8_8_REV is 0xAARRGGBB in a 32-bit word on any byte order,
    // which is QImage's 32-bit layout, and Mesa's fast path.
    glReadPixels(0, c.height - rows, cols, rows, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, image.bits());
  }
  tb::agl::checkGl("aglSwapBuffers");
}

// Copies the whole framebuffer into the caller's memory of an offscreen
// context: top row first, R, G, B, A bytes, alpha opaque as in a window.
// GL's rows come bottom up in slices of a few megabytes, read the fast way
// (as in readFramebuffer) and reordered on the way, so that neither the
// caller's row length nor the alignment of its memory matters.
void copyToMemory(const AGLContextRecord& c) {
  constexpr size_t kSliceBytes = size_t(4) << 20;
  const int cols = c.width;
  const int rows = c.height;
  const int sliceRows = int(std::clamp<size_t>(kSliceBytes / (size_t(4) * size_t(cols)), 1, size_t(rows)));
  std::vector<std::uint32_t> slice(size_t(sliceRows) * size_t(cols));
  {
    PackRows pack(0);
    for (int done = 0; done < rows;) {
      const int count = std::min(sliceRows, rows - done);
      glReadPixels(0, done, cols, count, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, slice.data());
      for (int i = 0; i < count; ++i) {
        const std::uint32_t* from = slice.data() + size_t(i) * size_t(cols);
        unsigned char* to = c.baseAddr + size_t(rows - 1 - (done + i)) * size_t(c.rowBytes);
        for (int x = 0; x < cols; ++x, to += 4) {
          const std::uint32_t argb = from[x];
          to[0] = static_cast<unsigned char>(argb >> 16);
          to[1] = static_cast<unsigned char>(argb >> 8);
          to[2] = static_cast<unsigned char>(argb);
          to[3] = 0xFF;
        }
      }
      done += count;
    }
  }
  tb::agl::checkGl("aglSwapBuffers");
}

// GL rows run bottom up, the port's top down. Alpha is forced opaque because
// inverting logic ops clear it, and a window has no transparent pixels.
void flipRowsOpaque(QImage& image, int cols, int rows) {
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  for (int top = 0, bottom = rows - 1; top <= bottom; ++top, --bottom) {
    auto* a = reinterpret_cast<quint32*>(bits + top * stride);
    auto* b = reinterpret_cast<quint32*>(bits + bottom * stride);
    for (int x = 0; x < cols; ++x) {
      const quint32 upper = a[x] | 0xFF000000u;
      a[x] = b[x] | 0xFF000000u;
      b[x] = upper;
    }
  }
}

}  // namespace

namespace tb::agl {

bool isLiveContext(AGLContext ctx) {
  const auto& list = aglState().contexts;
  return ctx != nullptr && std::find(list.begin(), list.end(), ctx) != list.end();
}

void setError(GLenum error) {
  if (aglState().error == AGL_NO_ERROR) aglState().error = error;
}

void checkGl(const char* where) {
  if (!aglState().debug || aglState().current == nullptr) return;
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
    std::fprintf(stderr, "AGL: GL error 0x%04X after %s\n", unsigned(e), where);
}

void setDebugChecks(bool on) {
  setUpEgl();  // reads the environment once; an explicit choice wins
  aglState().debug = on;
}

ContextScope::ContextScope(AGLContext ctx) : previous_(aglState().current), switched_(ctx != aglState().current) {
  if (switched_) makeCurrent(ctx);
}

ContextScope::~ContextScope() {
  if (switched_) makeCurrent(isLiveContext(previous_) ? previous_ : nullptr);
}

}  // namespace tb::agl

using tb::agl::isLiveContext;
using tb::agl::setError;

void aglBeginSetUp() {
  AglState& s = aglState();
  if (s.setUpTried || s.background.valid()) return;
  s.background = std::async(std::launch::async, initialiseDisplay);
}

AGLPixelFormat aglChoosePixelFormat(const AGLDevice*, GLint, const GLint* attribs) {
  if (!setUpEgl()) return nullptr;
  bool rgba = false;
  for (size_t i = 0; attribs != nullptr && attribs[i] != AGL_NONE; ++i) {
    switch (attribs[i]) {
      case AGL_RGBA:
        rgba = true;
        break;
      case AGL_DEPTH_SIZE:
        // No depth buffer exists; asking for none is fine.
        if (attribs[++i] == 0) break;
        setError(AGL_BAD_ATTRIBUTE);
        return nullptr;
      default:  // double buffering and everything else is left out
        setError(AGL_BAD_ATTRIBUTE);
        return nullptr;
    }
  }
  // Colour-index formats do not exist.
  if (!rgba) {
    setError(AGL_BAD_ATTRIBUTE);
    return nullptr;
  }
  return new AGLPixelFormatRecord;
}

void aglDestroyPixelFormat(AGLPixelFormat pix) { delete pix; }

AGLContext aglCreateContext(AGLPixelFormat pix, AGLContext share) {
  if (pix == nullptr || !setUpEgl()) {
    setError(AGL_BAD_ATTRIBUTE);
    return nullptr;
  }
  if (share != nullptr && !isLiveContext(share)) {
    setError(AGL_BAD_CONTEXT);
    return nullptr;
  }
  const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  EGLContext egl = eglCreateContext(aglState().display, EGL_NO_CONFIG_KHR,
                                    share != nullptr ? share->egl : EGL_NO_CONTEXT, attributes);
  if (egl == EGL_NO_CONTEXT) {
    setError(AGL_BAD_ALLOC);
    return nullptr;
  }
  auto* ctx = new AGLContextRecord;
  ctx->egl = egl;
  aglState().contexts.push_back(ctx);
  return ctx;
}

GLboolean aglDestroyContext(AGLContext ctx) {
  if (!isLiveContext(ctx)) {
    setError(AGL_BAD_CONTEXT);
    return GL_FALSE;
  }
  {
    tb::agl::ContextScope scope(ctx);
    deleteFramebuffer(*ctx);
  }
  if (aglState().current == ctx) makeCurrent(nullptr);
  eglDestroyContext(aglState().display, ctx->egl);
  auto& list = aglState().contexts;
  list.erase(std::find(list.begin(), list.end(), ctx));
  delete ctx;
  return GL_TRUE;
}

GLboolean aglSetDrawable(AGLContext ctx, AGLDrawable draw) {
  if (!isLiveContext(ctx)) {
    setError(AGL_BAD_CONTEXT);
    return GL_FALSE;
  }
  tb::agl::ContextScope scope(ctx);
  ctx->offscreen = false;
  ctx->baseAddr = nullptr;
  if (draw == nullptr) {  // detaches the context from its window or memory
    deleteFramebuffer(*ctx);
    ctx->port = nullptr;
    ctx->window = nullptr;
    return GL_TRUE;
  }
  ctx->port = draw;
  ctx->window = draw->window;
  int width, height;
  wantedSize(*ctx, *draw, width, height);
  if (!allocateFramebuffer(*ctx, width, height)) {
    setError(AGL_BAD_ALLOC);
    return GL_FALSE;
  }
  return GL_TRUE;
}

GLboolean aglSetCurrentContext(AGLContext ctx) {
  if (ctx != nullptr && !isLiveContext(ctx)) {
    setError(AGL_BAD_CONTEXT);
    return GL_FALSE;
  }
  if (!makeCurrent(ctx)) {
    setError(AGL_BAD_CONTEXT);
    return GL_FALSE;
  }
  return GL_TRUE;
}

GLboolean aglSetOffScreen(AGLContext ctx, GLsizei width, GLsizei height, GLsizei rowbytes, GLvoid* baseaddr) {
  if (!isLiveContext(ctx)) {
    setError(AGL_BAD_CONTEXT);
    return GL_FALSE;
  }
  if (width <= 0 || height <= 0 || baseaddr == nullptr || rowbytes < 4LL * width ||
      (ctx->bufferRectOn && !rectInside(ctx->bufferRect, width, height))) {
    setError(AGL_BAD_VALUE);
    return GL_FALSE;
  }
  tb::agl::ContextScope scope(ctx);
  int fbWidth, fbHeight;
  wantedSize(*ctx, width, height, fbWidth, fbHeight);
  if (!fitsOpenGl(width, height, fbWidth, fbHeight)) {
    setError(AGL_BAD_VALUE);
    return GL_FALSE;
  }
  ctx->port = nullptr;
  ctx->window = nullptr;
  ctx->offscreen = true;
  ctx->offscreenWidth = width;
  ctx->offscreenHeight = height;
  ctx->rowBytes = rowbytes;
  ctx->baseAddr = static_cast<unsigned char*>(baseaddr);
  if (!allocateFramebuffer(*ctx, fbWidth, fbHeight)) {
    leaveOffscreen(*ctx);
    setError(AGL_BAD_ALLOC);
    return GL_FALSE;
  }
  return GL_TRUE;
}

AGLContext aglGetCurrentContext() { return aglState().current; }

namespace {

// Gives the context a framebuffer of the size its drawable (or its buffer
// rectangle) wants, keeping the one it has when the size is the same.
GLboolean fitFramebuffer(AGLContext ctx, int drawableWidth, int drawableHeight) {
  int width, height;
  wantedSize(*ctx, drawableWidth, drawableHeight, width, height);
  if (width == ctx->width && height == ctx->height) return GL_TRUE;
  tb::agl::ContextScope scope(ctx);
  if (!allocateFramebuffer(*ctx, width, height)) {
    if (ctx->offscreen) leaveOffscreen(*ctx);
    setError(AGL_BAD_ALLOC);
    return GL_FALSE;
  }
  return GL_TRUE;
}

}  // namespace

GLboolean aglUpdateContext(AGLContext ctx) {
  if (!isLiveContext(ctx)) {
    setError(AGL_BAD_CONTEXT);
    return GL_FALSE;
  }
  if (ctx->offscreen) return fitFramebuffer(ctx, ctx->offscreenWidth, ctx->offscreenHeight);
  GrafPortRecord* port = livePort(*ctx);
  if (port == nullptr) {
    setError(AGL_BAD_DRAWABLE);
    return GL_FALSE;
  }
  return fitFramebuffer(ctx, port->image.width(), port->image.height());
}

void aglSwapBuffers(AGLContext ctx) {
  if (!isLiveContext(ctx)) {
    setError(AGL_BAD_CONTEXT);
    return;
  }
  if (ctx->offscreen) {
    tb::agl::ContextScope scope(ctx);
    copyToMemory(*ctx);
    return;
  }
  GrafPortRecord* port = livePort(*ctx);
  if (port == nullptr || ctx->framebuffer == 0) {
    setError(AGL_BAD_DRAWABLE);
    return;
  }
  if (ctx->bufferRectOn) {
    // The framebuffer is the rectangle's part of the window; what lies
    // outside the port is not copied.
    const int portHeight = port->image.height();
    const QRect target(ctx->bufferRect[0], portHeight - ctx->bufferRect[1] - ctx->height, ctx->width, ctx->height);
    const QRect visible = target.intersected(port->image.rect());
    if (visible.isEmpty()) return;
    tb::agl::ContextScope scope(ctx);
    QImage band(ctx->width, ctx->height, QImage::Format_RGB32);
    readFramebuffer(*ctx, band, ctx->width, ctx->height);
    flipRowsOpaque(band, ctx->width, ctx->height);
    QPainter painter(&port->image);
    painter.scale(1 / port->scale, 1 / port->scale);  // framebuffer pixels are the image's own
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(visible.topLeft(), band, visible.translated(-target.topLeft()));
    painter.end();
    tb::portChanged(*port);
    return;
  }
  // Until aglUpdateContext follows a resize, sizes differ: the overlap at the
  // top-left corner is copied.
  const int cols = std::min(port->image.width(), ctx->width);
  const int rows = std::min(port->image.height(), ctx->height);
  if (cols <= 0 || rows <= 0) return;
  tb::agl::ContextScope scope(ctx);
  if (isDirectFormat(port->image.format())) {
    readFramebuffer(*ctx, port->image, cols, rows);
    flipRowsOpaque(port->image, cols, rows);
  } else {
    QImage copy(cols, rows, QImage::Format_RGB32);
    readFramebuffer(*ctx, copy, cols, rows);
    flipRowsOpaque(copy, cols, rows);
    QPainter painter(&port->image);
    painter.scale(1 / port->scale, 1 / port->scale);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, copy);
  }
  tb::portChanged(*port);
}

namespace {

// Reallocates the framebuffer after the buffer rectangle changed.
GLboolean followBufferRect(AGLContext ctx) {
  if (ctx->offscreen) return fitFramebuffer(ctx, ctx->offscreenWidth, ctx->offscreenHeight);
  GrafPortRecord* port = livePort(*ctx);
  if (port == nullptr) return GL_TRUE;  // sized when a drawable is set
  return fitFramebuffer(ctx, port->image.width(), port->image.height());
}

// Whether an offscreen context can draw through a framebuffer of the buffer
// rectangle `rect` (or of its whole picture, for null): the rectangle lies
// inside the picture, and OpenGL makes framebuffers of its size. Other
// contexts accept any rectangle.
bool offscreenAccepts(AGLContext ctx, const GLint* rect) {
  if (!ctx->offscreen) return true;
  const int width = ctx->offscreenWidth;
  const int height = ctx->offscreenHeight;
  if (rect != nullptr && !rectInside(rect, width, height)) return false;
  tb::agl::ContextScope scope(ctx);
  return rect != nullptr ? fitsOpenGl(width, height, rect[2], rect[3]) : fitsOpenGl(width, height, width, height);
}

}  // namespace

GLboolean aglSetInteger(AGLContext ctx, GLenum pname, const GLint* params) {
  if (!isLiveContext(ctx)) {
    setError(AGL_BAD_CONTEXT);
    return GL_FALSE;
  }
  if (pname != AGL_BUFFER_RECT || params == nullptr || params[2] <= 0 || params[3] <= 0) {
    setError(AGL_BAD_ATTRIBUTE);
    return GL_FALSE;
  }
  if (ctx->bufferRectOn && !offscreenAccepts(ctx, params)) {
    setError(AGL_BAD_VALUE);
    return GL_FALSE;
  }
  std::copy(params, params + 4, ctx->bufferRect);
  return ctx->bufferRectOn ? followBufferRect(ctx) : GL_TRUE;
}

GLboolean aglEnable(AGLContext ctx, GLenum pname) {
  if (!isLiveContext(ctx)) {
    setError(AGL_BAD_CONTEXT);
    return GL_FALSE;
  }
  if (pname != AGL_BUFFER_RECT || ctx->bufferRect[2] <= 0) {
    setError(AGL_BAD_ATTRIBUTE);
    return GL_FALSE;
  }
  if (!offscreenAccepts(ctx, ctx->bufferRect)) {
    setError(AGL_BAD_VALUE);
    return GL_FALSE;
  }
  ctx->bufferRectOn = true;
  return followBufferRect(ctx);
}

GLboolean aglDisable(AGLContext ctx, GLenum pname) {
  if (!isLiveContext(ctx)) {
    setError(AGL_BAD_CONTEXT);
    return GL_FALSE;
  }
  if (pname != AGL_BUFFER_RECT) {
    setError(AGL_BAD_ATTRIBUTE);
    return GL_FALSE;
  }
  if (ctx->bufferRectOn && !offscreenAccepts(ctx, nullptr)) {
    setError(AGL_BAD_VALUE);
    return GL_FALSE;
  }
  ctx->bufferRectOn = false;
  return followBufferRect(ctx);
}

GLenum aglGetError() {
  const GLenum error = aglState().error;
  aglState().error = AGL_NO_ERROR;
  return error;
}
