// The render command: checks the arguments before anything starts, opens
// both outputs before drawing (a folder that cannot take them fails at
// once), draws the picture's band, writes, and renames (outputfile.h). A
// progress bar shows on standard error when it is a terminal and the work
// passes a second.
#include "rendercommand.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "aglFonts.h"
#include "export.h"
#include "outputfile.h"
#include "render.h"
#include "renderargs.h"

namespace {

class Progress {
 public:
  explicit Progress(int total) : total_(total), start_(std::chrono::steady_clock::now()), tty_(isatty(2) != 0) {}
  ~Progress() {
    if (shown_) std::fputs("\r\033[K", stderr);
  }
  void set(int done) {
    if (!tty_) return;
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    if (elapsed < std::chrono::seconds(1)) return;
    constexpr int kWidth = 40;
    const int filled = total_ > 0 ? done * kWidth / total_ : kWidth;
    std::string bar(size_t(filled), '#');
    bar.append(size_t(kWidth - filled), '.');
    std::fprintf(stderr, "\rrendering [%s] %3d%%", bar.c_str(), total_ > 0 ? done * 100 / total_ : 100);
    std::fflush(stderr);
    shown_ = true;
  }

 private:
  int total_;
  std::chrono::steady_clock::time_point start_;
  bool tty_;
  bool shown_ = false;
};

int fail(const std::string& message, int status) {
  std::fprintf(stderr, "vantor render: %s\n", message.c_str());
  return status;
}

}  // namespace

int runRender(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  RenderRequest request;
  std::string error;
  if (!parseRenderArgs(args, request, error)) return fail(error, 2);
  if (request.help) {
    std::fputs(renderUsage(), stdout);
    return 0;
  }

  // Checked before anything is opened: the second output would take the
  // place of the first, or both would write into one stream.
  if (!request.picturePath.empty() && !request.dataPath.empty() &&
      sameOutput(request.picturePath, request.dataPath)) {
    return fail("--data: " + printableText(request.dataPath) + " is the file of -o " +
                    printableText(request.picturePath) + "; give each output its own",
                2);
  }

  // PNG bytes would garble a terminal, or be read by it as commands.
  if (request.picturePath == "-" && isatty(STDOUT_FILENO)) {
    return fail("-o: - is a terminal here; send standard output into a file or a pipe", 2);
  }

  removeTemporariesOnSignal();
  OutputFile picture, data;
  if (!request.picturePath.empty() && !picture.open(request.picturePath, error)) return fail(error, 1);
  if (!request.dataPath.empty() && !data.open(request.dataPath, error)) return fail(error, 1);

  ToolboxInitHeadless(argc > 0 ? 1 : 0, argv);
  // Mesa loads on a thread of its own while the labels' glyphs are made.
  aglBeginSetUp();
  prepareFonts();
  const core::PlotDescription description = describeSettings(request.settings);

  Progress progress(100);
  std::vector<char> png;
  DataOutcome dataOutcome = DataOutcome::written;
  if (!renderPictureAndData(description, request.width, request.height, request.tileIndex, request.tileCount,
                            request.picturePath.empty() ? nullptr : &png,
                            request.dataPath.empty() ? nullptr : data.stream(), dataOutcome, error,
                            [&](int percent) { progress.set(percent); }, request.style)) {
    return fail(error, 1);
  }
  if (!request.picturePath.empty()) {
    if (!picture.write(png.data(), png.size(), error) || !picture.commit(error)) return fail(error, 1);
  }
  if (!request.dataPath.empty()) {
    if (dataOutcome != DataOutcome::written) {
      data.discard();
      return fail(data.failure(), 1);
    }
    if (!data.commit(error)) return fail(error, 1);
  }
  progress.set(100);
  return 0;
}
