// Temporary files beside their final names, renamed when complete; straight
// writes into what cannot be replaced.
#include "outputfile.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../toolbox/Files.h"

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

std::string cannotWrite(const std::string& path, int error) {
  std::string message = "cannot write " + printableText(path);
  if (error != 0) message += std::string(": ") + std::strerror(error);
  return message;
}

bool isStandardOutput(const std::string& path) { return path == "-"; }

// A Unix socket is written by connecting to it; open() cannot.
int connectTo(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// Our standard output or error when `info` is the file it writes, else -1:
// /dev/stdout names it, and its /proc link cannot be opened when it is a
// pipe or a socket.
int standardStreamOf(const struct stat& info) {
  for (int stream : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat written;
    if (fstat(stream, &written) == 0 && written.st_dev == info.st_dev && written.st_ino == info.st_ino)
      return stream;
  }
  return -1;
}

// A descriptor that writes straight into the FIFO, device or socket `path`.
int openDirect(const std::string& path, const struct stat& info) {
  if (S_ISSOCK(info.st_mode)) return connectTo(path);
  // No O_CREAT and no O_TRUNC: a device or FIFO is written as it is.
  return ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

}  // namespace

OutputFile::~OutputFile() { discard(); }

ssize_t OutputFile::writeCookie(void* self, const char* bytes, size_t size) {
  OutputFile& out = *static_cast<OutputFile*>(self);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(out.fd_, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (out.writeError_ == 0) out.writeError_ = n < 0 ? errno : EIO;
      return -1;
    }
    done += size_t(n);
  }
  return ssize_t(done);
}

int OutputFile::closeCookie(void* self) {
  OutputFile& out = *static_cast<OutputFile*>(self);
  const int fd = out.fd_;
  out.fd_ = -1;
  // Some file systems report a failed write only here.
  if (fd >= 0 && close(fd) != 0 && errno != EINTR) {
    if (out.writeError_ == 0) out.writeError_ = errno;
    return -1;
  }
  return 0;
}

bool OutputFile::attach(int fd, std::string& error) {
  fd_ = fd;
  // The stream's writes come here, so that the reason of a failure is kept
  // whichever write, flush or close meets it.
  file_ = fopencookie(this, "w", cookie_io_functions_t{nullptr, writeCookie, nullptr, closeCookie});
  if (file_ == nullptr) {
    error = cannotWrite(path_, errno);
    close(fd_);
    fd_ = -1;
    discard();
    return false;
  }
  return true;
}

bool OutputFile::open(const std::string& path, std::string& error) {
  discard();
  path_ = path;
  writeError_ = 0;
  direct_ = false;
  if (isStandardOutput(path)) {
    direct_ = true;
    const int fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) {
      error = cannotWrite(path, errno);
      return false;
    }
    return attach(fd, error);
  }
  struct stat info;
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      error = cannotWrite(path, EISDIR);
      return false;
    }
    const int stream = standardStreamOf(info);
    if (stream >= 0 || S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) || S_ISSOCK(info.st_mode)) {
      direct_ = true;
      const int fd = stream >= 0 ? fcntl(stream, F_DUPFD_CLOEXEC, 3) : openDirect(path, info);
      if (fd < 0) {
        error = cannotWrite(path, errno);
        return false;
      }
      return attach(fd, error);
    }
    if (!S_ISREG(info.st_mode)) {
      error = cannotWrite(path, 0) + ": not a file, FIFO or character device";
      return false;
    }
  } else if (errno != ENOENT) {
    error = cannotWrite(path, errno);
    return false;
  }
  // A regular file or nothing yet: write beside what the name leads to.
  if (!tb::followLinks(path, target_)) {
    error = cannotWrite(path, errno);
    return false;
  }
  const size_t slash = target_.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  std::string pattern = folder + "." + base + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    error = cannotWrite(path, errno);
    return false;
  }
  temporary_ = name.data();
  slot_ = takeSlot(temporary_);
  return attach(fd, error);
}

bool OutputFile::write(const void* bytes, size_t size, std::string& error) {
  if (file_ != nullptr && std::fwrite(bytes, 1, size, file_) == size) return true;
  error = failure();
  return false;
}

std::string OutputFile::failure() const { return cannotWrite(path_, writeError_); }

bool OutputFile::commit(std::string& error) {
  if (file_ == nullptr) {
    error = cannotWrite(path_, writeError_);
    return false;
  }
  const bool flushed = std::fflush(file_) == 0 && !std::ferror(file_);
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!flushed || !closed) {
    error = cannotWrite(path_, writeError_ != 0 ? writeError_ : EIO);
    discard();
    return false;
  }
  if (temporary_.empty()) return true;
  // A temporary file is made 0600; the picture is an ordinary file.
  const mode_t mask = umask(0);
  umask(mask);
  chmod(temporary_.c_str(), 0666 & ~mask);
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = cannotWrite(path_, errno);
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

namespace {

// What an output names: a file there (device and inode) or, for one not
// there yet, its canonical folder and name.
struct Identity {
  bool there = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;
};

Identity identify(const std::string& path) {
  Identity id;
  struct stat info;
  if (isStandardOutput(path) ? fstat(STDOUT_FILENO, &info) == 0 : stat(path.c_str(), &info) == 0) {
    id.there = true;
    id.device = info.st_dev;
    id.inode = info.st_ino;
    return id;
  }
  std::string target;
  if (!tb::followLinks(path, target)) target = path;
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  id.name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (char* real = realpath(folder.c_str(), nullptr)) {
    id.name = std::string(real) + "/" + id.name;
    std::free(real);
  } else {
    id.name = target;
  }
  return id;
}

}  // namespace

bool sameOutput(const std::string& a, const std::string& b) {
  const Identity x = identify(a), y = identify(b);
  if (x.there != y.there) return false;
  return x.there ? x.device == y.device && x.inode == y.inode : x.name == y.name;
}

std::string printableText(const std::string& text) {
  // The length of the UTF-8 sequence at `i`, or 0 when it is not one or is
  // a C1 control character (U+0080 to U+009F, read by some terminals).
  auto sequence = [&](size_t i) -> size_t {
    const auto byte = [&](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    const unsigned lead = byte(i);
    const auto continues = [&](size_t k) { return (byte(k) & 0xC0) == 0x80; };
    if (lead >= 0x20 && lead < 0x7F) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return continues(i + 1) && !(lead == 0xC2 && byte(i + 1) < 0xA0) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
      const unsigned second = byte(i + 1);
      const bool shortest = lead != 0xE0 || second >= 0xA0;
      const bool noSurrogate = lead != 0xED || second < 0xA0;
      return continues(i + 1) && continues(i + 2) && shortest && noSurrogate ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
      const unsigned second = byte(i + 1);
      const bool inRange = (lead != 0xF0 || second >= 0x90) && (lead != 0xF4 || second < 0x90);
      return continues(i + 1) && continues(i + 2) && continues(i + 3) && inRange ? 4 : 0;
    }
    return 0;
  };
  bool clean = true;
  for (size_t i = 0; i < text.size() && clean;) {
    const size_t n = sequence(i);
    clean = n > 0;
    i += n;
  }
  if (clean) return text;
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t n = sequence(i);
    if (n > 0) {
      if (text[i] == '\\') out += '\\';
      out.append(text, i, n);
      i += n;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(text[i++]);
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: {
        static const char kDigits[] = "0123456789abcdef";
        out += "\\x";
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
      }
    }
  }
  return out;
}

void removeTemporariesOnSignal() {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}
