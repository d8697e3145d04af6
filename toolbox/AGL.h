// AGL: OpenGL contexts bound to windows. Each context is a real
// compatibility-profile OpenGL context of Mesa through EGL (no display
// needed) that draws into an offscreen framebuffer the size of its window's
// content; aglSwapBuffers presents that framebuffer in the window.
//
// Implemented: pixel formats (RGBA, single buffer), contexts (sharing display
// lists only with a share context given at creation),
// binding to a window's port, the current context, following a new
// window size, a buffer rectangle (drawing into one part of the window
// only), bitmap fonts as display lists (aglUseFont), error numbers.
// Left out: double buffering, full screen, offscreen and pbuffer drawables.
// Added: aglBeginSetUp and aglPrepareFont, which let a program that starts
// cold (a command-line render) do its own work while OpenGL loads.
#pragma once

#include <GL/gl.h>

#include "MacTypes.h"
#include "QuickDraw.h"

struct AGLPixelFormatRecord;
struct AGLContextRecord;
typedef AGLPixelFormatRecord* AGLPixelFormat;
typedef AGLContextRecord* AGLContext;
typedef void* AGLDevice;
typedef CGrafPtr AGLDrawable;

enum { AGL_NONE = 0, AGL_RGBA = 4, AGL_DOUBLEBUFFER = 5, AGL_DEPTH_SIZE = 12 };
// AGL_BUFFER_RECT: x, y (from the bottom-left of the content), width and
// height of the part of the window the context draws into and presents.
enum { AGL_BUFFER_RECT = 202 };
enum { AGL_NO_ERROR = 0, AGL_BAD_ATTRIBUTE = 10000, AGL_BAD_CONTEXT = 10004, AGL_BAD_DRAWABLE = 10006,
       AGL_BAD_ALLOC = 10016 };

// Starts loading and setting up OpenGL on a thread of its own; the first
// call that needs OpenGL waits for it. Loading Mesa takes tens of
// milliseconds, which a program can spend on other work.
void aglBeginSetUp();
// Rasterises the glyphs that aglUseFont will need for these codes, ahead of
// it and without a context. Returns GL_FALSE for codes out of range.
GLboolean aglPrepareFont(GLint fontID, Style face, GLint size, GLint first, GLint count);
AGLPixelFormat aglChoosePixelFormat(const AGLDevice* gdevs, GLint ndev, const GLint* attribs);
void aglDestroyPixelFormat(AGLPixelFormat pix);
AGLContext aglCreateContext(AGLPixelFormat pix, AGLContext share);
GLboolean aglDestroyContext(AGLContext ctx);
GLboolean aglSetDrawable(AGLContext ctx, AGLDrawable draw);
GLboolean aglSetCurrentContext(AGLContext ctx);
AGLContext aglGetCurrentContext();
GLboolean aglUpdateContext(AGLContext ctx);
// Presents what the context drew in its window (after a glFlush).
void aglSwapBuffers(AGLContext ctx);
// Only AGL_BUFFER_RECT can be set, enabled and disabled.
GLboolean aglSetInteger(AGLContext ctx, GLenum pname, const GLint* params);
GLboolean aglEnable(AGLContext ctx, GLenum pname);
GLboolean aglDisable(AGLContext ctx, GLenum pname);
GLboolean aglUseFont(AGLContext ctx, GLint fontID, Style face, GLint size, GLint first, GLint count, GLint base);
GLenum aglGetError();
