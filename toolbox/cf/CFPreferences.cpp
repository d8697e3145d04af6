// Core Foundation preferences: per-user stores of the current application
// (and of other named applications) as text files under the XDG config
// directory. Every read goes to the file, so a store edited or damaged
// outside the program is seen at once; values set are held in memory until
// synchronised, which rewrites the file atomically. A store that is there
// but cannot be read is never replaced: changes to it last for the run. A
// store reached through a symbolic link is replaced where the link leads,
// and the link stays. Instances of the program write one at a time: each
// read-merge-write holds a lock on a file beside the store.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "../Files.h"
#include "CoreFoundation.h"
#include "CFPropertyListText.h"

const CFStringRef kCFPreferencesCurrentApplication = CFSTR("kCFPreferencesCurrentApplication");

namespace {

constexpr const char* kCurrentApplicationFolder = "vantor";
constexpr const char* kStoreFileName = "preferences.conf";
// A store larger than this is not ours; reading it whole would only cost memory.
constexpr size_t kMaxStoreSize = 1 << 20;

// Values set and not yet synchronised, per store path; a null value removes its key.
struct PendingValues {
  std::mutex lock;
  std::map<std::string, tb::PreferenceValues> byStore;
};

PendingValues& pending() {
  static PendingValues instance;
  return instance;
}

bool isAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

std::optional<std::string> configHome() {
  // The XDG rules: a relative or empty XDG_CONFIG_HOME is ignored.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); isAbsolute(xdg)) return std::string(xdg);
  if (const char* home = std::getenv("HOME"); isAbsolute(home)) return std::string(home) + "/.config";
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && isAbsolute(entry->pw_dir))
    return std::string(entry->pw_dir) + "/.config";
  return std::nullopt;
}

// The folder of an application's store; identifiers that could leave the
// config directory ("..", "/") have no store.
std::optional<std::string> applicationFolder(CFStringRef applicationID) {
  if (applicationID == nullptr) return std::nullopt;
  if (applicationID == kCFPreferencesCurrentApplication ||
      CFEqual(applicationID, kCFPreferencesCurrentApplication))
    return std::string(kCurrentApplicationFolder);
  char name[128];
  if (!CFStringGetCString(applicationID, name, sizeof name, kCFStringEncodingUTF8) || name[0] == '\0' ||
      name[0] == '.')
    return std::nullopt;
  for (const char* c = name; *c != '\0'; ++c) {
    const bool allowed = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                         *c == '.' || *c == '_' || *c == '-';
    if (!allowed) return std::nullopt;
  }
  return std::string(name);
}

std::optional<std::string> storePath(CFStringRef applicationID) {
  const std::optional<std::string> home = configHome();
  const std::optional<std::string> folder = applicationFolder(applicationID);
  if (!home || !folder) return std::nullopt;
  return *home + "/" + *folder + "/" + kStoreFileName;
}

std::optional<std::string> keyText(CFStringRef key) {
  const CFStringRecord* record = tb::cfStringRecord(key);
  if (record == nullptr) return std::nullopt;
  return record->utf8;
}

// What a read of the store found.
struct StoreContents {
  enum State {
    Missing,     // no store yet
    Read,        // a regular file, read whole (values empty when it did not decode)
    Unreadable,  // something is there that cannot be read: it must not be replaced
  } state = Missing;
  int error = 0;  // errno of an unreadable store, or 0 for a store that is not a regular file
  tb::PreferenceValues values;
};

// The values on disk. A missing store is empty; a damaged one (text that
// does not decode, or far too large to be ours) is treated the same, so
// readers fall back to their defaults and the next write replaces it. Only
// regular files are read, and the open does not wait: a FIFO or a device in
// the store's place would otherwise block the program for good.
StoreContents readStore(const std::string& path) {
  StoreContents store;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) store.state = StoreContents::Unreadable, store.error = errno;
    return store;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    store.state = StoreContents::Unreadable;
    close(fd);
    return store;
  }
  std::string text;
  bool tooLarge = false;
  char buffer[16384];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      store.state = StoreContents::Unreadable, store.error = errno;
      close(fd);
      return store;
    }
    if (n == 0) break;
    text.append(buffer, size_t(n));
    if (text.size() > kMaxStoreSize) {
      tooLarge = true;
      break;
    }
  }
  close(fd);
  store.state = StoreContents::Read;
  if (!tooLarge) tb::decodePreferences(text, store.values);
  return store;
}

// Says once per store and run that changes to it stay in memory.
void reportUnreadable(const std::string& path, const StoreContents& store) {
  static std::set<std::string> reported;
  if (!reported.insert(path).second) return;
  const std::string why = store.error != 0 ? std::strerror(store.error) : "not a regular file";
  std::fprintf(stderr, "vantor: cannot read the preferences %s (%s); changed settings last until the program quits\n",
               path.c_str(), why.c_str());
}

bool makeDirectories(const std::string& dir) {
  for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    const std::string part = dir.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info;
  return stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Whether `name` is one of our temporaries of the store `base`: "." base
// "." and the six letters or digits mkstemp puts in place of XXXXXX.
bool isTemporaryOf(const std::string& name, const std::string& base) {
  const std::string prefix = "." + base + ".";
  if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Removes temporaries left by writers that died before their rename. One
// untouched for this long is no write in progress, of this or another
// instance of the program.
void removeStaleTemporaries(const std::string& dir, const std::string& base) {
  constexpr time_t kStaleSeconds = 15 * 60;
  DIR* folder = opendir(dir.c_str());
  if (folder == nullptr) return;
  const time_t now = time(nullptr);
  while (const dirent* entry = readdir(folder)) {
    if (!isTemporaryOf(entry->d_name, base)) continue;
    struct stat info;
    if (fstatat(dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        now - info.st_mtime > kStaleSeconds)
      unlinkat(dirfd(folder), entry->d_name, 0);
  }
  closedir(folder);
}

// The lock file beside a store, held by whichever instance is between
// reading the store and renaming its new text over it. Another instance
// waits for it at most kLockWait; a write that waited longer is put off.
class StoreLock {
 public:
  static constexpr std::chrono::seconds kLockWait{3};

  explicit StoreLock(const std::string& store) {
    const size_t slash = store.rfind('/');
    const std::string lockPath = store.substr(0, slash + 1) + "." + store.substr(slash + 1) + ".lock";
    fd_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW, 0600);
    struct stat info;
    if (fd_ >= 0 && (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
      close(fd_);
      fd_ = -1;
    }
    // Without a lock file (something other than a file in its place, or a
    // folder where none may be made, and then the write fails anyway) the
    // write goes ahead unlocked, as it would have without locks at all.
    if (fd_ < 0) {
      held_ = true;
      return;
    }
    // flock has no timeout: it is asked without waiting, in short and then
    // longer pauses, until the wait is used up.
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
      if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        held_ = true;
        return;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) {
        held_ = true;  // a file system without locks: as above
        return;
      }
      if (std::chrono::steady_clock::now() >= deadline) return;
      timespec nap{0, long(std::chrono::nanoseconds(pause).count())};
      nanosleep(&nap, nullptr);
      pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
  }
  ~StoreLock() {
    if (fd_ >= 0) close(fd_);  // closing lets go of the lock
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

// Says once per store and run that a write is put off.
void reportLocked(const std::string& path) {
  static std::set<std::string> reported;
  if (!reported.insert(path).second) return;
  std::fprintf(stderr,
               "vantor: the preferences %s stayed locked by another instance for %lld s; changed settings are "
               "kept and written with the next change\n",
               path.c_str(), static_cast<long long>(StoreLock::kLockWait.count()));
}

// Writes a temporary file beside the store, flushes it to the disk and
// renames it over the store: a crash or a full disk at any point leaves
// the old store whole. The store's folder is there already.
bool writeFileAtomically(const std::string& path, const std::string& contents) {
  const size_t slash = path.rfind('/');
  const std::string dir = path.substr(0, slash);
  removeStaleTemporaries(dir, path.substr(slash + 1));
  std::string name = dir + "/." + path.substr(slash + 1) + ".XXXXXX";
  std::vector<char> temp(name.begin(), name.end());
  temp.push_back('\0');
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = writeAll(fd, contents) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp.data(), path.c_str()) == 0;
  if (!ok) {
    unlink(temp.data());
    return false;
  }
  // Make the rename itself durable; the new store is in place either way.
  if (const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY); dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

}  // namespace

CFPropertyListRef CFPreferencesCopyAppValue(CFStringRef key, CFStringRef applicationID) {
  const std::optional<std::string> path = storePath(applicationID);
  const std::optional<std::string> name = keyText(key);
  if (!path || !name) return nullptr;
  {
    PendingValues& held = pending();
    std::lock_guard<std::mutex> guard(held.lock);
    const auto store = held.byStore.find(*path);
    if (store != held.byStore.end()) {
      const auto value = store->second.find(*name);
      if (value != store->second.end()) return value->second ? CFRetain(value->second.get()) : nullptr;
    }
  }
  const StoreContents store = readStore(*path);
  const auto value = store.values.find(*name);
  return value != store.values.end() ? CFRetain(value->second.get()) : nullptr;
}

Boolean CFPreferencesGetAppBooleanValue(CFStringRef key, CFStringRef applicationID,
                                        Boolean* keyExistsAndHasValidFormat) {
  const tb::CFOwned value(CFPreferencesCopyAppValue(key, applicationID));
  bool valid = false;
  bool result = false;
  if (const CFBooleanRecord* b = tb::cfBooleanRecord(value.get())) {
    valid = true, result = b->value;
  } else if (const CFNumberRecord* n = tb::cfNumberRecord(value.get())) {
    valid = true, result = n->isFloat ? n->real != 0 : n->integer != 0;
  } else if (const CFStringRecord* s = tb::cfStringRecord(value.get())) {
    std::string lower = s->utf8;
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    valid = lower == "true" || lower == "yes" || lower == "false" || lower == "no";
    result = lower == "true" || lower == "yes";
  }
  if (keyExistsAndHasValidFormat != nullptr) *keyExistsAndHasValidFormat = valid;
  return result;
}

void CFPreferencesSetAppValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID) {
  const std::optional<std::string> path = storePath(applicationID);
  const std::optional<std::string> name = keyText(key);
  // Values the store cannot hold are refused here, not at the next write,
  // where they would block every later write of the store.
  if (!path || !name || (value != nullptr && !tb::isEncodable(value))) return;
  PendingValues& held = pending();
  std::lock_guard<std::mutex> guard(held.lock);
  held.byStore[*path][*name] = tb::CFOwned(value != nullptr ? CFRetain(value) : nullptr);
}

Boolean CFPreferencesAppSynchronize(CFStringRef applicationID) {
  const std::optional<std::string> path = storePath(applicationID);
  if (!path) return false;
  PendingValues& held = pending();
  std::lock_guard<std::mutex> guard(held.lock);
  const auto store = held.byStore.find(*path);
  if (store == held.byStore.end()) return true;

  // A link to the store is kept: what it leads to is replaced.
  std::string target;
  if (!tb::followLinks(*path, target) || !makeDirectories(target.substr(0, target.rfind('/')))) return false;
  const StoreLock lock(target);
  if (!lock.held()) {
    // The values stay held and go with the next synchronisation.
    reportLocked(target);
    return false;
  }
  StoreContents onDisk = readStore(target);
  if (onDisk.state == StoreContents::Unreadable) {
    // Replacing it would lose every other key in it; the values stay held.
    reportUnreadable(*path, onDisk);
    return false;
  }
  tb::PreferenceValues& values = onDisk.values;
  for (const auto& [name, value] : store->second) {
    if (value)
      values[name] = tb::CFOwned(CFRetain(value.get()));
    else
      values.erase(name);
  }
  std::string text;
  if (!tb::encodePreferences(values, text) || !writeFileAtomically(target, text)) return false;
  held.byStore.erase(store);
  return true;
}
