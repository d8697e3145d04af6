// The parameter plane's numbers as CSV: every pixel's (a, b) and its value,
// row by row from the top, as the plane computes it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "Sources/export.h"
#include "Sources/planedraw.h"
#include "Sources/render.h"
#include "plot_fixture.h"

namespace {

// writePlotData writes into a memory stream; open_memstream sets buffer and size only once the
// stream is flushed or closed, so the string is built after fclose, and the buffer it allocated is
// freed here. A failed EXPECT still lets the text be returned, and the caller goes on to check it.
std::string exported(PlotData& plot) {
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  EXPECT_EQ(DataOutcome::written, writePlotData(plot, out)) << "expected the rows written, found a failure or a stop";
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

TEST(PlaneExportTest, RowsArePixelsWithTheirValues) {
  struct Case {
    int family;
    std::optional<PlaneKind> kind;
    const char* header;
  };
  // Family 1 with no plane kind gives three columns. Family 7 with the tongues kind gives five
  // columns, so each case carries its own header.
  const Case cases[] = {{1, std::nullopt, "a,b,lambda"}, {7, PlaneKind::tongues, "omega,mu,rotation,p,q"}};
  for (const Case& c : cases) {
    PlotSettings s;
    s.family = c.family;
    s.type = planePlot;
    s.t = 60;
    s.pattern = "ABB";
    s.planeKind = c.kind;
    // 30 by 20 pixels, so 600 data rows are expected after the header.
    PlotData* plot = openHiddenPlot(s, 30, 20);
    ASSERT_NE(plot, nullptr) << "expected a hidden plot, found none";
    std::istringstream in(exported(*plot));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, c.header) << "expected the header " << c.header << ", found " << line;
    const core::PlanePoint point = planePointOf(*plot);
    const core::PixelGrid grid = planeGridOf(*plot);
    int rows = 0;
    for (; std::getline(in, line); ++rows) {
      double x, y, value;
      // sscanf only needs the first three numbers. The extra columns of the five-column header are
      // present but not compared.
      ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf,%lf", &x, &y, &value), 3) << "expected three numbers, found " << line;
      const int row = rows / 30, column = rows % 30;
      EXPECT_EQ(x, grid.xAt(column)) << "row " << rows << ": expected x " << grid.xAt(column) << ", found " << x;
      EXPECT_EQ(y, grid.yAt(row)) << "row " << rows << ": expected y " << grid.yAt(row) << ", found " << y;
      // The export must give exactly the value planeValueAt gives for the same (x, y). NaN is
      // checked apart because NaN never compares equal to itself.
      const double expected = core::planeValueAt(point, x, y);
      if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(value)) << "row " << rows << ": expected nan, found " << value;
      } else {
        EXPECT_EQ(value, expected) << "row " << rows << ": expected " << expected << ", found " << value;
      }
    }
    EXPECT_EQ(rows, 30 * 20) << "expected a row a pixel, found " << rows;
    closeHiddenPlot(plot);
  }
}

}  // namespace
