// File > Save Picture As… and Export Data As…: the front plot's picture,
// drawn afresh at 1, 2 or 4 times its window's size, as PNG, its lines,
// points and text as many times as thick and large, or at its size as SVG
// or PDF; its numbers as CSV (export.h). The save dialog asks where; a file that cannot be written
// is said in an alert and never left half written.
#pragma once

#include <string>

#include "render.h"

void savePictureAs();
void exportDataAs();

// The picture scale of the save dialog's kind `kind` (0, 1, 2: 1×, 2×, 4×;
// 1 for the others) and its format (3: SVG, 4: PDF, the others PNG).
int pictureScale(int kind);
PictureFormat pictureFormat(int kind);
// How a picture of that scale is drawn: lines, text and dots per inch
// scaled with it, so that it prints as the 1x picture in finer detail.
PictureStyle pictureStyle(int scale);
// `path`, ending in `.suffix` (added when it has another ending or none).
std::string withSuffix(const std::string& path, const char* suffix);
// The name a picture of the format is saved under: `path` with the
// format's ending added, a `.png` ending (the dialog's first name) giving
// way to `.svg` or `.pdf`.
std::string pictureName(const std::string& path, PictureFormat format);
