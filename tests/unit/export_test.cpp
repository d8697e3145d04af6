// The numbers behind a plot: each row against the map's own values, the
// parts of a tiled export joined are the whole, and the decimal point stays
// a point under a locale whose separator is a comma.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "Sources/export.h"
#include "Sources/render.h"
#include "plot_fixture.h"

namespace {

// One parsed export: the header line, each row's two numbers, and the raw text for messages.
struct Csv {
  std::string header;
  std::vector<std::pair<double, double>> rows;
  std::string text;
};

// Writes the export into memory with POSIX open_memstream. part and parts default to the whole
// export. The outcome is checked with EXPECT so the text is still returned and compared when it
// fails.
std::string exported(PlotData& plot, int part = 1, int parts = 1) {
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  EXPECT_EQ(DataOutcome::written, writePlotData(plot, out, part, parts))
      << "expected the rows written, found a failure or a stop";
  // buffer and size are valid only after the stream is flushed or closed, so fclose comes before
  // the string is built.
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

// The first line is the header. Each later line is split at its first comma and both sides are
// read with strtod. A line without a comma gets npos, and npos + 1 wraps to 0, so both numbers
// come from the whole line.
Csv parse(const std::string& text) {
  Csv csv;
  csv.text = text;
  std::istringstream in(text);
  std::getline(in, csv.header);
  for (std::string line; std::getline(in, line);) {
    const size_t comma = line.find(',');
    csv.rows.emplace_back(std::strtod(line.substr(0, comma).c_str(), nullptr),
                          std::strtod(line.substr(comma + 1).c_str(), nullptr));
  }
  return csv;
}

// A plot of `family` and `type` 120 pixels wide with a short orbit.
PlotData* plotOf(int family, plotEnum type, SInt32 t = 40) {
  PlotSettings s;
  s.family = family;
  s.type = type;
  s.t = t;
  return openHiddenPlot(s, 120, 90);
}

struct Family {
  int number;
  const char* name;
};
const Family kFamilies[] = {{1, "logistic"}, {2, "cosine"},  {3, "cubic"}, {4, "exponential"},
                            {5, "tangent"},  {6, "tent"},    {7, "circle"}};

// The orbit is replayed from x0 with the map's f, giving rows t = 0 to m.t, which is m.t + 1 rows.
// A NaN is accepted only where the replay also gives NaN.
TEST(ExportTest, CobwebRowsAreTheOrbitOfTheMap) {
  for (const Family& fam : kFamilies) {
    SCOPED_TRACE(fam.name);
    PlotData* plot = plotOf(fam.number, cobWebPlot);
    ASSERT_NE(plot, nullptr);
    Map& m = *plot->map();
    const Csv csv = parse(exported(*plot));
    EXPECT_EQ(csv.header, "t,x") << "expected the header t,x, found " << csv.header;
    ASSERT_EQ(csv.rows.size(), size_t(m.t) + 1) << "expected t + 1 rows";
    double x = m.x0;
    for (size_t k = 0; k < csv.rows.size(); ++k) {
      EXPECT_EQ(csv.rows[k].first, double(k)) << "expected t = " << k << ", found " << csv.rows[k].first;
      // Full precision: the value read back is the very double.
      EXPECT_TRUE(csv.rows[k].second == x || (std::isnan(x) && std::isnan(csv.rows[k].second)))
          << "expected x_" << k << " = " << x << ", found " << csv.rows[k].second;
      x = m.f(x);
    }
    closeHiddenPlot(plot);
  }
}

// Column k stands for the value k / dh + xmn, with dh the plot's horizontal pixels per unit.
// Lyapunov rows are df(x0) at that mu with n = t. Exit-time rows count the steps an orbit from
// that x stays within xLow to xHigh, up to t. Bifurcation gives t rows per column: with t = 40
// that is 40 x 120 = 4800 rows.
TEST(ExportTest, SweepRowsAreTheMapsValuesColumnByColumn) {
  for (const Family& fam : kFamilies) {
    SCOPED_TRACE(fam.name);
    for (plotEnum type : {lyapunovPlot, exitTimePlot, bifurcationPlot}) {
      PlotData* plot = plotOf(fam.number, type);
      ASSERT_NE(plot, nullptr);
      Map& m = *plot->map();
      double xmn, xmx, ymn, ymx;
      plot->getCoordinates(&xmn, &xmx, &ymn, &ymx);
      const double dh = plot->hScale();
      const Csv csv = parse(exported(*plot));
      const size_t perColumn = type == bifurcationPlot ? size_t(m.t) : 1;
      ASSERT_EQ(csv.rows.size(), 120 * perColumn) << "expected " << perColumn << " rows for each of 120 columns";
      const double muBefore = m.mu;
      const SInt32 nBefore = m.n;
      double y = m.x0;
      for (int k = 0; k < 120; ++k) {
        const double column = double(k) / dh + xmn;
        for (size_t r = 0; r < perColumn; ++r) {
          const auto& row = csv.rows[size_t(k) * perColumn + r];
          EXPECT_EQ(row.first, column) << "expected column " << k << " at " << column << ", found " << row.first;
          if (type == lyapunovPlot) {
            m.mu = column;
            m.n = m.t;
            const double lambda = m.df(m.x0);
            m.mu = muBefore;
            m.n = nBefore;
            EXPECT_TRUE(row.second == lambda || (std::isnan(lambda) && std::isnan(row.second)))
                << "expected lambda " << lambda << " at mu " << column << ", found " << row.second;
          } else if (type == exitTimePlot) {
            double x = column;
            int steps = 0;
            while (steps < m.t) {
              x = m.f(x);
              if (x < m.xLow || x > m.xHigh) break;
              ++steps;
            }
            EXPECT_EQ(row.second, steps) << "expected " << steps << " steps from x = " << column << ", found "
                                         << row.second;
          } else {
            // On each column's first row, y is nudged by 1e-6 away from zero and run t / 10 steps
            // (4 for t = 40) at the new mu. y carries over from the previous column instead of
            // restarting.
            if (r == 0) {
              y += m.x0 >= 0 ? 1e-6 : -1e-6;
              m.mu = column;
              for (SInt32 i = 0; i < m.t / 10; ++i) y = m.f(y);
            }
            m.mu = column;
            EXPECT_TRUE(row.second == y || (std::isnan(y) && std::isnan(row.second)))
                << "expected x " << y << " at mu " << column << ", row " << r << ", found " << row.second;
            y = m.f(y);
            m.mu = muBefore;
          }
        }
      }
      // Every replay branch restores mu and n, so these checks hold only if both the export and
      // the replay leave the map as they found it.
      EXPECT_EQ(m.mu, muBefore) << "expected the map's mu left as it was";
      EXPECT_EQ(m.n, nBefore) << "expected the map's n left as it was";
      closeHiddenPlot(plot);
    }
  }
}

// The orbit of t = 5000 points is binned by floor((x - xmn) * hScale) into the 120 columns. Points
// outside 0 to 119 are skipped, so the total of 5000 shows none fell out of view.
TEST(ExportTest, DensityCountsEveryPointOfTheOrbitInItsBin) {
  PlotData* plot = plotOf(1, densityPlot, 5000);
  ASSERT_NE(plot, nullptr);
  Map& m = *plot->map();
  double xmn, xmx, ymn, ymx;
  plot->getCoordinates(&xmn, &xmx, &ymn, &ymx);
  const Csv csv = parse(exported(*plot));
  EXPECT_EQ(csv.header, "bin_x,count") << "expected the header bin_x,count, found " << csv.header;
  ASSERT_EQ(csv.rows.size(), 120u) << "expected one row a column";
  std::vector<double> counts(120, 0);
  double x = m.x0;
  for (SInt32 j = 0; j < m.t; ++j) {
    const int bin = int(std::floor((x - xmn) * plot->hScale()));
    if (bin >= 0 && bin < 120) counts[size_t(bin)] += 1;
    x = m.f(x);
  }
  double total = 0;
  for (int k = 0; k < 120; ++k) {
    EXPECT_EQ(csv.rows[size_t(k)].second, counts[size_t(k)]) << "expected bin " << k << " to count "
                                                             << counts[size_t(k)];
    total += csv.rows[size_t(k)].second;
  }
  EXPECT_EQ(total, 5000) << "expected every one of the 5000 points counted (the orbit stays in view)";
  closeHiddenPlot(plot);
}

// Parts 2, 3 and 11 are written one by one and concatenated; 11 does not divide 120, so uneven
// splits are covered.
TEST(ExportTest, PartsJoinedAreTheWhole) {
  for (plotEnum type : {cobWebPlot, bifurcationPlot, densityPlot, planePlot}) {
    PlotData* plot = plotOf(1, type);
    ASSERT_NE(plot, nullptr);
    const std::string whole = exported(*plot);
    for (int parts : {2, 3, 11}) {
      std::string joined;
      for (int i = 1; i <= parts; ++i) joined += exported(*plot, i, parts);
      EXPECT_EQ(joined, whole) << "expected " << parts << " parts of plot type " << int(type)
                               << " to join into the whole";
    }
    closeHiddenPlot(plot);
  }
}

// The locale name is copied, because the pointer setlocale returns may be overwritten by the next
// setlocale call. rfind at position 0 tests for a prefix, and 0.2925 equals 3.25 × 0.1 × 0.9.
TEST(ExportTest, NumbersKeepThePointUnderACommaLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  const std::string saved = old != nullptr ? old : "C";
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "the de_DE.UTF-8 locale is missing";
  PlotSettings s;
  s.mu = 3.25;
  s.x0 = 0.1;
  s.t = 3;
  PlotData* plot = openHiddenPlot(s, 50, 50);
  ASSERT_NE(plot, nullptr);
  const std::string text = exported(*plot);
  std::setlocale(LC_ALL, saved.c_str());
  closeHiddenPlot(plot);
  EXPECT_EQ(text.rfind("t,x\n0,0.1\n1,0.2925", 0), 0u) << "expected rows with points, found:\n" << text;
}

// t = 2000000000 for each type, and CancelKeysHeld keeps Command-period down only while
// writePlotData runs. The outcome must be stopped, and the rows go to /dev/null.
TEST(ExportTest, CommandPeriodStopsALongExport) {
  for (plotEnum type : {cobWebPlot, bifurcationPlot, densityPlot, lyapunovPlot, exitTimePlot}) {
    PlotData* plot = plotOf(1, type, 2000000000);  // would run for hours
    ASSERT_NE(plot, nullptr);
    std::FILE* out = std::fopen("/dev/null", "w");
    ASSERT_NE(out, nullptr);
    DataOutcome outcome;
    {
      CancelKeysHeld cancel;
      outcome = writePlotData(*plot, out);
    }
    std::fclose(out);
    closeHiddenPlot(plot);
    EXPECT_EQ(DataOutcome::stopped, outcome)
        << "plot type " << int(type) << ": expected the export stopped, found outcome " << int(outcome);
  }
}

}  // namespace
