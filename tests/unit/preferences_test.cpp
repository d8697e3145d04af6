// The preferences store: encodings of the five value types, reading values
// of other kinds, corrupt and unreadable stores, atomic writes and what
// killed writers leave, and where the store lives.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/preferences.h"

namespace {

namespace fs = std::filesystem;

// The file whose lock each write of the store holds.
const char* const kLockFile = ".preferences.conf.lock";

// Each test gets its own config directory and leaves the environment and
// the object count as it found them.
class PreferencesTest : public testing::Test {
 protected:
  // The live object count is taken first, to compare at TearDown. XDG_CONFIG_HOME then points at a
  // fresh temporary folder, so every store the test touches lives under dir_.
  void SetUp() override {
    liveAtStart_ = tb::cfLiveObjectCount();
    savedXdg_ = saved("XDG_CONFIG_HOME");
    savedHome_ = saved("HOME");
    // mkdtemp replaces the X's in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/vantor-preferences-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr) << "cannot make a temporary directory";
    dir_ = pattern;
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }

  // The environment is restored before the folder goes. Any Core Foundation object left alive by
  // the test shows as a count above the starting one.
  void TearDown() override {
    restore("XDG_CONFIG_HOME", savedXdg_);
    restore("HOME", savedHome_);
    fs::remove_all(dir_);
    EXPECT_EQ(tb::cfLiveObjectCount(), liveAtStart_) << "objects alive after the test (expected as many as before)";
  }

  // The store's path under the config folder the fixture set.
  std::string storePath() const { return dir_ + "/vantor/preferences.conf"; }

  // The folder is made first, since a store is written here before any WritePreference has made
  // it. Binary mode writes the bytes unchanged.
  void writeStore(const std::string& text) const {
    fs::create_directories(dir_ + "/vantor");
    std::ofstream(storePath(), std::ios::binary) << text;
  }

  std::string storeText() const {
    std::ifstream in(storePath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Sorted, so the listing can be compared with a fixed list.
  std::vector<std::string> filesInStoreFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ + "/vantor")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir_;

 private:
  // An optional, so that an unset variable is restored as unset and not as empty.
  static std::optional<std::string> saved(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  }
  static void restore(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }

  long liveAtStart_ = 0;
  std::optional<std::string> savedXdg_;
  std::optional<std::string> savedHome_;
};

// Points and colours as text, so that assertions print both sides.
std::string show(Point p) { return "(v " + std::to_string(p.v) + ", h " + std::to_string(p.h) + ")"; }
std::string show(RGBColor c) {
  return "(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue) + ")";
}

// --- Encodings

TEST_F(PreferencesTest, EachTypeIsStoredInItsEncoding) {
  // Each case writes one value and looks for its exact line. Point{40, 100} is v 40, h 100, stored
  // h first as [100, 40]. Colour components are stored as signed shorts: 65535 is -1 and 32768 is
  // -32768.
  const struct {
    const char* name;
    Boolean (*write)();
    const char* line;
  } cases[] = {
      {"Point h first", [] { return WritePreference(CFSTR("DataDialogCorner"), Point{40, 100}); },
       "DataDialogCorner = [100, 40]"},
      {"colour bits as signed shorts", [] { return WritePreference(CFSTR("Colour"), RGBColor{65535, 0, 32768}); },
       "Colour = [-1, 0, -32768]"},
      {"Boolean true as 1", [] { return WritePreference(CFSTR("Flag"), Boolean(true)); }, "Flag = 1"},
      {"Boolean false as 0", [] { return WritePreference(CFSTR("Off"), Boolean(false)); }, "Off = 0"},
      {"int", [] { return WritePreference(CFSTR("Count"), -5); }, "Count = -5"},
      {"long", [] { return WritePreference(CFSTR("Big"), 1099511627776L); }, "Big = 1099511627776"},
  };
  for (const auto& c : cases) {
    // A true result means the value is in the file at once, so the store is read straight after.
    EXPECT_TRUE(c.write()) << c.name << ": the write must reach the disk";
    const std::string text = storeText();
    EXPECT_NE(text.find(std::string(c.line) + "\n"), std::string::npos)
        << c.name << ": expected the line \"" << c.line << "\" in the store, found:\n"
        << text;
  }
  // find and rfind agree only when the line occurs once.
  EXPECT_EQ(storeText().find("Off = 0"), storeText().rfind("Off = 0")) << "each key is stored once";
}

// Extreme values of each type must come back unchanged, including colour components that turn
// negative as signed shorts.
TEST_F(PreferencesTest, ValuesReadBackAsWritten) {
  ASSERT_TRUE(WritePreference(CFSTR("DataDialogCorner"), Point{-3, 32767}));
  ASSERT_TRUE(WritePreference(CFSTR("Colour"), RGBColor{65535, 1, 32768}));
  ASSERT_TRUE(WritePreference(CFSTR("Low"), INT_MIN));
  ASSERT_TRUE(WritePreference(CFSTR("High"), LONG_MAX));
  ASSERT_TRUE(WritePreference(CFSTR("Flag"), Boolean(true)));

  Point pt{0, 0};
  EXPECT_TRUE(ReadPreference(CFSTR("DataDialogCorner"), &pt)) << "Point found";
  EXPECT_EQ(show(pt), show(Point{-3, 32767})) << "Point read back";
  RGBColor colour{0, 0, 0};
  EXPECT_TRUE(ReadPreference(CFSTR("Colour"), &colour)) << "colour found";
  EXPECT_EQ(show(colour), show(RGBColor{65535, 1, 32768})) << "colour bits come back unchanged";
  int low = 0;
  EXPECT_TRUE(ReadPreference(CFSTR("Low"), &low)) << "int found";
  EXPECT_EQ(low, INT_MIN) << "int read back";
  long high = 0;
  EXPECT_TRUE(ReadPreference(CFSTR("High"), &high)) << "long found";
  EXPECT_EQ(high, LONG_MAX) << "long read back";
  Boolean flag = false;
  EXPECT_TRUE(ReadPreference(CFSTR("Flag"), &flag)) << "flag found";
  EXPECT_TRUE(flag) << "flag read back";
}

TEST_F(PreferencesTest, AStoreLeftByAnEarlierRunIsRead) {
  // A store written by hand, with a comment line, must read. [12, 34] gives h 12 and v 34.
  writeStore("# written by an earlier run\nDataDialogCorner = [12, 34]\n");
  Point pt{0, 0};
  EXPECT_TRUE(ReadPreference(CFSTR("DataDialogCorner"), &pt)) << "the corner of an earlier run";
  EXPECT_EQ(show(pt), show(Point{34, 12})) << "element 0 is h, element 1 is v";
}

// --- Values of other kinds

enum class Reader { integer, longInteger, point, colour, flag };

// Runs one reader on key K; true when it found a value. Fails the test when
// a reader that found nothing changed its target.
bool readK(Reader reader) {
  // Each target starts at a sentinel (77 or 7), so a failed read that still wrote to it is caught.
  CFStringRef key = CFSTR("K");
  switch (reader) {
    case Reader::integer: {
      int v = 77;
      const bool found = ReadPreference(key, &v);
      EXPECT_TRUE(found || v == 77) << "int target changed by a failed read: " << v;
      return found;
    }
    case Reader::longInteger: {
      long v = 77;
      const bool found = ReadPreference(key, &v);
      EXPECT_TRUE(found || v == 77) << "long target changed by a failed read: " << v;
      return found;
    }
    case Reader::point: {
      Point v{7, 7};
      const bool found = ReadPreference(key, &v);
      EXPECT_TRUE(found || show(v) == show(Point{7, 7})) << "Point target changed by a failed read: " << show(v);
      return found;
    }
    case Reader::colour: {
      RGBColor v{7, 7, 7};
      const bool found = ReadPreference(key, &v);
      EXPECT_TRUE(found || show(v) == show(RGBColor{7, 7, 7})) << "colour target changed by a failed read: " << show(v);
      return found;
    }
    case Reader::flag: {
      Boolean v = 7;
      const bool found = ReadPreference(key, &v);
      EXPECT_TRUE(found || v == 7) << "flag target changed by a failed read: " << int(v);
      return found;
    }
  }
  // Reached only for a value outside the enumerators.
  return false;
}

// A missing key, a value of another type, an array of the wrong length, and numbers out of the
// target's range all read as not found. 10000000000 exceeds int, 1.0e30 exceeds long, 40000
// exceeds a Point's short, and 65535 exceeds a colour's signed short.
TEST_F(PreferencesTest, ValuesOfAnotherKindReadAsNotFound) {
  const struct {
    const char* stored;  // the value under K, or null for no K at all
    Reader reader;
  } cases[] = {
      {nullptr, Reader::integer},
      {nullptr, Reader::point},
      {nullptr, Reader::flag},
      {"\"text\"", Reader::integer},
      {"\"text\"", Reader::longInteger},
      {"\"text\"", Reader::point},
      {"\"maybe\"", Reader::flag},
      {"[1]", Reader::flag},
      {"true", Reader::integer},
      {"3.5", Reader::integer},
      {"10000000000", Reader::integer},
      {"1.0e30", Reader::longInteger},
      {"[1, 2, 3]", Reader::point},
      {"[1]", Reader::point},
      {"[]", Reader::point},
      {"[1, 2]", Reader::colour},
      {"[1, 2, 3, 4]", Reader::colour},
      {"[\"a\", \"b\"]", Reader::point},
      {"[40000, 1]", Reader::point},
      {"[1, [2]]", Reader::point},
      {"[1, 2, 65535]", Reader::colour},
      {"5", Reader::point},
  };
  for (const auto& c : cases) {
    // The no-key case still writes a store, holding a different key.
    writeStore(c.stored != nullptr ? std::string("K = ") + c.stored + "\n" : "Other = 1\n");
    EXPECT_FALSE(readK(c.reader)) << "reader " << int(c.reader) << " must not find a value in: "
                                  << (c.stored != nullptr ? c.stored : "<no key>");
  }
}

// Booleans read from true and false, from the strings yes and no and true in any case, and from
// numbers, where any non-zero value is true, including 0.5 and -1.
TEST_F(PreferencesTest, BooleanReaderAcceptsThePlatformForms) {
  const struct {
    const char* stored;
    bool flag;
  } cases[] = {
      {"true", true}, {"false", false}, {"\"YES\"", true}, {"\"no\"", false}, {"\"True\"", true},
      {"0", false},   {"2", true},      {"-1", true},      {"0.5", true},     {"0.0", false},
  };
  for (const auto& c : cases) {
    writeStore(std::string("K = ") + c.stored + "\n");
    Boolean flag = 7;
    EXPECT_TRUE(ReadPreference(CFSTR("K"), &flag)) << "a Boolean form: " << c.stored;
    EXPECT_EQ(bool(flag), c.flag) << "flag read from " << c.stored;
  }
}

// --- Corrupt stores

TEST_F(PreferencesTest, CorruptStoresReadAsNotFoundAndAreReplacedByTheNextWrite) {
  // An unclosed array, binary bytes, a broken line after a good one, and a store of over two
  // megabytes (2 << 20 bytes of '#'). In every case even the good line before the fault must not
  // be read.
  const std::string cases[] = {
      "DataDialogCorner = [100, 40\n",
      std::string("\x00\xFF\xFE\x01 binary", 11),
      "DataDialogCorner = [100, 40]\nthis line is broken\n",
      "DataDialogCorner = [100, 40]\n" + std::string(2 << 20, '#'),  // far larger than any store of ours
  };
  for (const std::string& corrupt : cases) {
    writeStore(corrupt);
    Point pt{7, 7};
    EXPECT_FALSE(ReadPreference(CFSTR("DataDialogCorner"), &pt)) << "a corrupt store must read as not found";
    EXPECT_EQ(show(pt), show(Point{7, 7})) << "the caller keeps its default";

    // The next write replaces the corrupt store instead of failing on it.
    ASSERT_TRUE(WritePreference(CFSTR("Count"), 3)) << "the next write must succeed";
    const std::string text = storeText();
    // The store's first line is skipped. What follows must be the new value alone, with nothing of
    // the corrupt text kept.
    EXPECT_EQ(text.substr(text.find('\n') + 1), "Count = 3\n") << "the store holds the new value alone";
    int count = 0;
    EXPECT_TRUE(ReadPreference(CFSTR("Count"), &count)) << "the replaced store reads";
    EXPECT_EQ(count, 3) << "value in the replaced store";
  }
}

// --- Atomic writes

// --- Stores that are there but cannot be read

// Runs `body` in a child process and gives back its report, empty when all
// went well. A child still running after `seconds` is killed and reported,
// so a read that blocks fails the test instead of hanging the suite.
std::string inChild(const std::function<std::string()>& body, int seconds = 10) {
  // The child reports through a pipe and the parent waits on the read end up to the deadline.
  int fds[2];
  if (pipe(fds) != 0) return "cannot make a pipe";
  const pid_t pid = fork();
  if (pid < 0) return "cannot fork";
  if (pid == 0) {
    close(fds[0]);
    // The "finished" prefix tells a body that returned an empty report from a child that died
    // before reporting.
    const std::string report = "finished\n" + body();
    (void)!write(fds[1], report.data(), report.size());
    // _exit ends the child without running exit handlers or the test framework's teardown a second
    // time.
    _exit(0);
  }
  close(fds[1]);
  std::string report;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  bool timedOut = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{fds[0], POLLIN, 0};
    // The time left is recomputed each pass, so the wait is bounded by the deadline in all. poll
    // returns 0 when the time runs out.
    if (left.count() <= 0 || poll(&ready, 1, int(left.count())) == 0) {
      timedOut = true;
      break;
    }
    char buffer[512];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    // read returns 0 once the child's end of the pipe is closed by its exit.
    if (n <= 0) break;
    report.append(buffer, size_t(n));
  }
  close(fds[0]);
  // A timed-out child is killed, then reaped by waitpid in either case.
  if (timedOut) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (timedOut) return "still running after " + std::to_string(seconds) + " s (expected it to finish at once)";
  if (report.rfind("finished\n", 0) != 0)
    return "the child ended without finishing (status " + std::to_string(status) + ")";
  // Drops the nine bytes of "finished\n", leaving only the faults.
  return report.substr(9);
}

// Collects what this process writes to standard error while it lives.
class CapturedStderr {
 public:
  // File descriptor 2 is pointed at a temporary file. The saved duplicate puts the real standard
  // error back in the destructor.
  CapturedStderr() : file_(std::tmpfile()), saved_(dup(2)) { dup2(fileno(file_), 2); }
  ~CapturedStderr() {
    dup2(saved_, 2);
    close(saved_);
    std::fclose(file_);
  }
  std::string text() const {
    // Flushes buffered stderr output into the file before reading it from the start.
    std::fflush(stderr);
    std::string out;
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) out += char(c);
    return out;
  }

 private:
  FILE* file_;
  int saved_;
};

size_t occurrences(const std::string& text, const std::string& piece) {
  size_t count = 0;
  // The search resumes one character past each match, so overlapping occurrences are counted too.
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

// What the program must do when its store cannot be read: readers keep
// their defaults, the store is not replaced, changes last for the run and
// the user is told once. Returns the faults found, empty when none.
std::string checkUnreadableStore(const std::string& storePath) {
  // The order matters: a read that finds nothing, two writes that must fail, a read of the value 4
  // held in memory for the run, then exactly one message naming the store over all these calls.
  std::string faults;
  CapturedStderr errors;
  int count = 7;
  if (ReadPreference(CFSTR("Count"), &count) || count != 7)
    faults += "a store that cannot be read gave a value: " + std::to_string(count) + "\n";
  if (WritePreference(CFSTR("Count"), 3)) faults += "a write to a store that cannot be read reported success\n";
  if (WritePreference(CFSTR("Count"), 4)) faults += "the second write reported success\n";
  if (!ReadPreference(CFSTR("Count"), &count) || count != 4)
    faults += "expected the changed value 4 for the run, found " + std::to_string(count) + "\n";
  // The message is recognised by the store's path appearing in it.
  const size_t said = occurrences(errors.text(), storePath);
  if (said != 1)
    faults += "expected one message naming " + storePath + ", found " + std::to_string(said) + ": " + errors.text() + "\n";
  return faults;
}

// A FIFO and a folder in the store's place. Opening a FIFO for reading blocks until a writer
// appears, so the check runs in a child that is killed after the timeout.
TEST_F(PreferencesTest, SomethingOtherThanAFileInPlaceOfTheStoreIsNeitherWaitedForNorReplaced) {
  const struct {
    const char* name;
    int (*make)(const char* path);
    bool (*isStill)(const fs::path& path);
  } cases[] = {
      {"a FIFO", [](const char* path) { return mkfifo(path, 0600); },
       [](const fs::path& path) { return fs::is_fifo(path); }},
      {"a folder", [](const char* path) { return mkdir(path, 0700); },
       [](const fs::path& path) { return fs::is_directory(path); }},
  };
  for (const auto& c : cases) {
    fs::create_directories(dir_ + "/vantor");
    ASSERT_EQ(c.make(storePath().c_str()), 0) << "cannot make " << c.name << " at " << storePath();
    const std::string path = storePath();
    const std::string report = inChild([&] {
      std::string faults = checkUnreadableStore(path);
      // After the failed writes, the thing in the store's place must still be what it was.
      if (!c.isStill(path)) faults += std::string(c.name) + " in place of the store was replaced\n";
      // Once the store can be read again, the changes of the run reach it.
      fs::remove_all(path);
      // With the obstacle removed, a synchronisation must write the values held during the run,
      // including Count 4.
      if (!CFPreferencesAppSynchronize(kCFPreferencesCurrentApplication))
        faults += "the changes of the run were not written once the store could be read\n";
      int count = 0;
      if (!ReadPreference(CFSTR("Count"), &count) || count != 4)
        faults += "expected 4 in the new store, found " + std::to_string(count) + "\n";
      return faults;
    });
    EXPECT_EQ(report, "") << c.name << " in place of the store: expected no faults";
    fs::remove_all(path);
  }
}

// A read error on a regular file: its mode forbids reading. Root reads
// anything, so as root the child gives up its rights first.
TEST_F(PreferencesTest, AStoreThatCannotBeReadIsNotReplaced) {
  // A store with a comment and two keys, made unreadable by mode 0. It must still hold these bytes
  // afterwards.
  const std::string text = "# kept\nA = 1\nCount = 2\n";
  writeStore(text);
  ASSERT_EQ(chmod(storePath().c_str(), 0), 0) << "cannot take the read right from the store";
  const std::string path = storePath();
  const std::string dir = dir_;
  const std::string report = inChild([&] {
    // Root reads files whatever their mode, so the child gives up root before checking. The group
    // is dropped before the user, since setresgid is no longer allowed once the user id has given
    // up root.
    if (geteuid() == 0) {
      // The folders are opened to all, so that the old code could replace the store.
      chmod(dir.c_str(), 0777);
      chmod((dir + "/vantor").c_str(), 0777);
      if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
        return std::string("cannot give up the rights of root\n");
    }
    return checkUnreadableStore(path);
  });
  EXPECT_EQ(report, "") << "expected no faults with a store of mode 0000";
  ASSERT_EQ(chmod(storePath().c_str(), 0600), 0);
  // The read right is given back only to compare the file byte for byte.
  EXPECT_EQ(storeText(), text) << "the store that could not be read must be left byte for byte";
}

// Lowers the largest file this process may write, so that the next write
// fails part-way as on a full disk. With SIGXFSZ ignored write() reports
// EFBIG; with its default action the process dies mid-write.
class FileSizeLimit {
 public:
  // Only the soft limit is lowered. The saved limits are put back when the object goes.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

TEST_F(PreferencesTest, AFailedWriteLeavesTheOldStoreWholeAndReportsIt) {
  ASSERT_TRUE(WritePreference(CFSTR("DataDialogCorner"), Point{1, 2}));
  const std::string before = storeText();

  // With SIGXFSZ ignored, the write past the limit fails with EFBIG instead of killing the test
  // process.
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  Boolean written;
  {
    // Any write that large fails part-way, like on a full disk.
    FileSizeLimit limit(16);  // smaller than the store's first line
    written = WritePreference(CFSTR("DataDialogCorner"), Point{3, 4});
  }
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(written) << "a write that did not reach the disk must say so";
  EXPECT_EQ(storeText(), before) << "the store on disk must be the old one, byte for byte";
  // Only the lock file and the store may remain, so no partly written temporary is left behind.
  EXPECT_EQ(filesInStoreFolder(), (std::vector<std::string>{kLockFile, "preferences.conf"}))
      << "no temporary file is left";

  // The value stays held, and the next synchronisation writes it.
  EXPECT_TRUE(CFPreferencesAppSynchronize(kCFPreferencesCurrentApplication)) << "a later write succeeds";
  Point pt{0, 0};
  EXPECT_TRUE(ReadPreference(CFSTR("DataDialogCorner"), &pt));
  EXPECT_EQ(show(pt), show(Point{3, 4})) << "the held value reached the disk";
}

TEST_F(PreferencesTest, ACrashDuringAWriteLeavesTheOldStore) {
  ASSERT_TRUE(WritePreference(CFSTR("DataDialogCorner"), Point{1, 2}));
  const std::string before = storeText();

  // The default threadsafe style re-runs the test binary in the child, and its SetUp would make a
  // fresh folder.
  GTEST_FLAG_SET(death_test_style, "fast");  // the child must write into this test's store
  // With SIGXFSZ at its default the child dies during the write, before it can replace the store.
  EXPECT_EXIT(
      {
        std::signal(SIGXFSZ, SIG_DFL);
        FileSizeLimit limit(16);
        WritePreference(CFSTR("DataDialogCorner"), Point{3, 4});
        std::_Exit(0);
      },
      testing::KilledBySignal(SIGXFSZ), "")
      << "the writer must die in the middle of writing";

  EXPECT_EQ(storeText(), before) << "the store on disk must be the old one, byte for byte";
  Point pt{0, 0};
  EXPECT_TRUE(ReadPreference(CFSTR("DataDialogCorner"), &pt)) << "the old store still reads";
  EXPECT_EQ(show(pt), show(Point{1, 2})) << "the old value";
  // The lock and temporary left by the dead writer must not block later writes.
  EXPECT_TRUE(WritePreference(CFSTR("DataDialogCorner"), Point{5, 6})) << "the crash's leftovers do not block writes";
  EXPECT_TRUE(ReadPreference(CFSTR("DataDialogCorner"), &pt));
  EXPECT_EQ(show(pt), show(Point{5, 6})) << "the value written after the crash";
}

// Writers killed before their rename leave temporaries; the next write
// removes ours once they are old enough not to be a write in progress.
TEST_F(PreferencesTest, TemporariesOfDeadWritersAreRemovedByTheNextWrite) {
  ASSERT_TRUE(WritePreference(CFSTR("Count"), 1));
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        std::signal(SIGXFSZ, SIG_DFL);
        FileSizeLimit limit(16);
        WritePreference(CFSTR("Count"), 2);
        std::_Exit(0);
      },
      testing::KilledBySignal(SIGXFSZ), "")
      << "the writer must die in the middle of writing";
  // Anything beside the store and the lock file is what the killed writer left.
  std::vector<std::string> leftovers;
  for (const std::string& name : filesInStoreFolder())
    if (name != "preferences.conf" && name != kLockFile) leftovers.push_back(name);
  ASSERT_EQ(leftovers.size(), 1u) << "expected the dead writer's temporary beside the store";

  // Per the cases, only names made of the store's hidden prefix and exactly six letters or digits
  // are removed, and only when an hour old. Five or seven characters, a hyphen, another prefix, or
  // no leading dot are all kept, as is a new file.
  const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const struct {
    std::string name;
    bool old;
    bool removed;
  } cases[] = {
      {leftovers[0], true, true},
      {".preferences.conf.Ab3xYz", true, true},
      {".preferences.conf.Qq0000", false, false},  // may be another instance's write
      {".preferences.conf.Ab3xY", true, false},
      {".preferences.conf.Ab3x-z", true, false},
      {".preferences.conf.Ab3xYz7", true, false},
      {".other.conf.Ab3xYz", true, false},
      {"preferences.conf.Ab3xYz", true, false},
  };
  for (const auto& c : cases) {
    const fs::path path = dir_ + "/vantor/" + c.name;
    // The real leftover already exists and keeps its contents. The others are made here, and the
    // old ones are dated an hour back.
    if (!fs::exists(path)) std::ofstream(path) << "partial";
    if (c.old) fs::last_write_time(path, hourAgo);
  }
  ASSERT_TRUE(WritePreference(CFSTR("Count"), 3)) << "the write after the crash";
  for (const auto& c : cases)
    EXPECT_EQ(fs::exists(dir_ + "/vantor/" + c.name), !c.removed)
        << c.name << (c.old ? " (an hour old)" : " (new)") << ": expected it " << (c.removed ? "removed" : "kept");
  int count = 0;
  // The write that cleared the leftovers must still have stored its own value.
  EXPECT_TRUE(ReadPreference(CFSTR("Count"), &count) && count == 3) << "expected 3 in the store, found " << count;
}

// A config folder under a plain file cannot be made, so the write fails.
TEST_F(PreferencesTest, NoStoreWhereTheFolderCannotBeMade) {
  std::ofstream(dir_ + "/plain-file") << "x";
  setenv("XDG_CONFIG_HOME", (dir_ + "/plain-file").c_str(), 1);
  EXPECT_FALSE(WritePreference(CFSTR("Count"), 1)) << "a config folder under a plain file cannot be made";
  // The value stays held; drop it (the fixture counts live objects).
  CFPreferencesSetAppValue(CFSTR("Count"), nullptr, kCFPreferencesCurrentApplication);
}

// --- Links and other instances

TEST_F(PreferencesTest, AStoreReachedThroughLinksIsReplacedWhereTheyLead) {
  // A store reached through links is written where they lead, and the links themselves stay as
  // they were.
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link (in the config folder), what it says
    const char* target;                                        // the store's real file
    bool there;                                                // whether it holds a store already
  } cases[] = {
      {"a link", {{"vantor/preferences.conf", "../dotfiles/vantor.conf"}}, "dotfiles/vantor.conf", true},
      {"a chain of links",
       {{"vantor/preferences.conf", "../dotfiles/link.conf"}, {"dotfiles/link.conf", "vantor.conf"}},
       "dotfiles/vantor.conf", true},
      {"a link to a store not there yet", {{"vantor/preferences.conf", "../dotfiles/vantor.conf"}},
       "dotfiles/vantor.conf", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both folders are made afresh for each case, so no link or store of a previous case remains.
    fs::remove_all(dir_ + "/vantor");
    fs::remove_all(dir_ + "/dotfiles");
    fs::create_directories(dir_ + "/vantor");
    fs::create_directories(dir_ + "/dotfiles");
    const std::string target = dir_ + "/" + c.target;
    if (c.there) std::ofstream(target) << "A = 1\n";
    // Link texts are relative, resolved from the folder holding each link, so the chain's second
    // link names a file beside itself.
    for (const auto& [link, says] : c.links) fs::create_symlink(says, dir_ + "/" + link);

    ASSERT_TRUE(WritePreference(CFSTR("B"), 2)) << c.name << ": expected the write to succeed";
    for (const auto& [link, says] : c.links) {
      const fs::path path = dir_ + "/" + link;
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path))) << c.name << ": expected " << link << " to stay a link";
      if (fs::is_symlink(fs::symlink_status(path))) {
        EXPECT_EQ(fs::read_symlink(path).string(), says) << c.name << ": expected the link unchanged";
      }
    }
    std::ifstream in(target);
    std::stringstream text;
    text << in.rdbuf();
    // An existing store keeps A and gains B after it; a new target holds B alone.
    const std::string want = c.there ? "A = 1\nB = 2\n" : "B = 2\n";
    EXPECT_NE(text.str().find(want), std::string::npos)
        << c.name << ": expected the store's real file to hold\n" << want << "found\n" << text.str();
    int b = 0;
    EXPECT_TRUE(ReadPreference(CFSTR("B"), &b) && b == 2) << c.name << ": expected B = 2 read back, found " << b;
  }
}

// Two instances writing at once, each its own keys, one synchronisation a
// key: every key of both is in the store at the end. Without the lock one
// instance's rename drops what the other wrote since it read the store.
TEST_F(PreferencesTest, TwoProcessesWritingAtOnceLoseNothing) {
  // 120 keys a writer, each WritePreference one synchronisation of its own.
  constexpr int kKeys = 120;
  ASSERT_TRUE(WritePreference(CFSTR("Before"), 1));
  // The start pipe holds both writers until the parent closes it.
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> writers;
  for (const char* prefix : {"A", "B"}) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0) << "cannot fork";
    if (pid == 0) {
      // Each child closes its copy of the write end, or its read would never see end of file. The
      // read then returns once the parent has closed its end, so both writers start together.
      close(start[1]);
      char go;
      (void)!read(start[0], &go, 1);  // both start when the pipe closes
      for (int k = 0; k < kKeys; ++k) {
        const std::string name = prefix + std::to_string(k);
        CFStringRef key = CFStringCreateWithCString(nullptr, name.c_str(), kCFStringEncodingUTF8);
        WritePreference(key, k);
        CFRelease(key);
      }
      // A write that found the lock held too long is still held; it goes now.
      for (int tries = 0; tries < 10; ++tries)
        if (CFPreferencesAppSynchronize(kCFPreferencesCurrentApplication)) _exit(0);
      // Ten failed synchronisations end the child with status 1, which the parent reports.
      _exit(1);
    }
    writers.push_back(pid);
  }
  // Closing the write end here releases both waiting writers at once.
  close(start[0]);
  close(start[1]);
  for (pid_t pid : writers) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "expected each writer to finish its writes";
  }
  std::vector<std::string> lost;
  for (const char* prefix : {"A", "B"}) {
    for (int k = 0; k < kKeys; ++k) {
      const std::string name = prefix + std::to_string(k);
      CFStringRef key = CFStringCreateWithCString(nullptr, name.c_str(), kCFStringEncodingUTF8);
      int value = -1;
      // A key missing or holding another value counts as lost.
      if (!ReadPreference(key, &value) || value != k) lost.push_back(name);
      CFRelease(key);
    }
  }
  // Only printed on failure, when lost has at least one name.
  EXPECT_TRUE(lost.empty()) << "expected all " << 2 * kKeys << " keys in the store, found " << lost.size()
                            << " lost, the first " << lost.front();
  int before = 0;
  EXPECT_TRUE(ReadPreference(CFSTR("Before"), &before) && before == 1) << "expected the key written before kept";
}

// An instance that holds the lock too long puts the write off: it fails,
// says so once, keeps the value for the run and writes it next time.
TEST_F(PreferencesTest, AWriteThatWaitsTooLongForTheLockIsPutOff) {
  ASSERT_TRUE(WritePreference(CFSTR("Count"), 1));
  const std::string text = storeText();
  const int lock = open((dir_ + "/vantor/" + kLockFile).c_str(), O_RDWR);
  ASSERT_GE(lock, 0) << "expected the lock file beside the store";
  // flock locks belong to the open file description, so this descriptor's lock blocks the store's
  // own writes even within this process. LOCK_NB fails at once if the lock is already held.
  ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0) << "cannot take the lock as another instance would";
  std::string said;
  {
    CapturedStderr errors;
    EXPECT_FALSE(WritePreference(CFSTR("Count"), 3)) << "expected the write put off while the lock is held";
    said = errors.text();
  }
  // Exactly one message mentioning the lock, on the put-off write.
  EXPECT_EQ(occurrences(said, "locked"), 1u) << "expected a message about the lock, found: " << said;
  EXPECT_EQ(storeText(), text) << "expected the store untouched while another instance holds the lock";
  int count = 0;
  EXPECT_TRUE(ReadPreference(CFSTR("Count"), &count) && count == 3) << "expected 3 held for the run, found " << count;
  // Closing the descriptor releases the lock, so the held value can be written.
  close(lock);
  EXPECT_TRUE(CFPreferencesAppSynchronize(kCFPreferencesCurrentApplication))
      << "expected the write once the lock is free";
  EXPECT_NE(storeText().find("Count = 3\n"), std::string::npos) << "expected Count = 3 in the store, found\n"
                                                                 << storeText();
}

// --- Where the store lives

TEST_F(PreferencesTest, StoreFollowsTheXdgRules) {
  // An absolute XDG_CONFIG_HOME is used, prefixed here with dir_. A relative, empty or unset one
  // falls back to .config under HOME.
  const struct {
    const char* xdg;  // null: unset
    const char* storeUnderDir;
  } cases[] = {
      {"/xdg", "/xdg/vantor/preferences.conf"},
      {"relative/config", "/home/.config/vantor/preferences.conf"},  // relative paths are ignored
      {"", "/home/.config/vantor/preferences.conf"},
      {nullptr, "/home/.config/vantor/preferences.conf"},
  };
  for (const auto& c : cases) {
    if (c.xdg == nullptr)
      unsetenv("XDG_CONFIG_HOME");
    else
      setenv("XDG_CONFIG_HOME", *c.xdg == '/' ? (dir_ + c.xdg).c_str() : c.xdg, 1);
    setenv("HOME", (dir_ + "/home").c_str(), 1);
    ASSERT_TRUE(WritePreference(CFSTR("Count"), 9)) << "XDG_CONFIG_HOME=" << (c.xdg ? c.xdg : "<unset>");
    const std::string path = dir_ + c.storeUnderDir;
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0) << "expected the store at " << path;
    // Only the owner may read and write the store.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the store is private to its user: " << path;
    // Removed, so that the next case's stat can only find a store written at that case's location.
    fs::remove(path);
  }
}

// --- The Core Foundation calls beneath

TEST_F(PreferencesTest, SettingNothingRemovesAKey) {
  ASSERT_TRUE(WritePreference(CFSTR("A"), 1));
  ASSERT_TRUE(WritePreference(CFSTR("B"), 2));
  // Setting a null value removes the key in memory at once. The next synchronisation writes a
  // store without it.
  CFPreferencesSetAppValue(CFSTR("A"), nullptr, kCFPreferencesCurrentApplication);
  EXPECT_EQ(CFPreferencesCopyAppValue(CFSTR("A"), kCFPreferencesCurrentApplication), nullptr)
      << "a removed key is gone at once";
  ASSERT_TRUE(CFPreferencesAppSynchronize(kCFPreferencesCurrentApplication));
  const std::string text = storeText();
  EXPECT_EQ(text.find("A = "), std::string::npos) << "A removed from the store:\n" << text;
  EXPECT_NE(text.find("B = 2\n"), std::string::npos) << "B kept in the store:\n" << text;
}

TEST_F(PreferencesTest, ValuesWithoutAStoreFormAreRefused) {
  // Null callbacks make an array of raw pointers, not Core Foundation objects. It has no form in
  // the store, so it is not held.
  static const int raw = 1;
  const void* values[] = {&raw};
  CFArrayRef rawArray = CFArrayCreate(nullptr, values, 1, nullptr);
  CFPreferencesSetAppValue(CFSTR("Raw"), rawArray, kCFPreferencesCurrentApplication);
  CFRelease(rawArray);
  EXPECT_EQ(CFPreferencesCopyAppValue(CFSTR("Raw"), kCFPreferencesCurrentApplication), nullptr)
      << "an array of raw pointers is not held";
  EXPECT_TRUE(WritePreference(CFSTR("Count"), 1)) << "and does not block later writes";
}

// Arrays in arrays: as deep as the reader takes them, and no deeper, or
// the one value would make the whole store unreadable.
TEST_F(PreferencesTest, NestedArraysAreHeldAsDeepAsTheStoreReadsThem) {
  // Wraps the number in depth arrays. Each array retains what it holds through the standard
  // callbacks, so the inner value is released to leave the array its only owner.
  const auto nested = [](int depth) {
    const int one = 1;
    CFTypeRef value = CFNumberCreate(nullptr, kCFNumberIntType, &one);
    for (int i = 0; i < depth; ++i) {
      CFArrayRef array = CFArrayCreate(nullptr, &value, 1, &kCFTypeArrayCallBacks);
      CFRelease(value);
      value = array;
    }
    return value;
  };
  const struct {
    int depth;
    bool held;
  } cases[] = {{1, true}, {16, true}, {17, false}, {40, false}};
  for (const auto& c : cases) {
    // Count is set to the depth, so reading it back proves the whole store still parses beside the
    // nested value.
    ASSERT_TRUE(WritePreference(CFSTR("Count"), c.depth)) << "a plain value beside the nested one";
    CFTypeRef value = nested(c.depth);
    CFPreferencesSetAppValue(CFSTR("Deep"), value, kCFPreferencesCurrentApplication);
    CFRelease(value);
    CFPropertyListRef held = CFPreferencesCopyAppValue(CFSTR("Deep"), kCFPreferencesCurrentApplication);
    EXPECT_EQ(held != nullptr, c.held) << c.depth << " arrays deep: expected the value " << (c.held ? "held" : "refused");
    if (held != nullptr) CFRelease(held);
    EXPECT_TRUE(CFPreferencesAppSynchronize(kCFPreferencesCurrentApplication)) << c.depth << " arrays deep: the write";
    int count = 0;
    EXPECT_TRUE(ReadPreference(CFSTR("Count"), &count) && count == c.depth)
        << c.depth << " arrays deep: expected the store to read with Count " << c.depth << ", found " << count;
    held = CFPreferencesCopyAppValue(CFSTR("Deep"), kCFPreferencesCurrentApplication);
    EXPECT_EQ(held != nullptr, c.held) << c.depth << " arrays deep: expected the value " << (c.held ? "" : "not ")
                                       << "in the store";
    if (held != nullptr) CFRelease(held);
    // The nested value is removed and the store written again, so each case starts without it.
    CFPreferencesSetAppValue(CFSTR("Deep"), nullptr, kCFPreferencesCurrentApplication);
    ASSERT_TRUE(CFPreferencesAppSynchronize(kCFPreferencesCurrentApplication));
  }
}

TEST_F(PreferencesTest, OtherApplicationsHaveTheirOwnStores) {
  // Another application's values go in a store of their own under the same config folder.
  CFStringRef other = CFSTR("org.example.other");
  CFPreferencesSetAppValue(CFSTR("K"), CFSTR("v"), other);
  ASSERT_TRUE(CFPreferencesAppSynchronize(other));
  EXPECT_TRUE(fs::exists(dir_ + "/org.example.other/preferences.conf")) << "a store of its own";
  EXPECT_EQ(CFPreferencesCopyAppValue(CFSTR("K"), kCFPreferencesCurrentApplication), nullptr)
      << "the current application does not see it";

  // Identifiers with "..", a leading dot or a slash, and the empty one get no store. Their
  // synchronisation fails and they hold no value.
  for (CFStringRef bad : {CFSTR("../escape"), CFSTR(".hidden"), CFSTR("a/b"), CFSTR("")}) {
    CFPreferencesSetAppValue(CFSTR("K"), CFSTR("v"), bad);
    EXPECT_FALSE(CFPreferencesAppSynchronize(bad)) << "an identifier that could leave the config folder";
    EXPECT_EQ(CFPreferencesCopyAppValue(CFSTR("K"), bad), nullptr) << "no store for such an identifier";
  }
  EXPECT_FALSE(fs::exists(dir_ + "/../escape")) << "nothing written outside the config folder";
}

}  // namespace
