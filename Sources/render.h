// Plots drawn away from the screen: render's settings of a plot, a hidden
// plot window showing a description at any size from 16 x 16 to
// 16384 x 16384, drawn whole or in horizontal bands by the plot's own
// drawing code, and its picture as PNG bytes.
// Leaves out: reading settings from a command line (renderargs.h), writing
// files (outputfile.h), the numbers behind a plot (export.h).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../maps.h"
#include "describeplot.h"
#include "formulamap.h"

inline constexpr int kSmallestPictureSide = 16;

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
  std::optional<bool> axes;
  std::optional<bool> square;
  std::optional<bool> critical;
  std::optional<bool> shade;
  std::optional<std::array<float, 3>> color;
  std::optional<std::array<float, 3>> background;
  std::optional<std::string> pattern;       // the parameter plane's
  std::optional<SInt32> transient;
  std::optional<SInt32> averaged;
  std::optional<PlaneKind> planeKind;
};

// The description of a new plot window of the settings' family, formula,
// type and plane kind, with the settings given applied to it.
core::PlotDescription describeSettings(const PlotSettings& settings);

// Every setting of a plot as it is now: its description, all given.
PlotSettings plotSettingsOf(PlotData& plot);

// A hidden plot window with content width x height showing the
// description; null when no window or context could be made.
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
