// The registry of the program's state readers (StateReaders.h).
#include "StateReaders.h"

#include <map>

namespace tb {

namespace {

// A function-local static exists before the first registration, whatever the order of start-up.
std::map<std::string, Inspector>& inspectors() {
  static std::map<std::string, Inspector> readers;
  return readers;
}

}  // namespace

// Registering a name again replaces the earlier reader.
void setInspector(const std::string& name, Inspector reader) { inspectors()[name] = std::move(reader); }

bool hasInspector(const std::string& name) { return inspectors().count(name) != 0; }

std::optional<std::string> inspect(const std::string& name, WindowRef window, const std::vector<double>& args) {
  auto it = inspectors().find(name);
  // An unknown name and an empty function both give no answer instead of a call.
  if (it == inspectors().end() || !it->second) return std::nullopt;
  return it->second(window, args);
}

}  // namespace tb
