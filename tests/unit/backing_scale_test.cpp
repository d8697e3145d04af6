// A plot on a screen of another density: its port and framebuffer take the
// screen's device pixels and draw each window pixel as its block, while its
// window coordinates and scales stay; a window for a saved picture keeps
// one pixel a coordinate.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "plot_fixture.h"
#include "toolbox/internal/WindowRecord.h"

namespace {

// Puts the screen back to one device pixel a coordinate, whatever happens.
struct ScreenScale {
  explicit ScreenScale(qreal scale) { tb::followScreenScale(scale); }
  ~ScreenScale() { tb::followScreenScale(1); }
};

using BackingScale = PlotWindowTest;

TEST_F(BackingScale, APlotDrawsEachWindowPixelAsItsBlock) {
  data->toggleShow(showAxes);  // points only: each is exactly a block
  data->toggleShow(bifurcationPlot);
  const Rect all{0, 0, kHeight, kWidth};
  data->draw(all);
  const QImage one = window->port.image.copy();
  const double dh = data->hScale();
  {
    ScreenScale doubled(2);
    EXPECT_EQ(window->port.image.width(), 2 * kWidth) << "expected the port 2x wide, found "
                                                      << window->port.image.width();
    EXPECT_EQ(window->port.image.height(), 2 * kHeight) << "expected the port 2x high, found "
                                                        << window->port.image.height();
    Rect bounds;
    GetLocalWindowBounds(window, bounds);
    EXPECT_EQ(bounds.right, kWidth) << "expected the window coordinates kept, found a width of " << bounds.right;
    data->draw(all);
    EXPECT_EQ(data->hScale(), dh) << "expected the pixels per unit kept, found " << data->hScale();
    const QImage& two = window->port.image;
    int wrong = 0;
    std::string first;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const QRgb c = one.pixel(x, y);
        for (int d = 0; d < 4; ++d) {
          if (two.pixel(2 * x + d % 2, 2 * y + d / 2) != c && wrong++ == 0) {
            first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
          }
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "expected every 2x2 block the colour of its 1x pixel, found " << wrong
                        << " device pixels otherwise, the first in the block of " << first;
  }
  data->draw(all);
  EXPECT_TRUE(window->port.image == one) << "expected the 1x picture again at one pixel a coordinate, found "
                                         << "another picture";
}

TEST_F(BackingScale, AWindowForAPictureKeepsOnePixelACoordinate) {
  SetWindowBackingScale(window, 1);
  ScreenScale doubled(2);
  EXPECT_EQ(HIWindowGetBackingScaleFactor(window), 1.0f)
      << "expected a picture's window to keep scale 1, found " << HIWindowGetBackingScaleFactor(window);
  EXPECT_EQ(window->port.image.width(), kWidth) << "expected its port " << kWidth << " pixels wide, found "
                                                << window->port.image.width();
  EXPECT_EQ(HIWindowGetBackingScaleFactor(output), 2.0f)
      << "expected the text window to follow the screen, found " << HIWindowGetBackingScaleFactor(output);
}

}  // namespace
