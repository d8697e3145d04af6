// File > Save Picture As… and Export Data As…: the front plot's picture,
// drawn afresh at 1, 2 or 4 times its window's size, as PNG; its numbers as
// CSV (export.h). The save dialog asks where; a file that cannot be written
// is said in an alert and never left half written.
#pragma once

#include <string>

void savePictureAs();
void exportDataAs();

// The picture scale of the save dialog's kind `kind` (0, 1, 2: 1×, 2×, 4×).
int pictureScale(int kind);
// `path`, ending in `.suffix` (added when it has another ending or none).
std::string withSuffix(const std::string& path, const char* suffix);
