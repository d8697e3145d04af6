// The application's resource file is read on each request: it is small and
// tests point the resource directory elsewhere.
#include "Resources.h"

#include <QCoreApplication>
#include <climits>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "TextUtils.h"
#include "internal/Nib.h"

namespace {

// The result of the last resource call, read by ResError; each call overwrites it.
OSErr lastError = noErr;

bool hexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

// w[0] must be four characters and w[1] an id in short range; the remaining words go in pairs, and
// an odd count or an unknown part fails the whole line. Example: "TEXT 5 hex 0A1b cstring ab"
// gives bytes 0A 1B 'a' 'b' 0.
bool tb::parseResourceLine(const std::vector<std::string>& w, ResourceEntry& r) {
  long id = 0;
  if (w.size() < 2 || w[0].size() != 4 || !resourceNumber(w[1], SHRT_MIN, SHRT_MAX, id)) return false;
  r.type = FOUR_CHAR_CODE({w[0][0], w[0][1], w[0][2], w[0][3], 0});
  r.id = short(id);
  r.bytes.clear();
  for (size_t i = 2; i < w.size(); i += 2) {
    if (i + 1 >= w.size()) return false;
    const std::string& part = w[i];
    const std::string& value = w[i + 1];
    if (part == "name") continue;
    if (part == "hex") {
      // Digits are checked before stoi, so stoi sees only two valid hex digits and cannot throw
      // here.
      if (value.size() % 2 != 0) return false;
      for (size_t k = 0; k < value.size(); k += 2) {
        if (!hexDigit(value[k]) || !hexDigit(value[k + 1])) return false;
        r.bytes.push_back(char(std::stoi(value.substr(k, 2), nullptr, 16)));
      }
    } else if (part == "pstring") {
      std::string text = tb::utf8ToMacRoman(value);
      // The 255-byte limit counts bytes after the Mac Roman conversion, so the length fits in one
      // byte.
      if (text.size() > 255) return false;
      r.bytes.push_back(char(text.size()));
      r.bytes += text;
    } else if (part == "cstring") {
      r.bytes += tb::utf8ToMacRoman(value);
      r.bytes.push_back('\0');
    } else {
      return false;
    }
  }
  return true;
}

namespace {

// The resources of the application's file; false when it cannot be read.
bool readResources(std::vector<ResourceEntry>& out) {
  std::string name = QCoreApplication::applicationName().toStdString();
  // An application with no name still finds a file.
  if (name.empty()) name = "Vantor";
  std::string text;
  if (!tb::readResourceFile(name + ".rsrc", text)) return false;
  std::istringstream file(text);
  std::string line;
  while (std::getline(file, line)) {
    std::vector<std::string> w = tb::resourceWords(line);
    if (w.empty()) continue;
    ResourceEntry r;
    // One bad line discards the whole file, and callers report resFNotFound.
    if (!tb::parseResourceLine(w, r)) return false;  // a damaged file gives nothing
    out.push_back(std::move(r));
  }
  return true;
}

Handle handleOf(const ResourceEntry& r) {
  // A resource with no bytes gives a handle of size 0, and the copy is skipped.
  Handle h = NewHandle(Size(r.bytes.size()));
  if (h == nullptr) {
    lastError = memFullErr;
    return nullptr;
  }
  if (!r.bytes.empty()) std::memcpy(*h, r.bytes.data(), r.bytes.size());
  lastError = noErr;
  return h;
}

}  // namespace

short Count1Resources(ResType type) {
  std::vector<ResourceEntry> all;
  if (!readResources(all)) {
    lastError = resFNotFound;
    return 0;
  }
  short count = 0;
  // Each call reads and parses the file again.
  for (const ResourceEntry& r : all) count = short(count + (r.type == type ? 1 : 0));
  lastError = noErr;
  return count;
}

Handle Get1IndResource(ResType type, short index) {
  std::vector<ResourceEntry> all;
  if (!readResources(all)) {
    lastError = resFNotFound;
    return nullptr;
  }
  short seen = 0;
  for (const ResourceEntry& r : all) {
    // Indexes count from 1 in file order; 0 or a negative index never matches and gives
    // resNotFound.
    if (r.type == type && ++seen == index) return handleOf(r);
  }
  lastError = resNotFound;
  return nullptr;
}

Handle Get1Resource(ResType type, short id) {
  std::vector<ResourceEntry> all;
  if (!readResources(all)) {
    lastError = resFNotFound;
    return nullptr;
  }
  for (const ResourceEntry& r : all) {
    // With duplicate type and id, the first line in the file wins.
    if (r.type == type && r.id == id) return handleOf(r);
  }
  lastError = resNotFound;
  return nullptr;
}

void ReleaseResource(Handle resource) { DisposeHandle(resource); }

OSErr ResError() { return lastError; }
