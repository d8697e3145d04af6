// The parameter plane as a plot type: standard views and titles for every
// family, the dialog's checks, and a drawn plane's pixels against the
// values and colours of their points.
#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <vector>

#include "Sources/planecolor.h"
#include "Sources/planedraw.h"
#include "Sources/render.h"
#include "plot_fixture.h"
#include "toolbox/internal/Port.h"

namespace {

// The fixture supplies the `data` plot that the view test switches between families and kinds.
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
    // Switching to the plane plot resets the coordinates to the standard view that is read back on
    // the next line.
    data->toggleShow(planePlot);
    double xmn, xmx, ymn, ymx;
    data->getCoordinates(&xmn, &xmx, &ymn, &ymx);
    // The view is square in parameter space, with the same range on both axes.
    EXPECT_TRUE(xmn == c.low && ymn == c.low && xmx == c.high && ymx == c.high)
        << "family " << c.family << ": expected " << c.low << " to " << c.high << " both ways, found " << xmn << " "
        << xmx << " " << ymn << " " << ymx;
  }
}

// Render and the core compute a plane from a description alone: a plot
// opened from a description must show that plane, pixel for pixel.
TEST(PlaneDescriptionTest, APlotsPlaneIsItsDescriptionsPlane) {
  FormulaDefinition typed;
  typed.text = "(mu-nu)*x*(1-x)";
  typed.nu = 0.25;
  struct Case {
    const char* name;
    core::PlotDescription d;
  };
  Case cases[] = {
      {"logistic", core::defaultDescription(1, core::PlotType::plane)},
      {"circle tongues", core::defaultDescription(7, core::PlotType::plane, std::nullopt, core::PlaneKind::tongues)},
      {"formula", core::defaultDescription(core::kFormulaFamily, core::PlotType::plane, typed)},
  };
  // Values other than the defaults for x0, t, the pattern, a bound and the step counts must all
  // pass from the description into the plot.
  cases[0].d.x0 = 0.3;
  cases[0].d.t = 90;
  cases[0].d.plane.pattern = "ABBA";
  cases[0].d.xmn = 2.5;
  cases[1].d.plane.transient = 20;
  cases[1].d.plane.averaged = 70;
  cases[2].d.t = 60;
  for (const Case& c : cases) {
    PlotData* plot = openHiddenPlot(c.d, 23, 17);
    ASSERT_NE(plot, nullptr) << c.name << ": expected a hidden plot, found none";
    // The values are computed from the plot's own point and grid while it is open.
    const std::vector<double> shown = core::computePlane(planePointOf(*plot), planeGridOf(*plot), 2);
    // The grid is taken before closeHiddenPlot, because the plot is not used after it is closed.
    const core::PixelGrid windowGrid = planeGridOf(*plot);
    closeHiddenPlot(plot);
    core::PlanePoint point;
    std::string error;
    ASSERT_TRUE(core::planePointOf(c.d, point, error)) << c.name << ": expected a point, found " << error;
    const core::PixelGrid grid = core::planeGridOf(c.d, 23, 17);
    int gridApart = 0;
    // Coordinates are compared with !=, so any difference in the last bit counts as apart.
    for (int k = 0; k < 23; ++k) gridApart += windowGrid.xAt(k) != grid.xAt(k);
    for (int j = 0; j < 17; ++j) gridApart += windowGrid.yAt(j) != grid.yAt(j);
    EXPECT_EQ(gridApart, 0) << c.name << ": expected the window's pixels at the description's points, found "
                            << gridApart << " apart";
    const std::vector<double> computed = core::computePlane(point, grid, 2);
    ASSERT_EQ(computed.size(), shown.size()) << c.name << ": expected " << shown.size() << " values, found "
                                             << computed.size();
    int apart = 0;
    // memcmp compares bits rather than values, so two not-a-number results match when their bits
    // match, where == would call them unequal.
    for (size_t i = 0; i < shown.size(); ++i) apart += std::memcmp(&shown[i], &computed[i], sizeof(double)) != 0;
    EXPECT_EQ(apart, 0) << c.name << ": expected the description's plane bit for bit, found " << apart
                        << " values apart";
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
    // An empty string means the settings pass. A transient of 0 and a single averaged step are
    // still valid.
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
  // The image is a reference into the window's port, so it is read only before closeHiddenPlot.
  const QImage& image = GetWindowPort(plot->window())->image;
  const core::PlanePoint point = planePointOf(*plot);
  const core::PixelGrid grid = planeGridOf(*plot);
  int wrong = 0, escaped = 0;
  std::string first;
  for (int v = 0; v < 40; ++v) {
    for (int h = 0; h < 48; ++h) {
      // Each pixel is recomputed at its grid coordinates and must show lyapunovColor of that
      // value, not-a-number's grey included.
      const double value = core::planeValueAt(point, grid.xAt(h), grid.yAt(v));
      escaped += std::isnan(value);
      const PlaneRgb c = lyapunovColor(value);
      const QRgb p = image.pixel(h, v);
      if (qRed(p) != c.r || qGreen(p) != c.g || qBlue(p) != c.b) {
        // All mismatches are counted, but only the first one's place and colour are kept for the
        // message.
        if (wrong++ == 0)
          first = "(" + std::to_string(h) + ", " + std::to_string(v) + ") " + QColor(p).name().toStdString();
      }
    }
  }
  closeHiddenPlot(plot);
  EXPECT_EQ(wrong, 0) << "expected every pixel in its value's colour, found " << wrong << " others, first " << first;
  // The range [2, 5] is chosen so that the not-a-number branch of the colouring is exercised.
  EXPECT_GT(escaped, 0) << "expected some escaping orbits in [2, 5] x [2, 5], found none";
}

TEST(PlaneDrawTest, TonguesShowTheDenominatorsOfTheirLockedRotationNumbers) {
  PlotSettings s;
  s.family = 7;
  s.type = planePlot;
  s.planeKind = PlaneKind::tongues;
  s.transient = 200;
  s.averaged = 301;  // no multiple of 2 or 3: the locking alone makes them exact
  s.axes = false;
  PlotData* plot = openHiddenPlot(s, 40, 40);
  ASSERT_NE(plot, nullptr) << "expected a hidden plot, found none";
  std::string error;
  ASSERT_TRUE(drawRows(*plot, 0, 40, error)) << error;
  const QImage& image = GetWindowPort(plot->window())->image;
  const core::PlanePoint point = planePointOf(*plot);
  const core::PixelGrid grid = planeGridOf(*plot);
  int wrong = 0;
  for (int v = 0; v < 40; ++v) {
    for (int h = 0; h < 40; ++h) {
      // The plane's own denominator limit is passed, so locked points with larger denominators are
      // expected in the unlocked colour.
      const PlaneRgb c = tonguesColor(core::planeValueAt(point, grid.xAt(h), grid.yAt(v)), point.denominators);
      const QRgb p = image.pixel(h, v);
      wrong += qRed(p) != c.r || qGreen(p) != c.g || qBlue(p) != c.b;
    }
  }
  // Pixels of known tongues at mu = 0.9 (row 4): omega 0.1, 0.35, 0.5.
  const struct {
    int h;
    int q;
  } known[] = {{4, 1}, {14, 3}, {20, 2}};
  for (const auto& k : known) {
    const PlaneRgb c = denominatorColor(k.q);
    const QRgb p = image.pixel(k.h, 4);
    // This spot check reads fixed pixels, so an error shared by the plot and the recomputation
    // above would still be caught here.
    EXPECT_TRUE(qRed(p) == c.r && qGreen(p) == c.g && qBlue(p) == c.b)
        << "omega " << grid.xAt(k.h) << ": expected the colour of q = " << k.q << ", found "
        << QColor(p).name().toStdString();
  }
  closeHiddenPlot(plot);
  EXPECT_EQ(wrong, 0) << "expected every pixel in its denominator's colour, found " << wrong << " others";
}

}  // namespace
