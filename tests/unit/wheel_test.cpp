// Wheel zoom: notches in a live plot through the layer's input (the
// arithmetic of a notch is the core's).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Sources/graphics.h"
#include "toolbox/internal/EventQueue.h"
#include "unit/app_desktop.h"

namespace {

using WheelInPlot = AppDesktop;

// One notch of zoom at a point inside the plot must leave the map point under that pixel where it
// was, and scale the horizontal pixels per unit by 1.25.
TEST_F(WheelInPlot, TheMapPointUnderTheMouseStaysUnderIt) {
  WindowPtr plot = newPlot();
  PlotData* data = GetPlotData(plot);
  // The x range spans 4 units (-2 to 2), so the scale before the turn is the content width divided
  // by 4, which the last check divides by.
  data->setCoordinates(-2, 2, -1, 3);
  Rect content;
  GetWindowBounds(plot, kWindowContentRgn, &content);
  const Point local{123, 301};
  // Point lists v before h, so the local point (h 301, v 123) becomes global by adding the
  // content's top to v and its left to h.
  const Point global{short(content.top + local.v), short(content.left + local.h)};
  const vect before = data->physicalCoordinates(local);
  // wheelZoom takes the global place of the mouse and a count of notches, here one.
  wheelZoom(global, 1);
  const vect after = data->physicalCoordinates(local);
  EXPECT_NEAR(after.x, before.x, 1e-12) << "expected x under the mouse kept, found " << after.x << " for " << before.x;
  EXPECT_NEAR(after.y, before.y, 1e-12) << "expected y under the mouse kept, found " << after.y << " for " << before.y;
  // With a content 400 pixels wide, the scale is 100 pixels per unit before the notch and should
  // be 125 after, a ratio of 1.25.
  EXPECT_NEAR(data->hScale() / (double(content.right - content.left) / 4), 1.25, 1e-12)
      << "expected 1.25 times the pixels per unit, found " << data->hScale();
}

// A turn zooms a plot only when it lands in the content of the front plot: a point covered by no
// other window but in a plot behind, or in the front plot's title bar, must leave the view
// unchanged.
TEST_F(WheelInPlot, OnlyTheFrontPlotsContentZooms) {
  WindowPtr back = newPlot();
  WindowPtr front = newPlot();
  // Moving the front plot to left 500, top 300 uncovers the back plot's top-left corner, so the
  // point below is over the back plot alone.
  MoveWindow(front, 500, 300, false);
  Rect backContent, frontContent;
  GetWindowBounds(back, kWindowContentRgn, &backContent);
  GetWindowBounds(front, kWindowContentRgn, &frontContent);
  double xmn, xmx, ymn, ymx;
  GetPlotData(back)->getCoordinates(&xmn, &xmx, &ymn, &ymx);
  // Ten pixels inside the back plot's content, from its top-left corner.
  const Point overBackOnly{short(backContent.top + 10), short(backContent.left + 10)};
  wheelZoom(overBackOnly, 1);
  double xmn2, xmx2, ymn2, ymx2;
  GetPlotData(back)->getCoordinates(&xmn2, &xmx2, &ymn2, &ymx2);
  // Only xmax is compared, and exactly, since any zoom would change it.
  EXPECT_EQ(xmx2, xmx) << "expected the plot behind to keep its view, found xmax " << xmx2 << " for " << xmx;
  // Five pixels above the front plot's content falls in its title bar, outside its content.
  const Point titleBar{short(frontContent.top - 5), short(frontContent.left + 60)};
  GetPlotData(front)->getCoordinates(&xmn, &xmx, &ymn, &ymx);
  wheelZoom(titleBar, 1);
  GetPlotData(front)->getCoordinates(&xmn2, &xmx2, &ymn2, &ymx2);
  EXPECT_EQ(xmx2, xmx) << "expected a turn over the title bar to do nothing, found xmax " << xmx2;
}

// A turn through the layer's queue reaches the program as a wheel event.
TEST_F(WheelInPlot, ARawTurnBecomesAWheelEvent) {
  // A wheel turn is posted as raw input at v 300, h 200, three notches in the negative direction.
  tb::RawInput in;
  in.kind = tb::InputKind::Wheel;
  in.where = Point{300, 200};
  in.wheel = -3;
  tb::postInput(in);
  EventRecord event;
  bool found = false;
  // At most ten polls, skipping other events, so a turn that never arrives fails the assertion
  // below instead of hanging.
  for (int i = 0; i < 10 && !found; ++i) {
    if (GetNextEvent(everyEvent, &event) && event.what == osEvt) found = true;
  }
  ASSERT_TRUE(found) << "expected an OS event for the turn, found none";
  // The top byte of the message names the kind of OS event; the low 16 bits carry the signed notch
  // count, so -3 arrives as 0xFFFD and reads back as -3 through SInt16.
  EXPECT_EQ((event.message >> 24) & 0xFF, unsigned(mouseWheelMessage))
      << "expected the wheel message, found " << ((event.message >> 24) & 0xFF);
  EXPECT_EQ(SInt16(event.message & 0xFFFF), -3) << "expected -3 notches, found " << SInt16(event.message & 0xFFFF);
  // where.h is 200 and where.v 300, matching the raw input's Point{300, 200}.
  EXPECT_EQ(event.where.h, 200) << "expected the turn's place, found h " << event.where.h;
  EXPECT_EQ(event.where.v, 300) << "expected the turn's place, found v " << event.where.v;
}

}  // namespace
