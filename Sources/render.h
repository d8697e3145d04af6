// Plots drawn away from the screen: render's settings of a plot, and a
// description's picture at any size from 16 x 16 to 16384 x 16384, drawn
// whole or in horizontal bands by the drawing unit into memory, as PNG
// bytes; also a hidden plot window showing a description, a window's
// picture to compare with.
// Leaves out: reading settings from a command line (renderargs.h), writing
// files (outputfile.h), the numbers behind a plot (export.h).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../maps.h"
#include "../toolbox/VectorPicture.h"
#include "describeplot.h"
#include "export.h"
#include "formulamap.h"
#include "plotdrawing.h"

// What `vantor render` may choose of a plot: overrides of the description of
// a new plot window of that family and type.
struct PlotSettings {
  int family = 1;  // the Map menu's numbers, 1 logistic .. 7 circle, 9 a formula
  std::optional<FormulaDefinition> formula;  // family 9's, checked
  plotEnum type = cobWebPlot;
  std::optional<double> mu;
  std::optional<SInt32> n;
  std::optional<SInt32> t;
  std::optional<double> x0;
  std::optional<double> omega;  // the circle map's only
  std::optional<std::array<double, 4>> bounds;  // xmin, xmax, ymin, ymax
  // The low parts of xmin and xmax in a deep view (bifurcation and Lyapunov).
  std::array<double, 2> boundsLow = {0, 0};
  std::optional<bool> axes;
  std::optional<bool> square;
  std::optional<bool> critical;
  std::optional<bool> shade;
  std::optional<bool> fit;
  std::optional<bool> scale;
  std::optional<std::array<float, 3>> color;
  std::optional<std::array<float, 3>> background;
  std::optional<std::string> pattern;       // the parameter plane's
  std::optional<SInt32> transient;
  std::optional<SInt32> averaged;
  std::optional<PlaneKind> planeKind;
  std::optional<SInt32> denominators;  // the tongues' largest q
};

// The description of a new plot window of the settings' family, formula,
// type and plane kind, with the settings given applied to it.
core::PlotDescription describeSettings(const PlotSettings& settings);
// The settings' values given (parameters, view, show flags, colours and
// the plane's counts) applied to a description; n at least 1, t at least
// 0, omega only for a family that has it. Family, type and plane kind are
// the caller's.
void applySettingValues(const PlotSettings& settings, core::PlotDescription& description);

// Every setting of a plot as it is now: its description, all given.
PlotSettings plotSettingsOf(PlotData& plot);

// The rows [firstRow, firstRow + rowCount) of the description's width x
// height picture as a PNG file's bytes, drawn by the drawing unit into an
// OpenGL context of its own that draws into memory: no window, no port, no
// log. Drawn in as many bands as the framebuffer's size and memory need,
// each pixel for pixel as the whole; each band done calls progress with the
// rows done so far. The canvas is told of a stop. False with a reason when
// the picture is too large for OpenGL or memory ran out.
// How a picture is drawn for print: lines, points and text `lines` times
// as thick and as large (the labels' places with them), and the dots per
// inch its PNG states.
struct PictureStyle {
  double lines = 1;
  int dotsPerInch = 96;
};
inline constexpr double kMostLineScale = 16;

bool renderPicture(const core::PlotDescription& description, int width, int height, int firstRow, int rowCount,
                   PlotCanvas& canvas, std::vector<char>& png, std::string& error,
                   const std::function<void(int)>& progress = {}, const PictureStyle& style = {});

// The kinds of picture file, told by a name's ending (.png, .svg, .pdf,
// in any case); a name without an ending (-, a device, a FIFO) is PNG.
// False for another ending.
enum class PictureFormat { png, svg, pdf };
bool pictureFormatOf(const std::string& path, PictureFormat& format);

// The whole width x height picture of the description as an SVG or PDF
// file's bytes: drawn by the drawing unit as renderPicture draws it, its
// marks recorded as shapes, images and text at the pixels they fill there
// (one unit a pixel; a PDF's page is the picture at the style's dots per
// inch). The SVG carries the description. False with a reason.
bool renderVectorPicture(const core::PlotDescription& description, int width, int height, tb::VectorFormat format,
                         PlotCanvas& canvas, std::vector<char>& bytes, std::string& error,
                         const PictureStyle& style = {});

// The picture of renderPicture (into `png` when it is given) and part
// `part` of `parts` of the description's CSV rows (writeDescriptionData,
// into `data` when it is given), both of the same width x height grid; the
// picture's rows are band `part` of `parts` (tileRows). A plane whose CSV
// rows lie within the picture's is computed once for both, its CSV rows
// written as they are drawn. Progress is told in per cent. False with a
// reason when the picture could not be drawn; the CSV's outcome is apart.
bool renderPictureAndData(const core::PlotDescription& description, int width, int height, int part, int parts,
                          std::vector<char>* png, std::FILE* data, DataOutcome& dataOutcome, std::string& error,
                          const std::function<void(int)>& progress = {}, const PictureStyle& style = {});

// A canvas that shows nothing while it draws and tells nobody of a stop,
// for pictures made for a file; Command-period still stops it.
class QuietCanvas : public PlotCanvas {
 public:
  std::unique_ptr<core::Pace> pace(int32_t stepsPerCall, std::function<void()> drawPending,
                                   std::function<double()> fractionDone) override;
  bool stopRequested() override;
  bool shown() const override { return false; }
  void present() override {}
  void reportStop(const std::string&) override {}
};

// A hidden plot window with content width x height showing the
// description; null when no window or context could be made. The tests
// hold pictures without a window to these.
PlotData* openHiddenPlot(const core::PlotDescription& description, int width, int height);
PlotData* openHiddenPlot(const PlotSettings& settings, int width, int height);
void closeHiddenPlot(PlotData* plot);

// Draws the rows [firstRow, firstRow + rowCount) of the plot's picture into
// its window, in as many bands as the framebuffer's size and memory need;
// every band is drawn by PlotData::draw, pixel for pixel as the whole. Each
// band done calls progress with the rows done so far. False with a reason
// when the picture is too large for OpenGL.
bool drawRows(PlotData& plot, int firstRow, int rowCount, std::string& error,
              const std::function<void(int)>& progress = {});

// The rows [firstRow, firstRow + rowCount) of the plot window's content as a
// PNG file's bytes; empty when memory ran out.
std::vector<char> pictureRowsAsPng(PlotData& plot, int firstRow, int rowCount);
