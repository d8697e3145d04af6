// Views deeper than doubles: the exact text of double-doubles, the rule for
// deep views, the zoom and wheel in double-double, and the µ sweeps of a deep
// view against the same arithmetic written out plainly.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/doubledouble.h"
#include "core/mapstate.h"
#include "core/plotdescription.h"
#include "core/session.h"
#include "core/sweeps.h"
#include "core/view.h"

namespace {

using core::DD;

// The accumulation point of the logistic map's period doublings (Briggs
// 1991, Math. Comp. 57, 435), and Feigenbaum's delta.
const char* const kMuInfinity = "3.56994567187094490184200515138649893676";
constexpr double kDelta = 4.669201609102990;

DD muInfinity() {
  DD mu;
  EXPECT_TRUE(core::parseDoubleDouble(kMuInfinity, mu));
  return mu;
}

std::string show(DD v) { return core::exactDoubleDoubleText(v); }

TEST(DeepText, ReadsBackEveryValueItWrites) {
  const DD mu = muInfinity();
  const DD cases[] = {
      {3.5, 0},                               // a plain double keeps its text
      {0.30000000000000004, 0},               // and its shortest digits
      mu,                                     // a low part that matters
      -mu,                                    // negative
      {1, 0x1p-60},                           // the low part far below
      {0.1, -5.551115123125783e-18},          // 0.1 exactly, to 32 digits
      {1e-300, 1e-317},                       // a subnormal low part
      mu + DD(1e-25),                         // a bound of a deep view
  };
  for (const DD& v : cases) {
    const std::string text = show(v);
    DD back;
    ASSERT_TRUE(core::readExactDoubleDouble(text, back)) << "expected '" << text << "' to read";
    EXPECT_TRUE(back.hi == v.hi && back.lo == v.lo)
        << "expected " << v.hi << " + " << v.lo << " back from '" << text << "', found " << back.hi << " + " << back.lo;
  }
  EXPECT_EQ(show(DD(3.5)), "3.5") << "expected a double's own text";
  EXPECT_NE(show(mu).find('+'), std::string::npos) << "expected hi+lo, found " << show(mu);
}

TEST(DeepText, ReadsDecimalsAndRefusesWhatItNeverWrites) {
  // Up to 17 digits a decimal is the nearest double, as old files have it.
  DD v;
  ASSERT_TRUE(core::readExactDoubleDouble("0.30000000000000004", v));
  EXPECT_TRUE(v.hi == 0.30000000000000004 && v.lo == 0) << "expected the double, found lo " << v.lo;
  ASSERT_TRUE(core::readExactDoubleDouble("0.1", v));
  EXPECT_TRUE(v.hi == 0.1 && v.lo == 0) << "expected 0.1's double, found lo " << v.lo;
  // Longer, the nearest double-double.
  ASSERT_TRUE(core::readExactDoubleDouble(kMuInfinity, v));
  const DD mu = muInfinity();
  EXPECT_TRUE(v == mu) << "expected " << mu.hi << " + " << mu.lo << ", found " << v.hi << " + " << v.lo;
  EXPECT_NE(v.lo, 0) << "expected the digits past a double to count";

  for (const char* bad : {"1+1", "3.5+", "3.5+-1e-17", "3.5++1e-17", "1+0", "nan", "inf", "-inf", "1e400", "+1",
                          "", "3.5e", "1-nan", "x"}) {
    DD read(7, 0);
    EXPECT_FALSE(core::readExactDoubleDouble(bad, read)) << "expected '" << bad << "' to be refused";
    EXPECT_EQ(read.hi, 7) << "expected a refused text to leave the value";
  }
}

core::PlotDescription deepBifurcation(DD low, DD high) {
  core::PlotDescription d = core::defaultDescription(1, core::PlotType::bifurcation);
  d.xmn = low.hi, d.xmnLo = low.lo;
  d.xmx = high.hi, d.xmxLo = high.lo;
  return d;
}

TEST(DeepText, DescriptionsKeepTheirDeepBounds) {
  const DD mu = muInfinity();
  for (const core::PlotType type : {core::PlotType::bifurcation, core::PlotType::lyapunov}) {
    core::PlotDescription d = deepBifurcation(mu - DD(5e-21), mu + DD(5e-21));
    d.plotType = type;
    const std::string text = core::toText(d);
    core::PlotDescription back;
    std::string error;
    ASSERT_TRUE(core::fromText(text, back, error)) << error << "\n" << text;
    EXPECT_TRUE(back == d) << "expected the deep bounds back from\n" << text;
    EXPECT_NE(back.xmnLo, 0) << "expected a low part";
  }
  // A bound of 30 digits written by hand reads deep; a cobweb's x is a double.
  const std::string head = "vantor-plot 1\nmap = logistic\n";
  const std::string bounds = "bounds = 3.569945671870944901842005151386 3.569945671870944901842005152386 0 1\n";
  core::PlotDescription d;
  std::string error;
  ASSERT_TRUE(core::fromText(head + "plot = bifurcation\n" + bounds, d, error)) << error;
  EXPECT_NEAR((DD(d.xmx, d.xmxLo) - DD(d.xmn, d.xmnLo)).hi, 1e-27, 1e-30) << "expected the bounds 1e-27 apart";
  EXPECT_FALSE(core::fromText(head + "plot = cobweb\n" + bounds, d, error))
      << "expected a cobweb to refuse bounds that are one double";
  // Past the deepest view: refused.
  const std::string tooDeep = "bounds = 3.5699456718709449018420051513860 3.5699456718709449018420051513861 0 1\n";
  EXPECT_FALSE(core::fromText(head + "plot = bifurcation\n" + tooDeep, d, error)) << "expected 3e-32 wide refused";
}

TEST(DeepText, SessionsKeepTheirWindowsDeepBounds) {
  const DD mu = muInfinity();
  core::Session session;
  session.windows.push_back({deepBifurcation(mu - DD(1e-27), mu + DD(1e-27)), core::Frame{10, 40, 300, 200}});
  session.windows.push_back({core::defaultDescription(1), core::Frame{20, 50, 200, 200}});
  session.front = 1;
  core::Session back;
  std::string error;
  ASSERT_TRUE(core::fromText(core::toText(session), back, error)) << error;
  EXPECT_TRUE(back == session) << "expected the session back whole from\n" << core::toText(session);
}

TEST(DeepView, ShowableDownToAbout1e28Relative) {
  const DD mu = muInfinity();
  const double size = mu.hi;
  struct Case {
    double relative;  // the extent over the bound's size
    bool showable;
  };
  const Case cases[] = {
      {1e-3, true},   {1e-14, true},  {1e-20, true}, {1e-26, true},
      {1.2e-28, true}, {1.01 * core::kDeepestExtent, true}, {0.99 * core::kDeepestExtent, false},
      {1e-30, false}, {0, false},     {-1e-20, false},
  };
  for (const Case& c : cases) {
    const DD low = mu, high = mu + DD(c.relative * size);
    EXPECT_EQ(core::viewIsShowable(low, high, 0, 1), c.showable)
        << "expected a view " << c.relative << " of its size wide " << (c.showable ? "shown" : "refused");
  }
  // The vertical axis and the doubles' own rule are as before.
  EXPECT_FALSE(core::viewIsShowable(mu, mu + DD(1e-20), 1, 1)) << "expected a flat y refused";
  EXPECT_FALSE(core::viewIsShowable(DD(0), DD(1e-320), 0, 1)) << "expected a subnormal extent refused";
  EXPECT_FALSE(core::viewIsShowable(DD(-1e308), DD(1e308), 0, 1)) << "expected an infinite extent refused";
  EXPECT_FALSE(core::viewIsShowable(DD(1, 1), DD(3), 0, 1)) << "expected a pair that is no double-double refused";
  EXPECT_TRUE(core::viewIsShowable(DD(0), DD(4), -0.05, 1.05)) << "expected the standard view shown";
  // Which views the sweeps compute in double-double.
  EXPECT_FALSE(core::viewIsDeep(DD(0), DD(4))) << "expected the standard view in doubles";
  EXPECT_FALSE(core::viewIsDeep(DD(3.5), DD(3.5 + 1e-9))) << "expected 1e-9 wide in doubles";
  EXPECT_TRUE(core::viewIsDeep(DD(3.5), DD(3.5 + 1e-12))) << "expected 1e-12 wide in double-double";
  EXPECT_TRUE(core::viewIsDeep(DD(0), DD(4, 1e-20))) << "expected a low part to count";
}

core::ViewBounds boundsOf(DD low, DD high) { return core::ViewBounds{low.hi, high.hi, 0, 1, low.lo, high.lo}; }
DD lowOf(const core::ViewBounds& b) { return DD(b.xmn, b.xmnLo); }
DD highOf(const core::ViewBounds& b) { return DD(b.xmx, b.xmxLo); }
core::vect pointAt(DD x, double y) { return core::vect{x.hi, y, x.lo}; }

TEST(DeepView, ZoomAndWheelComputeInDoubleDouble) {
  const DD mu = muInfinity();
  const DD width = 1e-20;
  core::ViewBounds view = boundsOf(mu - width, mu + width);
  // The band's corners become the view, low parts and all.
  const DD left = mu - width * 0.25, right = mu + width * 0.5;
  ASSERT_EQ(core::zoomBounds(1, pointAt(right, 0.9), pointAt(left, 0.1), view, true), core::ZoomOutcome::applied);
  EXPECT_TRUE(lowOf(view) == left && highOf(view) == right) << "expected the band's corners as the bounds";
  // Zooming out by the band: the view a quarter of it four times as wide.
  core::ViewBounds out = boundsOf(mu - width, mu + width);
  ASSERT_EQ(core::zoomBounds(2, pointAt(mu - width * 0.25, 0.25), pointAt(mu + width * 0.25, 0.75), out, true),
            core::ZoomOutcome::applied);
  // Within a few units of a double-double at µ (1e-31), a ten-billionth of the width.
  EXPECT_NEAR((highOf(out) - lowOf(out)).hi, 8e-20, 1e-30) << "expected four times the width";
  EXPECT_NEAR((lowOf(out) - (mu - 4 * width)).hi, 0, 1e-30) << "expected the same centre";
  // The wheel keeps the point under the mouse and scales by 1.25.
  core::ViewBounds wheel = boundsOf(mu - width, mu + width);
  const DD at = mu + width * 0.5;
  ASSERT_EQ(core::wheelBounds(pointAt(at, 0.5), 1, wheel, true), core::ZoomOutcome::applied);
  EXPECT_NEAR((highOf(wheel) - lowOf(wheel)).hi, 1.6e-20, 1e-30) << "expected the width over 1.25";
  EXPECT_NEAR(((at - lowOf(wheel)) / (highOf(wheel) - lowOf(wheel))).hi, 0.75, 1e-12)
      << "expected the point to keep its place";
  // At the deepest view the wheel goes no further in.
  core::ViewBounds deepest = boundsOf(mu, mu + DD(1.1 * core::kDeepestExtent * mu.hi));
  EXPECT_EQ(core::wheelBounds(pointAt(mu, 0.5), 1, deepest, true), core::ZoomOutcome::outOfRange)
      << "expected the wheel refused past the limit";
  // A plot that does not go deep keeps the doubles' arithmetic and rule.
  core::ViewBounds flat = boundsOf(mu - width, mu + width);
  EXPECT_EQ(core::zoomBounds(1, pointAt(left, 0.1), pointAt(right, 0.9), flat, false), core::ZoomOutcome::noExtent)
      << "expected corners one double apart to have no extent";
}

core::MapState stateOf(const core::PlotDescription& d) {
  core::MapState m;
  std::string error;
  EXPECT_TRUE(core::mapStateOf(d, m, error)) << error;
  return m;
}

struct Recorder {
  std::vector<double> mus;
  std::vector<std::vector<double>> columns;  // the points of each column
  std::vector<double> exponents;
  bool column(int, double mu) {
    mus.push_back(mu);
    columns.emplace_back();
    return true;
  }
  bool points(const double* y, int32_t count) {
    columns.back().insert(columns.back().end(), y, y + count);
    return true;
  }
  bool exponent(int, double mu, double lambda) {
    mus.push_back(mu);
    exponents.push_back(lambda);
    return true;
  }
};

TEST(DeepSweep, EachColumnStepsItsOwnMuInDoubleDouble) {
  const DD mu = muInfinity();
  constexpr int kColumns = 16;
  core::PlotDescription d = deepBifurcation(mu - DD(5e-21), mu + DD(5e-21));
  d.t = 3000;
  const core::PixelGrid grid = core::pixelGridOf(d, kColumns, 100);
  ASSERT_TRUE(grid.deep) << "expected a grid 1e-20 wide to be deep";
  const core::MapState m = stateOf(d);
  core::Pace pace(1);
  Recorder r;
  ASSERT_TRUE(core::bifurcationSweep(m, core::sweepColumnsOf(grid, 0, kColumns), pace, r));
  ASSERT_EQ(int(r.columns.size()), kColumns);
  // The same arithmetic written out: µ = low + extent * k / width, the orbit
  // carried from column to column and nudged by 1e-6.
  const DD low(d.xmn, d.xmnLo), extent = DD(d.xmx, d.xmxLo) - low;
  DD y = d.x0;
  for (int k = 0; k < kColumns; ++k) {
    const DD muK = low + extent / double(kColumns) * double(k);
    y = y + 1e-6;
    for (int i = 0; i < d.t / 10; ++i) y = muK * y * (1 - y);
    ASSERT_EQ(int(r.columns[size_t(k)].size()), d.t);
    for (int i = 0; i < d.t; ++i) {
      ASSERT_EQ(r.columns[size_t(k)][size_t(i)], y.hi) << "column " << k << ", point " << i;
      y = muK * y * (1 - y);
    }
  }
  // Doubles would give every column the one µ and the one orbit: here each
  // column's orbit ends elsewhere.
  std::set<double> ends;
  for (const auto& points : r.columns) ends.insert(points.back());
  EXPECT_EQ(int(ends.size()), kColumns) << "expected every column's orbit to end at a point of its own";
}

TEST(DeepSweep, LyapunovExponentsFollowTheDoubleDoubleOrbit) {
  const DD mu = muInfinity();
  constexpr int kColumns = 8;
  core::PlotDescription d = deepBifurcation(mu - DD(5e-21), mu + DD(5e-21));
  d.plotType = core::PlotType::lyapunov;
  d.t = 2000;
  const core::PixelGrid grid = core::pixelGridOf(d, kColumns, 100);
  const core::MapState m = stateOf(d);
  core::Pace pace(1);
  Recorder r;
  ASSERT_TRUE(core::lyapunovSweep(m, core::sweepColumnsOf(grid, 0, kColumns), false, pace, r));
  ASSERT_EQ(int(r.exponents.size()), kColumns);
  const DD low(d.xmn, d.xmnLo), extent = DD(d.xmx, d.xmxLo) - low;
  for (int k = 0; k < kColumns; ++k) {
    const DD muK = low + extent / double(kColumns) * double(k);
    DD x = d.x0;
    double sum = 0;
    for (int i = 0; i < d.t; ++i) {
      x = muK * x * (1 - x);
      sum += std::log(std::fabs((muK * (1 - 2 * x)).hi));
    }
    EXPECT_NEAR(r.exponents[size_t(k)], sum / d.t, 1e-12) << "column " << k;
  }
}

// The pixel rows a column of a bifurcation picture hits.
std::vector<std::set<int>> rowsHit(const core::PlotDescription& d, int width, int height) {
  const core::PixelGrid grid = core::pixelGridOf(d, width, height);
  const core::MapState m = stateOf(d);
  core::Pace pace(1);
  Recorder r;
  EXPECT_TRUE(core::bifurcationSweep(m, core::sweepColumnsOf(grid, 0, width), pace, r));
  std::vector<std::set<int>> rows;
  for (const auto& points : r.columns) {
    rows.emplace_back();
    for (double y : points) rows.back().insert(int(std::floor((grid.ymx - y) * grid.dv)));
  }
  return rows;
}

TEST(DeepSweep, TheZoomIntoTheAccumulationPointShowsOnePicture) {
  // Around µ∞ the picture at width w and at w·δ² are the same picture: the
  // cascade's branches repeat by δ in µ, and at a picture's resolution each
  // column holds the same set of rows (the attractor at µ∞) from 1e-14 to
  // 1e-26. Compared column by column, the wider picture's column k against
  // the narrower's.
  const DD mu = muInfinity();
  constexpr int kWidth = 24, kHeight = 120;
  std::vector<std::vector<std::set<int>>> pictures;
  for (const double width : {1e-14, 1e-20, 1e-20 * kDelta * kDelta, 1e-26}) {
    core::PlotDescription d = deepBifurcation(mu - DD(width / 2), mu + DD(width / 2));
    d.t = 1000;
    d.ymn = 0.3, d.ymx = 0.9;
    pictures.push_back(rowsHit(d, kWidth, kHeight));
  }
  for (size_t p = 1; p < pictures.size(); ++p) {
    int same = 0;
    for (int k = 0; k < kWidth; ++k) same += pictures[p][size_t(k)] == pictures[0][size_t(k)] ? 1 : 0;
    // Measured: every column alike; a few may differ by a row where a point
    // lies on a row's edge.
    EXPECT_GE(same, kWidth - 2) << "expected picture " << p << " to match the first in its columns, found " << same
                                << " of " << kWidth;
    EXPECT_GE(pictures[p][0].size(), 10u) << "expected the attractor's many rows in a column";
  }
}

TEST(DeepSweep, OrdinaryViewsKeepTheDoubleGrid) {
  const core::PlotDescription d = core::defaultDescription(1, core::PlotType::bifurcation);
  const core::PixelGrid deep = core::pixelGridOf(d, 400, 300);
  const core::PixelGrid plain = core::pixelGrid(d.xmn, d.xmx, d.ymn, d.ymx, 400, 300);
  EXPECT_FALSE(deep.deep) << "expected the standard view in doubles";
  EXPECT_EQ(deep.dh, plain.dh);
  EXPECT_EQ(deep.xmn, plain.xmn);
}

}  // namespace
