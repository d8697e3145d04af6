// The pace of the application's long computations: Command-period looked at
// cheaply inside long columns, and the picture so far presented while it
// runs. The computations themselves are the core's (core/sweeps.h).
#pragma once

#include <functional>

#include "../maps.h"
#include "core/mapstate.h"
#include "core/pace.h"
#include "core/sweeps.h"

// The map as the core's computations step it: its family's steps (a
// formula's program), µ, n, t, x0 and interval.
core::MapState mapStateOf(const Map& m);

// Command-period and the presents of one long computation. At each check-in
// it looks at the keyboard, and once a present is due it hands the picture
// so far to the present callback.
class SweepPace : public core::Pace {
 public:
  using Present = std::function<void()>;
  // Single map steps in one call of f (the map's n).
  explicit SweepPace(SInt32 stepsPerCall, Present present = {});

  // Presents every this many ticks at most, well inside 150 ms.
  static constexpr UInt32 kPresentTicks = 6;

 protected:
  bool checkIn() override;

 private:
  Present present_;
  UInt32 lastPresent_;
};

// Command-period alone, with nothing shown: recomputing the orbit and
// writing numbers.
class CancelPace : public core::Pace {
 public:
  explicit CancelPace(SInt32 stepsPerCall = 1) : core::Pace(stepsPerCall) {}

 protected:
  bool checkIn() override;
};

// Mesa's compiled shaders, which run on this thread, return with the upper
// halves of the AVX registers in use; until something clears them every SSE
// instruction of the map steps waits on them, ten times slower here. Cleared
// when a computation starts and after each drawing or pump within it.
void clearUpperVectorState();
