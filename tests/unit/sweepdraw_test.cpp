// The sweeps drawn pixel by pixel: the same picture as the straightforward
// drawing (one vertex per orbit point or per visit, whole bars, immediate
// mode), read back from the framebuffer; density shading on fixtures whose counts are
// known; the pace of long redraws and the Command-period latch.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Sources/sweep.h"
#include "Sources/sweepdraw.h"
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

class SweepPictureTest : public PlotWindowTest {
 protected:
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
    BifurcationPixels pixels(*data, true, blue, white);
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

TEST(SweepPaceTest, ChunkedPowersOfTheMapAreTheSameSteps) {
  logistic m;
  m.mu = 3.9;
  const SInt32 powers[] = {1, SweepPace::kStepsPerLook, SweepPace::kStepsPerLook + 1, 3 * SweepPace::kStepsPerLook + 7};
  for (SInt32 n : powers) {
    m.n = n;
    const double expected = m.f(0.3);
    SweepPace pace(n);
    const double found = stepMap(m, 0.3, pace);
    EXPECT_EQ(expected, found) << "n = " << n << ": expected f^n(0.3) = " << expected << ", found " << found;
    EXPECT_EQ(m.n, n) << "expected n restored to " << n << ", found " << m.n;
  }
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

}  // namespace
