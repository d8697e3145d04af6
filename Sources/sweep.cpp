// The pace of long computations in the application.
#include "sweep.h"

#include "core/cpustate.h"
#include "events.h"

void clearUpperVectorState() { core::clearUpperVectorState(); }

core::MapState mapStateOf(const Map& m) {
  core::MapState s;
  s.steps = m.stepper();
  s.mu = m.mu;
  s.n = m.n;
  s.t = m.t;
  s.x0 = m.x0;
  s.xLow = m.xLow;
  s.xHigh = m.xHigh;
  return s;
}

SweepPace::SweepPace(SInt32 stepsPerCall, Present present)
    : core::Pace(stepsPerCall), present_(std::move(present)), lastPresent_(TickCount()) {
  // A press seen by an earlier computation is not this one's, unless it
  // stopped the command that asked for this redraw.
  beginUserCancel();
  clearUpperVectorState();
}

bool SweepPace::checkIn() {
  if (userCancel()) return true;
  if (present_) {
    const UInt32 now = TickCount();
    if (now - lastPresent_ >= kPresentTicks) {
      present_();
      lastPresent_ = TickCount();
    }
  }
  clearUpperVectorState();  // after the keyboard's pump and the present
  return false;
}

bool CancelPace::checkIn() { return userCancel(); }
