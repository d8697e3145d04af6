// The drawing algorithms: the exact vertex streams they send to a real GL
// context, captured in feedback mode, with pixel positions worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "plot_fixture.h"

namespace {

using Pixels = std::vector<Pixel>;

// Pixel positions in this file follow h = (x - xmin) * scale and v = (ymax - y) * scale, rounded
// half up. With the fixture's coordinates, 0.375 gives v = 0.625 * 240 = 150.
class OrbitsTest : public PlotWindowTest {
 protected:
  void SetUp() override {
    PlotWindowTest::SetUp();
    // Returning on a fatal failure in the base SetUp keeps the data and window it creates from
    // being used.
    if (HasFatalFailure()) return;
    // 400 pixels per unit of x, 240 per unit of y.
    data->setCoordinates(0, 1, -0.25, 1);
  }

  // A logistic map with mu = 2, whose orbits are easy to follow by hand:
  // 0.25 -> 0.375 -> 0.46875 -> 0.498046875, and 0.5 is fixed.
  Map* simpleLogistic(double x0, long t) {
    // setInitial comes after mu and t are set, so the orbit end xt is worked out with the new
    // values; the iterate test relies on xt = 0.46875 after two steps from 0.25.
    Map* m = map();
    m->mu = 2;
    m->t = int(t);
    m->setInitial(x0);
    return m;
  }
};

// ---- cobweb, drawF, the critical line ----

TEST_F(OrbitsTest, CobwebWalksBetweenGraphAndDiagonal) {
  // From 0.25 the walk visits 0.375 and 0.46875. With 400 pixels per unit in h and 240 in v, 0.375
  // gives h 150 and v 150, and 0.46875 gives 187.5 and 127.5, which round to 188 and 128.
  Map* m = simpleLogistic(0.25, 2);
  Capture c = capture([&] { m->cobweb(window); });
  ASSERT_EQ(c.strips.size(), 1u) << "one line strip";
  EXPECT_EQ(c.strips[0].vertices, (Pixels{{100, 180}, {100, 150}, {150, 150}, {150, 128}, {188, 128}}))
      << "2t + 1 vertices: (x0,x0), (x0,f), (f,f), (f,f2), (f2,f2)";
  EXPECT_TRUE(sameColor(c.strips[0].color, m->plotColor)) << "the walk is in the plot colour";
  EXPECT_EQ(m->x0, 0.25) << "cobweb leaves x0";
  EXPECT_EQ(m->t, 2) << "cobweb leaves t";
}

TEST_F(OrbitsTest, CobwebWithNoStepsDrawsNothingVisible) {
  Map* m = simpleLogistic(0.25, 0);
  Capture c = capture([&] { m->cobweb(window); });
  EXPECT_TRUE(c.segments.empty()) << "a single-vertex strip has no segment, found " << c.segments.size();
}

// The uncancelled 100-step walk is the reference. With the cancel keys held and t = 500, the
// capture must equal it strip for strip, so the cancel is noticed after the first 100 steps,
// nothing beyond them is drawn and t is kept.
TEST_F(OrbitsTest, CobwebStopsAtTheFirstPollWhenCancelled) {
  Map* m = map();  // the default chaotic logistic map, t = 500
  m->setInitial(0.3);
  m->t = 100;
  const Capture first = capture([&] { m->cobweb(window); });
  m->t = 500;
  Capture c;
  {
    // The keys count as held only inside this block, so later captures run uncancelled.
    CancelKeysHeld cancel;
    c = capture([&] { m->cobweb(window); });
  }
  ASSERT_GT(first.segments.size(), 50u) << "expected a walk of 100 steps drawn";
  ASSERT_EQ(c.strips.size(), first.strips.size()) << "the walk stops after the first 100 steps";
  for (size_t i = 0; i < c.strips.size(); ++i)
    EXPECT_EQ(c.strips[i].vertices, first.strips[i].vertices)
        << "strip " << i << ": the walk stops after the first 100 steps";
  EXPECT_EQ(m->t, 500) << "cancelling leaves t";
}

TEST_F(OrbitsTest, GraphOfFIsSampledRightToLeft) {
  Map* m = simpleLogistic(0.25, 0);
  // Columns k = 2, 1, 0 stand for x = 0.5, 0.25, 0.
  Capture c = capture([&] { m->drawF(window, 0, 4, 3); });
  ASSERT_EQ(c.strips.size(), 1u) << "one strip and no critical line";
  // f(0.5) = 0.5 gives v 120, f(0.25) = 0.375 gives v 150 and f(0) = 0 gives v 240.
  EXPECT_EQ(c.strips[0].vertices, (Pixels{{200, 120}, {100, 150}, {0, 240}})) << "(x, f(x)) per column";
  EXPECT_TRUE(sameColor(c.strips[0].color, glRED)) << "the graph is red";

  Capture none = capture([&] { m->drawF(window, 0, 4, 0); });
  EXPECT_TRUE(none.segments.empty()) << "no columns, no graph";
}

TEST_F(OrbitsTest, CriticalLineFollowsTheGraphWhenSwitchedOn) {
  Map* m = simpleLogistic(0.25, 0);
  data->toggleShow(showCritical);
  // The coordinates are set again after the toggle, so the pixels below use the fixture's scale.
  data->setCoordinates(0, 1, -0.25, 1);
  Capture c = capture([&] { m->drawF(window, 0, 4, 3); });
  ASSERT_EQ(c.segments.size(), 3u) << "two graph segments, then the critical line";
  const Segment& line = c.segments.back();
  // xCrit = 0.5 gives h 200, and ymin = -0.25 gives v = 1.25 * 240 = 300.
  EXPECT_EQ(line.from, (Pixel{200, 300})) << "critical line starts at (xCrit, ymin)";
  EXPECT_EQ(line.to, (Pixel{200, 0})) << "and ends at (xCrit, ymax)";
  EXPECT_TRUE(sameColor(line.color, glYELLOW)) << "the critical line is yellow";
}

// ---- iterate and eraseTransients ----

TEST_F(OrbitsTest, IterateDrawsOneStepFromTheOrbitEnd) {
  Map* m = simpleLogistic(0.25, 2);  // xt = 0.46875
  Capture c = capture([&] { m->iterate(window); });
  ASSERT_EQ(c.strips.size(), 1u) << "one step strip";
  // f(0.46875) = 0.498046875 gives v 120.47, rounded to 120, and h 199.2, rounded to 199.
  EXPECT_EQ(c.strips[0].vertices, (Pixels{{188, 128}, {188, 120}, {199, 120}}))
      << "(xt,xt), (xt,f(xt)), (f(xt),f(xt))";
  EXPECT_EQ(m->t, 3) << "t grows by one";
  EXPECT_EQ(m->xt, 0.498046875) << "xt moves one application of f on";
}

TEST_F(OrbitsTest, IterateOnANewMapStartsFromX0) {
  data->setMap(1);
  data->setCoordinates(0, 1, -0.25, 1);
  Map* m = map();
  Capture c = capture([&] { m->iterate(window); });
  ASSERT_EQ(c.strips.size(), 1u) << "one step strip";
  EXPECT_EQ(c.strips[0].vertices, (Pixels{{200, 120}, {200, 26}, {357, 26}}))
      << "xt is still x0 = 0.5 although t = 500";
  EXPECT_EQ(m->t, 501) << "t after the step";
}

TEST_F(OrbitsTest, EraseTransientsRestartsFromTheOrbitEnd) {
  Map* m = simpleLogistic(0.25, 2);
  // Each call makes the old orbit end the new x0 and moves xt t further steps on, with t kept.
  m->eraseTransients();
  EXPECT_EQ(m->x0, 0.46875) << "x0 becomes the old xt";
  EXPECT_EQ(m->xt, m->f(m->f(0.46875))) << "xt moves t applications further";
  m->eraseTransients();
  EXPECT_EQ(m->x0, m->f(m->f(0.46875))) << "a second call moves on by t again";
  EXPECT_EQ(m->t, 2) << "t unchanged";
}

// ---- bifurcation ----

class SweepTest : public OrbitsTest {
 protected:
  void SetUp() override {
    OrbitsTest::SetUp();
    if (HasFatalFailure()) return;
    data->toggleShow(bifurcationPlot);
    // With a bifurcation plot the horizontal axis is mu, so mu = 2.5 falls at h = (2.5 - 2) * 200
    // = 100.
    data->setCoordinates(2, 4, -0.25, 1);  // 200 pixels per unit of mu
  }
};

TEST_F(SweepTest, BifurcationCarriesTheOrbitFromColumnToColumn) {
  Map* m = map();
  m->t = 3;  // below 10: no transient
  const double muBefore = m->mu;
  // Two columns: mu = 2.5 and mu = 3.
  Capture c = capture([&] { m->bifurcation(window, 2.5, 2, 2); });
  // The orbit points are (100, 120), (100, 90), (100, 99), then (200, 94),
  // (200, 68), (200, 94): each pixel is sent once, in the order first hit.
  EXPECT_EQ(c.points, (Pixels{{100, 120}, {100, 90}, {100, 99}, {200, 94}, {200, 68}}))
      << "t points per column from x0 + 1e-6, the second column continuing the first, found " << c.points.size()
      << " pixels";
  for (const Rgb& color : c.pointColors) EXPECT_TRUE(sameColor(color, m->plotColor)) << "points in the plot colour";
  EXPECT_EQ(m->mu, muBefore) << "mu restored after the sweep";
  EXPECT_TRUE(c.segments.empty()) << "no critical curve unless switched on";
}

TEST_F(SweepTest, BifurcationSkipsATenthOfTAsTransient) {
  Map* m = map();
  m->t = 10;
  // The ten points of mu = 2.5 from 0.5 + 1e-6 converge on 0.6: fewer
  // pixels than points, each sent once.
  data->setCoordinates(2, 4, 0.4, 0.7);  // 1000 pixels per unit of x
  Capture c = capture([&] { m->bifurcation(window, 2.5, 2, 1); });
  ASSERT_FALSE(c.points.empty()) << "expected points in the column, found none";
  // With t = 10 a tenth of t, one step, is skipped as transient before the first point is drawn.
  const double first = 2.5 * (0.5 + 1e-6) * (0.5 - 1e-6);  // one transient step
  // The same mapping as the plot: (ymax - y) * 1000, rounded half up.
  const Pixel expected{100, int((0.7 - first) * 1000 + 0.5)};
  EXPECT_EQ(c.points[0], expected) << "the first drawn point follows one transient step";
  // Every pair of points is compared, so any pixel sent twice is caught.
  for (size_t i = 0; i < c.points.size(); ++i)
    for (size_t j = i + 1; j < c.points.size(); ++j)
      EXPECT_FALSE(c.points[i] == c.points[j]) << "pixel " << c.points[i] << " sent twice";

  m->t = 0;
  Capture none = capture([&] { m->bifurcation(window, 2.5, 2, 1); });
  EXPECT_TRUE(none.points.empty()) << "t = 0 draws no points";
}

// With t = 1 only x0 nudged is drawn. x0 = 0 becomes 1e-6, at v = (2e-6 - 1e-6) * 75e6 = 75, and
// x0 = -1e-7 becomes -1.1e-6, at v = 3.1e-6 * 75e6 = 232.5, rounded to 233.
TEST_F(SweepTest, BifurcationNudgeTakesTheSignOfX0) {
  Map* m = map();
  m->mu = 2.5;
  m->t = 1;
  data->setCoordinates(2, 4, -2e-6, 2e-6);  // 75 pixels per 1e-6 of x
  const struct {
    double x0;
    Pixel expected;
  } cases[] = {{0, {100, 75}}, {-1e-7, {100, 233}}};
  for (const auto& c : cases) {
    m->x0 = c.x0;
    Capture shot = capture([&] { m->bifurcation(window, 2.5, 2, 1); });
    ASSERT_EQ(shot.points.size(), 1u) << "one point for x0 = " << c.x0;
    EXPECT_EQ(shot.points[0], c.expected) << "first point is x0 nudged by 1e-6 away from 0, x0 = " << c.x0;
  }
}

// With 400/3 pixels per unit of mu, the columns 0.75, 1.5 and 2.25 fall at h 100, 200 and 300.
// Their critical points 0.5, 0.707 and 0.866 fall at v 120, 70.3 and 32.2, rounded to 120, 70 and
// 32. With t = 0 no orbit points are drawn.
TEST_F(SweepTest, BifurcationCriticalCurveFollowsMu) {
  data->setMap(3);  // cubic: xCrit = sqrt(mu / 3)
  data->toggleShow(showCritical);
  data->setCoordinates(0, 3, -0.25, 1);
  Map* m = map();
  m->t = 0;
  // Columns mu = 0.75, 1.5, 2.25.
  Capture c = capture([&] { m->bifurcation(window, 0.75, 4.0 / 3.0, 3); });
  ASSERT_EQ(c.strips.size(), 1u) << "one critical strip";
  EXPECT_EQ(c.strips[0].vertices, (Pixels{{100, 120}, {200, 70}, {300, 32}})) << "(mu, sqrt(mu/3)) per column";
  EXPECT_TRUE(sameColor(c.strips[0].color, glYELLOW)) << "the critical curve is yellow";
  EXPECT_EQ(m->mu, 2.4) << "mu restored";
}

// With t = 1 each column is a single point. The cancel stops the orbit after the first column, but
// the critical curve must still get one vertex per column.
TEST_F(SweepTest, CancelledBifurcationStillDrawsTheWholeCriticalCurve) {
  data->toggleShow(showCritical);
  Map* m = map();
  m->t = 1;
  const double muBefore = m->mu;
  Capture c;
  {
    CancelKeysHeld cancel;
    c = capture([&] { m->bifurcation(window, 2.5, 4, 3); });
  }
  EXPECT_EQ(c.points.size(), 1u) << "only the first column is computed";
  ASSERT_EQ(c.strips.size(), 1u) << "the critical curve";
  EXPECT_EQ(c.strips[0].vertices.size(), 3u) << "the curve spans all columns";
  EXPECT_EQ(m->mu, muBefore) << "mu restored after cancelling";
}

// With t at two billion a single column cannot finish in test time, so an empty capture shows that
// the column was abandoned rather than completed.
TEST_F(SweepTest, CommandPeriodStopsAnExitTimeColumnPartWay) {
  data->toggleShow(exitTimePlot);
  Map* m = map();
  m->mu = 3.5;          // orbits from inside [0, 1] never leave it
  m->t = 2000000000;  // one column alone would take many seconds
  Capture c;
  {
    CancelKeysHeld cancel;
    c = capture([&] { m->exitTime(window, 0.25, 100, 3); });
  }
  EXPECT_TRUE(c.segments.empty()) << "expected the stopped column left undrawn, found " << c.segments.size()
                                  << " segments";
}

// ---- Lyapunov ----

TEST_F(SweepTest, CommandPeriodStopsALyapunovColumnPartWay) {
  data->toggleShow(lyapunovPlot);
  const struct {
    const char* family;
    int number;
  } families[] = {{"logistic", 1}, {"cosine", 2}, {"tangent", 3}, {"cubic", 4}, {"exponential", 5}, {"circle", 7}};
  // Each family is checked separately, and n must come back to its value from before the call even
  // when the sweep is stopped.
  for (const auto& f : families) {
    data->setMap(f.number);
    Map* m = map();
    m->t = 2000000000;  // one column alone would take many seconds
    const SInt32 nBefore = m->n;
    Capture c;
    {
      CancelKeysHeld cancel;
      c = capture([&] { m->lyapunov(window, m->muLow, 100, 3); });
    }
    // Both points and strip vertices are counted, since a stopped column may show up in either
    // form.
    size_t vertices = 0;
    for (const Strip& s : c.strips) vertices += s.vertices.size();
    EXPECT_EQ(0u, c.points.size() + vertices)
        << f.family << ": expected the stopped column left undrawn, found " << vertices << " vertices";
    EXPECT_EQ(nBefore, m->n) << f.family << ": expected n restored to " << nBefore << ", found " << m->n;
  }
}


// For the tent map the exponent is ln mu. Columns 1.75, 1.5 and 1.25 fall at h 150, 100 and 50,
// and their logs 0.560, 0.405 and 0.223 fall at v (1 - y) * 50 = 22.0, 29.7 and 38.8, rounded to
// 22, 30 and 39. The strip runs from right to left.
TEST_F(SweepTest, TentLyapunovCurveIsLnMu) {
  data->setMap(6);
  data->toggleShow(lyapunovPlot);
  data->setCoordinates(1, 3, -5, 1);  // 200 pixels per unit of mu, 50 per unit of y
  Map* m = map();
  m->x0 = 0.3;
  m->t = 7;
  m->n = 3;
  Capture c = capture([&] { m->lyapunov(window, 1.25, 4, 3); });
  ASSERT_EQ(c.strips.size(), 1u) << "one strip";
  EXPECT_EQ(c.strips[0].vertices, (Pixels{{150, 22}, {100, 30}, {50, 39}}))
      << "ln mu for mu = 1.75, 1.5, 1.25, right to left";
  EXPECT_EQ(m->mu, 1.8) << "mu restored";
  EXPECT_EQ(m->n, 3) << "n restored";
}

TEST_F(SweepTest, LyapunovAveragesOverTSingleSteps) {
  data->toggleShow(lyapunovPlot);
  data->setCoordinates(3, 5, -5, 1);  // 200 pixels per unit of mu, 50 per unit of y
  Map* m = map();
  m->x0 = 0.1;
  m->t = 2;
  m->n = 1;
  // Columns mu = 4.5 and 4. At mu = 4 from 0.1 the average over t = 2 steps
  // is (ln 1.12 + ln 3.3728) / 2 = 0.66454 (v 17); the user's single step
  // would give ln 1.12 = 0.113 (v 44).
  Capture c = capture([&] { m->lyapunov(window, 4, 2, 2); });
  ASSERT_EQ(c.strips.size(), 1u) << "one strip";
  ASSERT_EQ(c.strips[0].vertices.size(), 2u) << "one vertex per column";
  // The strip runs from right to left, so its last vertex is the mu = 4 column at h = (4 - 3) *
  // 200 = 200.
  EXPECT_EQ(c.strips[0].vertices.back(), (Pixel{200, 17})) << "mu = 4 at the exponent averaged over t steps";
  EXPECT_EQ(m->n, 1) << "n restored";
}

TEST_F(SweepTest, LyapunovWithNoIterationsShowsNoCurve) {
  data->toggleShow(lyapunovPlot);
  Map* m = map();
  m->t = 0;
  const double muBefore = m->mu;
  Capture c = capture([&] { m->lyapunov(window, 0.5, 100, 300); });
  EXPECT_TRUE(c.segments.empty()) << "averages over zero steps lie outside the window";
  EXPECT_EQ(m->mu, muBefore) << "mu restored";
  EXPECT_EQ(m->n, 1) << "n restored";
}

// ---- density and exit time ----

class BarsTest : public OrbitsTest {
 protected:
  // A count c is drawn at v = (99 - c) * 3, so a bar stands on v 297 and each visit raises it by 3
  // pixels.
  void SetUp() override {
    OrbitsTest::SetUp();
    if (HasFatalFailure()) return;
    data->toggleShow(densityPlot);
    data->setCoordinates(0, 1, -1, 99);  // 400 pixels per unit of x, 3 per count
  }
};

TEST_F(BarsTest, DensityBarsReachEachBinsCount) {
  // The fixed point 0.5 falls in one bin three times; the bar's top at 288 is 297 minus 3 counts
  // of 3 pixels.
  Map* m = simpleLogistic(0.5, 3);  // a fixed point: one bin visited three times
  Capture c = capture([&] { m->density(window, 0, 400, 400); });
  // Bars to 1, 2 and 3 at the same pixel column: the tallest covers the others.
  ASSERT_EQ(c.segments.size(), 1u) << "expected one bar for the pixel column, found " << c.segments.size();
  EXPECT_EQ(c.segments[0].from, (Pixel{200, 297})) << "the bar stands on 0";
  EXPECT_EQ(c.segments[0].to, (Pixel{200, 288})) << "the bar reaches the count 3";
  EXPECT_TRUE(sameColor(c.segments[0].color, m->plotColor)) << "bars in the plot colour";
}

// Each visit counts in bin trunc((x - xmin) * 400). For 0.46875 that is 187.5, so the count goes
// to bin 187, while the bar is drawn at x itself, rounded to column 188.
TEST_F(BarsTest, DensityBarStandsAtXWhileCountingInItsTruncatedBin) {
  Map* m = simpleLogistic(0.25, 3);  // 0.25, 0.375, 0.46875
  Capture c = capture([&] { m->density(window, 0, 400, 400); });
  ASSERT_EQ(c.segments.size(), 3u) << "three visits";
  EXPECT_EQ(c.segments[0].to, (Pixel{100, 294})) << "bar at x = 0.25";
  EXPECT_EQ(c.segments[1].to, (Pixel{150, 294})) << "bar at x = 0.375";
  EXPECT_EQ(c.segments[2].to, (Pixel{188, 294})) << "bin 187 drawn at the rounded column 188";
}

TEST_F(BarsTest, DensityCountsOnlyVisitsInsideTheColumns) {
  Map* m = simpleLogistic(0.5, 1);
  // With the columns starting at 0.6, the orbit at 0.5 lies left of bin 0 and is not counted.
  EXPECT_TRUE(capture([&] { m->density(window, 0.6, 400, 100); }).segments.empty())
      << "a point left of the columns is not counted";
  // (0.5 - 0.50125) * 400 = -0.5, which truncates toward zero into bin 0, so the visit counts.
  Capture c = capture([&] { m->density(window, 0.50125, 400, 10); });
  EXPECT_EQ(c.segments.size(), 1u) << "half a column left of xmin truncates into bin 0";

  m->t = 0;
  EXPECT_TRUE(capture([&] { m->density(window, 0, 400, 400); }).segments.empty()) << "t = 0 counts nothing";

  m->t = 5;
  m->x0 = std::numeric_limits<double>::quiet_NaN();
  // A NaN orbit fails every bin test and counts nowhere.
  EXPECT_TRUE(capture([&] { m->density(window, 0, 400, 400); }).segments.empty())
      << "a not-a-number orbit falls in no bin";
}

TEST_F(BarsTest, DensityEndsWithTheCriticalLine) {
  Map* m = simpleLogistic(0.25, 1);
  data->toggleShow(showCritical);
  Capture c = capture([&] { m->density(window, 0, 400, 400); });
  ASSERT_EQ(c.segments.size(), 2u) << "one bar and the critical line";
  // ymin = -1 gives v = 100 * 3 = 300, at xCrit = 0.5, column h 200.
  EXPECT_EQ(c.segments[1].from, (Pixel{200, 300})) << "critical line from (0.5, ymin)";
  EXPECT_TRUE(sameColor(c.segments[1].color, glYELLOW)) << "critical line colour";
}

TEST_F(BarsTest, ExitTimeCountsStepsInsideTheFamilyInterval) {
  Map* m = map();
  m->mu = 4.5;  // from 0.2: 0.72, 0.9072, 0.3788, then 1.0589 leaves [-0.05, 1.05]
  m->t = 500;
  // Columns x = 0.2 and x = 0.5 (whose first iterate 1.125 is outside).
  Capture c = capture([&] { m->exitTime(window, 0.2, 1 / 0.3, 2); });
  ASSERT_GE(c.segments.size(), 1u) << "bars drawn";
  EXPECT_EQ(c.segments[0].from, (Pixel{80, 297})) << "bar at x = 0.2 stands on 0";
  EXPECT_EQ(c.segments[0].to, (Pixel{80, 288})) << "exit time 3";
  for (size_t k = 1; k < c.segments.size(); ++k)
    EXPECT_EQ(c.segments[k].to.v, 297) << "x = 0.5 leaves at once: a bar of height 0";

  m->t = 2;
  Capture capped = capture([&] { m->exitTime(window, 0.2, 1 / 0.3, 1); });
  ASSERT_EQ(capped.segments.size(), 1u) << "one column";
  // With t = 2 the exit time stops at 2, so the bar reaches 297 - 2 * 3 = 291.
  EXPECT_EQ(capped.segments[0].to, (Pixel{80, 291})) << "exit time capped at t = 2";
}

TEST_F(BarsTest, ExitTimeWithNoIterationsIsZeroEverywhere) {
  Map* m = map();
  m->t = 0;
  Capture c = capture([&] { m->exitTime(window, 0.1, 10, 5); });
  // With t = 0 every column counts no steps, so every bar's top is its base at 297.
  for (const Segment& s : c.segments) EXPECT_EQ(s.to.v, 297) << "every exit time is 0 when t = 0";
}

// ---- recomputing the orbit point ----

// Single logistic steps, counted in 64 bits: n steps per iteration of f^n.
double iterateLogisticSteps(double mu, double x, long long steps) {
  // The tests below compare xt for exact equality, so each step here must round exactly as the
  // map's own step does, and the operation order is part of that.
  for (long long k = 0; k < steps; ++k) x = (mu * x) * (1 - x);
  return x;
}

// With the cancel keys held, both setTime and setInitial must stop early. They lower t to the
// iterations actually done, keep x0, leave xt exactly at f^t(x0) with n single steps per
// iteration, and log the new t.
TEST_F(OrbitsTest, CommandPeriodStopsALongOrbitRecomputation) {
  const struct {
    const char* name;
    int n;
    bool bySetTime;  // else setInitial with t already huge
  } cases[] = {
      {"setTime, n = 1", 1, true},
      {"setTime, n = 32767", 32767, true},
      {"setInitial, n = 1", 1, false},
      {"setInitial, n = 32767", 32767, false},
  };
  constexpr long kHuge = 2000000000;
  for (const auto& c : cases) {
    Map* m = map();
    m->mu = 3.9;
    m->n = c.n;
    m->t = 0;
    m->x0 = 0.3;
    {
      CancelKeysHeld cancel;
      if (c.bySetTime) {
        m->setTime(kHuge);
      } else {
        m->t = kHuge;
        m->setInitial(0.3);
      }
    }
    EXPECT_GT(m->t, 0) << c.name << ": expected some iterations before the stop, found t = " << m->t;
    EXPECT_LT(m->t, kHuge) << c.name << ": expected the stop to lower t below " << kHuge << ", found " << m->t;
    EXPECT_EQ(m->x0, 0.3) << c.name << ": expected x0 kept at 0.3, found " << m->x0;
    // The product t * n is formed in 64 bits, since a t near two billion times 32767 would
    // overflow 32 bits.
    const double expected = iterateLogisticSteps(3.9, 0.3, (long long)m->t * c.n);
    EXPECT_EQ(m->xt, expected) << c.name << ": expected xt = f^t(x0) = " << expected << " for t = " << m->t
                               << ", found " << m->xt;
    const std::string line = "Iterations stopped: t = " + std::to_string(m->t);
    // The log must name the t the run stopped at.
    EXPECT_NE(textWindowContents().find(line), std::string::npos)
        << c.name << ": expected the log to say \"" << line << "\"";
  }
}

TEST_F(OrbitsTest, WithoutCommandPeriodEveryIterationIsDone) {
  Map* m = map();
  m->mu = 3.9;
  m->n = 3;
  m->x0 = 0.3;
  // With nothing held, all 250000 iterations run through several polls. With n = 3 that is 750000
  // single steps.
  m->setTime(250000);  // several polls
  EXPECT_EQ(m->t, 250000) << "expected t = 250000, found " << m->t;
  const double expected = iterateLogisticSteps(3.9, 0.3, 750000);
  EXPECT_EQ(m->xt, expected) << "expected xt = f^250000(0.3) with n = 3, found " << m->xt;
}

}  // namespace
