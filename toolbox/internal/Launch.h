// The layer's command-line options and process-wide hooks.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tb {

struct LaunchOptions {
  std::string scriptPath;
  int desktopWidth = 1024;
  int desktopHeight = 768;
  bool desktopFixed = false;  // --desktop: the window keeps this size
  bool virtualClock = false;
  std::vector<std::string> documents;  // arguments that are no options: files to open
};

bool parseLaunchOptions(int argc, char** argv, LaunchOptions& options, std::string& error);

// Runs just before ExitToShell ends the process.
void onExit(std::function<void()> callback);
void setExitStatus(int status);

// Starts the front end that shows the desktop (toolbox/qt/QtFrontend.cpp)
// and makes it current.
void startFrontend(int& argc, char** argv, const LaunchOptions& options);

// Starts the front end of a program that shows nothing: no widget and no
// window system (toolbox/qt/HeadlessFrontend.cpp).
void startHeadlessFrontend(int argc, char** argv);

// Starts the script driver (docs/automation.md) on a script file.
void startScript(const std::string& path);

}  // namespace tb
