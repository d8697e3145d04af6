// A plot window's description: a new window describes as the core's
// defaults of its family and type, a description put into a window comes
// back whole, through its text too, and the background is the plot's own,
// drawn whatever the context's clear colour was and kept by undo.
#include "Sources/describeplot.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <limits>

#include "Sources/color.h"
#include "Sources/formulamap.h"
#include "Sources/render.h"
#include "Sources/viewhistory.h"
#include "toolbox/internal/Port.h"
#include "unit/app_desktop.h"

namespace {

using core::PlotDescription;
using core::PlotType;

// Every plot type the description tests go through.
const PlotType kTypes[] = {PlotType::cobweb,   PlotType::bifurcation, PlotType::density,
                           PlotType::lyapunov, PlotType::exitTime,    PlotType::plane};

// Shared by the tests that use the formula family; mu 2.25 lies inside muLow..muHigh 0..3, and the
// critical point sqrt(mu/3) is where mu - 3x^2, the slope of mu*x - x^3, is zero: about 0.866 for
// mu 2.25.
FormulaDefinition cubicFormula() {
  FormulaDefinition f;
  f.text = "mu*x - x^3 + nu";
  f.nu = 0.25;
  f.xLow = -2;
  f.xHigh = 2;
  f.muLow = 0;
  f.muHigh = 3;
  f.critical = "sqrt(mu/3)";
  f.mu = 2.25;
  return f;
}

class DescribePlot : public AppDesktop {
 protected:
  void SetUp() override {
    AppDesktop::SetUp();
    window = newPlot();
    data = GetPlotData(window);
    // An assertion failing in SetUp stops the test before its body runs.
    ASSERT_NE(data, nullptr) << "expected a new plot, found none";
  }
  WindowPtr window = nullptr;
  PlotData* data = nullptr;
};

TEST_F(DescribePlot, ANewPlotIsTheCoreDefaultOfItsFamilyAndType) {
  for (const core::Family& entry : core::families()) {
    const int family = entry.number;
    for (PlotType type : kTypes) {
      for (core::PlaneKind kind : {core::PlaneKind::lyapunov, core::PlaneKind::tongues}) {
        // Tongues are a plane setting, so that kind is only combined with the plane type.
        if (kind == core::PlaneKind::tongues && type != PlotType::plane) continue;
        WindowPtr w = newPlot();
        PlotData& plot = *GetPlotData(w);
        // The formula family needs a map built from the formula itself; every other family is
        // chosen by number alone.
        if (family == kFormulaFamily)
          plot.setMap(new formulaMap(cubicFormula()), kFormulaFamily);
        else
          plot.setMap(family);
        plot.planeSettings().kind = kind == core::PlaneKind::tongues ? PlaneKind::tongues : PlaneKind::lyapunov;
        // The loop shows no extra plot for cobweb and toggles every other type on, treating cobweb
        // as what a new plot already shows.
        if (type != PlotType::cobweb) plot.toggleShow(plotEnumOf(type));
        const PlotDescription expected = core::defaultDescription(
            family, type, family == kFormulaFamily ? std::optional(cubicFormula()) : std::nullopt, kind);
        const PlotDescription found = describePlot(plot);
        EXPECT_TRUE(found == expected) << "family " << family << ", type " << int(type) << ", kind " << int(kind)
                                       << ": expected\n"
                                       << core::toText(expected) << "found\n"
                                       << core::toText(found);
        // Each combination gets a fresh window, disposed here so the next one starts from a new
        // plot.
        disposePlot(w);
      }
    }
  }
}

TEST_F(DescribePlot, ADescriptionPutIntoAPlotComesBackWholeThroughItsText) {
  std::vector<PlotDescription> cases;
  PlotDescription circle = core::defaultDescription(7, PlotType::plane, std::nullopt, core::PlaneKind::tongues);
  circle.omega = 0.3;
  circle.mu = 1.25;
  circle.n = 3;
  circle.t = 77;
  circle.x0 = 0.125;
  circle.xmn = 0.1, circle.xmx = 0.4, circle.ymn = -1, circle.ymx = 2;
  circle.axes = false;
  circle.square = circle.critical = circle.shade = true;
  circle.color = {0.8f, 0.2f, 0.4f};
  circle.background = {0.1f, 0.15f, 0.2f};
  circle.plane = {"ABBA", 7, 90, core::PlaneKind::tongues};
  cases.push_back(circle);
  PlotDescription formula = core::defaultDescription(kFormulaFamily, PlotType::bifurcation, cubicFormula());
  // A NaN mu, copied into the formula, must survive the text form and still compare equal
  // afterwards.
  formula.mu = std::numeric_limits<double>::quiet_NaN();
  formula.formula->mu = formula.mu;
  formula.background = {0, 0, 0};
  cases.push_back(formula);
  PlotDescription tent = core::defaultDescription(6, PlotType::exitTime);
  tent.plane.transient = 0;
  cases.push_back(tent);
  for (const PlotDescription& d : cases) {
    PlotDescription read;
    std::string error;
    // Each description goes through its text before being applied, so the writer and the reader
    // are tested together with applyDescription.
    ASSERT_TRUE(core::fromText(core::toText(d), read, error)) << "expected the text to read, found: " << error;
    applyDescription(*data, read);
    const PlotDescription found = describePlot(*data);
    EXPECT_TRUE(found == d) << "expected\n" << core::toText(d) << "found\n" << core::toText(found);
    EXPECT_EQ(data->map()->xt, d.x0) << "expected the orbit to start at x0";
  }
}

// Alpha is forced to opaque so comparisons with qRgb, whose alpha is 255, depend on the colour
// alone.
QRgb pixelOf(PlotData& plot, int h, int v) { return GetWindowPort(plot.window())->image.pixel(h, v) | 0xFF000000u; }

TEST_F(DescribePlot, TheBackgroundIsThePlotsOwnAndDrawnWhateverTheClearColour) {
  WindowPtr second = newPlot();
  setBackground(1);  // the front plot, `second`, goes black
  EXPECT_EQ(describePlot(*GetPlotData(second)).background, (core::Rgb{0, 0, 0}))
      << "expected the front plot's description to have the black background";
  EXPECT_EQ(describePlot(*data).background, (core::Rgb{1, 1, 1}))
      << "expected the plot behind to keep its white background";

  // Something else sets the context's clear colour: the plot's own
  // background is drawn all the same, in a window and in a hidden plot.
  PlotData& front = *GetPlotData(second);
  front.setDrawable();
  // Red is set as the clear colour just before drawing; the black corner shows the plot draws its
  // own background instead.
  glClearColor(1, 0, 0, 1);
  upDatePlot(second);
  const QRgb shown = pixelOf(front, 3, 3);
  EXPECT_EQ(shown, qRgb(0, 0, 0)) << "expected the window's corner black, found " << QColor(shown).name().toStdString();

  PlotDescription d = describePlot(front);
  d.background = {0, 0.4f, 1};
  PlotData* hidden = openHiddenPlot(d, 64, 48);
  ASSERT_NE(hidden, nullptr) << "expected a hidden plot, found none";
  hidden->setDrawable();
  glClearColor(1, 0, 0, 1);
  std::string error;
  ASSERT_TRUE(drawRows(*hidden, 0, 48, error)) << error;
  // Read before the hidden plot is closed, since the image belongs to it.
  const QRgb corner = pixelOf(*hidden, 2, 2);
  EXPECT_TRUE(describePlot(*hidden) == d) << "expected the hidden plot to show the description";
  closeHiddenPlot(hidden);
  // The background 0, 0.4, 1 scales to 0, 102, 255, since 0.4 * 255 = 102.
  EXPECT_EQ(corner, qRgb(0, 102, 255)) << "expected the hidden plot's corner in the description's background, found "
                                       << QColor(corner).name().toStdString();
}

TEST_F(DescribePlot, UndoLeavesTheBackgroundAsUndoAlwaysDid) {
  {
    // The braces end the ViewChange before the background changes, so only the zoom belongs to
    // that change.
    ViewChange change(data, "Zoom");
    data->setCoordinates(0.2, 0.6, 0.2, 0.6);
  }
  setBackground(1);
  ASSERT_TRUE(undoView()) << "expected the zoom to undo";
  double xmn, xmx, ymn, ymx;
  data->getCoordinates(&xmn, &xmx, &ymn, &ymx);
  // -0.05..1.05 is the view from before the zoom to 0.2..0.6.
  EXPECT_TRUE(xmn == -0.05 && xmx == 1.05) << "expected the view before the zoom, found x " << xmn << ".." << xmx;
  EXPECT_EQ(describePlot(*data).background, (core::Rgb{0, 0, 0})) << "expected the black background kept by undo";
}

TEST(RenderSettings, OverridesApplyToTheDefaultsOfTheFamilyAndType) {
  PlotSettings s;
  s.family = 7;
  s.type = planePlot;
  s.planeKind = PlaneKind::tongues;
  s.omega = 0.25;
  s.n = 0;  // render clamps n to 1 and t to 0
  s.t = -5;
  s.background = std::array<float, 3>{0.5f, 0.25f, 0};
  PlotDescription expected = core::defaultDescription(7, PlotType::plane, std::nullopt, core::PlaneKind::tongues);
  expected.omega = 0.25;
  // The setting t = -5 is expected to come out as 0, while n = 0 leaves the expected n at the
  // family default.
  expected.t = 0;
  expected.background = {0.5f, 0.25f, 0};
  const PlotDescription found = describeSettings(s);
  EXPECT_TRUE(found == expected) << "expected\n" << core::toText(expected) << "found\n" << core::toText(found);
  PlotSettings formula;
  formula.family = kFormulaFamily;
  formula.formula = cubicFormula();
  // A mu on the settings overrides the formula's own 2.25, both in the description and in its
  // formula.
  formula.mu = 1.5;
  const PlotDescription typed = describeSettings(formula);
  ASSERT_TRUE(typed.formula.has_value()) << "expected the formula kept";
  EXPECT_TRUE(typed.mu == 1.5 && typed.formula->mu == 1.5)
      << "expected mu 1.5 in the description and its formula, found " << typed.mu << " and " << typed.formula->mu;
}

}  // namespace
