// Vector pictures: the recorder's marks as Qt's SVG reader reads them back,
// and the SVG of every plot type within a pixel of its PNG.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <string>
#include <vector>

#include "Sources/render.h"
#include "pictures/picture_match.h"
#include "toolbox/VectorPicture.h"

namespace {

// The SVG read by Qt and drawn at its size onto white; null when Qt cannot
// read it.
QImage rasterised(const std::vector<char>& svg, int width, int height) {
  // A null QImage is returned when Qt cannot parse the bytes. Callers ASSERT on isNull before
  // reading pixels.
  QSvgRenderer renderer(QByteArray(svg.data(), qsizetype(svg.size())));
  if (!renderer.isValid()) return {};
  // Filled with white first, so anything the SVG leaves undrawn reads as white, like the PNG's
  // background.
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // Glyph edges are drawn in solid colours rather than blended ones.
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  // Draws the SVG over the whole paint device, which is the width × height image.
  renderer.render(&painter);
  return image;
}

// A failed finish is reported through EXPECT, and the bytes are still returned. rasterised then
// yields a null image, which the caller's ASSERT catches.
std::vector<char> finished(tb::VectorPicture& picture) {
  std::vector<char> bytes;
  std::string error;
  EXPECT_TRUE(picture.finish(bytes, error)) << "expected the picture written, found: " << error;
  return bytes;
}

// QColor::name gives lowercase "#rrggbb", the form the expected colours are written in.
QString colorAt(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)).name(); }

// The search restarts one past each hit, so overlapping occurrences count too: "aa" is found twice
// in "aaa".
long long count(const std::vector<char>& bytes, const std::string& what) {
  const std::string text(bytes.begin(), bytes.end());
  long long n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(VectorPictureTest, MarksLieOnTheirPixelsAndInvertWhatIsBeneath) {
  tb::VectorPicture picture(tb::VectorFormat::svg, 40, 20, 96, "marks", "");
  const tb::VectorColor red{255, 0, 0}, blue{0, 0, 255};
  // White over the whole picture, then red over x 0..19, so the red/white edge lies between x 19
  // and x 20.
  picture.rect(0, 0, 40, 20, tb::VectorColor{255, 255, 255});
  picture.rect(0, 0, 20, 20, red);
  // Two squares at one place: the later colour holds.
  const int32_t corners[] = {30, 5, 30, 5, 31, 5};
  // Blue twice at (30, 5), then red at (30, 5), then blue at (31, 5). The checks expect (30, 5)
  // red and (31, 5) blue.
  picture.squares(corners, 2, 1, blue);
  picture.squares(corners + 2, 1, 1, red);
  picture.squares(corners + 4, 1, 1, blue);
  // A row across red and white: cyan and black.
  picture.invertRect(10, 10, 30, 11);
  const QImage image = rasterised(finished(picture), 40, 20);
  ASSERT_FALSE(image.isNull()) << "expected Qt to read the SVG";
  struct Case {
    int x, y;
    const char* color;
  } cases[] = {{0, 0, "#ff0000"},  {19, 19, "#ff0000"}, {20, 0, "#ffffff"}, {30, 5, "#ff0000"},
               {31, 5, "#0000ff"}, {32, 5, "#ffffff"},  {30, 4, "#ffffff"}, {10, 10, "#00ffff"},
               {19, 10, "#00ffff"}, {20, 10, "#000000"}, {29, 10, "#000000"}, {30, 10, "#ffffff"},
               {15, 9, "#ff0000"},  {15, 11, "#ff0000"}};
  for (const Case& c : cases)
    EXPECT_EQ(colorAt(image, c.x, c.y), c.color)
        << "pixel (" << c.x << ", " << c.y << "): expected " << c.color << ", found "
        << colorAt(image, c.x, c.y).toStdString();
}

TEST(VectorPictureTest, ManyPointsAndRowsBecomeFewElements) {
  tb::VectorPicture picture(tb::VectorFormat::svg, 200, 200, 96, "points", "");
  // A column of 150 points and a row of 100: two rectangles.
  std::vector<int32_t> corners;
  // 150 points at x = 50 for y 20..169, and 100 points at y = 180 for x 60..159.
  for (int v = 20; v < 170; ++v) corners.insert(corners.end(), {50, v});
  for (int h = 60; h < 160; ++h) corners.insert(corners.end(), {h, 180});
  // size() / 2 pairs, so 250 squares of side 1.
  picture.squares(corners.data(), corners.size() / 2, 1, tb::VectorColor{0, 0, 255});
  // 200 rows of an image, given one by one: one image.
  std::vector<unsigned char> row(200 * 4, 128);
  for (size_t i = 3; i < row.size(); i += 4) row[i] = 255;
  // Ten separate one-row calls for y 0..9 with identical data, which must merge into a single
  // image element.
  for (int v = 0; v < 10; ++v) picture.image(0, v, 200, 1, row.data(), row.size());
  const std::vector<char> svg = finished(picture);
  EXPECT_EQ(count(svg, "<path"), 1) << "expected the points as one path, found " << count(svg, "<path");
  // A rectangle's path takes four " L" segments, so two rectangles give 8.
  EXPECT_EQ(count(svg, " L"), 4 * 2) << "expected the path of two rectangles, found " << count(svg, " L") / 4;
  EXPECT_EQ(count(svg, "<image"), 1) << "expected the rows as one image, found " << count(svg, "<image");
  const QImage image = rasterised(svg, 200, 200);
  ASSERT_FALSE(image.isNull()) << "expected Qt to read the SVG";
  EXPECT_EQ(colorAt(image, 50, 169), "#0000ff") << "expected the column's last point drawn";
  // y 170 staying white shows the merged column ends exactly at its last point, not one pixel
  // later.
  EXPECT_EQ(colorAt(image, 50, 170), "#ffffff") << "expected nothing below the column";
  EXPECT_EQ(colorAt(image, 159, 180), "#0000ff") << "expected the row's last point drawn";
  // (5, 9) lies in the tenth row, the last one given.
  EXPECT_EQ(colorAt(image, 5, 9), "#808080") << "expected the image's last row drawn";
}

TEST(VectorPictureTest, SvgOfEveryPlotLiesWithinAPixelOfItsPng) {
  struct Case {
    const char* name;
    plotEnum type;
    bool shade = false;
    bool tongues = false;
  } cases[] = {{"cobweb", cobWebPlot},       {"bifurcation", bifurcationPlot, true},
               {"density", densityPlot},     {"lyapunov", lyapunovPlot},
               {"plane", planePlot},         {"tongues", planePlot, false, true}};
  constexpr int kWidth = 240, kHeight = 180;
  for (const Case& c : cases) {
    for (bool scale : {false, true}) {
      PlotSettings s;
      s.type = c.type;
      s.t = 100;
      s.shade = c.shade;
      s.critical = c.type != planePlot;
      s.scale = scale;
      if (c.tongues) {
        s.family = 7;
        s.planeKind = PlaneKind::tongues;
      }
      const core::PlotDescription d = describeSettings(s);
      const std::string name = std::string(c.name) + (scale ? " with the scale" : "");
      QuietCanvas canvas;
      std::vector<char> png, svg;
      std::string error;
      // The 0 and kHeight are the first row and the row count, so the whole picture is drawn.
      ASSERT_TRUE(renderPicture(d, kWidth, kHeight, 0, kHeight, canvas, png, error)) << name << ": " << error;
      ASSERT_TRUE(renderVectorPicture(d, kWidth, kHeight, tb::VectorFormat::svg, canvas, svg, error))
          << name << ": " << error;
      QImage expected;
      expected.loadFromData(reinterpret_cast<const uchar*>(png.data()), int(png.size()), "PNG");
      const QImage found = rasterised(svg, kWidth, kHeight);
      ASSERT_FALSE(found.isNull()) << name << ": expected Qt to read the SVG";
      const PictureMatch m = matchWithinAPixel(expected, found);
      EXPECT_EQ(m.differing, 0) << name << ": expected every pixel within a pixel of the PNG's, found " << m.differing
                                << " differ, the first at (" << m.firstX << ", " << m.firstY << ") of "
                                << m.firstIn.toStdString();
      // The comparison sees a picture two pixels off each way (its axes).
      QImage moved(found.size(), QImage::Format_RGB32);
      moved.fill(Qt::white);
      // The temporary QPainter is destroyed at the end of the statement, finishing the drawing
      // before moved is read.
      QPainter(&moved).drawImage(2, 2, found);
      EXPECT_GT(matchWithinAPixel(expected, moved).differing, 0)
          << name << ": expected the SVG moved two pixels each way to differ from the PNG, found no pixel differing";
    }
  }
}
