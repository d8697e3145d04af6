// The application window's size between runs.
#include "internal/DesktopSize.h"

#include <algorithm>

namespace tb {

namespace {

const CFStringRef kWindowSizeKey = CFSTR("ApplicationWindowSize");

// Accepts only a CFNumber whose value is a whole number from 0 to 1e6: 800.0 gives 800, while
// 800.5, -1 and NaN fail. The range check also keeps the int cast in range.
bool wholeNumber(const void* value, int& out) {
  if (value == nullptr || CFGetTypeID(value) != CFNumberGetTypeID()) return false;
  auto number = static_cast<CFNumberRef>(value);
  double d = 0;
  if (!CFNumberGetValue(number, kCFNumberDoubleType, &d)) return false;
  if (!(d >= 0 && d <= 1e6) || d != static_cast<double>(static_cast<int>(d))) return false;
  out = static_cast<int>(d);
  return true;
}

}  // namespace

// The stored value must be a two-element array holding width, then height. Each must be at least
// the minimum and fit the available size. On failure, size is left untouched.
bool rememberedWindowSize(CFPropertyListRef value, WindowSize available, WindowSize& size) {
  if (value == nullptr || CFGetTypeID(value) != CFArrayGetTypeID()) return false;
  auto array = static_cast<CFArrayRef>(value);
  if (CFArrayGetCount(array) != 2) return false;
  WindowSize s;
  if (!wholeNumber(CFArrayGetValueAtIndex(array, 0), s.width) ||
      !wholeNumber(CFArrayGetValueAtIndex(array, 1), s.height)) {
    return false;
  }
  if (s.width < kMinimumWindowWidth || s.height < kMinimumWindowHeight) return false;
  if (s.width > available.width || s.height > available.height) return false;
  size = s;
  return true;
}

WindowSize initialWindowSize(CFPropertyListRef remembered, WindowSize available) {
  WindowSize size;
  if (rememberedWindowSize(remembered, available, size)) return size;
  // Most of the screen, leaving the window system's frame and panels room.
  size.width = std::max(kMinimumWindowWidth, available.width * 9 / 10);
  size.height = std::max(kMinimumWindowHeight, available.height * 9 / 10);
  return size;
}

WindowSize readInitialWindowSize(WindowSize available) {
  // The copied value is owned here and may be null when nothing was stored, so it is released only
  // when present.
  CFPropertyListRef value = CFPreferencesCopyAppValue(kWindowSizeKey, kCFPreferencesCurrentApplication);
  WindowSize size = initialWindowSize(value, available);
  if (value != nullptr) CFRelease(value);
  return size;
}

void rememberWindowSize(WindowSize size) {
  const int numbers[2] = {size.width, size.height};
  CFTypeRef values[2];
  for (int i = 0; i < 2; ++i) values[i] = CFNumberCreate(kCFAllocatorDefault, kCFNumberIntType, &numbers[i]);
  // The array retains its numbers through kCFTypeArrayCallBacks, so our references are released
  // next.
  CFArrayRef array = CFArrayCreate(kCFAllocatorDefault, values, 2, &kCFTypeArrayCallBacks);
  for (CFTypeRef v : values) CFRelease(v);
  CFPreferencesSetAppValue(kWindowSizeKey, array, kCFPreferencesCurrentApplication);
  CFRelease(array);
  // Writes the preference out now rather than at some later point.
  CFPreferencesAppSynchronize(kCFPreferencesCurrentApplication);
}

}  // namespace tb
