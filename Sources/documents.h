// Where the documents the program's texts point to (formulas.md, plane.md,
// render.md, ...) are on this machine.
#pragma once

#include <string>

// The installed documentation folder beside the program (share/doc/vantor
// under its prefix) when it is there, else the source tree's docs/ folder
// of a program run from its build tree, else the installed folder's name
// relative to the prefix.
std::string documentationFolder();

// One line for the end of --help naming that folder.
std::string documentationLine();
