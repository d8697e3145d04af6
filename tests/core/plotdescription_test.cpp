// Plot descriptions: defaults per family and type, equality bit for bit,
// the text form read back to an equal value, and texts refused with the
// line and key at fault.
#include "core/plotdescription.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using core::PlaneKind;
using core::PlotDescription;
using core::PlotType;

// The infinity and not-a-number used to check that the text form keeps values that have no plain
// decimal spelling.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each of the six plot types, for building a default of every family and type in roundTrips.
const PlotType kTypes[] = {PlotType::cobweb,   PlotType::bifurcation, PlotType::density,
                           PlotType::lyapunov, PlotType::exitTime,    PlotType::plane};

FormulaDefinition sineFormula() {
  FormulaDefinition f;
  f.text = "\xB5*sin(pi*x) + nu";  // µ as Mac Roman, a byte the text form escapes
  f.nu = 0.125;
  f.xLow = -1;
  f.xHigh = 2;
  f.muLow = 0.5;
  f.muHigh = 1.5;
  f.critical = "0.5";
  f.mu = 0.9;
  return f;
}

// Formats a description's view for failure messages. std::to_string prints six decimals, so it can
// hide differences that the exact comparison next to it catches.
std::string bounds(const PlotDescription& d) {
  return "(" + std::to_string(d.xmn) + ", " + std::to_string(d.xmx) + ", " + std::to_string(d.ymn) + ", " +
         std::to_string(d.ymx) + ")";
}

// The table gives each family's default mu and view for a chosen type and plane kind, compared
// exactly with ==. A case of family 6 with tongues expects the same view as its Lyapunov plane,
// because tongues are kept for family 7 only.
TEST(PlotDescriptionDefaults, EachFamilyAndTypeHasItsStandardView) {
  const struct {
    int family;
    PlotType type;
    PlaneKind kind;
    double mu, xmn, xmx, ymn, ymx;
  } cases[] = {
      {1, PlotType::cobweb, PlaneKind::lyapunov, 3.5699456, -0.05, 1.05, -0.05, 1.05},
      {1, PlotType::plane, PlaneKind::lyapunov, 3.5699456, 2, 4, 2, 4},
      {2, PlotType::bifurcation, PlaneKind::lyapunov, 1, 0, 3.14159, -3.2, 3.2},
      {3, PlotType::lyapunov, PlaneKind::lyapunov, 2.4, 0, 3.5, -5, 1},
      {4, PlotType::density, PlaneKind::lyapunov, -2.6, -1, 3, 0, 100},
      {5, PlotType::exitTime, PlaneKind::lyapunov, 1, -3.2, 3.2, 0, 100},
      {6, PlotType::plane, PlaneKind::lyapunov, 1.8, 1, 2, 1, 2},
      {7, PlotType::plane, PlaneKind::tongues, 0.7, 0, 1, 0, 1},
      {7, PlotType::plane, PlaneKind::lyapunov, 0.7, 0, 2, 0, 2},
      // Tongues belong to the circle map: another family shows its plane.
      {6, PlotType::plane, PlaneKind::tongues, 1.8, 1, 2, 1, 2},
  };
  for (const auto& c : cases) {
    const PlotDescription d = core::defaultDescription(c.family, c.type, std::nullopt, c.kind);
    const std::string what = std::string(core::familyName(c.family)) + " type " + std::to_string(int(c.type));
    EXPECT_EQ(d.mu, c.mu) << what << ": expected mu " << c.mu << ", found " << d.mu;
    EXPECT_TRUE(d.xmn == c.xmn && d.xmx == c.xmx && d.ymn == c.ymn && d.ymx == c.ymx)
        << what << ": expected the view (" << c.xmn << ", " << c.xmx << ", " << c.ymn << ", " << c.ymx << "), found "
        << bounds(d);
    // Only family 7 has a nonzero default omega. Every other family must leave it at 0.
    EXPECT_EQ(d.omega, c.family == 7 ? 0.6180339887498949 : 0) << what << ": omega";
  }
}

// With a formula, a bifurcation view spans the formula's mu range across (0.5 to 1.5) and its x
// range up (2 to 6). x0 starts at the middle of the x range, (2 + 6) / 2 = 4, and mu comes from
// the formula's own mu.
TEST(PlotDescriptionDefaults, AFormulaTakesItsRangesAndStartsInsideThem) {
  FormulaDefinition f = sineFormula();
  f.xLow = 2;
  f.xHigh = 6;
  const PlotDescription d = core::defaultDescription(core::kFormulaFamily, PlotType::bifurcation, f);
  EXPECT_EQ(d.family, core::kFormulaFamily) << "family";
  ASSERT_TRUE(d.formula.has_value()) << "expected the formula kept, found none";
  EXPECT_EQ(d.mu, 0.9) << "expected the formula's mu";
  EXPECT_EQ(d.x0, 4) << "expected x0 in the middle of the x range 2..6, found " << d.x0;
  EXPECT_TRUE(d.xmn == 0.5 && d.xmx == 1.5 && d.ymn == 2 && d.ymx == 6)
      << "expected the view (0.5, 1.5, 2, 6), found " << bounds(d);
  // Asking for the formula family without a formula falls back to family 1.
  const PlotDescription none = core::defaultDescription(core::kFormulaFamily, PlotType::cobweb, std::nullopt);
  EXPECT_EQ(none.family, 1) << "expected a formula family without a formula to be logistic";
}

// Equality is bit for bit: a not-a-number equals itself, 0 and -0 differ, and the same rules hold
// inside a formula, where a not-a-number nu still compares equal.
TEST(PlotDescriptionEquality, NumbersCompareBitForBit) {
  PlotDescription a, b;
  a.mu = b.mu = kNaN;
  EXPECT_TRUE(a == b) << "expected a not-a-number mu to equal itself";
  b.x0 = -0.0;
  a.x0 = 0.0;
  EXPECT_FALSE(a == b) << "expected x0 0 and -0 to differ";
  b.x0 = 0.0;
  b.background[2] = 0.5f;
  EXPECT_FALSE(a == b) << "expected another background to differ";
  b.background = a.background;
  b.plane.pattern = "ABB";
  EXPECT_FALSE(a == b) << "expected another pattern to differ";
  b.plane.pattern = a.plane.pattern;
  b.formula = sineFormula();
  EXPECT_FALSE(a == b) << "expected a formula to differ from none";
  a.formula = sineFormula();
  a.formula->nu = kNaN;
  b.formula->nu = kNaN;
  EXPECT_TRUE(a == b) << "expected equal formulas with a not-a-number nu to be equal";
}

// ---- the text form ----

struct RoundTrip {
  const char* name;
  PlotDescription d;
};

// Round trip cases: the default of every built-in family with every type, then hand-made
// descriptions at the edges. These are formulas with a byte the text escapes, with and without a
// critical point, patterns of 64 letters, counts of INT32_MAX, denominators at both ends, fit and
// scale, and numbers that need exact printing.
std::vector<RoundTrip> roundTrips() {
  std::vector<RoundTrip> cases;
  for (const core::Family& family : core::families()) {
    if (!family.builtIn) continue;
    for (PlotType type : kTypes) {
      cases.push_back({"a family's default", core::defaultDescription(family.number, type)});
    }
  }
  // The formula case is built from sineFormula and then changed. Each push_back copies the
  // description, so later changes do not alter cases already added.
  PlotDescription formula = core::defaultDescription(core::kFormulaFamily, PlotType::lyapunov, sineFormula());
  formula.formula->text = "\xB5*x*(1 - x)";
  formula.formula->critical = "";
  cases.push_back({"a formula", formula});
  formula.formula->critical = "mu/2";
  formula.mu = kNaN;
  formula.formula->mu = kNaN;
  cases.push_back({"a formula with a critical point and not-a-number mu", formula});

  PlotDescription plane = core::defaultDescription(7, PlotType::plane, std::nullopt, PlaneKind::tongues);
  // An aggregate in field order: pattern, transient, averaged, kind. The counts 0 and 1 are the
  // lowest the reader accepts apart from -1.
  plane.plane = {"ABBABAAB", 0, 1, PlaneKind::tongues};
  plane.omega = -kInf;
  cases.push_back({"a plane of tongues", plane});
  plane.plane.pattern = std::string(64, 'B');
  plane.plane.transient = 2147483647;
  plane.plane.averaged = 2147483647;
  cases.push_back({"the longest pattern and counts", plane});
  plane.plane.denominators = 1;
  cases.push_back({"tongues locked on whole turns only", plane});
  plane.plane.denominators = core::kMostDenominators;
  cases.push_back({"tongues with the largest denominators", plane});

  PlotDescription fitted = core::defaultDescription(1, PlotType::density);
  fitted.fit = true;
  cases.push_back({"a density fitted to the view", fitted});
  fitted.scale = true;
  fitted.fit = false;
  cases.push_back({"a scale", fitted});

  PlotDescription extreme = core::defaultDescription(1, PlotType::density);
  extreme.mu = -kNaN;
  extreme.x0 = std::numeric_limits<double>::denorm_min();
  extreme.xmn = -1e300;
  extreme.xmx = 1e300;
  // 0.1 + 0.2 is 0.30000000000000004, not 0.3, so the text must print the shortest digits that
  // give the same double back.
  extreme.ymn = 0.1 + 0.2;
  extreme.ymx = 1.0 / 3;
  extreme.n = 2147483647;
  extreme.t = 0;
  extreme.axes = false;
  extreme.square = extreme.critical = extreme.shade = true;
  extreme.color = {0.2f, -0.0f, 1.0f / 3};
  extreme.background = {std::nextafter(1.0f, 0.0f), std::numeric_limits<float>::denorm_min(), 0.1f};
  cases.push_back({"extreme numbers", extreme});
  extreme.mu = kInf;
  extreme.x0 = -0.0;
  // The view from the largest double below 1 up to 1 holds two neighbouring doubles, so its width
  // is one step of the number line. The round trip needs the reader to accept this width.
  extreme.xmn = std::nextafter(1.0, 0.0);
  extreme.xmx = 1;
  cases.push_back({"infinite mu and the smallest view", extreme});
  return cases;
}

// For each case the text must read, give an equal description, write the same text again and use
// only printable ASCII and newlines. The last check means bytes such as the Mac Roman µ in
// formulas must come out escaped.
TEST(PlotDescriptionText, ReadsBackEqual) {
  for (const RoundTrip& c : roundTrips()) {
    const std::string text = core::toText(c.d);
    PlotDescription back;
    back.mu = 12345;  // something for the reader to replace
    std::string error;
    ASSERT_TRUE(core::fromText(text, back, error)) << c.name << ": expected the text to read, found: " << error << "\n"
                                                   << text;
    EXPECT_TRUE(back == c.d) << c.name << ": expected the same description back, found\n"
                             << core::toText(back) << "instead of\n"
                             << text;
    EXPECT_EQ(core::toText(back), text) << c.name << ": expected the same text again";
    for (char ch : text) {
      ASSERT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7F))
          << c.name << ": expected ASCII text, found byte " << int((unsigned char)ch);
    }
  }
}

// The exact text of the circle's plane. It has a format line first, then one key = value a line in
// a fixed order, mu printed with all digits needed, flags as on and off, colours as three numbers
// and the pattern quoted.
TEST(PlotDescriptionText, HasAFormatLineAndOneKeyALine) {
  PlotDescription d = core::defaultDescription(7, PlotType::plane);
  d.mu = 0.1 + 0.2;
  d.color = {1, 0.5f, 0};
  const std::string text = core::toText(d);
  const std::string expected =
      "vantor-plot 1\nmap = circle\nplot = plane\nmu = 0.30000000000000004\nomega = 0.6180339887498949\nn = 1\n"
      "t = 500\nx0 = 0.5\nbounds = 0 2 0 2\naxes = on\nsquare = off\ncritical = off\nshade = off\n"
      "color = 1 0.5 0\nbackground = 1 1 1\npattern = \"AB\"\ntransient = -1\naveraged = -1\nplane = lyapunov\n";
  EXPECT_EQ(text, expected) << "expected the documented form";
}

// Keys a text leaves out take the defaults of its family and type. A text with only the format
// line gives family 1's default. The reader also takes CRLF line ends, comments, blank lines,
// spaces around a line and no spaces around '='.
TEST(PlotDescriptionText, MissingKeysTakeTheDefaultsOfTheFamilyAndType) {
  const struct {
    const char* name;
    const char* text;
    PlotDescription expected;
  } cases[] = {
      {"the format line alone", "vantor-plot 1\n", core::defaultDescription(1)},
      {"no final newline, CRLF, comments and blank lines",
       "vantor-plot 1\r\n# a comment\r\n\r\n  map = cosine  \r\nplot=bifurcation",
       core::defaultDescription(2, PlotType::bifurcation)},
      {"a circle's tongues", "vantor-plot 1\nmap = circle\nplot = plane\nplane = tongues\n",
       core::defaultDescription(7, PlotType::plane, std::nullopt, PlaneKind::tongues)},
  };
  for (const auto& c : cases) {
    PlotDescription d;
    std::string error;
    ASSERT_TRUE(core::fromText(c.text, d, error)) << c.name << ": expected the text to read, found: " << error;
    EXPECT_TRUE(d == c.expected) << c.name << ": expected\n"
                                 << core::toText(c.expected) << "found\n"
                                 << core::toText(d);
  }
  // A formula read from text takes mu from the mu key and leaves the view at the defaults for the
  // x range it was not given.
  PlotDescription d;
  std::string error;
  ASSERT_TRUE(core::fromText("vantor-plot 1\nmap = formula\nformula = \"mu*x\"\nmu-range = 0 2\nmu = 1\n", d, error))
      << "a formula: " << error;
  ASSERT_TRUE(d.formula.has_value()) << "expected a formula, found none";
  EXPECT_EQ(d.formula->mu, 1) << "expected the formula to carry the description's mu";
  EXPECT_TRUE(d.xmn == -0.05 && d.xmx == 1.05) << "expected the formula's default x range, found " << bounds(d);
  // fromText's result is ignored here because only mu is checked. Without a mu key, mu sits three
  // quarters into the formula's range: 0 + 0.75 * (2 - 0) = 1.5.
  const PlotDescription noMu = [] {
    PlotDescription p;
    std::string e;
    core::fromText("vantor-plot 1\nmap = formula\nformula = \"mu*x\"\nmu-range = 0 2\n", p, e);
    return p;
  }();
  EXPECT_EQ(noMu.mu, 1.5) << "expected mu three quarters into the formula's range 0..2, found " << noMu.mu;
}

// Each refused text must fail, give a message starting with the expected text (often "line N,
// key:"), and leave the description exactly as it was. Reading therefore changes nothing until the
// whole text is accepted.
TEST(PlotDescriptionText, RefusesWithTheLineAndKey) {
  // With the format line added, this text is longer than kLongestDescriptionText, so it is refused
  // for its length before any line is looked at.
  const std::string big(core::kLongestDescriptionText, '#');
  const struct {
    const char* name;
    std::string text;
    std::string error;  // the start of the message
  } cases[] = {
      {"empty", "", "line 1: expected 'vantor-plot 1' first"},
      {"no format line", "map = logistic\n", "line 1: expected 'vantor-plot 1' first"},
      {"a newer version", "vantor-plot 2\n", "line 1: version 2 of vantor-plot"},
      {"an unknown key", "vantor-plot 1\nmap = logistic\ncolour = 1 0 0\n", "line 3, colour: unknown key"},
      {"no equals sign", "vantor-plot 1\nmu 3\n", "line 2: expected key = value"},
      {"no key", "vantor-plot 1\n = 3\n", "line 2: expected a key"},
      {"no value", "vantor-plot 1\nmu =\n", "line 2, mu: needs a value"},
      {"a key twice", "vantor-plot 1\nmu = 3\n\nmu = 3\n", "line 4, mu: given twice (first on line 2)"},
      {"an unknown family", "vantor-plot 1\nmap = henon\n", "line 2, map: expected logistic"},
      {"an unknown plot type", "vantor-plot 1\nplot = exit_time\n", "line 2, plot: expected cobweb"},
      {"a word for a number", "vantor-plot 1\nmu = three\n", "line 2, mu: expected a number"},
      {"another spelling of infinity", "vantor-plot 1\nx0 = infinity\n", "line 2, x0: expected a number"},
      {"a number out of range", "vantor-plot 1\nmu = 1e999\n", "line 2, mu: expected a number"},
      {"two numbers for one", "vantor-plot 1\nmu = 3 4\n", "line 2, mu: expected 1 value, found 2"},
      {"a quoted number", "vantor-plot 1\nmu = \"3\"\n", "line 2, mu: expected no quoted string"},
      {"n zero", "vantor-plot 1\nn = 0\n", "line 2, n: expected a whole number from 1"},
      {"n beyond 32 bits", "vantor-plot 1\nn = 2147483648\n", "line 2, n: expected a whole number from 1"},
      {"a fractional t", "vantor-plot 1\nt = 1.5\n", "line 2, t: expected a whole number from 0"},
      {"a negative t", "vantor-plot 1\nt = -1\n", "line 2, t: expected a whole number from 0"},
      {"inverted bounds", "vantor-plot 1\nbounds = 1 0 0 1\n", "line 2, bounds: expected XMIN < XMAX"},
      {"unshowable bounds", "vantor-plot 1\nbounds = 0 1e-320 0 1\n", "line 2, bounds: these bounds are too close"},
      {"an infinite bound", "vantor-plot 1\nbounds = 0 inf 0 1\n", "line 2, bounds: expected finite numbers"},
      {"three bounds", "vantor-plot 1\nbounds = 0 1 0\n", "line 2, bounds: expected 4 values, found 3"},
      {"a flag neither on nor off", "vantor-plot 1\naxes = yes\n", "line 2, axes: expected on or off"},
      {"a channel above 1", "vantor-plot 1\ncolor = 1 1.5 0\n", "line 2, color: expected three numbers from 0 to 1"},
      {"a not-a-number channel", "vantor-plot 1\nbackground = nan 0 0\n", "line 2, background: expected three"},
      {"a colour as #rrggbb", "vantor-plot 1\ncolor = #ff0000\n", "line 2, color: expected 3 values, found 1"},
      {"omega of another map", "vantor-plot 1\nmap = tent\nomega = 0.5\n", "line 3, omega: only circle has omega"},
      {"a formula key without a formula", "vantor-plot 1\nnu = 1\n", "line 2, nu: only a formula has it"},
      {"a formula without its text", "vantor-plot 1\nmap = formula\n", "line 2, map: a formula needs"},
      {"a formula that does not parse", "vantor-plot 1\nmap = formula\nformula = \"mu*y\"\n", "line 3, formula: f(x):"},
      {"an inverted mu range", "vantor-plot 1\nmap = formula\nformula = \"mu*x\"\nmu-range = 2 1\n",
       "line 4, mu-range: The \xB5 range"},
      {"a bad critical point", "vantor-plot 1\nmap = formula\nformula = \"mu*x\"\ncritical-point = \"x/2\"\n",
       "line 4, critical-point: Critical point:"},
      {"an escaped quote and backslash", "vantor-plot 1\nmap = formula\nformula = \"mu\\\\\\\"\"\n",
       "line 3, formula: f(x): The character '\\'"},
      {"an unquoted formula", "vantor-plot 1\nmap = formula\nformula = mu*x\n", "line 3, formula: expected a quoted"},
      {"an unclosed string", "vantor-plot 1\npattern = \"AB\n", "line 2, pattern: a string without its closing"},
      {"an unknown escape", "vantor-plot 1\npattern = \"A\\n\"\n", "line 2, pattern: an unknown escape"},
      {"a short hex escape", "vantor-plot 1\npattern = \"A\\x4\"\n", "line 2, pattern: an unknown escape"},
      {"text after a string", "vantor-plot 1\npattern = \"AB\"B\n", "line 2, pattern: text right after"},
      {"an empty pattern", "vantor-plot 1\npattern = \"\"\n", "line 2, pattern: expected 1 to 64 letters"},
      {"a pattern of other letters", "vantor-plot 1\npattern = \"ABC\"\n", "line 2, pattern: expected 1 to 64"},
      {"a pattern of 65 letters", "vantor-plot 1\npattern = \"" + std::string(65, 'A') + "\"\n",
       "line 2, pattern: expected 1 to 64"},
      {"no steps averaged", "vantor-plot 1\naveraged = 0\n", "line 2, averaged: expected -1 (t) or"},
      {"a transient below -1", "vantor-plot 1\ntransient = -2\n", "line 2, transient: expected -1"},
      {"an unknown plane", "vantor-plot 1\nplane = arnold\n", "line 2, plane: expected lyapunov or tongues"},
      {"fit neither on nor off", "vantor-plot 1\nfit = yes\n", "line 2, fit: expected on or off, found 'yes'"},
      {"no denominators", "vantor-plot 1\ndenominators = 0\n",
       "line 2, denominators: expected a whole number from 1 to 1000, found '0'"},
      {"too many denominators", "vantor-plot 1\n\ndenominators = 1001\n",
       "line 3, denominators: expected a whole number from 1 to 1000, found '1001'"},
      {"a control character", "vantor-plot 1\nmu = 3\x01\n", "line 2: a control character"},
      {"a byte beyond ASCII", "vantor-plot 1\nformula = \"\xB5\"\n", "line 2: a byte that is not ASCII"},
      {"a NUL byte", std::string("vantor-plot 1\nmu = 3\0\n", 22), "line 2: a control character"},
      {"overlong", "vantor-plot 1\n" + big, "longer than 65536 bytes"},
  };
  // Only a prefix of the message is compared, so the tests fix the line, the key and the start of
  // the reason but not the wording after it.
  for (const auto& c : cases) {
    PlotDescription d = core::defaultDescription(3, PlotType::density);
    const PlotDescription before = d;
    std::string error;
    EXPECT_FALSE(core::fromText(c.text, d, error)) << c.name << ": expected the text refused, found it read";
    EXPECT_EQ(error.substr(0, c.error.size()), c.error)
        << c.name << ": expected an error starting '" << c.error << "', found '" << error << "'";
    EXPECT_TRUE(d == before) << c.name << ": expected the description unchanged by a refused text";
  }
}

}  // namespace
