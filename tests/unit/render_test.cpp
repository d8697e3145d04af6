// Hidden plots: the settings of a window carry over whole, a hidden plot
// draws what the window shows pixel for pixel, and bands joined are the
// whole picture, for every plot type.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "picture_difference.h"
#include "Sources/describeplot.h"
#include "Sources/render.h"
#include "Sources/renderargs.h"
#include "core/ticks.h"
#include "plot_fixture.h"
#include "toolbox/internal/Port.h"

namespace {

// A copy of the port's pixels, so it stays valid after the plot is closed.
QImage contentOf(PlotData& plot) { return GetWindowPort(plot.window())->image.copy(); }

// Each test that loops over plot types covers these six.
const plotEnum kTypes[] = {cobWebPlot, bifurcationPlot, densityPlot, lyapunovPlot, exitTimePlot, planePlot};

// A state away from every default, so that a setting lost on the way shows.
PlotSettings unusualSettings(plotEnum type) {
  // Every field set here differs from the defaults. The plane-only fields are set only for
  // planePlot.
  PlotSettings s;
  s.family = 1;
  s.type = type;
  s.mu = 3.83;
  s.t = 300;
  s.x0 = 0.31;
  s.axes = true;
  s.square = true;
  s.critical = true;
  s.color = std::array<float, 3>{0.8f, 0.2f, 0.4f};
  s.background = std::array<float, 3>{0.1f, 0.15f, 0.2f};
  if (type == planePlot) {
    s.pattern = "AAB";
    s.transient = 7;
    s.averaged = 90;
  }
  return s;
}

// Adds nothing to PlotWindowTest. Its tests use the fixture's data, window, map(), kWidth and
// kHeight.
class HiddenPlotTest : public PlotWindowTest {};

TEST_F(HiddenPlotTest, SettingsOfAWindowCarryOverWhole) {
  // Each setting in the visible window is moved off its default before it is read.
  map()->mu = 0.9;
  map()->n = 2;
  map()->t = 77;
  map()->x0 = 0.125;
  data->toggleShow(densityPlot);
  data->setCoordinates(-0.5, 1.5, -2, 40);
  data->toggleShow(showAxes);
  data->toggleShow(showCritical);
  data->toggleShow(showShade);
  map()->plotColor[1] = 0.5f;
  const float background[3] = {0.25f, 0.5f, 0.75f};
  data->setBackgroundColor(background);
  // Read from the visible window. openHiddenPlot builds a separate 200×100 plot from these
  // settings alone.
  const PlotSettings before = plotSettingsOf(*data);
  PlotData* hidden = openHiddenPlot(before, 200, 100);
  ASSERT_NE(hidden, nullptr) << "expected a hidden plot, found none";
  const PlotSettings after = plotSettingsOf(*hidden);
  // after is already a copy, so the hidden plot can close before the checks and is closed even
  // when one fails.
  closeHiddenPlot(hidden);
  EXPECT_EQ(after.family, before.family) << "family";
  EXPECT_EQ(after.type, before.type) << "expected plot type " << int(before.type) << ", found " << int(after.type);
  EXPECT_EQ(after.mu, before.mu) << "expected mu " << *before.mu << ", found " << *after.mu;
  EXPECT_EQ(after.n, before.n) << "expected n " << *before.n << ", found " << *after.n;
  EXPECT_EQ(after.t, before.t) << "expected t " << *before.t << ", found " << *after.t;
  EXPECT_EQ(after.x0, before.x0) << "expected x0 " << *before.x0 << ", found " << *after.x0;
  EXPECT_EQ(after.bounds, before.bounds) << "expected the same bounds";
  EXPECT_EQ(after.axes, before.axes) << "expected axes " << *before.axes;
  EXPECT_EQ(after.square, before.square) << "expected square " << *before.square;
  EXPECT_EQ(after.critical, before.critical) << "expected critical " << *before.critical;
  EXPECT_EQ(after.shade, before.shade) << "expected shade " << *before.shade << ", found " << *after.shade;
  EXPECT_EQ(after.color, before.color) << "expected the same map colour";
  EXPECT_EQ(after.background, before.background) << "expected the same background";
}

TEST_F(HiddenPlotTest, CircleKeepsItsOmega) {
  // Family 7's map is a circle, which the static_cast below relies on.
  data->setMap(7);
  static_cast<circle*>(map())->setOmega(0.3);
  PlotData* hidden = openHiddenPlot(plotSettingsOf(*data), 50, 50);
  ASSERT_NE(hidden, nullptr) << "expected a hidden plot, found none";
  // Read before closeHiddenPlot, which takes the hidden plot and its map away.
  const double omega = static_cast<circle*>(hidden->map())->getOmega();
  closeHiddenPlot(hidden);
  EXPECT_EQ(omega, 0.3) << "expected omega 0.3, found " << omega;
}

TEST_F(HiddenPlotTest, DrawsWhatTheWindowShowsForEveryPlotType) {
  for (plotEnum type : kTypes) {
    SCOPED_TRACE("plot type " + std::to_string(int(type)));
    const PlotSettings s = unusualSettings(type);
    data->setMap(s.family);
    // Passing a plot type to toggleShow switches the window to that type.
    data->toggleShow(type);
    map()->mu = *s.mu;
    map()->t = *s.t;
    map()->x0 = *s.x0;
    for (plotEnum flag : {showAxes, showSquare, showCritical}) {
      // toggleShow flips a flag, so it is called only when the flag is off. This leaves every flag
      // on whatever the previous type left behind.
      if (!data->getShow(flag)) data->toggleShow(flag);
    }
    std::copy(s.color->begin(), s.color->end(), map()->plotColor);
    data->setBackgroundColor(s.background->data());
    // Draws the window so its port holds the picture the hidden plot must match.
    upDatePlot(window);
    const QImage shown = contentOf(*data);

    PlotData* hidden = openHiddenPlot(plotSettingsOf(*data), kWidth, kHeight);
    ASSERT_NE(hidden, nullptr) << "expected a hidden plot, found none";
    std::string error;
    // A hidden plot's port holds no picture until drawRows is called. Here all rows are drawn at
    // once.
    ASSERT_TRUE(drawRows(*hidden, 0, kHeight, error)) << "expected the picture drawn, found: " << error;
    const QImage drawn = contentOf(*hidden);
    closeHiddenPlot(hidden);
    // firstDifference returns an empty string when the two pictures are equal.
    EXPECT_EQ(firstDifference(shown, drawn), "") << "expected the hidden plot to draw the window's picture";
  }
}

TEST(RenderBandsTest, BandsJoinedAreTheWholePicture) {
  constexpr int kWidth = 160;
  constexpr int kHeight = 120;
  // Magenta is painted before the bands, so any row no band drew shows up as a difference.
  const QRgb sentinel = qRgb(255, 0, 255);
  for (plotEnum type : kTypes) {
    PlotData* whole = openHiddenPlot(unusualSettings(type), kWidth, kHeight);
    ASSERT_NE(whole, nullptr) << "expected a hidden plot, found none";
    std::string error;
    ASSERT_TRUE(drawRows(*whole, 0, kHeight, error)) << error;
    const QImage expected = contentOf(*whole);
    closeHiddenPlot(whole);
    // kHeight bands means one row per band.
    for (int count : {2, 3, 7, kHeight}) {
      SCOPED_TRACE("plot type " + std::to_string(int(type)) + ", " + std::to_string(count) + " bands");
      PlotData* banded = openHiddenPlot(unusualSettings(type), kWidth, kHeight);
      ASSERT_NE(banded, nullptr);
      GetWindowPort(banded->window())->image.fill(sentinel);
      for (int i = 1; i <= count; ++i) {
        // Band i covers rows H·(i−1)/count up to H·i/count. With H = 120 and 7 bands it starts at
        // 0, 17, 34, 51, 68, 85 and 102, giving 17 rows each and 18 in the last. The bands leave
        // no gap, never overlap, and end exactly at 120.
        const int first = kHeight * (i - 1) / count;
        const int rows = kHeight * i / count - first;
        ASSERT_TRUE(drawRows(*banded, first, rows, error)) << error;
      }
      EXPECT_EQ(firstDifference(expected, contentOf(*banded)), "") << "expected the bands to join into the whole";
      closeHiddenPlot(banded);
    }
  }
}

TEST(RenderBandsTest, ABandDrawsOnlyItsOwnRows) {
  constexpr int kWidth = 64;
  constexpr int kHeight = 48;
  const QRgb sentinel = qRgb(255, 0, 255);
  PlotData* plot = openHiddenPlot(unusualSettings(cobWebPlot), kWidth, kHeight);
  ASSERT_NE(plot, nullptr);
  QImage& image = GetWindowPort(plot->window())->image;
  image.fill(sentinel);
  std::string error;
  // Rows 16 through 23; every other row must keep the sentinel.
  ASSERT_TRUE(drawRows(*plot, 16, 8, error)) << error;
  for (int v = 0; v < kHeight; ++v) {
    const bool inBand = v >= 16 && v < 24;
    int sentinels = 0;
    // Alpha is forced to full on both sides, so only the colour is compared.
    for (int h = 0; h < kWidth; ++h) sentinels += (image.pixel(h, v) | 0xFF000000u) == (sentinel | 0xFF000000u);
    if (inBand) {
      EXPECT_EQ(sentinels, 0) << "expected row " << v << " drawn, found " << sentinels << " pixels untouched";
    } else {
      EXPECT_EQ(sentinels, kWidth) << "expected row " << v << " untouched, found " << kWidth - sentinels
                                   << " pixels drawn";
    }
  }
  closeHiddenPlot(plot);
}

// What a stream took, as text.
class MemoryStream {
 public:
  // buffer_ and size_ are declared before stream_, so they are already initialised when their
  // addresses are handed to open_memstream.
  MemoryStream() : stream_(open_memstream(&buffer_, &size_)) {}
  ~MemoryStream() {
    // Closing the stream writes the buffer's final state; only then may it be freed, and freeing
    // it is the caller's task.
    if (stream_ != nullptr) std::fclose(stream_);
    std::free(buffer_);
  }
  std::FILE* get() { return stream_; }
  std::string text() {
    // open_memstream updates buffer_ and size_ only on fflush or fclose, so the stream is flushed
    // before they are read.
    std::fflush(stream_);
    return std::string(buffer_, size_);
  }

 private:
  char* buffer_ = nullptr;
  size_t size_ = 0;
  std::FILE* stream_;
};

TEST(RenderPictureAndDataTest, APlaneIsComputedOnceForThePictureAndItsRows) {
  constexpr int kWidth = 30;
  constexpr int kHeight = 20;
  core::PlotDescription lyapunov = core::defaultDescription(1, core::PlotType::plane);
  lyapunov.t = 60;
  core::PlotDescription tongues = core::defaultDescription(7, core::PlotType::plane, std::nullopt,
                                                           core::PlaneKind::tongues);
  tongues.t = 80;
  struct Case {
    const char* name;
    core::PlotDescription d;
    int part, parts;
    // How many times core::planeRunsMade rises during renderPictureAndData.
    long long runs;  // computations of the plane
  };
  const Case cases[] = {
      {"a plane", lyapunov, 1, 1, 1},
      {"tongues", tongues, 1, 1, 1},
      {"the second of two bands", tongues, 2, 2, 1},
      // A third of 20 rows: the rows' third of the pixels ends within a row
      // the picture's band leaves out, which its own run computes.
      {"the second of three bands", lyapunov, 2, 3, 2},
  };
  for (const Case& c : cases) {
    int firstRow = 0, rowCount = 0;
    // Fills in the first row and the row count of band part of parts.
    tileRows(kHeight, c.part, c.parts, firstRow, rowCount);
    QuietCanvas quiet;
    std::vector<char> expectedPng;
    std::string error;
    // The reference picture, drawn on its own for just this band's rows.
    ASSERT_TRUE(renderPicture(c.d, kWidth, kHeight, firstRow, rowCount, quiet, expectedPng, error)) << error;
    MemoryStream expectedRows;
    const core::PixelGrid grid = core::pixelGrid(c.d.xmn, c.d.xmx, c.d.ymn, c.d.ymx, kWidth, kHeight);
    // The reference rows, written separately. Together with the picture, they are what one
    // combined call must reproduce.
    ASSERT_EQ(writeDescriptionData(c.d, grid, expectedRows.get(), c.part, c.parts), DataOutcome::written);

    MemoryStream rows;
    std::vector<char> png;
    DataOutcome outcome = DataOutcome::failed;
    std::vector<int> told;
    // A running total, so the difference isolates the runs made by this one call.
    const long long before = core::planeRunsMade();
    ASSERT_TRUE(renderPictureAndData(c.d, kWidth, kHeight, c.part, c.parts, &png, rows.get(), outcome, error,
                                     [&](int percent) { told.push_back(percent); }))
        << c.name << ": " << error;
    const long long runs = core::planeRunsMade() - before;
    EXPECT_EQ(runs, c.runs) << c.name << ": expected the plane computed " << c.runs << " times, found " << runs;
    EXPECT_EQ(outcome, DataOutcome::written) << c.name << ": expected the rows written";
    EXPECT_TRUE(png == expectedPng) << c.name << ": expected the picture that renderPicture draws";
    EXPECT_EQ(rows.text(), expectedRows.text()) << c.name << ": expected the rows that writeDescriptionData writes";
    ASSERT_FALSE(told.empty()) << c.name << ": expected progress told";
    // The progress values must never decrease.
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end())) << c.name << ": expected the progress never to go back";
    EXPECT_EQ(told.back(), 100) << c.name << ": expected the progress to end at 100, found " << told.back();
  }
}

// The picture renderPicture draws of a description, decoded.
QImage renderedImage(const core::PlotDescription& d, int width, int height, const PictureStyle& style = {}) {
  QuietCanvas canvas;
  std::vector<char> png;
  std::string error;
  EXPECT_TRUE(renderPicture(d, width, height, 0, height, canvas, png, error, {}, style)) << error;
  QImage image;
  image.loadFromData(reinterpret_cast<const uchar*>(png.data()), int(png.size()), "PNG");
  return image;
}

// Bounds of 30 digits 1e-21 apart at µ = 3.9, where the orbits part: the
// columns, one double apart at most, each draw an orbit of their own; a
// window with the same view draws the same picture, and the description
// of the window keeps the digits.
TEST_F(HiddenPlotTest, ThirtyDigitBoundsDrawColumnsOfTheirOwn) {
  // Parsed exactly as the command line would be, so the 30-digit bounds go through the same
  // parser.
  const std::vector<std::string> args = {"--plot", "bifurcation", "--t", "200", "--bounds",
                                         "3.900000000000000000000000000000", "3.900000000000000000001000000000",
                                         "0", "1", "--size", "400x300", "-o", "a.png"};
  RenderRequest r;
  std::string error;
  ASSERT_TRUE(parseRenderArgs(args, r, error)) << error;
  const core::PlotDescription d = describeSettings(r.settings);
  // Each bound keeps a low part beside its double. Near 3.9 neighbouring doubles lie about 4.4e-16
  // apart, so only the hi/lo pair can hold a 1e-21 difference.
  const core::DD extent = core::DD(d.xmx, d.xmxLo) - core::DD(d.xmn, d.xmnLo);
  EXPECT_NEAR(extent.hi, 1e-21, 1e-31) << "expected the bounds 1e-21 apart";
  const QImage picture = renderedImage(d, kWidth, kHeight);
  ASSERT_EQ(picture.width(), kWidth);
  // Identical columns collapse in the set, so its size counts the distinct columns.
  std::set<std::vector<QRgb>> columns;
  for (int h = 0; h < picture.width(); ++h) {
    std::vector<QRgb> column;
    for (int v = 0; v < picture.height(); ++v) column.push_back(picture.pixel(h, v));
    columns.insert(column);
  }
  // Measured: every column differs from every other.
  EXPECT_GE(columns.size(), size_t(kWidth * 9 / 10)) << "expected columns of their own, found " << columns.size()
                                                     << " different ones of " << kWidth;

  // Puts the description into the visible window, then draws it there for the pixel comparison.
  applyDescription(*data, d);
  upDatePlot(window);
  EXPECT_EQ(firstDifference(picture, contentOf(*data)), "") << "expected the window to draw the rendered picture";
  // Equality includes the low parts, so the window must keep the deep bounds rather than round
  // them to doubles.
  EXPECT_TRUE(describePlot(*data) == d) << "expected the window's description to keep the deep bounds";
}

// The top row of each column's bar in the colour, or the height when none.
std::vector<int> barTops(const QImage& image, QRgb color) {
  // A column with no pixel in the colour keeps the image height, which lies below every row.
  std::vector<int> tops(size_t(image.width()), image.height());
  for (int h = 0; h < image.width(); ++h) {
    for (int v = 0; v < image.height(); ++v) {
      // The first matching pixel from the top is the bar's top, so only the highest one in each
      // column counts.
      if ((image.pixel(h, v) | 0xFF000000u) == (color | 0xFF000000u)) {
        tops[size_t(h)] = v;
        break;
      }
    }
  }
  return tops;
}

TEST(DensityFitTest, TheTallestBarReachesTheTopOfTheViewWhateverT) {
  constexpr int kWidth = 700;
  constexpr int kHeight = 700;
  const QRgb blue = qRgb(0, 0, 255);
  struct Case {
    const char* name;
    int family;
    int32_t t;
  };
  // At its default t the logistic map's bars are stubs; at t = 100000 the
  // tent map's fill the view.
  const Case cases[] = {{"logistic, t = 500", 1, 500}, {"tent, t = 100000", 6, 100000}};
  for (const Case& c : cases) {
    core::PlotDescription d = core::defaultDescription(c.family, core::PlotType::density);
    d.t = c.t;
    d.axes = false;
    const std::vector<int> plain = barTops(renderedImage(d, kWidth, kHeight), blue);
    d.fit = true;
    const std::vector<int> fitted = barTops(renderedImage(d, kWidth, kHeight), blue);
    // The smallest top row belongs to the tallest bar.
    const int plainTop = *std::min_element(plain.begin(), plain.end());
    const int fittedTop = *std::min_element(fitted.begin(), fitted.end());
    // Row 0 or row 1 both count as reaching the top.
    EXPECT_LE(fittedTop, 1) << c.name << ": expected the tallest fitted bar at the top, found its top at row "
                            << fittedTop;
    // The number of columns whose bar reaches row 1 or higher.
    const auto atTop = [](const std::vector<int>& tops) {
      return std::count_if(tops.begin(), tops.end(), [](int v) { return v <= 1; });
    };
    // For the logistic map, unfitted bars stay below half the height and fitting only raises them.
    // For the tent map, most unfitted bars are cut at the top, and fitting leaves under a quarter
    // of that number there.
    if (c.family == 1) {
      EXPECT_GT(plainTop, kHeight / 2) << c.name << ": expected stubs without fitting, found a bar up to row "
                                       << plainTop;
      // Scaled up, every bar grows: none is lower than it was.
      for (int h = 0; h < kWidth; ++h) {
        EXPECT_LE(fitted[size_t(h)], plain[size_t(h)])
            << c.name << ": column " << h << ": expected the fitted bar no lower, found its top at row "
            << fitted[size_t(h)] << " below " << plain[size_t(h)];
      }
    } else {
      EXPECT_GT(atTop(plain), kWidth / 2) << c.name << ": expected most bars cut at the top without fitting";
      EXPECT_LT(atTop(fitted), atTop(plain) / 4)
          << c.name << ": expected only the tallest fitted bars at the top, found " << atTop(fitted) << " of "
          << kWidth;
    }
  }
}

TEST(PictureStyleTest, LinesGrowWithTheScaleAndTheFileStatesItsDotsPerInch) {
  // Pixels in other colours than the background's: lines, points, labels.
  const auto inked = [](const QImage& image) {
    long long n = 0;
    for (int v = 0; v < image.height(); ++v)
      for (int h = 0; h < image.width(); ++h) n += (image.pixel(h, v) | 0xFF000000u) != 0xFFFFFFFFu;
    return n;
  };
  struct Case {
    const char* name;
    core::PlotType type;
    bool axes;
  };
  const Case cases[] = {{"a cobweb", core::PlotType::cobweb, false},
                        {"a bifurcation diagram with its axes", core::PlotType::bifurcation, true}};
  for (const Case& c : cases) {
    core::PlotDescription d = core::defaultDescription(1, c.type);
    d.axes = c.axes;
    d.t = 100;
    const QImage one = renderedImage(d, 200, 200);
    const QImage twice = renderedImage(d, 400, 400);
    // Twice the line scale and 192 dpi, at the same 400×400 as twice.
    const QImage styled = renderedImage(d, 400, 400, PictureStyle{2, 192});
    const double plain = double(inked(twice)) / double(inked(one));
    const double thick = double(inked(styled)) / double(inked(twice));
    // Twice the size doubles the length of a line; twice as thick doubles
    // its ink again (points, twice as wide each way, a little more).
    EXPECT_TRUE(plain > 1.3 && plain < 2.7) << c.name << ": expected about twice the ink at twice the size, found "
                                            << plain << " times";
    EXPECT_TRUE(thick > 1.3 && thick < 3.5) << c.name << ": expected about twice the ink of the plain 2x picture "
                                            << "with lines twice as thick, found " << thick << " times";
    // 96 dots per inch ÷ 0.0254 m ≈ 3779.5, giving 3780 dots per metre. 192 ÷ 0.0254 ≈ 7559.1,
    // giving 7559.
    EXPECT_EQ(one.dotsPerMeterX(), 3780) << c.name << ": expected 96 dpi by default";
    EXPECT_EQ(styled.dotsPerMeterX(), 7559) << c.name << ": expected 192 dpi stated";
  }
}

TEST(ScaleTest, TheFrameTicksAndContentKeepTheirPlaces) {
  constexpr int kWidth = 360;
  constexpr int kHeight = 300;
  struct Case {
    const char* name;
    core::PlotDescription d;
  };
  core::PlotDescription zoomed = core::defaultDescription(1, core::PlotType::bifurcation);
  // A view only 2e-6 wide, so the tick step and labels must work at very small spans.
  zoomed.xmn = 3.5699456 - 1e-6, zoomed.xmx = 3.5699456 + 1e-6;
  core::PlotDescription negative = core::defaultDescription(4, core::PlotType::lyapunov);
  negative.xmn = -4, negative.xmx = -0.5;
  core::PlotDescription plane = core::defaultDescription(1, core::PlotType::plane);
  plane.t = 40;
  core::PlotDescription tongues = core::defaultDescription(7, core::PlotType::plane, std::nullopt,
                                                           core::PlaneKind::tongues);
  tongues.t = 40;
  Case cases[] = {{"the standard bifurcation diagram", core::defaultDescription(1, core::PlotType::bifurcation)},
                  {"zoomed to a millionth", zoomed},
                  {"negative ranges", negative},
                  {"a plane", plane},
                  {"the tongues", tongues}};
  for (Case& c : cases) {
    c.d.axes = false;
    c.d.scale = true;
    const QImage image = renderedImage(c.d, kWidth, kHeight);
    // Supplies the content rectangle, the frame thickness and the x tick values and step that the
    // pixel checks below measure against.
    const ScaleLayout s = scaleLayout(c.d, kWidth, kHeight);
    ASSERT_GT(s.width, 100) << c.name << ": expected room for the content";
    const QRgb ink = qRgb(0, 0, 0), paper = qRgb(255, 255, 255);
    auto at = [&](int h, int v) { return image.pixel(h, v) | 0xFF000000u; };
    // r and b lie one past the content, which is exactly where the right and bottom frame lines
    // start.
    const int l = s.left, t = s.top, r = s.left + s.width, b = s.top + s.height, f = s.frame;
    // The frame lies wholly outside the content, all of it ink.
    int notInk = 0;
    // Checks only the innermost frame line on each side: rows t−1 and b, and columns l−1 and r.
    for (int h = l - f; h < r + f; ++h) notInk += (at(h, t - 1) != ink) + (at(h, b) != ink);
    for (int v = t; v < b; ++v) notInk += (at(l - 1, v) != ink) + (at(r, v) != ink);
    EXPECT_EQ(notInk, 0) << c.name << ": expected the frame in ink all round, found " << notInk << " other pixels";
    // Nothing above the frame (the top number on the left may reach up
    // there), nothing right of it beside the content.
    int drawn = 0;
    // The margin above the frame is checked only from its left edge rightwards, so labels to the
    // left that reach upward are allowed.
    for (int v = 0; v < t - f; ++v)
      for (int h = l - f; h < kWidth; ++h) drawn += at(h, v) != paper;
    std::string first;
    for (int v = t - f; v < b + f; ++v) {
      for (int h = r + f; h < kWidth; ++h) {
        // drawn++ == 0 records only the first stray pixel's position for the message.
        if (at(h, v) != paper && drawn++ == 0) first = std::to_string(h) + ", " + std::to_string(v);
      }
    }
    EXPECT_EQ(drawn, 0) << c.name << ": expected the margins above and right of the frame empty, found " << drawn
                        << ", first at (" << first << ")";
    // A tick under the frame at each value's column and none between; the
    // labels at least their width and a gap apart.
    ASSERT_GE(s.x.values.size(), 2u) << c.name << ": expected two ticks at least along x";
    // Pixels per x unit across the content.
    const double dh = s.width / (c.d.xmx - c.d.xmn);
    std::vector<bool> tickAt(size_t(kWidth), false);
    for (double v : s.x.values) {
      EXPECT_GE(v, c.d.xmn) << c.name << ": expected ticks in the view";
      EXPECT_LE(v, c.d.xmx) << c.name << ": expected ticks in the view";
      EXPECT_NEAR(std::remainder(v, s.x.step), 0, s.x.step * 1e-6) << c.name << ": expected multiples of the step";
      // The column a tick lands in: l + floor((v − xmn) · dh).
      tickAt[size_t(l + int(std::floor((v - c.d.xmn) * dh)))] = true;
    }
    int wrongTicks = 0;
    // The row just below the frame must be ink in exactly the tick columns and nowhere else along
    // the content.
    for (int h = l; h < r; ++h) wrongTicks += (at(h, b + f + 1) == ink) != tickAt[size_t(h)];
    EXPECT_EQ(wrongTicks, 0) << c.name << ": expected ink under the frame exactly at the ticks, found " << wrongTicks
                             << " columns otherwise";
    size_t widest = 0;
    for (double v : s.x.values) widest = std::max(widest, core::tickLabel(v, s.x).size());
    // 7 pixels per character of the widest label plus an 8-pixel gap. A 5-character label, for
    // example, needs ticks at least 43 pixels apart.
    EXPECT_GE(s.x.step * dh, 7.0 * double(widest) + 8) << c.name << ": expected labels that do not overlap";
    for (size_t i = 1; i < s.x.values.size(); ++i) {
      EXPECT_NE(core::tickLabel(s.x.values[i - 1], s.x), core::tickLabel(s.x.values[i], s.x))
          << c.name << ": expected neighbouring labels to differ";
    }
  }
}

TEST(ScaleTest, WithoutTheScaleThePictureIsAsBefore) {
  // The flag off changes nothing; on, the content shrinks inside the frame.
  core::PlotDescription d = core::defaultDescription(1, core::PlotType::bifurcation);
  const QImage plain = renderedImage(d, 200, 160);
  d.scale = false;
  // QImage equality compares every pixel.
  EXPECT_TRUE(renderedImage(d, 200, 160) == plain) << "expected the scale off to draw the picture as before";
  d.scale = true;
  EXPECT_FALSE(renderedImage(d, 200, 160) == plain) << "expected the scale on to change the picture";
}

}  // namespace

namespace {

// The plot area inside the frame of a picture with the scale, found from
// its pixels alone: the frame is the ink first met down the middle column
// (the margin above it is empty there), followed left and right along its
// top edge and down its left edge.
Rect frameInside(const QImage& image) {
  const QRgb ink = qRgb(0, 0, 0);
  auto isInk = [&](int h, int v) { return (image.pixel(h, v) | 0xFF000000u) == ink; };
  const int middle = image.width() / 2;
  // Scans down the middle column to the first ink row, the frame's top line.
  int top = 0;
  while (top < image.height() && !isInk(middle, top)) ++top;
  int left = middle, right = middle;
  while (left > 0 && isInk(left - 1, top)) --left;
  while (right + 1 < image.width() && isInk(right + 1, top)) ++right;
  int bottom = top;
  while (bottom + 1 < image.height() && isInk(left, bottom + 1)) ++bottom;
  // Rect's fields are top, left, bottom, right. The inside starts one past the top and left lines
  // found, and uses the bottom and right lines' own row and column as its exclusive edges.
  return Rect{short(top + 1), short(left + 1), short(bottom), short(right)};
}

}  // namespace

TEST(WindowScaleTest, AWindowsPixelsMapThroughThePlotInsideTheFrame) {
  struct Case {
    const char* name;
    core::PlotDescription d;
    int width, height;
  };
  core::PlotDescription zoomed = core::defaultDescription(1, core::PlotType::bifurcation);
  zoomed.xmn = 3.5, zoomed.xmx = 3.6, zoomed.ymn = 0.3, zoomed.ymx = 0.4;
  core::PlotDescription negative = core::defaultDescription(4, core::PlotType::lyapunov);
  negative.xmn = -4, negative.xmx = -0.5;
  core::PlotDescription plane = core::defaultDescription(1, core::PlotType::plane);
  plane.t = 20;
  Case cases[] = {{"the standard cobweb", core::defaultDescription(1, core::PlotType::cobweb), 360, 300},
                  {"a zoomed bifurcation diagram", zoomed, 300, 360},
                  {"negative ranges", negative, 420, 240},
                  {"a plane", plane, 200, 160}};
  for (Case& c : cases) {
    c.d.scale = true;
    PlotData* plot = openHiddenPlot(c.d, c.width, c.height);
    ASSERT_NE(plot, nullptr) << c.name << ": expected a hidden plot, found none";
    std::string error;
    ASSERT_TRUE(drawRows(*plot, 0, c.height, error)) << c.name << ": expected the picture drawn, found: " << error;
    const QImage image = contentOf(*plot);
    const Rect inside = frameInside(image);
    const Rect area = plot->plotArea();
    EXPECT_TRUE(area.left == inside.left && area.top == inside.top && area.right == inside.right &&
                area.bottom == inside.bottom)
        << c.name << ": expected the plot area inside the frame at (" << inside.left << ", " << inside.top << ", "
        << inside.right << ", " << inside.bottom << "), found (" << area.left << ", " << area.top << ", "
        << area.right << ", " << area.bottom << ")";
    // Units per pixel: x per column and y per row inside the frame.
    const double across = (c.d.xmx - c.d.xmn) / (inside.right - inside.left);
    const double down = (c.d.ymx - c.d.ymn) / (inside.bottom - inside.top);
    // Point takes v before h. The three points are the first inside pixel, the last inside pixel
    // and one near the middle.
    const Point points[] = {{inside.top, inside.left},
                            {short(inside.bottom - 1), short(inside.right - 1)},
                            {short((inside.top + inside.bottom) / 2), short((inside.left + inside.right) / 2)}};
    for (Point p : points) {
      const vect at = plot->physicalCoordinates(p);
      // x grows from xmn as h grows, and y falls from ymx as v grows.
      const double x = c.d.xmn + (p.h - inside.left) * across, y = c.d.ymx - (p.v - inside.top) * down;
      EXPECT_NEAR(at.x, x, 1e-12 * std::fabs(c.d.xmx - c.d.xmn))
          << c.name << ": expected pixel (" << p.h << ", " << p.v << ") at x " << x << ", found " << at.x;
      EXPECT_NEAR(at.y, y, 1e-12 * std::fabs(c.d.ymx - c.d.ymn))
          << c.name << ": expected pixel (" << p.h << ", " << p.v << ") at y " << y << ", found " << at.y;
      // The middle of that pixel maps back to it.
      const Point back = plot->windowCoordinates(vect{x + across / 2, y - down / 2});
      EXPECT_TRUE(back.h == p.h && back.v == p.v) << c.name << ": expected the middle of pixel (" << p.h << ", "
                                                  << p.v << ") back at it, found (" << back.h << ", " << back.v
                                                  << ")";
      EXPECT_TRUE(plot->inPlotArea(p)) << c.name << ": expected pixel (" << p.h << ", " << p.v << ") in the plot";
    }
    // The column just left of the inside and the bottom edge's row both belong to the frame.
    EXPECT_FALSE(plot->inPlotArea(Point{inside.top, short(inside.left - 1)}))
        << c.name << ": expected the frame's column outside the plot";
    EXPECT_FALSE(plot->inPlotArea(Point{inside.bottom, inside.left})) << c.name << ": expected the frame's row outside";
    // Without the scale the plot has the whole content again.
    plot->toggleShow(showScale);
    const Rect whole = plot->plotArea();
    EXPECT_TRUE(whole.left == 0 && whole.top == 0 && whole.right == c.width && whole.bottom == c.height)
        << c.name << ": expected the whole content without the scale";
    // Without the frame, the horizontal scale spans the whole width: width ÷ (xmx − xmn).
    EXPECT_DOUBLE_EQ(plot->hScale(), c.width / (c.d.xmx - c.d.xmn)) << c.name << ": pixels per unit across";
    closeHiddenPlot(plot);
  }
}
