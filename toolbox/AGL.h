// AGL: OpenGL contexts bound to windows or to memory. Each context is a real
// compatibility-profile OpenGL context of Mesa through EGL (no display
// needed) that draws into a framebuffer object: the size of its window's
// content, which aglSwapBuffers presents in the window, or the size given to
// aglSetOffScreen, which aglSwapBuffers copies into the caller's memory.
//
// Implemented: pixel formats (RGBA, single buffer), contexts (sharing display
// lists only with a share context given at creation),
// binding to a window's port, offscreen drawing into memory, the current
// context, following a new window size, a buffer rectangle (drawing into one
// part of the window or offscreen picture only), bitmap fonts as display
// lists (aglUseFont), error numbers.
// Left out: double buffering, full screen and pbuffer drawables.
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
// An offscreen context's rectangle is likewise a part of its picture, which
// it must lie inside (else AGL_BAD_VALUE); see aglSetOffScreen.
enum { AGL_BUFFER_RECT = 202 };
enum { AGL_NO_ERROR = 0, AGL_BAD_ATTRIBUTE = 10000, AGL_BAD_CONTEXT = 10004, AGL_BAD_DRAWABLE = 10006,
       AGL_BAD_VALUE = 10008, AGL_BAD_ALLOC = 10016 };

// Starts loading and setting up OpenGL on a thread of its own; the first
// call that needs OpenGL waits for it. Loading Mesa takes tens of
// milliseconds, which a program can spend on other work.
void aglBeginSetUp();
// Loads the font and rasterises the glyphs that aglUseFont will need for
// these codes (none for a count of 0), ahead of it and without a context.
// Returns GL_FALSE for codes out of range.
GLboolean aglPrepareFont(GLint fontID, Style face, GLint size, GLint first, GLint count);
// The glyphs rasterised so far in this process (each font, size and face's
// glyph once).
int aglRasterisedGlyphCount();
AGLPixelFormat aglChoosePixelFormat(const AGLDevice* gdevs, GLint ndev, const GLint* attribs);
void aglDestroyPixelFormat(AGLPixelFormat pix);
AGLContext aglCreateContext(AGLPixelFormat pix, AGLContext share);
GLboolean aglDestroyContext(AGLContext ctx);
// Binds the context to a window's port, or with null to nothing; either
// ends offscreen drawing.
GLboolean aglSetDrawable(AGLContext ctx, AGLDrawable draw);
// Makes the context draw into a framebuffer of width x height pixels of its
// own, without window or port, until the next aglSetDrawable. aglSwapBuffers
// then copies the framebuffer into baseaddr: the top row first, rows
// rowbytes bytes apart, 4 bytes a pixel in the order R, G, B, A (this
// layer's own layout; A is always 255, as a window's pixels are opaque).
// rowbytes is at least 4 * width.
// With AGL_BUFFER_RECT on, the framebuffer is only the rectangle's part of
// the width x height picture, and aglSwapBuffers writes only that part: the
// rectangle's rows, top first, each from its left column on, from baseaddr
// on (the memory needs room for the rectangle alone). Moving the rectangle
// and the viewport band by band draws a picture larger than a framebuffer;
// set and enable the rectangle before this call, so that no framebuffer of
// the whole picture is ever made. Disabling it makes the framebuffer the
// whole picture again.
// Fails with AGL_BAD_VALUE, changing nothing, for sizes below 1, rows
// shorter than the width, no memory, a rectangle outside the picture, and
// pictures or framebuffers larger than OpenGL draws (GL_MAX_VIEWPORT_DIMS,
// GL_MAX_RENDERBUFFER_SIZE); with AGL_BAD_ALLOC when the framebuffer cannot
// be had, leaving the context without a drawable.
GLboolean aglSetOffScreen(AGLContext ctx, GLsizei width, GLsizei height, GLsizei rowbytes, GLvoid* baseaddr);
GLboolean aglSetCurrentContext(AGLContext ctx);
AGLContext aglGetCurrentContext();
GLboolean aglUpdateContext(AGLContext ctx);
// Presents what the context drew in its window, or copies it into its
// offscreen memory (after a glFlush).
void aglSwapBuffers(AGLContext ctx);
// Only AGL_BUFFER_RECT can be set, enabled and disabled.
GLboolean aglSetInteger(AGLContext ctx, GLenum pname, const GLint* params);
GLboolean aglEnable(AGLContext ctx, GLenum pname);
GLboolean aglDisable(AGLContext ctx, GLenum pname);
GLboolean aglUseFont(AGLContext ctx, GLint fontID, Style face, GLint size, GLint first, GLint count, GLint base);
GLenum aglGetError();
