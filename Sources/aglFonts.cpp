// Bitmap fonts of the plot contexts: 256 display lists per font, one per
// character code, each built when its character is first drawn. Font 0 is the text font, font 1 the symbol font whose Latin
// letters draw Greek ones.
#include "aglFonts.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <vector>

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

namespace {

// A font's lists in one context, each built when its character is first
// drawn: a plot shows a dozen or so of the 256.
struct FontLists {
  AGLContext ctx;
  GLuint base;
  GLint fontID;
  GLint size;
  std::bitset<256> built;
};

std::vector<FontLists>& fontLists() {
  static std::vector<FontLists> lists;
  return lists;
}

}  // namespace

void createFonts(double scale) {
  AGLContext ctx = aglGetCurrentContext();
  const GLint size = GLint(std::lround(kFontSize * scale));
  for (int i = 0; i < 2; ++i) {
    gFont[i] = glGenLists(256);
    if (gFont[i] != 0) fontLists().push_back(FontLists{ctx, gFont[i], GLint(fontNumberFor(kFontNames[i])), size, {}});
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void prepareFonts() {
  // The fonts' files and metrics alone: the glyphs come when drawn.
  for (const char* name : kFontNames) aglPrepareFont(fontNumberFor(name), normal, kFontSize, 0, 0);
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
  AGLContext ctx = aglGetCurrentContext();
  for (GLuint& base : gFont) {
    if (base != 0) glDeleteLists(base, 256);
    std::erase_if(fontLists(), [&](const FontLists& f) { return f.ctx == ctx && f.base == base; });
    base = 0;
  }
}

// A font that could not be built draws nothing; calling lists from base 0
// would run lists of the other font.
void drawCharacter(char c, int font) {
  if (font < 0 || font > 1 || gFont[font] == 0) return;
  const auto code = static_cast<unsigned char>(c);
  AGLContext ctx = aglGetCurrentContext();
  for (FontLists& f : fontLists()) {
    if (f.ctx != ctx || f.base != gFont[font] || f.built[code]) continue;
    if (aglUseFont(ctx, f.fontID, normal, f.size, code, 1, GLint(f.base + code))) f.built[code] = true;
    break;
  }
  glCallList(gFont[font] + code);
}

short fontNumber(int font) { return short(fontNumberFor(kFontNames[font == 1 ? 1 : 0])); }

void drawPStringGL(unsigned char* pstrOut, int font) {
  for (int i = 1; i <= pstrOut[0]; ++i) drawCharacter(static_cast<char>(pstrOut[i]), font);
}

void drawCStringGL(char* cstrOut, int font) {
  for (; *cstrOut != '\0'; ++cstrOut) drawCharacter(*cstrOut, font);
}
