// Start-up of the layer, the end of the process and the system query.
#include "Process.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "internal/EventQueue.h"
#include "internal/Launch.h"

#if defined(__SANITIZE_ADDRESS__)
// Set when AddressSanitizer is on, found either through GCC's predefined macro or through Clang's
// __has_feature; it turns on the leak check in ExitToShell.
#define VANTOR_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOR_LEAK_CHECK 1
#endif
#endif
#ifdef VANTOR_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace tb {

namespace {

// Shared by the functions below: callbacks that ExitToShell runs, the status it exits with, and
// the documents taken from the command line.
struct ProcessState {
  std::vector<std::function<void()>> atExit;
  int exitStatus = 0;
  std::vector<std::string> documents;
};

// A function-local static is built on first use, so onExit and setExitStatus work whether they are
// called before or after ToolboxInit.
ProcessState& process() {
  static ProcessState state;
  return state;
}

}  // namespace

// Callbacks run in the order they were added, and only from ExitToShell; there is no way to remove
// one.
void onExit(std::function<void()> callback) { process().atExit.push_back(std::move(callback)); }
void setExitStatus(int status) { process().exitStatus = status; }

// Reads argv from index 1 and stops at the first problem with a message in error; options filled
// before that stay set. Example: "--desktop 1024x768 a.txt" sets 1024 and 768, desktopFixed, and
// documents {"a.txt"}.
bool parseLaunchOptions(int argc, char** argv, LaunchOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument by advancing i, so the loop's own ++i then moves past it; gives null
    // and sets error when the option is the last word.
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        error = std::string(name) + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    if (arg == "--script") {
      const char* v = value("--script");
      if (v == nullptr) return false;
      options.scriptPath = v;
    } else if (arg == "--desktop") {
      const char* v = value("--desktop");
      if (v == nullptr) return false;
      int w = 0, h = 0;
      if (std::sscanf(v, "%dx%d", &w, &h) != 2 || w < 320 || h < 240 || w > 8000 || h > 8000) {
        error = std::string("--desktop takes WIDTHxHEIGHT (320x240 to 8000x8000), not ") + v;
        return false;
      }
      options.desktopWidth = w;
      options.desktopHeight = h;
      options.desktopFixed = true;
    } else if (arg == "--virtual-clock") {
      options.virtualClock = true;
    } else if (arg == "--help" || arg == "-h") {
      error = "usage: vantor [--desktop WIDTHxHEIGHT] [--script FILE] [--virtual-clock] [FILE]";
      return false;
    } else if (arg.rfind("-platform", 0) == 0 || arg.rfind("--platform", 0) == 0) {
      ++i;  // Qt's own option, read by Qt
    } else if (!arg.empty() && arg[0] != '-') {
      options.documents.push_back(arg);
    } else {
      error = "unknown option " + arg;
      return false;
    }
  }
  return true;
}

}  // namespace tb

// Exits before anything starts when parsing fails. The virtual clock is chosen before the frontend
// starts, and the script only starts after it.
void ToolboxInit(int argc, char** argv) {
  tb::LaunchOptions options;
  std::string error;
  if (!tb::parseLaunchOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(2);
  }
  tb::useVirtualClock(options.virtualClock);
  tb::process().documents = options.documents;
  tb::startFrontend(argc, argv, options);
  if (!options.scriptPath.empty()) tb::startScript(options.scriptPath);
}

// Returns a copy; the list stays empty under ToolboxInitHeadless, which parses no options.
std::vector<std::string> GetLaunchDocuments() { return tb::process().documents; }

void ToolboxInitHeadless(int argc, char** argv) { tb::startHeadlessFrontend(argc, argv); }

void ExitToShell() {
  // Callbacks run before the status is read, so one of them can still change it through
  // setExitStatus.
  for (auto& callback : tb::process().atExit) callback();
  int status = tb::process().exitStatus;
#ifdef VANTOR_LEAK_CHECK
  // _exit skips LeakSanitizer's check at exit, so a sanitizer build makes
  // it here: memory that nothing reaches any more is a leak and fails the
  // run with LeakSanitizer's own status.
  if (__lsan_do_recoverable_leak_check() != 0 && status == 0) status = 23;
#endif
  // _exit does not flush stdio buffers, so output still buffered would be lost without these.
  std::fflush(stdout);
  std::fflush(stderr);
  // Nothing is released at exit: the process and everything it holds go.
  _exit(status);
}

OSErr Gestalt(OSType selector, long* response) {
  // A null response is paramErr; on an unknown selector the response is left untouched.
  if (response == nullptr) return paramErr;
  switch (selector) {
    case gestaltVersion: *response = 0x0100; return noErr;
    case 0: *response = 0; return noErr;
    case gestaltQuickdrawVersion: *response = 0x0230; return noErr;
    case gestaltSystemVersion: *response = 0x1040; return noErr;
    default: return -5551;  // the selector is not known
  }
}
