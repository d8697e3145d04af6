// Start-up: the splash, the menu bar, the platform checks, the first windows
// and the keyboard help; then the event loop.
#include "main.h"

#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstring>

#include "../common/utilities.h"
#include "analyzecommand.h"
#include "appleEvents.h"
#include "automation.h"
#include "documents.h"
#include "events.h"
#include "menu.h"
#include "plotjob.h"
#include "renderargs.h"
#include "rendercommand.h"
#include "sessionfile.h"
#include "text.h"
#include "windows.h"

static const RGBColor WHITE = {65535, 65535, 65535};

// Draws one line of the splash at a window-local baseline and shows it at
// once; a missing splash window draws nothing.
static void drawSplashLine(WindowRef splash, short h, short v, const char* text) {
  if (splash == nullptr) return;
  Str255 line;
  CopyCStringToPascal(text, line);
  MoveTo(h, v);
  DrawString(line);
  ForceBufferFlush(splash);
}

[[noreturn]] static void refuseToStart(CFStringRef message) {
  Advise(message);
  ExitToShell();
}

static void checkPlatform() {
  long response = 1;
  long version = 0;
  if (Gestalt(gestaltVersion, &version) != noErr) refuseToStart(CFSTR(OLDSYSTEM));
  Gestalt(0, &response);
  if (response != 0) refuseToStart(CFSTR(OLDSYSTEM));
  if (Gestalt(gestaltQuickdrawVersion, &version) != noErr || version <= 0x00FF) refuseToStart(CFSTR(NO_COLOR));
}

void initializeAll() {
  doInstallAEHandlers();

  WindowRef splash = OpenWindowFromNib(CFSTR(AppName), CFSTR("Splash"));
  if (splash != nullptr) {
    SetPortWindowPort(splash);
    Show(splash);
  }
  SetThemeCursor(kThemeWatchCursor);
  TextFont(kFontIDTimes);
  TextSize(16);
  TextFace(bold | italic);
  RGBForeColor(&WHITE);
  drawSplashLine(splash, 220, 15, "Initializing...");

  SetupMenus();

  TextSize(20);
  drawSplashLine(splash, 50, 335, "Vantor \xD1 one-dimensional maps");
  // The licence in small upright type above the picture.
  Str255 licence;
  if (GetInfoString(CFSTR("NSHumanReadableCopyright"), licence)) {
    TextSize(13);
    TextFace(normal);
    licence[std::min<int>(licence[0], 254) + 1] = 0;
    drawSplashLine(splash, 50, 60, reinterpret_cast<const char*>(licence + 1));
    TextSize(20);
    TextFace(bold | italic);
  }

  checkPlatform();

  SplashPauses pauses;
  pauses.pause(60);
  drawSplashLine(splash, 185, 360, "Version");
  pauses.pause(60);
  drawSplashLine(splash, 285, 360, VANTOR_VERSION);
  pauses.pause(60);

  createOutput();
  WindowPtr firstPlot = createPlot();
  if (splash != nullptr) DisposeWindow(splash);

  // Clicks and keys made while the splash was up are dropped.
  FlushEvents(everyEvent, 0);
  show(output);
  show(firstPlot);
}

void printInfo() {
  printToText("Vantor \xD1 an explorer of one-dimensional maps");
  printToText("Keyboard shortcuts:");
  printToText("\t spacebar: iterate one step");
  printToText("\t upArrow: increment \xB5");
  printToText("\t downArrow: decrement \xB5");
  printToText("\t rightArrow: f^n -> f^{n+1}");
  printToText("\t leftArrow: f^n -> f^{n-1}");
  printToText("\t Command . to cancel long operations");
  printToText("Otherwise check the menus for command key equivalents.");
}

static const char kUsage[] =
    "usage: vantor [--desktop WIDTHxHEIGHT] [--script FILE] [--virtual-clock] [FILE]\n"
    "       vantor render [OPTIONS] -o FILE.png [--data FILE.csv]\n"
    "       vantor analyze --map NAME|--formula TEXT [--periods K] [--data FILE.csv]\n"
    "       vantor --help | --version\n"
    "\n"
    "Without a command Vantor opens its windows:\n"
    "  --desktop WxH       the size of the desktop (320x240 to 8000x8000)\n"
    "  --script FILE       run a script of a person's actions (automation.md)\n"
    "  --virtual-clock     the program's clock runs only while it waits\n"
    "  FILE                a session (.vantor) or a picture Vantor wrote (.png) to open\n"
    "  -h, --help          this text, on standard output\n"
    "  --version           the version, on standard output\n"
    "Help > Vantor Help (F1) shows the user guide; man vantor tells the same as here.\n"
    "\n";

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "analyze") == 0) {
    const int status = runAnalyze(argc - 1, argv + 1);
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
  }
  if (argc > 1 && std::strcmp(argv[1], "render") == 0) {
    const int status = runRender(argc - 1, argv + 1);
    std::fflush(stdout);
    std::fflush(stderr);
    // Nothing needs releasing: the process and what it holds go.
    _exit(status);
  }
  // --help and --version answer wherever they stand, before anything starts.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      std::fputs(renderUsage(), stdout);
      std::fputs("\n", stdout);
      std::fputs(analyzeUsage(), stdout);
      std::fputs(("\n" + documentationLine()).c_str(), stdout);
      return 0;
    }
  }
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("vantor %s\n", VANTOR_VERSION);
      return 0;
    }
  }
  ToolboxInit(argc, argv);
  registerAutomation();
  // The rows and columns of work beside the event loop show while a menu is down.
  SetMenuNewsHandler([] { takeJobNews(false); });
  initializeAll();
  printInfo();
  startSessions();
  eventLoop();
}
