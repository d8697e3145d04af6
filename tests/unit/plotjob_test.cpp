// Work beside the event loop: a redraw computed on a worker and drawn by
// the main thread from what it recorded gives the synchronous redraw's
// picture, pixel for pixel; a held job computes nothing until released or
// stopped; a stop keeps or drops what was recorded.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <string>
#include <thread>
#include <vector>

#include "picture_difference.h"
#include "Sources/describeplot.h"
#include "Sources/plotjob.h"
#include "Sources/render.h"
#include "Sources/windowcanvas.h"
#include "Sources/windows.h"
#include "core/plotdescription.h"
#include "toolbox/BackgroundWork.h"
#include "toolbox/internal/Port.h"

namespace {

// A copy, so that filling the port's image afterwards leaves the saved picture alone.
QImage contentOf(PlotData& plot) { return GetWindowPort(plot.window())->image.copy(); }

// A family's default description with its own length, optional shading, and the critical point and
// unit square switched on.
core::PlotDescription described(int family, core::PlotType type, int t, bool shade = false) {
  core::PlotDescription d = core::defaultDescription(family, type);
  d.t = t;
  d.shade = shade;
  d.critical = true;
  d.square = true;
  return d;
}

TEST(PlotJobTest, ARedrawOnAWorkerDrawsTheSynchronousPicture) {
  constexpr int kWidth = 160;
  constexpr int kHeight = 120;
  struct Case {
    const char* name;
    core::PlotDescription d;
  };
  // One case for each plot type, plus both plane kinds and two scaled cases. The lines below
  // change cases 3, 6, 8 and 9 by index, so the order matters.
  Case cases[] = {
      {"cobweb", described(1, core::PlotType::cobweb, 200000)},
      {"bifurcation", described(1, core::PlotType::bifurcation, 20000)},
      {"shaded bifurcation", described(7, core::PlotType::bifurcation, 20000, true)},
      {"density", described(1, core::PlotType::density, 400000)},
      {"lyapunov", described(2, core::PlotType::lyapunov, 20000)},
      {"exit time", described(6, core::PlotType::exitTime, 5000)},
      {"plane", described(1, core::PlotType::plane, 300)},
      {"tongues", core::defaultDescription(7, core::PlotType::plane, std::nullopt, core::PlaneKind::tongues)},
      {"bifurcation with its scale", described(1, core::PlotType::bifurcation, 20000)},
      {"plane with its scale", described(1, core::PlotType::plane, 300)},
  };
  cases[3].d.fit = true;
  cases[6].d.plane.pattern = "AABAB";
  cases[8].d.scale = true;
  cases[9].d.scale = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlotData* plot = openHiddenPlot(c.d, kWidth, kHeight);
    ASSERT_NE(plot, nullptr) << "expected a hidden plot, found none";
    Rect bounds;
    GetLocalWindowBounds(plot->window(), bounds);
    plot->applyBackground();
    plot->draw(bounds);
    const QImage synchronous = contentOf(*plot);

    // Magenta fill, so any pixel the worker's redraw leaves undrawn shows up as a difference.
    GetWindowPort(plot->window())->image.fill(qRgb(255, 0, 255));
    // What drawBeside hands its job.
    const core::PlotDescription d = describePlot(*plot);
    const core::PixelGrid grid = windowGridOf(*plot);
    plot->applyBackground();
    // The description, grid and bounds are captured by value, so the worker draws from them alone
    // rather than from the plot.
    PlotJob job([d, grid, bounds](PlotCanvas& canvas) { drawPlot(d, grid, bounds, canvas); });
    // takeNews(50) waits up to 50 ms for news and returns true once the job has ended. The plot's
    // context is made current again after each wait.
    job.start();
    while (!job.takeNews(50)) plot->setDrawable();
    plot->setDrawable();
    display();
    EXPECT_EQ(firstDifference(synchronous, contentOf(*plot)), "")
        << "expected the worker's redraw to give the synchronous picture";
    closeHiddenPlot(plot);
  }
  // Takes any background news left once every case's plot is closed.
  TakeBackgroundNews();
}

class HeldJobTest : public ::testing::Test {
 protected:
  // Lifts any hold and takes leftover news, so the next test starts with workers free.
  void TearDown() override {
    HoldBackgroundWork(false);
    TakeBackgroundNews();
  }

  // Records that it drew, checks in until it is stopped, then records that.
  PlotJob::Work untilStopped() {
    return [this](PlotCanvas& canvas) {
      // Both records go through onDrawingThread, so done is only ever touched on the main thread.
      // The work then spins until the job asks it to stop.
      onDrawingThread([this] { done.push_back("drawn"); });
      while (!canvas.stopRequested()) std::this_thread::yield();
      onDrawingThread([this] { done.push_back("stopped"); });
    };
  }

  std::vector<std::string> done;  // main thread only
};

TEST_F(HeldJobTest, AHeldJobComputesNothingUntilReleased) {
  HoldBackgroundWork(true);
  PlotJob job(untilStopped());
  job.start();
  // takeNews(0) does not wait; false means the held job has not ended.
  EXPECT_FALSE(job.takeNews(0)) << "expected a held job still running, found it ended";
  EXPECT_TRUE(done.empty()) << "expected nothing drawn while held, found " << done.size() << " pieces";
  // Once the hold is lifted, the "drawn" record arrives through takeNews.
  HoldBackgroundWork(false);
  while (done.empty()) job.takeNews(50);
  // stop(true) keeps the recorded pieces, so "stopped" follows "drawn".
  job.stop(true);
  EXPECT_EQ(done, (std::vector<std::string>{"drawn", "stopped"}))
      << "expected the drawing and then the stop, in order";
  EXPECT_TRUE(job.ended());
}

TEST_F(HeldJobTest, AStopEndsAHeldJobAndKeepsOrDropsWhatItRecorded) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "dropped");
    done.clear();
    HoldBackgroundWork(true);
    PlotJob job(untilStopped());
    job.start();
    // With keep false nothing recorded by the worker reaches done; with keep true both pieces
    // arrive, in order.
    job.stop(keep);  // returns: the stop lets the held worker go
    const std::vector<std::string> expected =
        keep ? std::vector<std::string>{"drawn", "stopped"} : std::vector<std::string>{};
    EXPECT_EQ(done, expected) << "expected " << expected.size() << " pieces drawn, found " << done.size();
    EXPECT_TRUE(job.ended());
  }
}

}  // namespace
