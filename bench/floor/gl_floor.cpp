// The least any OpenGL picture costs here as a whole process: load Mesa
// through EGL on the surfaceless platform, make a context with a 700 x 700
// framebuffer, draw one point and read the pixels back. bench/
// render_vs_numpy.sh times it next to `vantor render`, as the floor under
// which no render through OpenGL can go.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <vector>

namespace {

template <typename Function>
Function load(const char* name) {
  return reinterpret_cast<Function>(eglGetProcAddress(name));
}

}  // namespace

int main() {
  constexpr int kSide = 700;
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
  renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSide, kSide);
  bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);

  glViewport(0, 0, kSide, kSide);
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(0, 0, 1);
  glBegin(GL_POINTS);
  glVertex2f(0, 0);
  glEnd();
  std::vector<unsigned char> pixels(size_t(kSide) * kSide * 4);
  glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // The point lands in the middle: blue there, white elsewhere.
  const size_t middle = (size_t(kSide / 2) * kSide + kSide / 2) * 4;
  const bool drawn = pixels[middle + 2] == 255 && pixels[middle] == 0 && pixels[0] == 255;
  std::printf("%s\n", drawn ? "drawn" : "not drawn");
  return drawn ? 0 : 1;
}
