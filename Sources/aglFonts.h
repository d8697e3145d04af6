// Bitmap fonts for the plot windows' OpenGL contexts.
#pragma once

#include "../toolbox/Carbon.h"

extern GLuint gFont[2];

// The current context's two fonts, 12 window coordinates high: `scale`
// device pixels a coordinate (the window's backing scale).
void createFonts(double scale = 1);
// Rasterises the glyphs createFonts will need at a scale of 1, without a
// context, so that a program can do it while OpenGL is still loading.
void prepareFonts();
GLuint buildFontGL(AGLContext ctx, GLint fontID, Style face, GLint size);
void deleteFonts();
void drawCharacter(char c, int font);
// The QuickDraw font number of font 0 (text) or 1 (symbol).
short fontNumber(int font);
void drawPStringGL(unsigned char* pstrOut, int font);
void drawCStringGL(char* cstrOut, int font);
