// A description's CSV rows: the header and row count of each plot type, the
// parts of a tiled render joined into the whole, and the outcomes of a
// stop, a failed write and a formula that does not compile.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/datarows.h"

namespace {

// What writeDataRows wrote to a temporary file.
std::string rowsOf(const core::PlotDescription& d, const core::PixelGrid& g, int part = 1, int parts = 1,
                   core::DataRowsOutcome* outcome = nullptr) {
  // std::tmpfile opens the file for update, so the same stream can be rewound and read back after
  // the write, and the file is removed when it is closed.
  std::FILE* f = std::tmpfile();
  // The real Pace is built from the description's n; StopAtOnce below replaces only its checkIn.
  core::Pace pace(d.n);
  const core::DataRowsOutcome o = core::writeDataRows(d, g, f, part, parts, pace);
  // The outcome is handed back only when asked for, but the text is returned either way, so a
  // stopped, failed or refused write still gives whatever reached the file.
  if (outcome) *outcome = o;
  std::string text;
  std::rewind(f);
  // Every byte up to EOF is taken, newlines included, so lines() can count the rows afterwards.
  for (int c; (c = std::fgetc(f)) != EOF;) text += char(c);
  std::fclose(f);
  return text;
}

// Counts newline characters, so a row counts only if it ends in one; the tests expect the header
// and every row to end that way.
size_t lines(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// A Pace whose checkIn always returns true; the stop test expects writeDataRows to answer stopped
// with it, so a true from checkIn asks for a stop.
class StopAtOnce : public core::Pace {
 public:
  StopAtOnce() : core::Pace(1) {}

 protected:
  bool checkIn() override { return true; }
};

TEST(CoreDataRows, EachTypeHasItsHeaderAndItsRowCount) {
  const struct {
    core::PlotType type;
    const char* header;
  } cases[] = {{core::PlotType::cobweb, "t,x"},          {core::PlotType::bifurcation, "mu,x"},
               {core::PlotType::density, "bin_x,count"}, {core::PlotType::lyapunov, "mu,lambda"},
               {core::PlotType::exitTime, "x,steps"},    {core::PlotType::plane, "a,b,lambda"}};
  for (const auto& c : cases) {
    core::PlotDescription d = core::defaultDescription(1, c.type);
    d.t = 30;
    // A 12 by 5 grid over the type's own default bounds; dataRowCount of the same description and
    // grid gives the rows expected below the header.
    const core::PixelGrid g = core::pixelGrid(d.xmn, d.xmx, d.ymn, d.ymx, 12, 5);
    core::DataRowsOutcome outcome{};
    const std::string text = rowsOf(d, g, 1, 1, &outcome);
    EXPECT_EQ(outcome, core::DataRowsOutcome::written) << c.header << ": expected the rows written";
    // The header is the whole first line, compared exactly up to the first newline.
    EXPECT_EQ(text.substr(0, text.find('\n')), c.header) << "expected the header " << c.header;
    const long long expected = core::dataRowCount(d, g);
    EXPECT_EQ(lines(text), size_t(expected) + 1) << c.header << ": expected " << expected << " rows and the header";
  }
  // The tongues kind is checked through dataHeader alone, without writing any rows.
  core::PlotDescription tongues = core::defaultDescription(7, core::PlotType::plane, std::nullopt,
                                                           core::PlaneKind::tongues);
  EXPECT_STREQ(core::dataHeader(tongues), "omega,mu,rotation,p,q") << "expected the tongues' header";
}

TEST(CoreDataRows, PartsJoinedAreTheWhole) {
  for (core::PlotType type : {core::PlotType::bifurcation, core::PlotType::cobweb, core::PlotType::plane}) {
    core::PlotDescription d = core::defaultDescription(1, type);
    d.t = 40;
    const core::PixelGrid g = core::pixelGrid(d.xmn, d.xmx, d.ymn, d.ymx, 9, 4);
    const std::string whole = rowsOf(d, g);
    std::string joined;
    // Nine columns in three parts: the parts' texts appended in order must equal the single-part
    // text byte for byte, so the header can appear only once in the join.
    for (int part = 1; part <= 3; ++part) joined += rowsOf(d, g, part, 3);
    EXPECT_EQ(joined, whole) << "type " << int(type) << ": expected three parts joined to be the whole";
  }
}

TEST(CoreDataRows, AStopAFailedWriteAndABadFormulaAreSaid) {
  core::PlotDescription d = core::defaultDescription(1, core::PlotType::lyapunov);
  // A large t over 64 pixels keeps the write busy, so it meets a check-in before finishing.
  d.t = 100000;
  const core::PixelGrid g = core::pixelGrid(d.xmn, d.xmx, d.ymn, d.ymx, 8, 8);
  std::FILE* f = std::tmpfile();
  StopAtOnce stop;
  EXPECT_EQ(core::writeDataRows(d, g, f, 1, 1, stop), core::DataRowsOutcome::stopped) << "expected the stop said";
  std::fclose(f);

  // /dev/null opened for reading accepts no writes, so the rows cannot be written and the outcome
  // must be failed, not written.
  std::FILE* readOnly = std::fopen("/dev/null", "r");
  ASSERT_NE(readOnly, nullptr);
  core::Pace pace(1);
  EXPECT_EQ(core::writeDataRows(d, g, readOnly, 1, 1, pace), core::DataRowsOutcome::failed)
      << "expected a stream that takes nothing to fail the rows";
  std::fclose(readOnly);

  FormulaDefinition typed;
  typed.text = "mu*x*(1-x)";
  // The description is first built from a formula that compiles, and only then is its text
  // replaced by the unbalanced "mu*(", so the refusal has to come from writeDataRows.
  core::PlotDescription formula = core::defaultDescription(core::kFormulaFamily, core::PlotType::bifurcation, typed);
  formula.formula->text = "mu*(";
  core::DataRowsOutcome outcome{};
  rowsOf(formula, g, 1, 1, &outcome);
  EXPECT_EQ(outcome, core::DataRowsOutcome::refused) << "expected a formula that does not compile refused";
}

}  // namespace
