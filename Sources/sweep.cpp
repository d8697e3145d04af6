// The pace of long computations and f^n applied in chunks.
#include "sweep.h"

#include <algorithm>

#include "events.h"

void clearUpperVectorState() {
#if defined(__x86_64__)
  static const bool avx = __builtin_cpu_supports("avx");
  // vzeroupper keeps the low 128 bits, which is all the SSE code uses.
  if (avx) asm volatile("vzeroupper");
#endif
}

SweepPace::SweepPace(SInt32 stepsPerCall, Present present)
    : present_(std::move(present)),
      reload_(std::max<SInt32>(1, kStepsPerLook / std::max<SInt32>(stepsPerCall, 1))),
      countdown_(reload_),
      lastPresent_(TickCount()) {
  // A press seen by an earlier computation is not this one's, unless it
  // stopped the command that asked for this redraw.
  beginUserCancel();
  clearUpperVectorState();
}

bool SweepPace::look() {
  countdown_ = reload_;
  if (stopped_) return true;
  if (userCancel()) {
    stopped_ = true;
    return true;
  }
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

double stepHugePower(Map& m, double x, SweepPace& pace) {
  // f^n is n single steps: the same steps in chunks, with a look between.
  const SInt32 n = m.n;
  SInt32 left = n;
  m.n = SweepPace::kStepsPerLook;
  while (left > 0) {
    if (left < m.n) m.n = left;
    x = m.f(x);
    left -= m.n;
    if (pace.look()) break;
  }
  m.n = n;
  return x;
}
