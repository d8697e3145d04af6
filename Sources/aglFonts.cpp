// Bitmap fonts of the plot contexts: 256 display lists per font, one per
// character code. Font 0 is the text font, font 1 the symbol font whose Latin
// letters draw Greek ones.
#include "aglFonts.h"

#include <cmath>

// The bases of the current plot's fonts; PlotData::setDrawable sets them for
// its own context. A base of 0 marks a font that could not be built.
GLuint gFont[2] = {0, 0};

namespace {

GLuint fontNumberFor(const char* name) {
  Str255 pName;
  CopyCStringToPascal(name, pName);
  short number = 0;
  GetFNum(pName, &number);
  return number;
}

// The text font and the symbol font, in the order of gFont.
constexpr const char* kFontNames[2] = {"Monaco", "Symbol"};
constexpr GLint kFontSize = 12;

}  // namespace

void createFonts(double scale) {
  AGLContext ctx = aglGetCurrentContext();
  const GLint size = GLint(std::lround(kFontSize * scale));
  for (int i = 0; i < 2; ++i) gFont[i] = buildFontGL(ctx, fontNumberFor(kFontNames[i]), normal, size);
}

void prepareFonts() {
  for (const char* name : kFontNames) aglPrepareFont(fontNumberFor(name), normal, kFontSize, 0, 256);
}

GLuint buildFontGL(AGLContext ctx, GLint fontID, Style face, GLint size) {
  GLuint listBase = glGenLists(256);
  if (listBase == 0) return 0;
  GLboolean built = aglUseFont(ctx, fontID, face, size, 0, 256, listBase);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  if (built) return listBase;
  glDeleteLists(listBase, 256);
  return 0;
}

void deleteFonts() {
  for (GLuint& base : gFont) {
    if (base != 0) glDeleteLists(base, 256);
    base = 0;
  }
}

// A font that could not be built draws nothing; calling lists from base 0
// would run lists of the other font.
void drawCharacter(char c, int font) {
  if (font < 0 || font > 1 || gFont[font] == 0) return;
  glCallList(gFont[font] + static_cast<unsigned char>(c));
}

void drawPStringGL(unsigned char* pstrOut, int font) {
  for (int i = 1; i <= pstrOut[0]; ++i) drawCharacter(static_cast<char>(pstrOut[i]), font);
}

void drawCStringGL(char* cstrOut, int font) {
  for (; *cstrOut != '\0'; ++cstrOut) drawCharacter(*cstrOut, font);
}
