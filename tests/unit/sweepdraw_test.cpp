// The sweeps drawn pixel by pixel: the same picture as the straightforward
// drawing (one vertex per orbit point or per visit, whole bars, immediate
// mode), read back from the framebuffer; density shading on fixtures whose counts are
// known; the pace of long redraws and the Command-period latch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Sources/sweep.h"
#include "Sources/sweepdraw.h"
#include "Sources/windowcanvas.h"
#include "plot_fixture.h"
#include "toolbox/internal/Hooks.h"

namespace {

using Image = std::vector<unsigned char>;

// The drawing before each pixel was sent once, kept as the reference.
void straightBifurcation(PlotData& pd, Map& m, double mumn, double dh, int num) {
  const double muold = m.mu;
  double y = m.x0;
  const double eps = (m.x0 >= 0) ? 1e-6 : -1e-6;
  glColor3fv(m.plotColor);
  glBegin(GL_POINTS);
  for (int k = 0; k < num; ++k) {
    m.mu = double(k) / dh + mumn;
    const SInt32 j = m.t / 10;
    y = y + eps;
    for (SInt32 i = 0; i < j; ++i) y = m.f(y);
    for (SInt32 i = 0; i < m.t; ++i) {
      pd.drawPoint(m.mu, y);
      y = m.f(y);
    }
  }
  glEnd();
  m.mu = muold;
}

void straightDensity(PlotData& pd, Map& m, double xmin, double dh, int num) {
  std::vector<SInt32> den(size_t(num), 0);
  double x = m.x0;
  glColor3fv(m.plotColor);
  glBegin(GL_LINES);
  for (SInt32 j = 0; j < m.t; ++j) {
    const int32_t i = truncateToInt32((x - xmin) * dh);
    if (i >= 0 && i < num) {
      ++den[size_t(i)];
      pd.drawPoint(x, 0);
      pd.drawPoint(x, den[size_t(i)]);
    }
    x = m.f(x);
  }
  glEnd();
}

void straightExitTime(PlotData& pd, Map& m, double xmin, double dh, int num) {
  glColor3fv(m.plotColor);
  glBegin(GL_LINES);
  for (int i = 0; i < num; ++i) {
    double x = double(i) / dh + xmin;
    const double xi = x;
    SInt32 j = 0;
    while (j < m.t) {
      x = m.f(x);
      if (x < m.xLow || x > m.xHigh) break;
      ++j;
    }
    pd.drawPoint(xi, 0);
    pd.drawPoint(xi, j);
  }
  glEnd();
}

// The cobweb before each segment was sent once: one line strip through
// every vertex of the walk, in immediate mode.
void straightCobweb(PlotData& pd, Map& m, SInt32 steps) {
  double x = m.x0;
  glColor3fv(m.plotColor);
  glBegin(GL_LINE_STRIP);
  pd.drawPoint(x, x);
  for (SInt32 k = 0; k < steps; ++k) {
    const double y = m.f(x);
    pd.drawPoint(x, y);
    pd.drawPoint(y, y);
    x = y;
  }
  glEnd();
}

struct SegmentKey {
  int32_t h0, v0, h1, v1;
  auto operator<=>(const SegmentKey&) const = default;
};

// The distinct segments of the walk, as the straightforward drawing's
// vertices give them.
std::set<SegmentKey> distinctSegments(PlotData& pd, Map& m, SInt32 steps) {
  std::set<SegmentKey> segments;
  double x = m.x0;
  int32_t h = pd.vertexH(x), v = pd.vertexV(x);
  for (SInt32 k = 0; k < steps; ++k) {
    const double y = m.f(x);
    const int32_t hy = pd.vertexH(y), vy = pd.vertexV(y);
    segments.insert({h, v, h, vy});
    segments.insert({h, vy, hy, vy});
    h = hy;
    v = vy;
    x = y;
  }
  return segments;
}

class SweepPictureTest : public PlotWindowTest {
 protected:
  void SetUp() override {
    PlotWindowTest::SetUp();
    // Every view is logged: an empty log cannot fill up, which would stop
    // the test at the alert that says so.
    eraseOutput();
  }

  // Resizes the window and shows the view, as the grow box and the bounds
  // dialog do.
  void view(int width, int height, double xmn, double xmx, double ymn, double ymx) {
    SizeWindow(window, short(width), short(height), false);
    data->setCoordinates(xmn, xmx, ymn, ymx);
    width_ = width;
    height_ = height;
  }

  Image picture(const std::function<void()>& drawing) {
    data->setDrawable();
    glClear(GL_COLOR_BUFFER_BIT);
    drawing();
    glFinish();
    Image pixels(size_t(width_) * size_t(height_) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

  // The first pixel (from the top-left) where two pictures differ.
  std::string firstDifference(const Image& expected, const Image& found) const {
    for (size_t i = 0; i < expected.size(); i += 4) {
      if (expected[i] != found[i] || expected[i + 1] != found[i + 1] || expected[i + 2] != found[i + 2]) {
        const size_t p = i / 4;
        const int h = int(p % size_t(width_)), v = height_ - 1 - int(p / size_t(width_));
        char text[160];
        std::snprintf(text, sizeof text, "pixel (%d, %d): expected %d,%d,%d, found %d,%d,%d", h, v, expected[i],
                      expected[i + 1], expected[i + 2], found[i], found[i + 1], found[i + 2]);
        return text;
      }
    }
    return "none";
  }

  size_t inkedPixels(const Image& img, const Image& blank) const {
    size_t count = 0;
    for (size_t i = 0; i < img.size(); i += 4)
      count += img[i] != blank[i] || img[i + 1] != blank[i + 1] || img[i + 2] != blank[i + 2];
    return count;
  }

  int width_ = kWidth;
  int height_ = kHeight;
};

struct View {
  const char* name;
  int width;
  int height;
  // The part of the standard view shown, as fractions of its extents.
  double left, right, bottom, top;
};

const View kViews[] = {
    {"standard", 300, 220, 0, 1, 0, 1},
    // Where the attractors of most families are chaotic; the density bars
    // stand on the view's lower edge.
    {"zoomed in", 300, 220, 0.8, 0.88, 0.3, 0.6},
    {"very small", 40, 40, 0, 1, 0, 1},
};

struct Background {
  const char* name;
  float rgb[3];
};

const Background kBackgrounds[] = {{"white", {1, 1, 1}}, {"black", {0, 0, 0}}};

TEST_F(SweepPictureTest, PixelByPixelDrawingMatchesTheStraightforwardOne) {
  const struct {
    const char* name;
    plotEnum type;
    long t;
  } types[] = {
      {"bifurcation", bifurcationPlot, 500}, {"density", densityPlot, 20000}, {"exit time", exitTimePlot, 500}};
  std::map<std::string, size_t> inked;  // pixels drawn in each view, all families together
  for (const Background& bg : kBackgrounds) {
    for (const auto& type : types) {
      for (const core::Family& family : core::families()) {
        if (!family.builtIn) continue;
        for (const View& v : kViews) {
          data->setMap(family.number);
          data->toggleShow(type.type);
          Map& m = *map();
          m.t = SInt32(type.t);
          if (family.number == core::Circle::kNumber) m.x0 = 0.1;  // off the circle's fixed point 0.5 at mu = 0
          double xmn, xmx, ymn, ymx;
          data->getCoordinates(&xmn, &xmx, &ymn, &ymx);  // the standard view
          // Bars stand on 0: a zoomed view keeps 0 in sight.
          const bool zoomedBars = type.type != bifurcationPlot && v.left != 0;
          const double bottom = zoomedBars ? 0 : v.bottom, top = zoomedBars ? 0.1 : v.top;
          view(v.width, v.height, xmn + v.left * (xmx - xmn), xmn + v.right * (xmx - xmn),
               ymn + bottom * (ymx - ymn), ymn + top * (ymx - ymn));
          const std::string what = std::string(family.key) + " " + type.name + ", " + v.name + " view, " +
                                   bg.name + " background";
          data->setDrawable();
          glClearColor(bg.rgb[0], bg.rgb[1], bg.rgb[2], 1);
          const double first = 0 / data->hScale() + (xmn + v.left * (xmx - xmn));
          const double dh = data->hScale();
          const Image blank = picture([] {});
          const Image expected = picture([&] {
            if (type.type == bifurcationPlot) straightBifurcation(*data, m, first, dh, v.width);
            if (type.type == densityPlot) straightDensity(*data, m, first, dh, v.width);
            if (type.type == exitTimePlot) straightExitTime(*data, m, first, dh, v.width);
          });
          const Image found = picture([&] {
            if (type.type == bifurcationPlot) m.bifurcation(window, first, dh, v.width);
            if (type.type == densityPlot) m.density(window, first, dh, v.width);
            if (type.type == exitTimePlot) m.exitTime(window, first, dh, v.width);
          });
          EXPECT_TRUE(expected == found) << what << ": first difference at " << firstDifference(expected, found);
          // A picture of nothing would match trivially.
          const size_t ink = inkedPixels(found, blank);
          if (v.left == 0) {
            EXPECT_GT(ink, 0u) << what << ": expected some pixels drawn, found none";
          }
          inked[v.name] += ink;
        }
      }
    }
  }
  for (const View& v : kViews)
    EXPECT_GT(inked[v.name], 0u) << v.name << " view: expected some pixels drawn in all, found none";
  data->setDrawable();
  glClearColor(1, 1, 1, 1);
}

TEST_F(SweepPictureTest, VerticesAreBoundedByThePixelsNotByT) {
  view(40, 40, 0, 4, -0.05, 1.05);
  Map& m = *map();
  const size_t pixels = 43 * 43;  // the window and one vertex beyond each edge
  for (long t : {1000L, 200000L}) {
    m.t = SInt32(t);
    data->toggleShow(bifurcationPlot);
    view(40, 40, 0, 4, -0.05, 1.05);
    const Capture bif = capture([&] { m.bifurcation(window, 0, 10, 40); });
    EXPECT_GT(bif.points.size(), 40u) << "t = " << t << ": expected a diagram, found " << bif.points.size()
                                      << " points";
    EXPECT_LE(bif.points.size(), pixels) << "t = " << t << ": expected at most one vertex a pixel, found "
                                         << bif.points.size();
    data->toggleShow(densityPlot);
    view(40, 40, -0.05, 1.05, 0, 100);
    const Capture den = capture([&] { m.density(window, -0.05, 40 / 1.1, 40); });
    EXPECT_LE(den.segments.size(), 43u) << "t = " << t << ": expected at most one bar a pixel column, found "
                                        << den.segments.size();
  }
}

// ---- shading ----

TEST(BifurcationShade, GoesByTheLogarithmOfTheCountRelativeToTheLargest) {
  const struct {
    uint32_t count, largest;
    double expected;
  } cases[] = {{5, 5, 1}, {1, 3, 0.5}, {3, 15, 0.5}, {1, 1, 1}, {1, 1000000, std::log(2.0) / std::log(1000001.0)}};
  for (const auto& c : cases) {
    const double found = BifurcationPixels::shadeOf(c.count, c.largest);
    EXPECT_NEAR(c.expected, found, 1e-12)
        << "count " << c.count << " of largest " << c.largest << ": expected " << c.expected << ", found " << found;
  }
}

class ShadeTest : public SweepPictureTest {
 protected:
  void SetUp() override {
    SweepPictureTest::SetUp();
    if (HasFatalFailure()) return;
    data->toggleShow(bifurcationPlot);
    data->toggleShow(showShade);
    view(100, 100, 3, 4, 0, 1);  // 100 pixels per unit both ways
  }

  // The colour of the pixel (h, v) from the top-left.
  std::array<int, 3> at(const Image& img, int h, int v) const {
    const size_t i = (size_t(height_ - 1 - v) * size_t(width_) + size_t(h)) * 4;
    return {img[i], img[i + 1], img[i + 2]};
  }

  // The pixels of column h that differ from the background.
  std::vector<int> inkedRows(const Image& img, int h, const std::array<int, 3>& background) const {
    std::vector<int> rows;
    for (int v = 0; v < height_; ++v)
      if (at(img, h, v) != background) rows.push_back(v);
    return rows;
  }
};

TEST_F(ShadeTest, APeriodTwoColumnShowsTwoPixelsOfEqualShade) {
  Map& m = *map();
  m.t = 1000;  // 100 transient steps bring mu = 3.2 onto its 2-cycle
  const float plot[3] = {0.2f, 0.6f, 0.4f};
  std::copy(plot, plot + 3, m.plotColor);
  for (const Background& bg : kBackgrounds) {
    data->setDrawable();
    glClearColor(bg.rgb[0], bg.rgb[1], bg.rgb[2], 1);
    const Image img = picture([&] { m.bifurcation(window, 3.2, 100, 1); });
    const std::array<int, 3> background{int(bg.rgb[0] * 255), int(bg.rgb[1] * 255), int(bg.rgb[2] * 255)};
    const std::vector<int> rows = inkedRows(img, 20, background);
    ASSERT_EQ(rows.size(), 2u) << bg.name << ": expected the two points of the cycle, found " << rows.size()
                               << " pixels";
    const std::array<int, 3> expected{51, 153, 102};  // the plot colour: both counts are the largest
    for (int v : rows) {
      EXPECT_EQ(at(img, 20, v), expected) << bg.name << ": pixel (20, " << v << ") expected the plot colour";
    }
  }
  data->setDrawable();
  glClearColor(1, 1, 1, 1);
}

TEST_F(ShadeTest, ASparserPixelIsShadedTowardsTheBackground) {
  // Column 20: three hits at the vertex row 30, one at 60; log 2 / log 4 =
  // 1/2. A point at the vertex (h, v) lights the pixel above and right of
  // it: (20, 29) and (20, 59).
  const float blue[3] = {0, 0, 1};
  const float white[4] = {1, 1, 1, 1};
  const Image img = picture([&] {
    BifurcationPixels pixels(gridOf(*data), true, blue, white);
    pixels.column(0, 3.2);
    const double ys[] = {0.7, 0.7, 0.4, 0.7};
    pixels.points(ys, 4);
    pixels.finish();
  });
  const std::array<int, 3> dense = at(img, 20, 29), sparse = at(img, 20, 59);
  EXPECT_EQ(dense, (std::array<int, 3>{0, 0, 255})) << "the densest pixel in the plot colour, found " << dense[0]
                                                     << "," << dense[1] << "," << dense[2];
  for (int c = 0; c < 2; ++c)
    EXPECT_NEAR(sparse[size_t(c)], 128, 1) << "channel " << c << " of the sparse pixel: expected half way, found "
                                           << sparse[size_t(c)];
  EXPECT_EQ(sparse[2], 255) << "blue stays full from white to blue, found " << sparse[2];
}

TEST_F(ShadeTest, ShadingOffDrawsEveryHitPixelInThePlotColour) {
  data->toggleShow(showShade);
  Map& m = *map();
  m.t = 2000;
  const Image img = picture([&] { m.bifurcation(window, 3.9, 100, 1); });  // a chaotic column
  const std::vector<int> rows = inkedRows(img, 90, {255, 255, 255});
  ASSERT_GT(rows.size(), 10u) << "expected a chaotic band, found " << rows.size() << " pixels";
  for (int v : rows)
    EXPECT_EQ(at(img, 90, v), (std::array<int, 3>{0, 0, 255})) << "pixel (90, " << v << ") in the plot colour";
}

// ---- cobweb ----

// What sending each segment once rests on: Mesa rasterizes a line strip as
// its segments, each the same alone as inside the strip, whatever comes
// before or after it.
TEST_F(SweepPictureTest, ALineStripDrawsThePixelsOfItsSegmentsDrawnAlone) {
  view(40, 40, 0, 1, 0, 1);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(-6, 46);
  const struct {
    const char* name;
    bool staircase;  // moves alternately up or down and across, as a cobweb does
  } walks[] = {{"staircase", true}, {"any direction", false}};
  for (const auto& walk : walks) {
    std::vector<Pixel> vertices{{coordinate(random), coordinate(random)}};
    for (int i = 0; i < 400; ++i) {
      Pixel next = vertices.back();
      if (!walk.staircase || i % 2 == 0) next.v = coordinate(random);
      if (!walk.staircase || i % 2 == 1) next.h = coordinate(random);
      if (i % 37 == 0) next = vertices.back();  // a segment of no length
      if (i % 41 == 0 && vertices.size() > 1) next = vertices[vertices.size() - 2];  // straight back
      vertices.push_back(next);
    }
    const Image strip = picture([&] {
      glColor3f(0, 0, 1);
      glBegin(GL_LINE_STRIP);
      for (const Pixel& p : vertices) glVertex2i(p.h, p.v);
      glEnd();
    });
    // Each segment a strip of its own, the last first.
    const Image strips = picture([&] {
      glColor3f(0, 0, 1);
      for (size_t i = vertices.size() - 1; i > 0; --i) {
        glBegin(GL_LINE_STRIP);
        glVertex2i(vertices[i - 1].h, vertices[i - 1].v);
        glVertex2i(vertices[i].h, vertices[i].v);
        glEnd();
      }
    });
    const Image lines = picture([&] {
      glColor3f(0, 0, 1);
      glBegin(GL_LINES);
      for (size_t i = 1; i < vertices.size(); ++i) {
        glVertex2i(vertices[i - 1].h, vertices[i - 1].v);
        glVertex2i(vertices[i].h, vertices[i].v);
      }
      glEnd();
    });
    EXPECT_TRUE(strip == strips) << walk.name << ", segments as strips of their own: first difference at "
                                 << firstDifference(strip, strips);
    EXPECT_TRUE(strip == lines) << walk.name << ", segments as GL_LINES: first difference at "
                                << firstDifference(strip, lines);
    EXPECT_GT(inkedPixels(strip, picture([] {})), 100u) << walk.name << ": expected a walk drawn";
  }
}

TEST_F(SweepPictureTest, CobwebMatchesTheStraightforwardOne) {
  const struct {
    const char* name;
    bool largest;  // the family's largest parameter, where its orbits wander or escape
  } orbits[] = {{"default", false}, {"largest parameter", true}};
  std::map<std::string, size_t> inked;  // pixels drawn in each view, all families together
  for (const core::Family& family : core::families()) {
    if (!family.builtIn) continue;
    for (const auto& orbit : orbits) {
      for (const View& v : kViews) {
        data->setMap(family.number);
        Map& m = *map();
        if (orbit.largest) {
          m.mu = m.muHigh;
          m.x0 = m.xLow + 0.3 * (m.xHigh - m.xLow);
        }
        double xmn, xmx, ymn, ymx;
        data->getCoordinates(&xmn, &xmx, &ymn, &ymx);
        view(v.width, v.height, xmn + v.left * (xmx - xmn), xmn + v.right * (xmx - xmn),
             ymn + v.bottom * (ymx - ymn), ymn + v.top * (ymx - ymn));
        for (long t : {0L, 1L, 2L, 500L, 20000L}) {
          m.t = SInt32(t);
          const std::string what = std::string(family.key) + ", " + orbit.name + " orbit, " + v.name +
                                   " view, t = " + std::to_string(t);
          const Image blank = picture([] {});
          const Image expected = picture([&] { straightCobweb(*data, m, m.t); });
          bool done = false;
          const Image found = picture([&] { done = m.cobweb(window); });
          EXPECT_TRUE(done) << what << ": expected the walk to end by itself";
          EXPECT_TRUE(expected == found) << what << ": first difference at " << firstDifference(expected, found);
          inked[v.name] += inkedPixels(found, blank);
        }
      }
    }
  }
  for (const View& v : kViews)
    EXPECT_GT(inked[v.name], 0u) << v.name << " view: expected some pixels drawn in all, found none";
}

TEST_F(SweepPictureTest, CobwebMatchesTheStraightforwardOneWhereNothingRepeats) {
  // A chaotic orbit seen through a window a millionth of its extent wide:
  // almost every segment of the walk is new, and there are far more of them
  // than the table of drawn segments holds.
  Map& m = *map();
  m.mu = 3.99;
  m.x0 = 0.3;
  m.t = 30000;
  for (const View& v : kViews) {
    view(v.width, v.height, 0.6, 0.6 + 1e-6 * v.width, 0.6, 0.6 + 1e-6 * v.height);
    const Image expected = picture([&] { straightCobweb(*data, m, m.t); });
    const Image found = picture([&] { m.cobweb(window); });
    EXPECT_TRUE(expected == found) << v.name << " view: first difference at " << firstDifference(expected, found);
    const std::set<SegmentKey> distinct = distinctSegments(*data, m, m.t);
    EXPECT_GT(distinct.size(), size_t(m.t)) << v.name << " view: expected most segments distinct, found "
                                             << distinct.size() << " of " << 2 * m.t;
  }
  // Seen whole, the same orbit's segments do repeat.
  view(300, 220, -0.05, 1.05, -0.05, 1.05);
  const Image expected = picture([&] { straightCobweb(*data, m, m.t); });
  const Image found = picture([&] { m.cobweb(window); });
  EXPECT_TRUE(expected == found) << "standard view: first difference at " << firstDifference(expected, found);
}

TEST_F(SweepPictureTest, CobwebSendsEachDistinctSegmentOnce) {
  const struct {
    const char* name;
    double mu;
    int side;
  } orbits[] = {{"a 2-cycle", 3.2, 300}, {"the onset of chaos", 3.5699456, 300}, {"chaotic", 3.9, 40}};
  for (const auto& o : orbits) {
    for (long t : {500L, 200000L}) {
      Map& m = *map();
      m.mu = o.mu;
      m.x0 = 0.3;
      m.t = SInt32(t);
      view(o.side, o.side, -0.05, 1.05, -0.05, 1.05);
      const size_t distinct = distinctSegments(*data, m, m.t).size();
      data->setDrawable();
      const Capture c = captureFeedback(o.side, [&] { m.cobweb(window); });
      ASSERT_FALSE(c.overflow) << o.name << ", t = " << t << ": the feedback buffer overflowed";
      EXPECT_EQ(c.segments.size(), distinct) << o.name << ", t = " << t << ": expected each of the " << distinct
                                             << " distinct segments sent once, found " << c.segments.size()
                                             << " segments";
      EXPECT_LT(distinct, size_t(8 * o.side * o.side))
          << o.name << ", t = " << t << ": expected a walk in view to have a few segments a pixel, found "
          << distinct;
    }
  }
}

// ---- bad input ----

TEST_F(SweepPictureTest, NonFiniteOrbitsAndEmptySweepsDrawNothing) {
  data->toggleShow(bifurcationPlot);
  view(40, 40, 2, 4, -0.25, 1);
  Map& m = *map();
  const Image blank = picture([] {});
  const struct {
    const char* name;
    double x0;
    long t;
  } cases[] = {{"not-a-number orbit", std::nan(""), 50}, {"infinite orbit", INFINITY, 50}, {"t = 0", 0.5, 0}};
  for (const auto& c : cases) {
    m.x0 = c.x0;
    m.t = SInt32(c.t);
    for (bool shade : {false, true}) {
      if (bool(data->getShow(showShade)) != shade) data->toggleShow(showShade);
      const Image bif = picture([&] { m.bifurcation(window, 2, 20, 40); });
      EXPECT_EQ(inkedPixels(bif, blank), 0u) << c.name << ", shade " << shade << ": expected no bifurcation pixel";
      const Image den = picture([&] { m.density(window, 2, 20, 40); });
      EXPECT_EQ(inkedPixels(den, blank), 0u) << c.name << ": expected no density bar";
    }
  }
}

// ---- pace and Command-period ----

TEST(SweepPaceTest, PresentsOnceTheTimeHasComeAndLooksEverySoManySteps) {
  tb::useVirtualClock(true);
  int presents = 0;
  SweepPace pace(1, [&] { ++presents; });
  EXPECT_FALSE(pace.look()) << "expected no stop, found one";
  EXPECT_EQ(presents, 0) << "expected no present before its time, found " << presents;
  tb::advanceVirtualTicks(SweepPace::kPresentTicks);
  for (SInt32 i = 0; i < SweepPace::kStepsPerLook - 1; ++i) pace.step();
  EXPECT_EQ(presents, 0) << "expected no look before " << SweepPace::kStepsPerLook << " steps, found " << presents
                         << " presents";
  pace.step();
  EXPECT_EQ(presents, 1) << "expected one present at the look, found " << presents;
  pace.look();
  EXPECT_EQ(presents, 1) << "expected no second present at once, found " << presents;
  tb::useVirtualClock(false);
}

class LatchTest : public SweepPictureTest {
 protected:
  static void post(tb::InputKind kind, unsigned char keyCode, EventModifiers modifiers) {
    tb::RawInput input;
    input.kind = kind;
    input.keyCode = keyCode;
    input.charCode = keyCode == kVK_ANSI_Period ? '.' : 0;
    input.modifiers = modifiers;
    tb::postInput(input);
  }
  // Command-period pressed and released again, all before anyone looks.
  static void tap() {
    post(tb::InputKind::KeyDown, kVK_Command, cmdKey);
    post(tb::InputKind::KeyDown, kVK_ANSI_Period, cmdKey);
    post(tb::InputKind::KeyUp, kVK_ANSI_Period, cmdKey);
    post(tb::InputKind::KeyUp, kVK_Command, 0);
  }
  void TearDown() override {
    tb::setWorkingHook({});
    FlushEvents(everyEvent, 0);
    forgetUserCancel();
    SweepPictureTest::TearDown();
  }
  // What the event loop does with what is queued: the input first, then
  // the updates of the windows. Activation is left alone, as the other
  // tests of the program find it.
  static void handleQueuedEvents() {
    EventRecord e;
    while (GetNextEvent(EventMask(everyEvent & ~(1u << activateEvt)), &e)) dispatchEvent(e);
  }
  // The text the log gained since `before`.
  static std::string addedText(const std::string& before) { return textWindowContents().substr(before.size()); }
};

TEST_F(LatchTest, ATapDuringALongRedrawStopsEverySweep) {
  const struct {
    const char* name;
    plotEnum type;
  } types[] = {{"cobweb", cobWebPlot},     {"bifurcation", bifurcationPlot}, {"density", densityPlot},
               {"lyapunov", lyapunovPlot}, {"exit time", exitTimePlot}};
  for (const auto& type : types) {
    data->toggleShow(type.type);
    Map& m = *map();
    m.mu = type.type == cobWebPlot || type.type == densityPlot || type.type == exitTimePlot ? 3.9 : m.mu;
    m.t = 2000000000;  // hours without a stop
    // The tap comes while the redraw works, between two looks at the keyboard.
    bool tapped = false;
    tb::setWorkingHook([&] {
      if (!tapped) tap();
      tapped = true;
    });
    const std::string before = textWindowContents();
    Rect all{0, 0, short(height_), short(width_)};
    data->draw(all);
    tb::setWorkingHook({});
    EXPECT_TRUE(tapped) << type.name << ": expected the redraw to pump the front end, found it never did";
    const std::string added = textWindowContents().substr(before.size());
    EXPECT_NE(added.find("Redraw stopped: "), std::string::npos)
        << type.name << ": expected the log to say the redraw stopped, found \"" << added << "\"";
    EXPECT_EQ(m.t, 2000000000) << type.name << ": expected t kept, found " << m.t;
    forgetUserCancel();
  }
}

TEST_F(LatchTest, AGraphOfAHugePowerOfTheMapStops) {
  Map& m = *map();
  m.n = 2000000000;  // each column alone takes seconds
  tap();
  const bool done = m.drawF(window, 0, 100, 40);
  EXPECT_FALSE(done) << "expected the graph stopped, found it finished";
  EXPECT_EQ(m.n, 2000000000) << "expected n restored, found " << m.n;
}

TEST_F(LatchTest, WithoutATapTheSweepEnds) {
  data->toggleShow(bifurcationPlot);
  Map& m = *map();
  m.t = 100;
  const bool done = m.bifurcation(window, 3, 100, 40);
  EXPECT_TRUE(done) << "expected the sweep to end by itself, found it stopped";
}

TEST_F(LatchTest, AHugeCobwebStopsWithTheStepsWalkedDrawn) {
  Map& m = *map();
  m.mu = 3.9;
  m.x0 = 0.3;
  m.t = 2000000000;  // hours without a stop
  bool tapped = false;
  tb::setWorkingHook([&] {
    if (!tapped) tap();
    tapped = true;
  });
  const std::string before = textWindowContents();
  bool done = true;
  const Image found = picture([&] { done = m.cobweb(window); });
  tb::setWorkingHook({});
  EXPECT_FALSE(done) << "expected the walk stopped, found it finished";
  const std::string added = addedText(before);
  long walked = 0, of = 0;
  ASSERT_EQ(std::sscanf(added.c_str(), "Redraw stopped: %ld of %ld steps", &walked, &of), 2)
      << "expected the log to say how far the walk went, found \"" << added << "\"";
  EXPECT_EQ(of, 2000000000L) << "expected the stop told against t";
  EXPECT_GT(walked, 0L) << "expected some steps walked before the tap was seen";
  const Image expected = picture([&] { straightCobweb(*data, m, SInt32(walked)); });
  EXPECT_TRUE(expected == found) << "expected the " << walked << " steps walked drawn; first difference at "
                                 << firstDifference(expected, found);
}

// Iterations… that Command-period stops asks for a redraw at the t reached,
// which the event loop runs later: the same press stops it too.
TEST_F(LatchTest, OnePressStopsTheRecomputationAndTheRedrawItAskedFor) {
  const struct {
    const char* name;
    plotEnum type;
  } types[] = {{"cobweb", cobWebPlot},
               {"bifurcation", bifurcationPlot},
               {"density", densityPlot},
               {"lyapunov", lyapunovPlot},
               {"exit time", exitTimePlot}};
  for (const auto& type : types) {
    data->toggleShow(type.type);
    Map& m = *map();
    m.n = 1000;  // the recomputation looks at the keyboard every 100 iterations
    m.t = 0;
    bool tapped = false;
    tb::setWorkingHook([&] {
      if (!tapped) tap();
      tapped = true;
    });
    const std::string before = textWindowContents();
    m.setTime(2000000000);
    requestUpdate(window);  // as the menu command does
    tb::setWorkingHook({});
    ASSERT_LT(m.t, 2000000000) << type.name << ": expected the recomputation stopped, found t = " << m.t;
    handleQueuedEvents();
    const std::string added = addedText(before);
    const std::string iterations = "Iterations stopped: t = " + std::to_string(m.t) + "\r";
    EXPECT_EQ(added.find(iterations), 0u) << type.name << ": expected the log to begin with \"" << iterations
                                          << "\", found \"" << added << "\"";
    EXPECT_NE(added.find("Redraw stopped: "), std::string::npos)
        << type.name << ": expected the redraw at the t reached stopped by the same press, found \"" << added
        << "\"";

    // The press is spent: the next redraw runs to its end.
    m.n = 1;
    const std::string later = textWindowContents();
    requestUpdate(window);
    handleQueuedEvents();
    EXPECT_EQ(addedText(later), "") << type.name << ": expected the next redraw to run to its end";
  }
}

// A key pressed before that redraw came is a command of its own: its redraw
// runs to its end.
TEST_F(LatchTest, InputBeforeTheRedrawBeginsAfresh) {
  const struct {
    const char* name;
    unsigned char keyCode;
    char charCode;
    SInt32 n;  // after the key
  } keys[] = {{"R, the standard view", kVK_ANSI_R, 'r', 1000},
              {"the right arrow, n + 1 and the orbit recomputed", kVK_RightArrow, 0x1D, 1001}};
  for (const auto& key : keys) {
    Map& m = *map();  // a cobweb
    m.n = 1000;
    m.t = 0;
    bool tapped = false;
    tb::setWorkingHook([&] {
      if (!tapped) tap();
      tapped = true;
    });
    m.setTime(2000000000);
    requestUpdate(window);
    tb::setWorkingHook({});
    const SInt32 reached = m.t;
    ASSERT_LT(reached, 2000000000) << key.name << ": expected the recomputation stopped, found t = " << reached;
    const std::string before = textWindowContents();
    tb::RawInput input;
    input.kind = tb::InputKind::KeyDown;
    input.keyCode = key.keyCode;
    input.charCode = static_cast<unsigned char>(key.charCode);
    tb::postInput(input);
    input.kind = tb::InputKind::KeyUp;
    tb::postInput(input);
    handleQueuedEvents();
    EXPECT_EQ(m.n, key.n) << key.name << ": expected n = " << key.n << ", found " << m.n;
    EXPECT_EQ(m.t, reached) << key.name << ": expected t kept at " << reached << ", found " << m.t;
    const std::string added = addedText(before);
    EXPECT_EQ(added.find("stopped"), std::string::npos)
        << key.name << ": expected the key's own work to run to its end, found \"" << added << "\"";
  }
}

}  // namespace
