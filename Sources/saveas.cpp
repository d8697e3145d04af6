// Saving the front plot's picture and numbers through the save dialog.
#include "saveas.h"

#include <cctype>
#include <memory>
#include <vector>

#include "../common/utilities.h"
#include "export.h"
#include "outputfile.h"
#include "plotjob.h"
#include "render.h"
#include "text.h"
#include "windowcanvas.h"
#include "windows.h"

namespace {

void tell(const std::string& message) {
  CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, message.c_str(), kCFStringEncodingUTF8);
  Advise(text);
  CFRelease(text);
}

// A picture being saved shows nothing while it is drawn; a stop is told in
// the log and the status line, as a window's.
class SavingCanvas : public QuietCanvas {
 public:
  void reportStop(const std::string& message) override {
    printToText("%s", message.c_str());
    ShowStatusMessage(message.c_str());
  }
};

// Draws the plot's description at the given size and writes the picture
// in the format; false with a reason.
bool writePicture(const core::PlotDescription& description, int width, int height, const PictureStyle& style,
                  PictureFormat format, const std::string& path, std::string& error) {
  SavingCanvas canvas;
  std::vector<char> bytes;
  const bool drawn =
      format == PictureFormat::png
          ? renderPicture(description, width, height, 0, height, canvas, bytes, error, {}, style)
          : renderVectorPicture(description, width, height,
                                format == PictureFormat::svg ? tb::VectorFormat::svg : tb::VectorFormat::pdf, canvas,
                                bytes, error, style);
  if (!drawn) return false;
  OutputFile file;
  return file.open(path, error) && file.write(bytes.data(), bytes.size(), error) && file.commit(error);
}

}  // namespace

int pictureScale(int kind) { return kind == 2 ? 4 : kind == 1 ? 2 : 1; }

PictureFormat pictureFormat(int kind) {
  return kind == 3 ? PictureFormat::svg : kind == 4 ? PictureFormat::pdf : PictureFormat::png;
}

PictureStyle pictureStyle(int scale) { return PictureStyle{double(scale), 96 * scale}; }

std::string pictureName(const std::string& path, PictureFormat format) {
  if (format == PictureFormat::png) return withSuffix(path, "png");
  // The dialog's name is plot.png until it is changed: a drawing chosen
  // with it takes the drawing's ending instead.
  std::string name = path;
  if (name.size() > 4) {
    std::string ending = name.substr(name.size() - 4);
    for (char& c : ending) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ending == ".png") name.resize(name.size() - 4);
  }
  return withSuffix(name, format == PictureFormat::svg ? "svg" : "pdf");
}

std::string withSuffix(const std::string& path, const char* suffix) {
  const std::string ending = std::string(".") + suffix;
  if (path.size() > ending.size() && path.compare(path.size() - ending.size(), ending.size(), ending) == 0) return path;
  return path + ending;
}

void savePictureAs() {
  WindowPtr front = FrontPlotWindow();
  PlotData* plot = GetPlotData(front);
  if (plot == nullptr) {
    SysBeep(30);
    return;
  }
  Rect bounds;
  GetLocalWindowBounds(front, bounds);
  const int width = bounds.right - bounds.left;
  const int height = bounds.bottom - bounds.top;
  const std::vector<std::string> kinds = {"PNG image, 1\xC3\x97 (*.png)", "PNG image, 2\xC3\x97 (*.png)",
                                          "PNG image, 4\xC3\x97 (*.png)", "SVG drawing (*.svg)",
                                          "PDF document (*.pdf)"};
  std::string path;
  int kind = 0;
  if (NavAskSaveFile("Save Picture As", "plot.png", kinds, path, kind) != noErr) return;
  const PictureFormat format = pictureFormat(kind);
  path = pictureName(path, format);
  const int scale = pictureScale(kind);
  const core::PlotDescription description = describePlot(*plot);
  std::string error;
  if (width * scale > kLargestPictureSide || height * scale > kLargestPictureSide) {
    error = "A picture is at most 16384 pixels wide and high.";
  } else if (writePicture(description, std::max(width * scale, 1), std::max(height * scale, 1),
                          pictureStyle(scale), format, path, error)) {
    error.clear();
  }
  plot->setDrawable();
  if (!error.empty()) tell(error);
}

void exportDataAs() {
  PlotData* plot = GetPlotData();
  if (plot == nullptr) {
    SysBeep(30);
    return;
  }
  std::string path;
  int kind = 0;
  if (NavAskSaveFile("Export Data As", "plot.csv", {"CSV table (*.csv)"}, path, kind) != noErr) return;
  path = withSuffix(path, "csv");
  std::string error;
  auto file = std::make_shared<OutputFile>();
  if (!file->open(path, error)) {
    tell(error);
    return;
  }
  // The rows are computed and written beside the event loop; the file is
  // the worker's until the job ends, then committed here or left as it was.
  const core::PlotDescription d = describePlot(*plot);
  const core::PixelGrid grid = gridOf(*plot);
  const long long rows = core::dataRowCount(d, grid) + 1;  // and the header
  auto outcome = std::make_shared<DataOutcome>(DataOutcome::failed);
  auto write = [d, grid, rows, file, outcome](PlotCanvas& canvas) {
    long long lines = 0;
    std::FILE* counted = countingLines(file->stream(), lines);
    if (counted == nullptr) return;
    const std::unique_ptr<core::Pace> pace = canvas.pace(
        d.plotType == core::PlotType::plane ? 1 : d.n, {}, [&lines, rows] { return double(lines) / double(rows); });
    *outcome = writeDescriptionData(d, grid, counted, *pace);
    if (std::fclose(counted) != 0 && *outcome == DataOutcome::written) *outcome = DataOutcome::failed;
  };
  auto ended = [file, outcome] {
    std::string error;
    switch (*outcome) {
      case DataOutcome::written: break;
      case DataOutcome::stopped:
        // A FIFO or a device has had the rows so far; a file is left as it was.
        printToText(file->direct() ? "Export stopped: the rows so far were written"
                                   : "Export stopped: nothing was written");
        return;
      case DataOutcome::failed: tell(file->failure()); return;
    }
    if (!file->commit(error)) tell(error);
  };
  startExportJob(*plot, write, ended);
}
