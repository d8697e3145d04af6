// The recent formulas in the preference store: newest first, ten at most,
// one entry per family, and stored entries that no longer make a family
// skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Sources/formulahistory.h"

namespace {

namespace fs = std::filesystem;

// Each test points XDG_CONFIG_HOME at a new temporary directory, so the preference store is read
// and written there. TearDown puts back the old value, or unsets it when there was none.
class FormulaHistoryTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    if (old != nullptr) saved_ = old;
    hadOld_ = old != nullptr;
    // mkdtemp rewrites the XXXXXX in place, so the array must be writable, and afterwards it holds
    // the new directory's path.
    char pattern[] = "/tmp/vantor-formulas-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr) << "expected a temporary directory, found none";
    dir_ = pattern;
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (hadOld_) setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(dir_);
  }
  // Writes the store file exactly as given, binary so no bytes are changed on the way.
  void writeStore(const std::string& text) {
    fs::create_directories(dir_ + "/vantor");
    std::ofstream(dir_ + "/vantor/preferences.conf", std::ios::binary) << text;
  }
  // Only the text and mu are set; every other field keeps its default.
  static FormulaDefinition definition(const std::string& text, double mu = 3) {
    FormulaDefinition s;
    s.text = text;
    s.mu = mu;
    return s;
  }

  std::string dir_;
  std::string saved_;
  bool hadOld_ = false;
};

// Twelve distinct texts go in. The first two are dropped, leaving kRecentFormulas entries from
// 12e-9 down to 3e-9.
TEST_F(FormulaHistoryTest, KeepsTheLastTenNewestFirst) {
  for (int i = 1; i <= 12; ++i) {
    ASSERT_TRUE(rememberFormula(definition("mu*x*(1-x) + " + std::to_string(i) + "e-9")))
        << "expected formula " << i << " stored, found the store refusing it";
  }
  const std::vector<FormulaDefinition> recent = recentFormulas();
  ASSERT_EQ(recent.size(), kRecentFormulas) << "expected " << kRecentFormulas << " kept, found " << recent.size();
  EXPECT_EQ(recent.front().text, "mu*x*(1-x) + 12e-9") << "expected the newest first, found " << recent.front().text;
  EXPECT_EQ(recent.back().text, "mu*x*(1-x) + 3e-9") << "expected the tenth newest last, found " << recent.back().text;
}

// Remembering the cosine again leaves one cosine entry, moved to the front and carrying its new mu
// of 2.5. The same text with another xHigh counts as a different entry.
TEST_F(FormulaHistoryTest, TheSameFamilyAgainMovesToTheFrontOnceWithItsNewMu) {
  rememberFormula(definition("mu*cos(x)", 1));
  rememberFormula(definition("mu*tan(x)", 1));
  rememberFormula(definition("mu*cos(x)", 2.5));
  const std::vector<FormulaDefinition> recent = recentFormulas();
  ASSERT_EQ(recent.size(), 2u) << "expected 2 entries, found " << recent.size();
  EXPECT_EQ(recent[0].text, "mu*cos(x)") << "expected the cosine first, found " << recent[0].text;
  EXPECT_EQ(recent[0].mu, 2.5) << "expected its new mu 2.5, found " << recent[0].mu;
  EXPECT_EQ(recent[1].text, "mu*tan(x)") << "expected the tangent second, found " << recent[1].text;
  // Other ranges make another entry.
  FormulaDefinition wide = definition("mu*cos(x)", 2.5);
  wide.xHigh = 9;
  rememberFormula(wide);
  EXPECT_EQ(recentFormulas().size(), 3u) << "expected other ranges kept apart, found " << recentFormulas().size();
}

// Six stored entries, of which only the last survives: the first calls sinx, and the line comments
// give the reasons for the others.
TEST_F(FormulaHistoryTest, EntriesThatNoLongerMakeAFamilyAreSkipped) {
  writeStore(
      "RecentFormulas = [[\"mu*sinx(x)\", 3.0, 0.0, 0.0, 1.0, 0.0, 4.0, \"\"],"
      " [\"mu*x\", 3.0, 0.0, 1.0, 0.0, 0.0, 4.0, \"\"],"          // inverted x range
      " [\"mu*x\", 3.0, 0.0, 0.0, 1.0, 0.0, 4.0, \"x\"],"         // a critical point in x
      " [\"mu*x\", 3.0, 0.0, 0.0, 1.0, 0.0],"                    // too short
      " \"mu*x\","                                                // not an entry
      " [\"\xC2\xB5*sin(pi*x)\", 0.75, 0.0, 0.0, 1.0, 0.0, 1.0, \"0.5\"]]\n");
  const std::vector<FormulaDefinition> recent = recentFormulas();
  ASSERT_EQ(recent.size(), 1u) << "expected only the good entry, found " << recent.size();
  // The expected text is not the stored bytes: its leading bytes differ from what the store holds.
  EXPECT_EQ(recent[0].text, "\xB5*sin(pi*x)") << "expected the sine map, found " << recent[0].text;
  EXPECT_EQ(recent[0].critical, "0.5") << "expected its critical point 0.5, found " << recent[0].critical;
  // Remembering another writes the good ones back without the bad.
  rememberFormula(definition("mu*x*(1-x)"));
  EXPECT_EQ(recentFormulas().size(), 2u) << "expected 2 entries, found " << recentFormulas().size();
}

// A fresh directory holds no store file, and the answer is an empty list rather than an error.
TEST_F(FormulaHistoryTest, NoStoreMeansNoRecentFormulas) {
  EXPECT_TRUE(recentFormulas().empty()) << "expected none, found " << recentFormulas().size();
}

}  // namespace
