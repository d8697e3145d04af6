// The render command: checks the arguments before anything starts, opens
// both outputs before drawing (a folder that cannot take them fails at
// once), draws the picture's band, writes, and renames (outputfile.h). A
// progress bar shows on standard error when it is a terminal and the work
// passes a second.
#include "rendercommand.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "aglFonts.h"
#include "core/checks.h"
#include "core/pngtext.h"
#include "core/session.h"
#include "documents.h"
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

// The file's bytes, at most `limit` of them; false with a one-line reason.
bool readInput(const std::string& option, const std::string& path, size_t limit, std::string& bytes,
               std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = option + ": cannot read " + printableText(path);
    return false;
  }
  bytes.clear();
  std::vector<char> block(size_t(1) << 16);
  while (in) {
    in.read(block.data(), std::streamsize(block.size()));
    bytes.append(block.data(), size_t(in.gcount()));
    if (bytes.size() > limit) {
      error = option + ": " + printableText(path) + " is longer than " + std::to_string(limit) + " bytes";
      return false;
    }
  }
  if (in.bad()) {
    error = option + ": cannot read " + printableText(path);
    return false;
  }
  return true;
}

// The description the request starts from, a picture's or a session
// window's, with the size it was shown at; false with a one-line reason.
bool readStart(const RenderRequest& r, core::PlotDescription& d, int& width, int& height, int& dotsPerInch,
               std::string& error) {
  std::string bytes;
  if (!r.fromPath.empty()) {
    const std::string name = printableText(r.fromPath);
    // The largest picture's PNG file stays below this.
    if (!readInput("--from", r.fromPath, size_t(2) << 30, bytes, error)) return false;
    std::string text, problem;
    switch (core::findPngText(bytes, core::kPlotTextKey, text, problem)) {
      case core::PngText::found: break;
      case core::PngText::missing:
        error = "--from: " + name + " holds no plot description (a PNG that Vantor wrote has one)";
        return false;
      case core::PngText::damaged: error = "--from: " + name + ": " + problem; return false;
    }
    if (!core::fromText(text, d, problem)) {
      error = "--from: " + name + ": its plot description, " + problem;
      return false;
    }
    // The header's width and height, big-endian after the signature and
    // the chunk's length and type.
    const auto at = [&](size_t i) { return (long long)(unsigned char)bytes[i]; };
    width = int(std::min(at(16) << 24 | at(17) << 16 | at(18) << 8 | at(19), 1LL << 30));
    height = int(std::min(at(20) << 24 | at(21) << 16 | at(22) << 8 | at(23), 1LL << 30));
    dotsPerInch = core::pngDotsPerInch(bytes);
    return true;
  }
  const std::string name = printableText(r.sessionPath);
  if (!readInput("--session", r.sessionPath, core::kLongestSessionText, bytes, error)) return false;
  core::Session session;
  std::string problem;
  if (!core::fromText(bytes, session, problem)) {
    error = "--session: " + name + ": " + problem;
    return false;
  }
  const size_t index = size_t(std::max(r.window, 1));
  if (index > session.windows.size()) {
    error = "--window: " + name + " has " + std::to_string(session.windows.size()) + " windows, found " +
            std::to_string(index);
    return false;
  }
  d = session.windows[index - 1].description;
  width = session.windows[index - 1].frame.width;
  height = session.windows[index - 1].frame.height;
  return true;
}

}  // namespace

int runRender(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  RenderRequest request;
  std::string error;
  if (!parseRenderArgs(args, request, error)) return fail(error, 2);
  if (request.help) {
    std::fputs(renderUsage(), stdout);
    std::fputs(("\n" + documentationLine()).c_str(), stdout);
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

  // Read before any output opens: a picture may be redrawn over itself.
  core::PlotDescription description;
  if (!request.fromPath.empty() || !request.sessionPath.empty()) {
    int width = 0, height = 0, dotsPerInch = 0;
    if (!readStart(request, description, width, height, dotsPerInch, error) ||
        !applySettingsTo(request, description, error))
      return fail(error, 2);
    // A picture drawn again keeps the resolution it states, and the lines
    // that go with it, unless the options say otherwise.
    if (dotsPerInch > 0 && !request.styleGiven) {
      request.style.dotsPerInch = dotsPerInch;
      request.style.lines = std::clamp(dotsPerInch / 96.0, 1.0, kMostLineScale);
    }
    if (!request.sizeGiven) {
      if (!core::pictureSizeIsGood(width, height)) {
        return fail("--size: the picture's size " + std::to_string(width) + "x" + std::to_string(height) +
                        " is not from 16x16 to 16384x16384; give --size",
                    2);
      }
      request.width = width;
      request.height = height;
      if (request.tileCount > request.height) {
        return fail("--tile: " + std::to_string(request.tileCount) + " bands of a picture " +
                        std::to_string(request.height) + " rows high leave some empty",
                    2);
      }
    }
  } else {
    description = describeSettings(request.settings);
  }

  removeTemporariesOnSignal();
  OutputFile picture, data;
  if (!request.picturePath.empty() && !picture.open(request.picturePath, error)) return fail(error, 1);
  if (!request.dataPath.empty() && !data.open(request.dataPath, error)) return fail(error, 1);

  ToolboxInitHeadless(argc > 0 ? 1 : 0, argv);
  // Mesa loads on a thread of its own while the labels' glyphs are made.
  aglBeginSetUp();
  prepareFonts();

  Progress progress(100);
  std::vector<char> png;
  DataOutcome dataOutcome = DataOutcome::written;
  PictureFormat format = PictureFormat::png;
  pictureFormatOf(request.picturePath, format);
  const bool vector = !request.picturePath.empty() && format != PictureFormat::png;
  if (vector) {
    // The shapes are drawn apart from the numbers, which are the PNG's.
    QuietCanvas canvas;
    if (!renderVectorPicture(description, request.width, request.height,
                             format == PictureFormat::svg ? tb::VectorFormat::svg : tb::VectorFormat::pdf, canvas,
                             png, error, request.style))
      return fail(error, 1);
    progress.set(50);
  }
  if ((!vector || !request.dataPath.empty()) &&
      !renderPictureAndData(description, request.width, request.height, request.tileIndex, request.tileCount,
                            request.picturePath.empty() || vector ? nullptr : &png,
                            request.dataPath.empty() ? nullptr : data.stream(), dataOutcome, error,
                            [&](int percent) { progress.set(vector ? 50 + percent / 2 : percent); }, request.style)) {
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
