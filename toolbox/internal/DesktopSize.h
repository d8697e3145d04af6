// The size of the application window: remembered between runs, and the
// smallest it may be.
#pragma once

#include "../cf/CoreFoundation.h"

namespace tb {

inline constexpr int kMinimumWindowWidth = 640;
inline constexpr int kMinimumWindowHeight = 480;

struct WindowSize {
  int width = 0;
  int height = 0;
};

// The remembered size (an array of two whole numbers) when it fits the
// available screen and is no smaller than the minimum; anything else, a
// negative, garbled or too large size, gives false.
bool rememberedWindowSize(CFPropertyListRef value, WindowSize available, WindowSize& size);
// The size to open at: the remembered one, else most of the available screen
// (never below the minimum).
WindowSize initialWindowSize(CFPropertyListRef remembered, WindowSize available);

// The preference store's value, read and written under the application's key.
WindowSize readInitialWindowSize(WindowSize available);
void rememberWindowSize(WindowSize size);

}  // namespace tb
