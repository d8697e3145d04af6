// Process services: start-up of the layer, the end of the process and the
// system query service.
#pragma once

#include <string>
#include <vector>

#include "MacTypes.h"

// Starts the layer: reads the layer's command-line options (see
// docs/automation.md), opens the application window and its desktop.
// Programs call it first thing in main.
void ToolboxInit(int argc, char** argv);

// Starts the layer for a program that draws but shows nothing: no
// application window, no widget, no window system; windows stay hidden.
void ToolboxInitHeadless(int argc, char** argv);

// The files named on the command line after the options, in order, for
// the program to open once it has started.
std::vector<std::string> GetLaunchDocuments();

// Ends the process at once.
[[noreturn]] void ExitToShell();

enum : OSType {
  gestaltSystemVersion = FOUR_CHAR_CODE("sysv"),
  gestaltQuickdrawVersion = FOUR_CHAR_CODE("qd  "),
  gestaltVersion = FOUR_CHAR_CODE("vers"),
};
OSErr Gestalt(OSType selector, long* response);
