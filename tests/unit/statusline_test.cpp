// The status line's text: names per plot type, digits enough for
// neighbouring pixels, and what the mouse points at on the desktop.
#include "Sources/statusline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "unit/app_desktop.h"

namespace {

// Pairs a plot type with the exact status text expected at the point (0.25, 0.75) when the last
// two arguments of statusTextFor are both 1000.
struct NameCase {
  plotEnum type;
  const char* expected;  // UTF-8
};

// Each case compares the whole string, so the coordinate names and the number of decimals must
// both match. A show flag given in place of a plot type must yield empty text.
TEST(StatusLineText, EachPlotTypeNamesItsCoordinates) {
  const std::vector<NameCase> cases = {
      {cobWebPlot, "x = 0.25  y = 0.75"},
      {bifurcationPlot, "\xC2\xB5 = 0.25  x = 0.75"},
      {lyapunovPlot, "\xC2\xB5 = 0.25  \xCE\xBB = 0.75"},
      {densityPlot, "x = 0.25  count = 0.75"},
      {exitTimePlot, "x = 0.25  steps = 0.75"},
  };
  for (const NameCase& c : cases) {
    // 100 pixels a unit: two decimals would do, three are shown.
    std::string found = statusTextFor(c.type, vect{0.25, 0.75}, 1000, 1000);
    EXPECT_EQ(found, c.expected) << "plot type " << int(c.type) << ": expected \"" << c.expected << "\", found \""
                                 << found << "\"";
  }
  EXPECT_EQ(statusTextFor(showAxes, vect{0, 0}, 1, 1), "") << "expected no text for a show flag as plot type";
}

TEST(StatusLineText, APlaneShowsItsPointAndTheValueThere) {
  logistic logisticMap;
  core::PlanePoint lyapunov;
  lyapunov.steps = logisticMap.stepper();
  lyapunov.pattern = "AB";
  lyapunov.transient = 50;
  lyapunov.averaged = 500;
  // The value is formatted with %.6g here, so the expected text follows whatever planeValueAt
  // returns for these settings, with no fixed number written into the test.
  char lambda[64];
  std::snprintf(lambda, sizeof lambda, "%.6g", core::planeValueAt(lyapunov, 3.25, 3.5));
  const std::string expectedLyapunov = std::string("a = 3.25  b = 3.5  \xCE\xBB = ") + lambda;
  std::string found = planeStatusText(lyapunov, vect{3.25, 3.5}, 1000, 1000);
  EXPECT_EQ(found, expectedLyapunov) << "expected \"" << expectedLyapunov << "\", found \"" << found << "\"";

  // Without coupling the circle map turns by omega a step.
  circle circleMap;
  // A copy of the Lyapunov point, so pattern, transient and averaged carry over; only the stepper
  // and the kind change.
  core::PlanePoint tongues = lyapunov;
  tongues.steps = circleMap.stepper();
  tongues.kind = core::PlaneKind::tongues;
  found = planeStatusText(tongues, vect{0.25, 0}, 1000, 1000);
  EXPECT_EQ(found, "\xCE\xA9 = 0.25  \xC2\xB5 = 0  rotation = 0.25")
      << "expected the rotation number omega at mu = 0, found \"" << found << "\"";

  // With averaged set to kLongestStatusPoint, the value after the point is left out and only "a =
  // 3.25  b = 3.5" remains.
  core::PlanePoint longPoint = lyapunov;
  longPoint.averaged = kLongestStatusPoint;
  found = planeStatusText(longPoint, vect{3.25, 3.5}, 1000, 1000);
  EXPECT_EQ(found, "a = 3.25  b = 3.5") << "expected only the point where its value takes too long, found \""
                                         << found << "\"";
}

TEST(StatusLineText, OverMuThePeriodAndMultiplier) {
  struct Case {
    const char* what;
    core::PlotDescription d;
    double mu;
    const char* expected;
  };
  // A formula family whose mu runs from 0 to 1, used for the case whose expected text stops at
  // "multiplier".
  FormulaDefinition sine;
  sine.text = "mu*sin(pi*x)";
  sine.muLow = 0;
  sine.muHigh = 1;
  const Case cases[] = {
      {"a bifurcation plot's cycle", core::defaultDescription(1, core::PlotType::bifurcation), 3.2,
       "period 2, multiplier 0.16"},
      {"a superstable fixed point has multiplier 0", core::defaultDescription(1, core::PlotType::lyapunov), 2,
       "period 1, multiplier 0"},
      {"chaos", core::defaultDescription(1, core::PlotType::lyapunov), 3.9, "chaotic"},
      {"a formula without a critical point", core::defaultDescription(core::kFormulaFamily, core::PlotType::bifurcation, sine),
       0.75, "period 2, multiplier"},
      {"a cobweb is over x, not mu", core::defaultDescription(1, core::PlotType::cobweb), 3.2, ""},
      {"a density plot too", core::defaultDescription(1, core::PlotType::density), 3.2, ""},
  };
  for (const Case& c : cases) {
    const std::string found = periodStatusText(c.d, c.mu);
    // Only a prefix as long as the expected text is compared, so the sine case accepts any number
    // after "multiplier". An empty expected text would match anything, hence the exact check
    // below.
    EXPECT_EQ(found.substr(0, std::string(c.expected).size()), c.expected)
        << c.what << ": expected \"" << c.expected << "\", found \"" << found << "\"";
    if (*c.expected == 0) {
      EXPECT_EQ(found, "") << c.what;
    }
  }
}

// A view starting at low, spanning width, shown across the given number of pixels.
struct ViewCase {
  const char* name;
  double low;
  double width;
  int pixels;
};

// Walking across a view pixel by pixel, the texts of neighbours differ and
// each reads back within a pixel of its value.
TEST(StatusLineText, NeighbouringPixelsReadDifferently) {
  const std::vector<ViewCase> cases = {
      {"the unit interval on 700 pixels", 0, 1, 700},
      {"a zoom near 3.57", 3.5699, 1e-6, 694},
      {"deep zoom around 1", 1 - 1e-12, 2e-12, 500},
      {"large values", -1e9, 3e9, 800},
      {"a view across zero", -0.5, 1, 1000},
      {"tiny values", 1e-200, 1e-205, 300},
      {"counts of 0 to 100", 0, 100, 694},
  };
  for (const ViewCase& c : cases) {
    // The span of one pixel; for example, the unit interval on 700 pixels gives about 0.00143.
    const double pixel = c.width / c.pixels;
    // previous starts empty, so the first pixel's text must not be empty.
    std::string previous;
    for (int i = 0; i < c.pixels; ++i) {
      const double value = c.low + i * pixel;
      const std::string text = coordinateText(value, pixel);
      // ASSERT ends the whole test at the first pair of neighbours that read alike, or the first
      // text that reads back too far off.
      ASSERT_NE(text, previous) << c.name << ": expected pixels " << i - 1 << " and " << i << " to read "
                                << "differently, found both \"" << text << "\"";
      // strtod parses the leading number of the text, which is then checked to lie within one
      // pixel span of the exact value.
      const double readBack = std::strtod(text.c_str(), nullptr);
      ASSERT_LE(std::fabs(readBack - value), pixel) << c.name << ": expected \"" << text << "\" within a pixel of "
                                                    << value << ", found " << readBack;
      previous = text;
    }
  }
}

TEST(StatusLineText, ShortWhereThePixelsAreLarge) {
  // Pixels of 0.01 need two decimals; the text gives three, as in the plot-type cases.
  const std::string found = coordinateText(0.123456789, 0.01);
  EXPECT_EQ(found, "0.123") << "expected three decimals for pixels of 0.01, found \"" << found << "\"";
}

using StatusLineDesktop = AppDesktop;

TEST_F(StatusLineDesktop, CoordinatesOverAPlotsContentOnly) {
  WindowPtr plot = newPlot();
  PlotData* data = GetPlotData(plot);
  // Both axes run from 0 to 1, so the expected map point is a fraction of the content's size.
  data->setCoordinates(0, 1, 0, 1);
  Rect content;
  GetWindowBounds(plot, kWindowContentRgn, &content);
  const int width = content.right - content.left, height = content.bottom - content.top;
  // Point takes v before h. With content 400 by 300, the mouse lands a quarter down and halfway
  // across, giving x = 0.5 and y = 1 - 75/300 = 0.75, since v grows downward while y grows upward.
  const Point inside{short(content.top + height / 4), short(content.left + width / 2)};
  const std::string expected =
      statusTextFor(cobWebPlot, vect{double(width / 2) / width, 1 - double(height / 4) / height}, width, height);
  EXPECT_EQ(statusTextAt(inside), expected) << "expected the map point under the mouse, found \""
                                            << statusTextAt(inside) << "\"";
  // Five pixels above the content, over the window's title bar.
  const Point titleBar{short(content.top - 5), short(content.left + 50)};
  EXPECT_EQ(statusTextAt(titleBar), "") << "expected nothing over the title bar, found \"" << statusTextAt(titleBar)
                                        << "\"";
  // A point near the top-left of the screen, in the menu bar.
  const Point menuBar{5, 5};
  EXPECT_EQ(statusTextAt(menuBar), "") << "expected nothing over the menu bar, found \"" << statusTextAt(menuBar)
                                       << "\"";
  Rect text;
  GetWindowBounds(output, kWindowContentRgn, &text);
  const Point overText = centreOf(text);
  WindowPtr hit = nullptr;
  // The check runs only when FindWindow reports the text window's content at its centre, since
  // another window may cover it.
  if (FindWindow(overText, &hit) == inContent && hit == output) {
    EXPECT_EQ(statusTextAt(overText), "") << "expected nothing over the text window, found \""
                                          << statusTextAt(overText) << "\"";
  }
}

}  // namespace
