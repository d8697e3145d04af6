// Sessions: the text form read back to an equal session, and session texts
// refused with the line and key of their first problem.
#include "core/session.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using core::Frame;
using core::PlaneKind;
using core::PlotDescription;
using core::PlotType;
using core::Session;
using core::SessionWindow;

// Sets nu, the x range, the mu range and mu, so their round trip through the session text is
// checked.
FormulaDefinition cosineFormula() {
  FormulaDefinition f;
  f.text = "\xB5*cos(x) + nu";
  f.nu = 0.25;
  f.xLow = -2;
  f.xHigh = 2;
  f.muLow = 0;
  f.muHigh = 3;
  f.mu = 2.25;
  return f;
}

// A session of every family and plot type, a formula, the tongues, shading
// and colours.
Session everyKindOfWindow() {
  Session s;
  const PlotType types[] = {PlotType::cobweb,   PlotType::bifurcation, PlotType::density,
                            PlotType::lyapunov, PlotType::exitTime,    PlotType::plane};
  int k = 0;
  for (const core::Family& family : core::families()) {
    // Only built-in families here; formula windows follow below, one for each plot type.
    if (!family.builtIn) continue;
    // Plot types cycle with k modulo six, and the frame grows with k, so neighbouring built-in
    // windows differ in type and frame.
    const PlotType type = types[k % std::size(types)];
    s.windows.push_back({core::defaultDescription(family.number, type), Frame{10 * k, 20 + 5 * k, 200 + k, 150}});
    ++k;
  }
  for (PlotType type : types) {
    PlotDescription d = core::defaultDescription(core::kFormulaFamily, type, cosineFormula());
    d.shade = true;
    d.color = {1, 0.5f, 0};
    d.background = {0, 0, 0.25f};
    s.windows.push_back({d, Frame{-40, -30, 64, 48}});
  }
  // Family 7 as a tongues plane with its own pattern and a transient of 0; its frame sits at
  // 100000 in every coordinate, just inside the 100001 that the refusal cases reject.
  PlotDescription tongues = core::defaultDescription(7, PlotType::plane, std::nullopt, PlaneKind::tongues);
  tongues.plane.pattern = "ABBA";
  tongues.plane.transient = 0;
  s.windows.push_back({tongues, Frame{100000, 100000, 100000, 100000}});
  // Front 2 names the second window, so a reader that lost or shifted the front shows.
  s.front = 2;
  return s;
}

// Reports only the first difference, in order front, window count, then the first unequal window
// by its 1-based number with both descriptions' text; "nothing" when none is found.
std::string describeDifference(const Session& a, const Session& b) {
  if (a.front != b.front) return "front " + std::to_string(a.front) + " became " + std::to_string(b.front);
  if (a.windows.size() != b.windows.size())
    return std::to_string(a.windows.size()) + " windows became " + std::to_string(b.windows.size());
  for (size_t i = 0; i < a.windows.size(); ++i) {
    if (!(a.windows[i] == b.windows[i]))
      return "window " + std::to_string(i + 1) + ":\n" + core::toText(a.windows[i].description) + "became\n" +
             core::toText(b.windows[i].description);
  }
  return "nothing";
}

TEST(SessionText, ReadsBackEqual) {
  const struct {
    const char* name;
    Session session;
  } cases[] = {
      {"no windows", Session{}},
      {"every kind of window", everyKindOfWindow()},
      {"none in front", Session{{{core::defaultDescription(2), Frame{0, 0, 1, 1}}}, 0}},
  };
  // The third case has one window with front 0, no window in front, so a front of 0 must also
  // survive the round trip.
  for (const auto& c : cases) {
    const std::string text = core::toText(c.session);
    Session back;
    // Starts the target with an unrelated front so a reader that left the front as it was would
    // not pass.
    back.front = 99;
    std::string error;
    ASSERT_TRUE(core::fromText(text, back, error)) << c.name << ": expected the text read, found: " << error;
    EXPECT_TRUE(back == c.session) << c.name << ": expected the same session, found "
                                   << describeDifference(c.session, back);
  }
}

TEST(SessionText, IsTheFormatLineAndEachWindowsFrameAndDescription) {
  Session s;
  s.windows.push_back({core::defaultDescription(6, PlotType::lyapunov), Frame{12, 34, 300, 200}});
  s.front = 1;
  // The layout: format line, front line, a blank line, then for each window its header, its frame
  // line and its description's own text.
  const std::string expected =
      "vantor-session 1\nfront = 1\n\n[window]\nframe = 12 34 300 200\n" + core::toText(s.windows[0].description);
  EXPECT_EQ(core::toText(s), expected) << "expected the documented layout";
}

TEST(SessionText, ReadsCommentsBlankLinesAndCRLFAndDefaultsTheFront) {
  // Carries CRLF endings, a comment line, blank lines, spaces around keys and values, no front key
  // and a last line with no newline.
  const std::string text =
      "vantor-session 1\r\n# a lecture\r\n\r\n[window]\r\n  frame =  1 2 30 40 \r\nvantor-plot 1\r\nmap = tent\r\n"
      "[window]\nframe = 5 6 70 80\nvantor-plot 1\nplot = bifurcation";
  Session s;
  std::string error;
  ASSERT_TRUE(core::fromText(text, s, error)) << "expected the text read, found: " << error;
  ASSERT_EQ(s.windows.size(), 2u) << "windows";
  EXPECT_EQ(s.front, 1) << "expected the first window in front when the key is left out";
  EXPECT_TRUE(s.windows[0].frame == (Frame{1, 2, 30, 40})) << "first frame";
  // A description giving only map = tent must equal family 6's default description.
  EXPECT_TRUE(s.windows[0].description == core::defaultDescription(6)) << "expected a default tent cobweb, found\n"
                                                                       << core::toText(s.windows[0].description);
  EXPECT_TRUE(s.windows[1].description == core::defaultDescription(1, PlotType::bifurcation))
      << "expected a default logistic bifurcation diagram, found\n"
      << core::toText(s.windows[1].description);
}

TEST(SessionText, RefusesWithTheLineAndKey) {
  const std::string window = "[window]\nframe = 0 0 100 100\nvantor-plot 1\n";
  std::string many = "vantor-session 1\n";
  for (size_t i = 0; i <= core::kMostSessionWindows; ++i) many += window;
  const struct {
    const char* name;
    std::string text;
    std::string error;  // the start of the message
  } cases[] = {
      {"empty", "", "line 1: expected 'vantor-session 1' first"},
      {"a plot description alone", "vantor-plot 1\nmu = 3\n", "line 1: expected 'vantor-session 1' first"},
      {"a newer version", "vantor-session 2\nfront = 1\n", "line 1: version 2 of vantor-session; this program reads 1"},
      {"an unknown session key", "vantor-session 1\nfront = 0\nzoom = 2\n", "line 3, zoom: unknown key"},
      {"an unknown window key", "vantor-session 1\n[window]\nframe = 0 0 9 9\ntitle = x\n",
       "line 4, title: unknown key"},
      {"a frame after the description", "vantor-session 1\n" + window + "frame = 1 1 1 1\n",
       "line 5, frame: unknown key"},
      {"a frame twice", "vantor-session 1\n[window]\nframe = 0 0 9 9\nframe = 0 0 9 9\n",
       "line 4, frame: given twice (first on line 3)"},
      {"no equals sign", "vantor-session 1\nfront 1\n", "line 2: expected key = value"},
      {"no value", "vantor-session 1\nfront =\n", "line 2, front: needs a value"},
      {"a word for the front", "vantor-session 1\nfront = first\n", "line 2, front: expected a window's number from 0"},
      {"a front beyond the windows", "vantor-session 1\nfront = 2\n" + window, "line 2, front: expected a window's"},
      {"a window without a frame", "vantor-session 1\n[window]\nvantor-plot 1\n", "line 2, frame: a window needs"},
      {"a window without a description", "vantor-session 1\n[window]\nframe = 0 0 9 9\n",
       "line 2: a window needs its plot description"},
      {"three frame numbers", "vantor-session 1\n[window]\nframe = 0 0 9\n", "line 3, frame: expected LEFT TOP"},
      {"a not-a-number frame", "vantor-session 1\n[window]\nframe = nan 0 9 9\n", "line 3, frame: expected LEFT TOP"},
      {"a fractional frame", "vantor-session 1\n[window]\nframe = 0 0 9.5 9\n", "line 3, frame: expected LEFT TOP"},
      {"a huge frame", "vantor-session 1\n[window]\nframe = 0 0 100001 9\n", "line 3, frame: expected LEFT TOP"},
      {"a far corner", "vantor-session 1\n[window]\nframe = -100001 0 9 9\n", "line 3, frame: expected LEFT TOP"},
      {"an empty frame", "vantor-session 1\n[window]\nframe = 0 0 0 9\n", "line 3, frame: expected LEFT TOP"},
      {"a frame beyond 64 bits", "vantor-session 1\n[window]\nframe = 0 0 99999999999999999999 9\n",
       "line 3, frame: expected LEFT TOP"},
      {"a bad description key", "vantor-session 1\n\n" + window + "mu = three\n", "line 6, mu: expected a number"},
      {"a newer description", "vantor-session 1\n[window]\nframe = 0 0 9 9\nvantor-plot 2\n",
       "line 4: version 2 of vantor-plot"},
      {"a formula that does not parse", "vantor-session 1\n" + window + window + "map = formula\nformula = \"mu*(x\"\n",
       "line 9, formula: f(x):"},
      {"a problem in the second of two windows", "vantor-session 1\n" + window + "map = tent\n" + window + "n = 0\n",
       "line 9, n: expected a whole number from 1"},
      {"a control character", "vantor-session 1\nfront = 1\x07\n", "line 2: a control character"},
      {"a byte beyond ASCII", "vantor-session 1\n# \xB5\n", "line 2: a byte that is not ASCII"},
      {"more windows than a session holds", many, "line 770: more than 256 windows"},
      {"overlong", "vantor-session 1\n" + std::string(core::kLongestSessionText, '#'), "longer than 4194304 bytes"},
  };
  for (const auto& c : cases) {
    // Every case starts from a full session so the untouched check covers front, frames and
    // descriptions alike.
    Session s = everyKindOfWindow();
    const Session before = s;
    std::string error;
    EXPECT_FALSE(core::fromText(c.text, s, error)) << c.name << ": expected the text refused, found it read";
    // Compares the first c.error.size() characters of the message; a message shorter than the
    // expected start fails.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error)
        << c.name << ": expected an error starting '" << c.error << "', found '" << error << "'";
    EXPECT_TRUE(s == before) << c.name << ": expected the session untouched";
  }
}

}  // namespace
