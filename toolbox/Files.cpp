// Following symbolic links to the name a writer must replace.
#include "Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace tb {

bool followLinks(const std::string& path, std::string& target) {
  // As many links as the kernel follows for one path.
  constexpr int kMostLinks = 40;
  std::string current = path;
  std::vector<char> text(PATH_MAX);
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat info;
    // Missing, unreadable or no link: what to write is this name.
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      target = current;
      return true;
    }
    const ssize_t n = readlink(current.c_str(), text.data(), text.size());
    if (n < 0) return false;
    if (size_t(n) >= text.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::string next(text.data(), size_t(n));
    // A relative link is read from the folder that holds it.
    if (next.empty() || next[0] != '/') {
      const size_t slash = current.rfind('/');
      if (slash != std::string::npos) next = current.substr(0, slash + 1) + next;
    }
    current = next;
  }
  errno = ELOOP;
  return false;
}

}  // namespace tb
