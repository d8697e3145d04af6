// Paths are stored as they are, UTF-8; a path that is not UTF-8 is not
// kept.
#include "recentsessions.h"

#include <sys/stat.h>

#include "../toolbox/cf/CoreFoundation.h"

namespace {

const CFStringRef kRecentKey = CFSTR("RecentSessions");

// Builds an array of one CFString per path and writes it under the key; a path CFString cannot
// read as UTF-8 yields no string and is left out, then the store is synchronized so the list
// reaches disk.
void store(const std::vector<std::string>& paths) {
  std::vector<CFTypeRef> entries;
  for (const std::string& p : paths) {
    if (CFStringRef s = CFStringCreateWithCString(kCFAllocatorDefault, p.c_str(), kCFStringEncodingUTF8))
      entries.push_back(s);
  }
  CFArrayRef array =
      CFArrayCreate(kCFAllocatorDefault, entries.data(), CFIndex(entries.size()), &kCFTypeArrayCallBacks);
  // The array retains each entry through kCFTypeArrayCallBacks, so the references from creation
  // are released here.
  for (CFTypeRef e : entries) CFRelease(e);
  CFPreferencesSetAppValue(kRecentKey, array, kCFPreferencesCurrentApplication);
  CFRelease(array);
  CFPreferencesAppSynchronize(kCFPreferencesCurrentApplication);
}

}  // namespace

std::vector<std::string> recentSessions() {
  std::vector<std::string> out;
  CFPropertyListRef value = CFPreferencesCopyAppValue(kRecentKey, kCFPreferencesCurrentApplication);
  if (value == nullptr) return out;
  if (CFGetTypeID(value) == CFArrayGetTypeID()) {
    CFArrayRef list = static_cast<CFArrayRef>(value);
    for (CFIndex i = 0; i < CFArrayGetCount(list) && out.size() < kRecentSessions; ++i) {
      CFTypeRef entry = CFArrayGetValueAtIndex(list, i);
      if (entry == nullptr || CFGetTypeID(entry) != CFStringGetTypeID()) continue;
      CFStringRef s = static_cast<CFStringRef>(entry);
      // Room for four bytes per UTF-16 unit plus the terminator: three units give a 13-byte
      // buffer.
      std::string path(size_t(CFStringGetLength(s)) * 4 + 1, '\0');
      if (!CFStringGetCString(s, path.data(), CFIndex(path.size()), kCFStringEncodingUTF8)) continue;
      // Trims the buffer to the C string actually written.
      path.resize(std::char_traits<char>::length(path.c_str()));
      if (!path.empty()) out.push_back(path);
    }
  }
  CFRelease(value);
  return out;
}

void rememberSession(const std::string& path) {
  // New path first, then older entries without it, up to ten: old [A, B] with B gives [B, A].
  std::vector<std::string> list{path};
  for (const std::string& old : recentSessions()) {
    if (list.size() < kRecentSessions && old != path) list.push_back(old);
  }
  store(list);
}

std::vector<std::string> dropMissingSessions() {
  const std::vector<std::string> list = recentSessions();
  std::vector<std::string> kept;
  for (const std::string& p : list) {
    struct stat info {};
    // A failed stat or a non-regular file, such as a directory, drops the entry.
    if (stat(p.c_str(), &info) == 0 && S_ISREG(info.st_mode)) kept.push_back(p);
  }
  // Writes back only when some entry was dropped.
  if (kept.size() != list.size()) store(kept);
  return kept;
}
