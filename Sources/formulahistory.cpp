// Each entry is an array: the formula, µ, nu, x low, x high, µ low, µ high
// and the critical point; texts are stored from Mac Roman.
#include "formulahistory.h"

#include "../toolbox/cf/CoreFoundation.h"

namespace {

// The preference's value is an array of entries, each laid out as makeEntry writes it.
const CFStringRef kRecentKey = CFSTR("RecentFormulas");
// Eight fields: the text, six numbers and the critical point.
constexpr CFIndex kFields = 8;

// Not a string, or a conversion that fails (too long for the buffer, or not expressible in Mac
// Roman), gives false, and readEntry then drops the whole entry.
bool readText(CFTypeRef value, std::string& out) {
  if (value == nullptr || CFGetTypeID(value) != CFStringGetTypeID()) return false;
  CFStringRef s = static_cast<CFStringRef>(value);
  // A stored text can be longer than any formula read: it is then skipped.
  std::vector<char> buffer(formula::kMaxLength * 3 + 2);
  if (!CFStringGetCString(s, buffer.data(), CFIndex(buffer.size()), kCFStringEncodingMacRoman)) return false;
  out = buffer.data();
  return true;
}

// Any numeric CFNumber is read as a double.
bool readDouble(CFTypeRef value, double& out) {
  if (value == nullptr || CFGetTypeID(value) != CFNumberGetTypeID()) return false;
  CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberDoubleType, &out);
  return true;
}

// The entry must be an array of exactly eight values: numbers at indexes 1 to 6 in the order of
// `numbers`, texts at 0 and 7. It must also still pass checkFormulaDefinition; the message is
// discarded.
bool readEntry(CFTypeRef value, FormulaDefinition& definition) {
  if (value == nullptr || CFGetTypeID(value) != CFArrayGetTypeID()) return false;
  CFArrayRef a = static_cast<CFArrayRef>(value);
  if (CFArrayGetCount(a) != kFields) return false;
  double* numbers[] = {&definition.mu,    &definition.nu,    &definition.xLow,
                       &definition.xHigh, &definition.muLow, &definition.muHigh};
  for (CFIndex i = 0; i < 6; ++i) {
    if (!readDouble(CFArrayGetValueAtIndex(a, i + 1), *numbers[i])) return false;
  }
  std::string message;
  return readText(CFArrayGetValueAtIndex(a, 0), definition.text) &&
         readText(CFArrayGetValueAtIndex(a, 7), definition.critical) && checkFormulaDefinition(definition, message);
}

// The same layout readEntry expects. The array retains its values, so the references created here
// are released after it is made.
CFArrayRef makeEntry(const FormulaDefinition& definition) {
  const double numbers[] = {definition.mu,    definition.nu,    definition.xLow,
                            definition.xHigh, definition.muLow, definition.muHigh};
  CFTypeRef values[kFields];
  values[0] = CFStringCreateWithCString(kCFAllocatorDefault, definition.text.c_str(), kCFStringEncodingMacRoman);
  for (int i = 0; i < 6; ++i) values[i + 1] = CFNumberCreate(kCFAllocatorDefault, kCFNumberDoubleType, &numbers[i]);
  values[7] = CFStringCreateWithCString(kCFAllocatorDefault, definition.critical.c_str(), kCFStringEncodingMacRoman);
  CFArrayRef entry = CFArrayCreate(kCFAllocatorDefault, values, kFields, &kCFTypeArrayCallBacks);
  for (CFTypeRef v : values) CFRelease(v);
  return entry;
}

// The same family whatever µ was when it was kept.
bool sameFamily(FormulaDefinition a, FormulaDefinition b) {
  a.mu = b.mu;
  return a == b;
}

}  // namespace

// A value that is not an array gives an empty list. Only valid entries count toward
// kRecentFormulas; entries that are skipped do not stop the scan.
std::vector<FormulaDefinition> recentFormulas() {
  std::vector<FormulaDefinition> out;
  CFPropertyListRef value = CFPreferencesCopyAppValue(kRecentKey, kCFPreferencesCurrentApplication);
  if (value == nullptr) return out;
  if (CFGetTypeID(value) == CFArrayGetTypeID()) {
    CFArrayRef list = static_cast<CFArrayRef>(value);
    for (CFIndex i = 0; i < CFArrayGetCount(list) && out.size() < kRecentFormulas; ++i) {
      FormulaDefinition definition;
      if (readEntry(CFArrayGetValueAtIndex(list, i), definition)) out.push_back(definition);
    }
  }
  CFRelease(value);
  return out;
}

// The new definition goes first, and any stored entry of the same family is dropped. Old entries
// follow in stored order until there are ten, so with ten stored and no match the oldest falls
// off. Returns the result of synchronizing the store.
bool rememberFormula(const FormulaDefinition& definition) {
  std::vector<FormulaDefinition> list{definition};
  for (const FormulaDefinition& old : recentFormulas()) {
    if (list.size() < kRecentFormulas && !sameFamily(old, definition)) list.push_back(old);
  }
  std::vector<CFTypeRef> entries;
  for (const FormulaDefinition& s : list) entries.push_back(makeEntry(s));
  CFArrayRef array =
      CFArrayCreate(kCFAllocatorDefault, entries.data(), CFIndex(entries.size()), &kCFTypeArrayCallBacks);
  for (CFTypeRef e : entries) CFRelease(e);
  CFPreferencesSetAppValue(kRecentKey, array, kCFPreferencesCurrentApplication);
  CFRelease(array);
  return CFPreferencesAppSynchronize(kCFPreferencesCurrentApplication);
}
