// The recent sessions in the preference store: newest first, ten at most,
// one entry a path, entries whose file is gone dropped, and stored values
// that are no paths skipped.
#include "Sources/recentsessions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Points XDG_CONFIG_HOME at a fresh temporary directory for each test, so the preference store is
// written there. The caller's value is restored afterwards.
class RecentSessionsTest : public testing::Test {
 protected:
  void SetUp() override {
    // setenv may invalidate this pointer, so its text is copied into saved_ before the variable
    // changes.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    if (old != nullptr) saved_ = old;
    hadOld_ = old != nullptr;
    // mkdtemp rewrites the XXXXXX in place and creates the directory, so the pattern must be a
    // writable array.
    char pattern[] = "/tmp/vantor-sessions-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr) << "expected a temporary directory, found none";
    dir_ = pattern;
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    // hadOld_ tells an absent variable from one that was set, so an absent one is unset again
    // rather than set to empty.
    if (hadOld_)
      setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(dir_);
  }
  // A session file that is there.
  std::string file(const std::string& name) {
    const std::string path = dir_ + "/" + name;
    // The file only has to exist for the path to survive dropMissingSessions.
    std::ofstream(path) << "vantor-session 1\n";
    return path;
  }
  static std::string listText(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& p : list) text += "\n  " + p;
    return text;
  }

  std::string dir_;
  std::string saved_;
  bool hadOld_ = false;
};

TEST_F(RecentSessionsTest, KeepsTheLastTenNewestFirstEachOnce) {
  // After s1..s12 the list holds s12 down to s3, since s1 and s2 fall off at ten. Remembering s5
  // again moves it to the front, giving s5, s12, s11, …, s6, s4, s3. Nothing else is pushed out,
  // so s3 stays last.
  for (int i = 1; i <= 12; ++i) rememberSession(file("s" + std::to_string(i) + ".vantor"));
  rememberSession(dir_ + "/s5.vantor");
  const std::vector<std::string> recent = recentSessions();
  ASSERT_EQ(recent.size(), kRecentSessions) << "expected ten kept, found" << listText(recent);
  EXPECT_EQ(recent[0], dir_ + "/s5.vantor") << "expected the one opened again first, found" << listText(recent);
  EXPECT_EQ(recent[1], dir_ + "/s12.vantor") << "expected the newest before it next, found" << listText(recent);
  EXPECT_EQ(recent.back(), dir_ + "/s3.vantor")
      << "expected s3 still last (s5 only moved up), found" << listText(recent);
  EXPECT_EQ(std::count(recent.begin(), recent.end(), dir_ + "/s5.vantor"), 1)
      << "expected s5 once, found" << listText(recent);
}

TEST_F(RecentSessionsTest, FilesThatAreGoneAreDroppedFromTheStore) {
  const std::string kept = file("kept.vantor");
  const std::string gone = file("gone.vantor");
  // It exists but is a directory, so it is dropped along with the removed file.
  const std::string folder = dir_ + "/folder.vantor";
  fs::create_directory(folder);
  rememberSession(gone);
  rememberSession(folder);
  rememberSession(kept);
  // Removed only after being remembered, so that only dropMissingSessions can take it out.
  fs::remove(gone);
  const std::vector<std::string> left = dropMissingSessions();
  EXPECT_EQ(left, std::vector<std::string>{kept}) << "expected only the file still there, found" << listText(left);
  EXPECT_EQ(recentSessions(), std::vector<std::string>{kept}) << "expected the store to keep the list dropped";
}

TEST_F(RecentSessionsTest, StoredValuesThatAreNoPathsAreSkipped) {
  fs::create_directories(dir_ + "/vantor");
  // The store file under the test's config directory. The number, the empty string and the nested
  // list must be skipped, keeping the two paths in order.
  std::ofstream(dir_ + "/vantor/preferences.conf")
      << "RecentSessions = [\"/a.vantor\", 3, \"\", [\"/b\"], \"/c.vantor\"]\n";
  const std::vector<std::string> recent = recentSessions();
  EXPECT_EQ(recent, (std::vector<std::string>{"/a.vantor", "/c.vantor"})) << "found" << listText(recent);
}

}  // namespace
