// Unit tests run on a real toolbox with an offscreen desktop of 1024x768.
// Many tests share one process (ctest runs the binary in shards), so every
// test starts as a fresh process would: no key held, no input queued and
// no help window open.
#include <gtest/gtest.h>

#include <cstdlib>

#include "toolbox/Carbon.h"
#include "toolbox/Frontend.h"
#include "toolbox/Process.h"
#include "toolbox/internal/EventQueue.h"

namespace {

class FreshInput : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    KeyMap keys{};
    GetKeys(keys);
    for (int code = 0; code < 128; ++code) {
      if (!((keys[code / 8] >> (code % 8)) & 1)) continue;
      tb::RawInput up;
      up.kind = tb::InputKind::KeyUp;
      up.keyCode = static_cast<unsigned char>(code);
      tb::postInput(up);
    }
    FlushEvents(everyEvent, 0);
    if (tb::FrontendAutomation* driven = tb::frontend().automation()) driven->closeHelp();
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char program[] = "unit_tests";
  char desktopFlag[] = "--desktop";
  char desktopSize[] = "1024x768";
  char* toolboxArgs[] = {program, desktopFlag, desktopSize, nullptr};
  int toolboxArgc = 3;
  ToolboxInit(toolboxArgc, toolboxArgs);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshInput);
  return RUN_ALL_TESTS();
}
