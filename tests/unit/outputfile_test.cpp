// Where Save Picture, Export Data and `vantor render` put their bytes: each
// kind of target by its rule (replaced beside, through its links, or written
// straight into), write errors with their reason, two names of one file,
// and names made fit for a one-line message.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Sources/export.h"
#include "Sources/outputfile.h"
#include "Sources/render.h"

namespace {

namespace fs = std::filesystem;

class OutputFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills the XXXXXX in place and makes the folder; if it fails, ASSERT_NE ends SetUp
    // and the test body does not run.
    char pattern[] = "/tmp/vantor-output-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr) << "cannot make a temporary folder";
    dir_ = pattern;
  }
  void TearDown() override {
    // A test may leave the folder's mode changed (the read-only test sets 0755), so the owner's
    // full rights are set back before remove_all deletes the folder and everything in it.
    chmod(dir_.c_str(), 0700);
    fs::remove_all(dir_);
  }
  // Joins a name onto this test's folder, so at("locked/a.png") gives the folder followed by
  // "/locked/a.png".
  std::string at(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
};

// A missing or unreadable file leaves nothing to copy, so the result is an empty string and a
// check then reports it as found ''.
std::string contentsOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Everything in `dir` and its folders, as "name" or "folder/name".
std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  // Folders are listed as entries of their own, so a folder "sub" holding real.csv gives both
  // "sub" and "sub/real.csv".
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    names.push_back(entry.path().lexically_relative(dir).string());
  // The iterator's order is unspecified; sorting lets the result be compared with a fixed, sorted
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  // {"a", "b"} gives "[a b]" and an empty list gives "[]", for use in failure messages.
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
  return "[" + out + "]";
}

// Writes `text` as Save Picture does: open, write, commit. The error, or
// empty when all went well.
std::string writeThrough(const std::string& path, const std::string& text) {
  OutputFile out;
  std::string error;
  // The && chain stops at the first step that fails, so write runs only after open succeeded,
  // commit only after write did, and error holds the first failure's reason.
  if (out.open(path, error) && out.write(text.data(), text.size(), error) && out.commit(error)) return "";
  // A failing step that left error empty still gives a non-empty result, so a caller testing for
  // "" cannot take it for success.
  return error.empty() ? "a failure without a message" : error;
}

std::string linkOf(const std::string& path) {
  std::error_code e;
  // symlink_status looks at the link itself, so a dangling link still counts; read_symlink gives
  // the stored target text, such as "real.png", not a resolved path.
  return fs::is_symlink(fs::symlink_status(path)) ? fs::read_symlink(path, e).string() : "(no link)";
}

// Reads what is waiting on `fd` without blocking.
std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  // The loop ends at the first read returning 0 (end, once every writer has closed) or -1; on a
  // non-blocking descriptor with nothing waiting, -1 ends it, so this returns only what is
  // buffered now.
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  return text;
}

// Points our standard output at a pipe while it lives; what was written
// then is read back with taken().
class StdoutIntoPipe {
 public:
  StdoutIntoPipe() {
    // Flushing first sends earlier buffered output to the real standard output instead of into the
    // pipe.
    std::fflush(stdout);
    // If pipe2 fails, saved_ stays -1, standard output is left alone, restore does nothing and
    // taken() finds nothing.
    if (pipe2(fds_, O_NONBLOCK) != 0) return;
    // dup keeps the real standard output so restore can put it back; dup2 then puts the pipe's
    // write end on descriptor 1.
    saved_ = dup(STDOUT_FILENO);
    dup2(fds_[1], STDOUT_FILENO);
  }
  ~StdoutIntoPipe() {
    restore();
    close(fds_[0]);
  }
  std::string taken() {
    // The write end is closed before reading, so the non-blocking read sees the end of the data
    // once the buffered bytes are taken.
    restore();
    return drain(fds_[0]);
  }

 private:
  void restore() {
    // saved_ goes back to -1 after the first call, so taken() followed by the destructor restores
    // and closes only once.
    if (saved_ < 0) return;
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    close(fds_[1]);
    saved_ = -1;
  }
  int fds_[2] = {-1, -1};
  int saved_ = -1;
};

struct TargetCase {
  const char* name;
  // Makes the target in the folder and gives the path to write, or "" to
  // skip the case (it says why on standard error).
  std::function<std::string(const std::string& dir)> make;
  // Checks the folder after "new bytes" went to the path; the faults found.
  std::function<std::string(const std::string& dir)> check;
  // Writes through the path; by default writeThrough.
  std::function<std::string(const std::string& path, const std::string& text)> write = writeThrough;
};

std::string expectContents(const std::string& path, const std::string& want) {
  const std::string found = contentsOf(path);
  return found == want ? "" : path + ": expected '" + want + "', found '" + found + "'\n";
}

std::string expectLink(const std::string& path, const std::string& want) {
  const std::string found = linkOf(path);
  return found == want ? "" : path + ": expected a link to " + want + ", found " + found + "\n";
}

std::string expectNames(const std::string& dir, const std::vector<std::string>& want) {
  const std::vector<std::string> found = namesIn(dir);
  return found == want ? "" : "expected the folder to hold " + joined(want) + ", found " + joined(found) + "\n";
}

// These carry a descriptor from a case's make to its check, which are separate lambdas without
// captures between them.
int gFifoReader = -1;
int gSocket = -1;

TEST_F(OutputFileTest, EachKindOfTargetIsWrittenByItsRule) {
  const std::string text = "new bytes";
  // The check and write lambdas capture text by reference, so they compare against this same "new
  // bytes".
  const TargetCase cases[] = {
      {"a regular file",
       [](const std::string& d) {
         // The file starts as "old", so the check can tell a written file from a leftover, and
         // requiring a.png to be the only name means no temporary was left behind.
         std::ofstream(d + "/a.png") << "old";
         return d + "/a.png";
       },
       [&](const std::string& d) { return expectContents(d + "/a.png", text) + expectNames(d, {"a.png"}); }},
      {"a missing file", [](const std::string& d) { return d + "/b.png"; },
       [&](const std::string& d) {
         std::string faults = expectContents(d + "/b.png", text) + expectNames(d, {"b.png"});
         // The umask can only be read by setting it, so it is set to 0 and put back at once; with
         // a umask of 022 the new file must have mode 0644.
         const mode_t mask = umask(0);
         umask(mask);
         struct stat info;
         if (stat((d + "/b.png").c_str(), &info) != 0 || (info.st_mode & 0777) != (0666 & ~mask))
           faults += "expected the mode of a new file, 0666 less the umask\n";
         return faults;
       }},
      {"a symlink",
       [](const std::string& d) {
         std::ofstream(d + "/real.png") << "old";
         // A relative link; the check expects the link itself unchanged and real.png to hold the
         // new bytes.
         fs::create_symlink("real.png", d + "/link.png");
         return d + "/link.png";
       },
       [&](const std::string& d) {
         return expectLink(d + "/link.png", "real.png") + expectContents(d + "/real.png", text) +
                expectNames(d, {"link.png", "real.png"});
       }},
      {"a chain of symlinks into another folder",
       [](const std::string& d) {
         fs::create_directory(d + "/sub");
         std::ofstream(d + "/sub/real.csv") << "old";
         fs::create_symlink("real.csv", d + "/sub/second.csv");
         // first.csv leads to sub/second.csv, whose target "real.csv" resolves inside sub, so the
         // bytes must land in sub/real.csv.
         fs::create_symlink("sub/second.csv", d + "/first.csv");
         return d + "/first.csv";
       },
       [&](const std::string& d) {
         return expectLink(d + "/first.csv", "sub/second.csv") + expectLink(d + "/sub/second.csv", "real.csv") +
                expectContents(d + "/sub/real.csv", text) +
                expectNames(d, {"first.csv", "sub", "sub/real.csv", "sub/second.csv"});
       }},
      {"a symlink to a file not there yet",
       [](const std::string& d) {
         // An absolute target that does not exist yet; the write is expected to create made.png
         // and keep the link as it is.
         fs::create_symlink(d + "/made.png", d + "/dangling.png");
         return d + "/dangling.png";
       },
       [&](const std::string& d) {
         return expectLink(d + "/dangling.png", d + "/made.png") + expectContents(d + "/made.png", text) +
                expectNames(d, {"dangling.png", "made.png"});
       }},
      {"a FIFO",
       [](const std::string& d) {
         // The FIFO must stay a FIFO afterwards, meaning it is written into rather than replaced.
         mkfifo((d + "/f.csv").c_str(), 0600);
         // A reader that is there already, so that the writer's open does not wait.
         gFifoReader = open((d + "/f.csv").c_str(), O_RDONLY | O_NONBLOCK);
         return d + "/f.csv";
       },
       [&](const std::string& d) {
         std::string faults = expectNames(d, {"f.csv"});
         if (!fs::is_fifo(d + "/f.csv")) faults += "expected the FIFO to stay a FIFO\n";
         // The writer has closed by now, so drain reads the bytes and then stops at end of file.
         const std::string read = drain(gFifoReader);
         close(gFifoReader);
         if (read != text) faults += "expected the reader to get '" + text + "', found '" + read + "'\n";
         return faults;
       }},
      {"a socket",
       [](const std::string& d) {
         // A non-blocking socket lets accept in the check return at once when no connection came,
         // giving "(no connection)".
         gSocket = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strcpy(address.sun_path, (d + "/s.csv").c_str());
         bind(gSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
         listen(gSocket, 1);
         return d + "/s.csv";
       },
       [&](const std::string& d) {
         std::string faults = expectNames(d, {"s.csv"});
         if (!fs::is_socket(d + "/s.csv")) faults += "expected the socket to stay a socket\n";
         // The writer is expected to have connected; accept takes that pending connection so its
         // bytes can be read.
         const int peer = accept(gSocket, nullptr, nullptr);
         const std::string read = peer >= 0 ? drain(peer) : "(no connection)";
         if (peer >= 0) close(peer);
         close(gSocket);
         if (read != text) faults += "expected the listener to get '" + text + "', found '" + read + "'\n";
         return faults;
       }},
      {"a character device (a null device of our own)",
       [](const std::string& d) {
         // Making a character device needs privilege; on failure the case returns "" and the loop
         // below skips it.
         if (mknod((d + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
           std::fprintf(stderr, "skipped the character device: only root may make one (%s)\n", std::strerror(errno));
           return std::string();
         }
         return d + "/null";
       },
       [&](const std::string& d) {
         std::string faults = expectNames(d, {"null"});
         if (!fs::is_character_file(d + "/null")) faults += "expected the device to stay a character device\n";
         return faults;
       }},
      {"- for standard output", [](const std::string&) { return std::string("-"); },
       [](const std::string& d) { return expectNames(d, {}); },
       [&](const std::string& path, const std::string& bytes) {
         StdoutIntoPipe out;
         const std::string error = writeThrough(path, bytes);
         const std::string read = out.taken();
         return error + (read == bytes ? "" : "expected standard output to get the bytes, found '" + read + "'");
       }},
      {"/dev/stdout when it is a pipe", [](const std::string&) { return std::string("/dev/stdout"); },
       [](const std::string& d) { return expectNames(d, {}); },
       [&](const std::string& path, const std::string& bytes) {
         // /dev/stdout names whatever descriptor 1 is, here the pipe's write end, and no file must
         // appear in the folder.
         StdoutIntoPipe out;
         const std::string error = writeThrough(path, bytes);
         const std::string read = out.taken();
         return error + (read == bytes ? "" : "expected standard output to get the bytes, found '" + read + "'");
       }},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder is removed and made again for each case, so every check starts from an empty
    // folder.
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    const std::string path = c.make(dir_);
    // An empty path is a case that make chose to skip.
    if (path.empty()) continue;
    const std::string error = c.write(path, text);
    EXPECT_EQ(error, "") << c.name << ": expected the write to succeed";
    EXPECT_EQ(c.check(dir_), "") << c.name << ": expected no faults";
  }
}

// What can be neither replaced nor written into is left as it was. A block
// device (a node of our own, never opened) stands for the other kinds.
TEST_F(OutputFileTest, AFolderOrABlockDeviceIsRefusedAndLeftAsItWas) {
  const struct {
    const char* name;
    std::function<bool(const std::string& path)> make;
    const char* reason;
    std::function<bool(const std::string& path)> isStill;
  } cases[] = {
      {"a folder", [](const std::string& path) { return mkdir(path.c_str(), 0700) == 0; }, ": Is a directory",
       [](const std::string& path) { return fs::is_directory(path) && fs::is_empty(path); }},
      {"a block device",
       [](const std::string& path) { return mknod(path.c_str(), S_IFBLK | 0600, makedev(7, 0)) == 0; },
       ": not a file, FIFO or character device", [](const std::string& path) { return fs::is_block_file(path); }},
  };
  for (const auto& c : cases) {
    // Removes whatever target the previous case made, so each case starts with no entry at that
    // name.
    fs::remove_all(at("target"));
    // errno still holds the reason mkdir or mknod failed, such as a block device needing
    // privilege.
    if (!c.make(at("target"))) {
      std::fprintf(stderr, "skipped %s: cannot make one here (%s)\n", c.name, std::strerror(errno));
      continue;
    }
    // The expected message is "cannot write ", the path, then the reason, as in ": Is a
    // directory".
    EXPECT_EQ(writeThrough(at("target"), "bytes"), "cannot write " + at("target") + c.reason)
        << c.name << ": expected it refused with the reason";
    EXPECT_TRUE(c.isStill(at("target"))) << c.name << ": expected it left as it was";
    // Only the target may be in the folder, so nothing, temporary or otherwise, was written beside
    // it.
    EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"target"}) << c.name << ": expected nothing written, found "
                                                                 << joined(namesIn(dir_));
  }
}

// A read-only folder takes no temporary file. Root writes anywhere, so as
// root the check runs in a child that has given up its rights.
TEST_F(OutputFileTest, AReadOnlyFolderSaysWhyAndGetsNothing) {
  fs::create_directory(at("locked"));
  // 0555 lets the folder be entered and listed but takes no new entries; the test folder is opened
  // to 0755 so an unprivileged child can reach it.
  chmod(at("locked").c_str(), 0555);
  chmod(dir_.c_str(), 0755);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Rights are given up only in a child, so the test process keeps its own for the remaining tests
  // and TearDown.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0) << "cannot fork";
  if (pid == 0) {
    close(fds[0]);
    std::string error;
    // The group ids are dropped before the user id, since once the user id is given up the process
    // can no longer change its groups.
    if (geteuid() == 0 && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
      error = "cannot give up the rights of root";
    else
      error = writeThrough(at("locked/a.png"), "bytes");
    (void)!write(fds[1], error.data(), error.size());
    // _exit ends the child here, so it never returns into the test body or runs the fixture's
    // cleanup.
    _exit(0);
  }
  // With the parent's copy of the write end closed, the read loop below ends once the child exits
  // and its end closes.
  close(fds[1]);
  std::string error;
  char buffer[512];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) error.append(buffer, size_t(n));
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(error, "cannot write " + at("locked/a.png") + ": Permission denied") << "expected the reason";
  EXPECT_EQ(namesIn(at("locked")), std::vector<std::string>{}) << "expected nothing left in the folder";
}

// A full device (our own node of the kind of /dev/full) says so, through
// each way the writers write: Save Picture's write, a stream flushed at
// the end, and Export Data's rows.
TEST_F(OutputFileTest, AFullDeviceSaysNoSpaceLeft) {
  // Making a device node needs privilege; without it the whole test is skipped.
  if (mknod(at("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "only root may make a device node: " << std::strerror(errno);
  const std::string reason = "cannot write " + at("full") + ": No space left on device";
  EXPECT_EQ(writeThrough(at("full"), std::string(100000, 'x')), reason) << "a large write";
  {
    OutputFile out;
    std::string error;
    ASSERT_TRUE(out.open(at("full"), error)) << error;
    // The short line goes through the stream; the test expects it to reach the device only at the
    // flush inside commit, so commit reports the failure.
    std::fputs("a short line\n", out.stream());
    EXPECT_FALSE(out.commit(error)) << "expected the flush at the end to fail";
    EXPECT_EQ(error, reason) << "a short text flushed at the end";
  }
  {
    PlotSettings settings;
    settings.type = bifurcationPlot;
    // A hidden plot of 100 by 80 supplies rows for Export Data to write.
    PlotData* plot = openHiddenPlot(settings, 100, 80);
    ASSERT_NE(plot, nullptr);
    OutputFile out;
    std::string error;
    ASSERT_TRUE(out.open(at("full"), error)) << error;
    EXPECT_EQ(writePlotData(*plot, out.stream()), DataOutcome::failed) << "expected Export Data's rows to fail";
    // writePlotData only returns an outcome; the message is expected from failure() on the output
    // file.
    EXPECT_EQ(out.failure(), reason) << "Export Data's message";
    closeHiddenPlot(plot);
  }
  EXPECT_TRUE(fs::is_character_file(at("full"))) << "expected the device to stay a device";
}

// A write that fails part-way (a file larger than the process may make, as
// on a full disk) leaves the old file whole, no temporary, and the reason.
TEST_F(OutputFileTest, AFailedWriteLeavesTheOldFileAndSaysWhy) {
  std::ofstream(at("a.png")) << "old";
  // Going past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process; with it
  // ignored, the write fails with "File too large" instead.
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit lowered = saved;
  // A soft limit of 1000 bytes, far below the 100000 bytes written, so the write fails part-way.
  lowered.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &lowered);
  const std::string error = writeThrough(at("a.png"), std::string(100000, 'x'));
  // The limit and the handler are put back before any checks, so later tests run with the usual
  // settings.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(error, "cannot write " + at("a.png") + ": File too large") << "expected the reason";
  EXPECT_EQ(contentsOf(at("a.png")), "old") << "expected the old file whole";
  EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"a.png"}) << "expected no temporary left, found "
                                                              << joined(namesIn(dir_));
}

TEST_F(OutputFileTest, TwoNamesOfOneFileAreTheSameOutput) {
  std::ofstream(at("a.png")) << "x";
  std::ofstream(at("b.png")) << "x";
  fs::create_symlink("a.png", at("link.png"));
  fs::create_hard_link(at("a.png"), at("hard.png"));
  // A relative link to new.png, which does not exist; the cases below expect it to name the same
  // output as new.png.
  fs::create_symlink("new.png", at("dangling.png"));
  fs::create_directory(at("sub"));
  const struct {
    std::string a, b;
    bool same;
  } cases[] = {
      {at("a.png"), at("a.png"), true},
      {at("a.png"), dir_ + "/./sub/../a.png", true},
      {at("a.png"), at("link.png"), true},
      {at("a.png"), at("hard.png"), true},
      {at("new.png"), at("new.png"), true},
      {at("new.png"), at("sub/../new.png"), true},
      {at("new.png"), at("dangling.png"), true},
      {"-", "/dev/stdout", true},
      {"-", "-", true},
      {at("a.png"), at("b.png"), false},
      {at("a.png"), at("new.png"), false},
      {at("new.png"), at("other.png"), false},
      {at("new.png"), at("sub/new.png"), false},
      {"-", at("a.png"), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sameOutput(c.a, c.b), c.same) << c.a << " and " << c.b << ": expected them "
                                            << (c.same ? "the same file" : "different files");
}

TEST(PrintableTextTest, ControlCharactersAndStrayBytesAreEscaped) {
  // Valid UTF-8 is kept and control bytes are escaped; a backslash is doubled only when something
  // else in the text is escaped, so "a\b.png" stays as typed while "back\slash" followed by a
  // newline gets a doubled backslash.
  const std::pair<std::string, std::string> cases[] = {
      {"plain.png", "plain.png"},
      {"a\\b.png", "a\\b.png"},  // nothing to escape: left as typed
      {"caf\xC3\xA9 \xE2\x88\x9A \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x88\x9A \xF0\x9F\x98\x80"},
      {"two\nlines", "two\\nlines"},
      {"\x1b]0;title\x07\x1b[2J", "\\x1b]0;title\\x07\\x1b[2J"},
      {"tab\there\r", "tab\\there\\r"},
      {"del\x7f", "del\\x7f"},
      {"c1 \xC2\x9B" "31m", "c1 \\xc2\\x9b31m"},
      {"stray \xFF byte", "stray \\xff byte"},
      {"overlong \xC0\xAF", "overlong \\xc0\\xaf"},
      {"back\\slash\n", "back\\\\slash\\n"},
      {std::string("nul\0x", 5), "nul\\x00x"},
  };
  for (const auto& [text, want] : cases)
    EXPECT_EQ(printableText(text), want) << "expected '" << want << "'";
}

}  // namespace
