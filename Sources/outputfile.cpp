// Temporary files beside their final names, renamed when complete.
#include "outputfile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// The temporary names, where a signal handler can reach them without
// allocating: a handler may only unlink and _exit.
constexpr int kSlots = 8;
char gTemporaries[kSlots][4096];
volatile sig_atomic_t gUsed[kSlots];

int takeSlot(const std::string& name) {
  if (name.size() >= sizeof gTemporaries[0]) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (!gUsed[i]) {
      std::memcpy(gTemporaries[i], name.c_str(), name.size() + 1);
      gUsed[i] = 1;
      return i;
    }
  }
  return -1;
}

void releaseSlot(int slot) {
  if (slot >= 0) gUsed[slot] = 0;
}

void onSignal(int signal) {
  for (int i = 0; i < kSlots; ++i) {
    if (gUsed[i]) unlink(gTemporaries[i]);
  }
  _exit(128 + signal);
}

std::string reason(int error) { return std::strerror(error); }

}  // namespace

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const std::string& path, std::string& error) {
  discard();
  path_ = path;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string pattern = folder + "." + base + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) {
    error = "cannot write " + path + ": " + reason(errno);
    return false;
  }
  temporary_ = name.data();
  slot_ = takeSlot(temporary_);
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) {
    error = "cannot write " + path + ": " + reason(errno);
    close(fd);
    discard();
    return false;
  }
  return true;
}

bool OutputFile::commit(std::string& error) {
  if (file_ == nullptr) {
    error = "cannot write " + path_;
    return false;
  }
  const bool flushed = std::fflush(file_) == 0 && !std::ferror(file_);
  int savedErrno = errno;
  const bool closed = std::fclose(file_) == 0;
  if (!closed && flushed) savedErrno = errno;
  file_ = nullptr;
  if (!flushed || !closed) {
    error = "cannot write " + path_ + ": " + reason(savedErrno);
    discard();
    return false;
  }
  // A temporary file is made 0600; the picture is an ordinary file.
  const mode_t mask = umask(0);
  umask(mask);
  chmod(temporary_.c_str(), 0666 & ~mask);
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    error = "cannot write " + path_ + ": " + reason(errno);
    discard();
    return false;
  }
  releaseSlot(slot_);
  slot_ = -1;
  temporary_.clear();
  return true;
}

void OutputFile::discard() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    temporary_.clear();
  }
  releaseSlot(slot_);
  slot_ = -1;
}

void removeTemporariesOnSignal() {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}
