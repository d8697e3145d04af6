// The floor of `vantor render --plot bifurcation` as a whole process: load
// Mesa through EGL on the surfaceless platform, draw the logistic map's
// bifurcation sweep as GL_POINTS, one vertex a pixel an orbit lands in, into
// a side x side framebuffer, read the pixels back and write them as a PNG with
// libpng (RGB, rows unfiltered, zlib level 1). Nothing else: no axes, no
// text, no toolkit.
// usage: render_floor SIDE T OUT.png
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <png.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

template <typename Function>
Function load(const char* name) {
  return reinterpret_cast<Function>(eglGetProcAddress(name));
}

bool writePng(const char* path, const std::vector<unsigned char>& rgba, int side) {
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    std::fclose(out);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  std::vector<unsigned char> row(size_t(side) * 3);
  for (int y = side - 1; y >= 0; --y) {  // GL's rows go up
    const unsigned char* source = &rgba[size_t(y) * size_t(side) * 4];
    for (int x = 0; x < side; ++x)
      for (int c = 0; c < 3; ++c) row[size_t(3 * x + c)] = source[4 * x + c];
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: render_floor SIDE T OUT.png\n");
    return 2;
  }
  const int side = std::atoi(argv[1]);
  const int t = std::atoi(argv[2]);
  auto getPlatformDisplay = load<PFNEGLGETPLATFORMDISPLAYEXTPROC>("eglGetPlatformDisplayEXT");
  if (getPlatformDisplay == nullptr) return 1;
  EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API)) return 1;
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
  if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) return 1;

  auto genFramebuffers = load<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
  auto bindFramebuffer = load<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
  auto genRenderbuffers = load<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers");
  auto bindRenderbuffer = load<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer");
  auto renderbufferStorage = load<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage");
  auto framebufferRenderbuffer = load<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer");
  GLuint framebuffer = 0, renderbuffer = 0;
  genFramebuffers(1, &framebuffer);
  genRenderbuffers(1, &renderbuffer);
  bindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, side, side);
  bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);

  glViewport(0, 0, side, side);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, side, 0, side, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(0, 0, 1);
  glEnableClientState(GL_VERTEX_ARRAY);

  // The logistic map's standard bifurcation view: µ in [0, 4] across, x in
  // [-0.05, 1.05] up; t / 10 transient steps and t points a column, the
  // orbit carried from column to column.
  const double muLow = 0, muHigh = 4, xLow = -0.05, xHigh = 1.05;
  const double dh = side / (muHigh - muLow), dv = side / (xHigh - xLow);
  // Each pixel a column's orbit lands in is drawn once.
  std::vector<float> xy;
  xy.reserve(size_t(side) * 2);
  std::vector<unsigned char> lit(static_cast<size_t>(side));
  double x = 0.5;
  for (int k = 0; k < side; ++k) {
    const double mu = k / dh + muLow;
    x += 1e-6;
    for (int i = 0; i < t / 10; ++i) x = mu * x * (1 - x);
    std::fill(lit.begin(), lit.end(), 0);
    for (int i = 0; i < t; ++i) {
      const double row = (x - xLow) * dv;
      if (row >= 0 && row < side) lit[size_t(row)] = 1;
      x = mu * x * (1 - x);
    }
    xy.clear();
    for (int row = 0; row < side; ++row) {
      if (!lit[size_t(row)]) continue;
      xy.push_back(float(k) + 0.5f);
      xy.push_back(float(row) + 0.5f);
    }
    glVertexPointer(2, GL_FLOAT, 0, xy.data());
    glDrawArrays(GL_POINTS, 0, GLsizei(xy.size() / 2));
  }
  std::vector<unsigned char> pixels(size_t(side) * side * 4);
  glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return writePng(argv[3], pixels, side) ? 0 : 1;
}
