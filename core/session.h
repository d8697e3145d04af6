// A session: the plot windows of one exploration, each as its plot
// description with its frame on the desktop, front to back, and the text
// form of a session file (docs/sessions.md).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/plotdescription.h"

namespace core {

// A window's frame in desktop coordinates: its content's left and top
// corner and its content's size.
struct Frame {
  int32_t left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Frame&) const = default;
};

struct SessionWindow {
  PlotDescription description;
  Frame frame;
  bool operator==(const SessionWindow&) const = default;
};

struct Session {
  std::vector<SessionWindow> windows;  // front to back
  // The window that is active, counted from 1; 0 when none is (another
  // kind of window is in front).
  int32_t front = 0;
  bool operator==(const Session&) const = default;
};

// The most windows a session holds, the longest text its reader takes and
// the largest coordinate of a frame.
inline constexpr size_t kMostSessionWindows = 256;
inline constexpr size_t kLongestSessionText = 4 * 1024 * 1024;
inline constexpr int32_t kLargestFrameCoordinate = 100000;

// The text form: `vantor-session 1`, the session's keys, then for each
// window a `[window]` line, its keys and its description's text form.
std::string toText(const Session& s);
// Reads a session text whole or not at all: false with a message naming
// the line (and the key, where there is one) of the first problem; `s` is
// then unchanged.
bool fromText(std::string_view text, Session& s, std::string& error);

}  // namespace core
