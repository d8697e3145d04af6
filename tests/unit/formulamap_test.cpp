// The formula family against the built-in ones: the seven typed as
// formulas give their steps and Lyapunov terms, the logistic map typed in
// the same operations draws the same pictures and numbers, titles, the
// critical point, values that are not finite, and the settings a hidden
// plot carries over.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdio>
#include <memory>

#include "Sources/export.h"
#include "Sources/formulamap.h"
#include "Sources/render.h"
#include "plot_fixture.h"
#include "toolbox/internal/Port.h"

namespace {

// Copies the built-in map's x range, mu range and current mu into a definition, so the typed map
// starts on the same domain as the map it is compared with. nu is passed in separately because the
// test gives it the family's default omega.
FormulaDefinition definitionLike(const Map& m, const char* text, double nu) {
  FormulaDefinition s;
  s.text = text;
  s.nu = nu;
  s.xLow = m.xLow;
  s.xHigh = m.xHigh;
  s.muLow = m.muLow;
  s.muHigh = m.muHigh;
  s.mu = m.mu;
  return s;
}

// Equal within a relative 1e-12; infinities and not-a-number must match.
bool agree(double a, double b) {
  // Checked first because NaN compares unequal to everything, itself included: two NaNs agree,
  // while a NaN and any number do not.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  // An infinity agrees only with the same infinity; +inf against a finite value or against -inf
  // fails, since == is false there.
  if (std::isinf(a) || std::isinf(b)) return a == b;
  // The tolerance scales with the larger magnitude: 1 and 1 + 1e-13 agree, 1 and 1 + 1e-11 do not,
  // and two zeros agree because 0 <= 0.
  return std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b));
}

// Calls f one value at a time with n set to 1, feeding each result back in, and reports whether
// every value stayed finite. The map's n is restored before returning, so the caller's setting
// survives.
bool orbitStaysFinite(Map& m, double x, int steps) {
  const SInt32 n = m.n;
  m.n = 1;
  bool finite = true;
  // The loop condition stops at the first value that is infinite or NaN, so later steps never see
  // it.
  for (int k = 0; k < steps && finite; ++k) finite = std::isfinite(x = m.f(x));
  m.n = n;
  return finite;
}

// Every built-in family of the table against its formula text, nu being
// its omega.
TEST(FormulaFamily, TheBuiltInFamiliesTypedAsFormulasAgree) {
  // 41 x values by 23 mu values, for two values of n, gives 1886 points per family, the total the
  // checks after the loops expect.
  constexpr int kXs = 41, kMus = 23;
  for (const core::Family& fam : core::families()) {
    // Only built-in families have a map of their own to compare against.
    if (!fam.builtIn) continue;
    std::unique_ptr<Map> builtIn(newFamilyMap(fam.number));
    std::string message;
    // An ASSERT here ends the whole test, so a formula the checker refuses stops before formulaMap
    // is built from it.
    const FormulaDefinition definition = definitionLike(*builtIn, fam.formula, fam.defaults.omega);
    ASSERT_TRUE(checkFormulaDefinition(definition, message))
        << "expected " << fam.formula << " to be a family, found: " << message;
    formulaMap typed(definition);
    int compared = 0, overflowing = 0;
    for (int n : {1, 3}) {
      // Both maps get the same n and, below, the same mu, so each pair of calls differs only in
      // how the value is computed.
      builtIn->n = typed.n = n;
      for (int j = 0; j < kMus; ++j) {
        // Off the round values too: at a superstable µ (the logistic map's
        // 2) the slope is a difference of nearly equal products, where any
        // two sound ways of computing it part ways in the last digits.
        const double mu = builtIn->muLow + (builtIn->muHigh - builtIn->muLow) * (j + 0.37) / kMus;
        builtIn->mu = typed.mu = mu;
        for (int i = 0; i < kXs; ++i) {
          // Off the grid's round numbers, where the tent's branches tie.
          const double x = builtIn->xLow + (builtIn->xHigh - builtIn->xLow) * (i + 0.37) / kXs;
          // f is compared at every grid point, overflowing or not; only the Lyapunov term is
          // skipped.
          const double f0 = builtIn->f(x), f1 = typed.f(x);
          ASSERT_TRUE(agree(f0, f1)) << fam.key << ": expected f(" << x << ") = " << f0 << " at mu " << mu << ", n "
                                     << n << ", found " << f1;
          // The exponential map's own term is log|1 + µx| - µ(1 - x), which
          // stays finite where exp itself overflows; a formula's slope is
          // then infinite. Compare where the orbit the term looks at, and
          // the step after it, are finite numbers.
          if (!orbitStaysFinite(*builtIn, x, n + 1)) {
            // Counted so the checks after the loops can bound how many points went uncompared.
            ++overflowing;
            continue;
          }
          const double l0 = builtIn->df(x), l1 = typed.df(x);
          ASSERT_TRUE(agree(l0, l1)) << fam.key << ": expected the Lyapunov term " << l0 << " at x " << x << ", mu "
                                     << mu << ", n " << n << ", found " << l1;
          ++compared;
        }
      }
    }
    // Every point is either compared or skipped as overflowing, so the two counts add up to 2 * 41
    // * 23 = 1886.
    EXPECT_EQ(compared + overflowing, 2 * kXs * kMus) << fam.key << ": expected every grid point looked at";
    // Integer division makes the bound 1886 / 4 = 471, so at most 470 points of a family may
    // overflow.
    EXPECT_LT(overflowing, 2 * kXs * kMus / 4) << fam.key << ": expected most grid points compared, found "
                                            << overflowing << " of " << 2 * kXs * kMus << " overflowing";
  }
}

// The orbit start is expected at the middle of the x range: (2 + 6) / 2 = 4.
TEST(FormulaFamily, TakesItsRangesMuAndAnOrbitStartInsideTheRange) {
  FormulaDefinition s;
  s.text = "mu*x*(1-x)^2";
  s.xLow = 2;
  s.xHigh = 6;
  s.muLow = -1;
  s.muHigh = 7;
  s.mu = 5.5;
  formulaMap m(s);
  EXPECT_EQ(m.xLow, 2) << "expected xLow 2, found " << m.xLow;
  EXPECT_EQ(m.xHigh, 6) << "expected xHigh 6, found " << m.xHigh;
  EXPECT_EQ(m.muLow, -1) << "expected muLow -1, found " << m.muLow;
  EXPECT_EQ(m.muHigh, 7) << "expected muHigh 7, found " << m.muHigh;
  EXPECT_EQ(m.mu, 5.5) << "expected mu 5.5, found " << m.mu;
  EXPECT_EQ(m.x0, 4) << "expected x0 in the middle of the x range, 4, found " << m.x0;
  // definition() must give back the mu the map was built with, not a default.
  EXPECT_EQ(m.definition().mu, 5.5) << "expected the definition to carry mu 5.5, found " << m.definition().mu;
}

// One refused definition: a label for the message, the definition, the part checkFormulaDefinition
// must report, and text its message must contain.
struct DefinitionCase {
  const char* what;
  FormulaDefinition definition;
  DefinitionPart part;
  const char* says;
};

TEST(FormulaFamily, BadDefinitionsNameTheirFault) {
  // Starts from a default definition holding the logistic text and applies one change, so each
  // case differs from that start only in the fields its change sets.
  auto with = [](auto change) {
    FormulaDefinition s;
    s.text = "mu*x*(1-x)";
    change(s);
    return s;
  };
  // HUGE_VAL is positive infinity where the floating type has one.
  const double inf = HUGE_VAL;
  const DefinitionCase cases[] = {
      {"empty formula", with([](FormulaDefinition& s) { s.text = ""; }), DefinitionPart::formula, "empty (column 1)"},
      {"unknown name", with([](FormulaDefinition& s) { s.text = "mu*y"; }), DefinitionPart::formula,
       "Unknown name 'y' (column 4)"},
      {"bad critical point", with([](FormulaDefinition& s) { s.critical = "x/2"; }), DefinitionPart::critical,
       "'x' cannot"},
      {"inverted x range", with([](FormulaDefinition& s) { s.xLow = 2; }), DefinitionPart::xRange, "x range"},
      {"empty x range", with([](FormulaDefinition& s) { s.xLow = s.xHigh = 1; }), DefinitionPart::xRange, "x range"},
      {"infinite x range", with([=](FormulaDefinition& s) { s.xHigh = inf; }), DefinitionPart::xRange, "x range"},
      {"inverted mu range", with([](FormulaDefinition& s) { s.muLow = 5; }), DefinitionPart::muRange, "range"},
      {"not-a-number mu range", with([](FormulaDefinition& s) { s.muHigh = std::nan(""); }), DefinitionPart::muRange,
       "range"},
      {"infinite nu", with([=](FormulaDefinition& s) { s.nu = -inf; }), DefinitionPart::number, "finite"},
      {"unshowable range", with([](FormulaDefinition& s) { s.xLow = 0, s.xHigh = 1e-320; }), DefinitionPart::xRange,
       "too close"},
  };
  for (const DefinitionCase& c : cases) {
    std::string message;
    // Starts at none, so a refusal that leaves the part unset fails the comparison below.
    DefinitionPart part = DefinitionPart::none;
    EXPECT_FALSE(checkFormulaDefinition(c.definition, message, &part))
        << c.what << ": expected refused, found accepted";
    // Compared as ints so the failure message can print both values.
    EXPECT_EQ(int(part), int(c.part)) << c.what << ": expected part " << int(c.part) << ", found " << int(part);
    EXPECT_NE(message.find(c.says), std::string::npos)
        << c.what << ": expected the message to say '" << c.says << "', found '" << message << "'";
  }
}

// Copies the port's image so the picture survives the plot being closed.
QImage contentOf(PlotData& plot) { return GetWindowPort(plot.window())->image.copy(); }

// Draws settings into a hidden plot and gives its picture.
QImage pictureOf(const PlotSettings& s, int width = 240, int height = 180) {
  // A plot that cannot open gives a null image, which callers test with isNull or through
  // differingPixels.
  PlotData* plot = openHiddenPlot(s, width, height);
  if (plot == nullptr) return {};
  std::string error;
  QImage picture;
  // A failed draw also leaves the picture null; the plot is closed either way.
  if (drawRows(*plot, 0, height, error)) picture = contentOf(*plot);
  closeHiddenPlot(plot);
  return picture;
}

// Gives -1 when the sizes differ or the first image is null, so a missing picture never counts as
// matching. With both images null, both the equal-to-0 and the greater-than-0 checks fail.
long long differingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return -1;
  long long count = 0;
  for (int v = 0; v < a.height(); ++v)
    for (int h = 0; h < a.width(); ++h) count += (a.pixel(h, v) | 0xFF000000u) != (b.pixel(h, v) | 0xFF000000u);
  return count;
}

// Takes the settings by value and returns them with the family switched to the formula one,
// carrying the logistic text and critical point 0.5.
PlotSettings typedLogistic(PlotSettings s) {
  FormulaDefinition definition;  // the logistic map's ranges
  definition.text = "mu*x*(1-x)";
  definition.critical = "0.5";
  s.family = kFormulaFamily;
  s.formula = definition;
  return s;
}

TEST(FormulaPictures, LogisticTypedAsFormulaDrawsTheBuiltInPixels) {
  struct Case {
    const char* what;
    plotEnum type;
    double mu;
    std::optional<std::array<double, 4>> bounds;
  };
  // The periodic window of the sweeps: there the orbits agree whatever the
  // rounding of the Lyapunov terms.
  const Case cases[] = {
      {"cobweb", cobWebPlot, 3.2, std::nullopt},
      {"bifurcation, standard view", bifurcationPlot, 3.2, std::nullopt},
      {"bifurcation, periodic", bifurcationPlot, 3.2, std::array<double, 4>{2.8, 3.5, 0.2, 1}},
      {"lyapunov, periodic", lyapunovPlot, 3.2, std::array<double, 4>{2.5, 3.5, -3, 0.5}},
      {"density", densityPlot, 3.2, std::nullopt},
      {"exit time", exitTimePlot, 3.9, std::nullopt},
  };
  for (const Case& c : cases) {
    PlotSettings s;
    s.type = c.type;
    s.mu = c.mu;
    s.bounds = c.bounds;
    // Critical is on in both so that the critical line, when drawn, is drawn by both.
    s.critical = true;
    const QImage builtIn = pictureOf(s);
    // The same settings, with only the family and its definition changed.
    const QImage typed = pictureOf(typedLogistic(s));
    // Only the built-in picture is asserted; a null typed picture makes differingPixels return -1,
    // which fails the equality check.
    ASSERT_FALSE(builtIn.isNull()) << c.what << ": expected a picture of the built-in family, found none";
    EXPECT_EQ(differingPixels(builtIn, typed), 0) << c.what << ": expected the same pixels, found some differing";
  }
}

TEST(FormulaPictures, WithoutACriticalPointTheCriticalLineDrawsNothing) {
  for (plotEnum type : {cobWebPlot, bifurcationPlot, densityPlot, exitTimePlot}) {
    // Clearing the critical text leaves the formula with no critical point, so switching
    // s.critical must leave every pixel as it was.
    PlotSettings s = typedLogistic(PlotSettings{});
    s.formula->critical.clear();
    s.type = type;
    s.critical = false;
    const QImage without = pictureOf(s);
    s.critical = true;
    const QImage with = pictureOf(s);
    EXPECT_EQ(differingPixels(without, with), 0)
        << "plot type " << int(type) << ": expected Critical Point to change nothing without a critical point";
    // With the text back and s.critical still true, the picture must now differ from the one drawn
    // with the option off.
    s.formula->critical = "0.5";
    EXPECT_GT(differingPixels(without, pictureOf(s)), 0)
        << "plot type " << int(type) << ": expected a critical point at 0.5 to draw something, found nothing";
  }
}

TEST(FormulaPictures, ValuesThatAreNotFiniteDrawWhatIsFinite) {
  // Each text's values can leave the finite numbers somewhere; the test asks only that every plot
  // type still returns a picture.
  for (const char* text : {"1/(x-0.5)", "log(x-0.5)", "sqrt(0.7-x)*mu", "tan(pi/2)*x", "x^1e308"}) {
    for (plotEnum type : {cobWebPlot, bifurcationPlot, densityPlot, lyapunovPlot, exitTimePlot}) {
      PlotSettings s = typedLogistic(PlotSettings{});
      s.formula->text = text;
      s.type = type;
      s.t = 200;
      const QImage picture = pictureOf(s, 120, 90);
      EXPECT_FALSE(picture.isNull()) << text << ", type " << int(type) << ": expected a picture, found none";
    }
  }
}

// Returns the data a hidden 120 by 90 plot writes, minus its first line, or "no plot" when none
// opens; a failed write gives an empty string.
std::string exported(const PlotSettings& s) {
  PlotData* plot = openHiddenPlot(s, 120, 90);
  if (plot == nullptr) return "no plot";
  std::FILE* file = std::tmpfile();
  std::string text;
  if (writePlotData(*plot, file, 1, 1) == DataOutcome::written) {
    // The write leaves the file position at the end, so the file is rewound before reading.
    std::rewind(file);
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  }
  std::fclose(file);
  closeHiddenPlot(plot);
  // The header names the family; the rows must match.
  return text.substr(std::min(text.find("\n") + 1, text.size()));
}

TEST(FormulaPictures, ExportedNumbersAreTheBuiltInOnes) {
  for (plotEnum type : {cobWebPlot, bifurcationPlot, densityPlot, exitTimePlot}) {
    PlotSettings s;
    s.type = type;
    s.mu = 3.83;
    s.t = 120;
    const std::string builtIn = exported(s);
    const std::string typed = exported(typedLogistic(s));
    // More than 100 bytes proves rows were written, so two empty texts cannot pass the equality
    // below.
    EXPECT_GT(builtIn.size(), 100u) << "type " << int(type) << ": expected rows, found '" << builtIn << "'";
    EXPECT_EQ(typed, builtIn) << "type " << int(type)
                              << ": expected the typed logistic map's rows to be the built-in's";
  }
}

class FormulaPlotTest : public PlotWindowTest {};

TEST_F(FormulaPlotTest, TitleShowsTheFormulaCutAsBuiltInTitles) {
  FormulaDefinition s;
  s.text = "mu*x*(1-x)^2";
  data->setMap(new formulaMap(s), kFormulaFamily);
  EXPECT_EQ(data->mapNumber(), kFormulaFamily) << "expected family " << kFormulaFamily << ", found "
                                               << data->mapNumber();
  // The definition sets no mu, so the 3.000000 expected here is the value a default definition
  // leaves.
  std::string expected = "f(x) = mu*x*(1-x)^2, \xB5 = 3.000000 n = 1";
  EXPECT_EQ(windowTitle(window), expected) << "expected the title '" << expected << "', found '"
                                           << windowTitle(window) << "'";
  // The bifurcation view shows the mu range (0, 4) of the default definition instead of a single
  // mu.
  data->toggleShow(bifurcationPlot);
  expected = "f(x) = mu*x*(1-x)^2, n= 1 Bifurcation, \xB5= (0.000000,4.000000)";
  EXPECT_EQ(windowTitle(window), expected) << "expected '" << expected << "', found '" << windowTitle(window) << "'";
  s.text = "mu*x*(1-x) + 0.000001*sin(x)*cos(x)*tanh(x)*exp(-x*x)*abs(x - 0.5)";
  data->setMap(new formulaMap(s), kFormulaFamily);
  // 59 characters of "f(x) = ...," as a built-in title keeps of its own.
  expected =
      std::string("f(x) = ") + std::string(s.text).substr(0, 52) + " n= 1 Bifurcation, \xB5= (0.000000,4.000000)";
  EXPECT_EQ(windowTitle(window), expected) << "expected '" << expected << "', found '" << windowTitle(window) << "'";
}

TEST_F(FormulaPlotTest, SettingsCarryTheFormulaToAHiddenPlot) {
  FormulaDefinition s;
  s.text = "mu*sin(pi*x) + nu";
  s.nu = 0.125;
  s.xLow = -1;
  s.xHigh = 2;
  s.muLow = 0.5;
  s.muHigh = 1.5;
  s.critical = "0.5";
  data->setMap(new formulaMap(s), kFormulaFamily);
  // mu is changed on the live map after setMap, so the settings must take the map's current mu
  // rather than the one in the definition passed in. For that reason s.mu is set to 0.9 before
  // comparing.
  map()->mu = 0.9;
  const PlotSettings settings = plotSettingsOf(*data);
  PlotData* hidden = openHiddenPlot(settings, 60, 40);
  ASSERT_NE(hidden, nullptr) << "expected a hidden plot, found none";
  const int family = hidden->mapNumber();
  // Read before closeHiddenPlot, while the plot and its map are still open.
  const FormulaDefinition carried = static_cast<formulaMap*>(hidden->map())->definition();
  closeHiddenPlot(hidden);
  s.mu = 0.9;
  EXPECT_EQ(family, kFormulaFamily) << "expected the formula family, found " << family;
  EXPECT_TRUE(carried == s) << "expected the definition carried whole, found formula '" << carried.text << "', mu "
                            << carried.mu << ", nu " << carried.nu;
}

}  // namespace
