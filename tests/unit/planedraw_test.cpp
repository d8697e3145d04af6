// The parameter plane as a plot type: standard views and titles for every
// family, the dialog's checks, and a drawn plane's pixels against the
// values and colours of their points.
#include <gtest/gtest.h>

#include <QImage>

#include "Sources/planecolor.h"
#include "Sources/planedraw.h"
#include "Sources/render.h"
#include "plot_fixture.h"
#include "toolbox/internal/Port.h"

namespace {

class PlanePlotTest : public PlotWindowTest {};

TEST_F(PlanePlotTest, StandardViewsAreTheFamiliesRangesBothWays) {
  struct Case {
    int family;
    PlaneKind kind;
    double low, high;
  };
  const Case cases[] = {
      {1, PlaneKind::lyapunov, 2, 4},    {2, PlaneKind::lyapunov, 0, 3.14159}, {3, PlaneKind::lyapunov, 0, 3.5},
      {4, PlaneKind::lyapunov, -4, 0},   {5, PlaneKind::lyapunov, 0, 3.14159}, {6, PlaneKind::lyapunov, 1, 2},
      {7, PlaneKind::lyapunov, 0, 2},    {7, PlaneKind::tongues, 0, 1},
      // Only the circle map has tongues: another family shows its plane.
      {1, PlaneKind::tongues, 2, 4},
  };
  for (const Case& c : cases) {
    data->setMap(c.family);
    data->planeSettings().kind = c.kind;
    data->toggleShow(planePlot);
    double xmn, xmx, ymn, ymx;
    data->getCoordinates(&xmn, &xmx, &ymn, &ymx);
    EXPECT_TRUE(xmn == c.low && ymn == c.low && xmx == c.high && ymx == c.high)
        << "family " << c.family << ": expected " << c.low << " to " << c.high << " both ways, found " << xmn << " "
        << xmx << " " << ymn << " " << ymx;
  }
}

TEST(PlaneSettingsTest, TheDialogsChecks) {
  struct Case {
    const char* pattern;
    long transient, averaged;
    const char* problem;
  };
  const Case cases[] = {
      {"AB", 0, 1, ""},
      {"BBBBBBAAAAAA", 50, 500, ""},
      {"AC", 50, 500, "The pattern can have only the letters A and B."},
      {"", 50, 500, "The pattern must have at least one letter."},
      {"AB", -1, 500, "The transient steps cannot be negative."},
      {"AB", 0, 0, "At least one step must be averaged."},
  };
  for (const Case& c : cases) {
    const std::string found = planeSettingsProblem(c.pattern, c.transient, c.averaged);
    EXPECT_EQ(found, c.problem) << c.pattern << " " << c.transient << " " << c.averaged << ": expected '" << c.problem
                                << "', found '" << found << "'";
  }
}

TEST(PlaneDrawTest, EveryPixelShowsTheColourOfItsPointsValue) {
  PlotSettings s;
  s.type = planePlot;
  s.t = 80;
  s.pattern = "ABBA";
  s.bounds = std::array<double, 4>{2, 5, 2, 5};  // escaping orbits too
  s.axes = false;
  PlotData* plot = openHiddenPlot(s, 48, 40);
  ASSERT_NE(plot, nullptr) << "expected a hidden plot, found none";
  std::string error;
  ASSERT_TRUE(drawRows(*plot, 0, 40, error)) << error;
  const QImage& image = GetWindowPort(plot->window())->image;
  const PlanePoint point = planePointOf(*plot);
  const PlaneGrid grid = planeGridOf(*plot);
  int wrong = 0, escaped = 0;
  std::string first;
  for (int v = 0; v < 40; ++v) {
    for (int h = 0; h < 48; ++h) {
      const double value = planeValueAt(point, grid.xAt(h), grid.yAt(v));
      escaped += std::isnan(value);
      const PlaneRgb c = lyapunovColor(value);
      const QRgb p = image.pixel(h, v);
      if (qRed(p) != c.r || qGreen(p) != c.g || qBlue(p) != c.b) {
        if (wrong++ == 0)
          first = "(" + std::to_string(h) + ", " + std::to_string(v) + ") " + QColor(p).name().toStdString();
      }
    }
  }
  closeHiddenPlot(plot);
  EXPECT_EQ(wrong, 0) << "expected every pixel in its value's colour, found " << wrong << " others, first " << first;
  EXPECT_GT(escaped, 0) << "expected some escaping orbits in [2, 5] x [2, 5], found none";
}

}  // namespace
