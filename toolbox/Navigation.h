// Navigation Services: the save and open dialogs.
//
// Implemented: asking where to save a file, on the front end's save dialog
// (the platform's own where it has one), application-modal, with a proposed
// name and a list of kinds of file to choose from, run through the layer's
// event wait as alerts are.
// The open dialog asks for an existing file the same way.
// Left out: choosing several files or folders, the classic dialog records and their
// event callbacks, file references (paths are UTF-8 text).
#pragma once

#include <string>
#include <vector>

#include "MacTypes.h"

// noErr with the path and the index (from 0) of the kind chosen;
// userCanceledErr when the user cancelled, path and kind then untouched.
OSStatus NavAskSaveFile(const char* title, const char* fileName, const std::vector<std::string>& kinds,
                        std::string& path, int& kind);
// noErr with the path of an existing file and the index of the kind the
// dialog showed; userCanceledErr when the user cancelled.
OSStatus NavAskOpenFile(const char* title, const std::vector<std::string>& kinds, std::string& path, int& kind);
