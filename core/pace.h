// The pace of a long computation: how it is told to stop and when it
// reports its progress. The computation counts its map steps; every so many
// it checks in with its caller, which may show the work so far and says
// whether to stop. Without a caller of its own a pace never stops.
#pragma once

#include <algorithm>
#include <cstdint>

namespace core {

class Pace {
 public:
  // Single map steps between two check-ins.
  static constexpr int32_t kStepsPerLook = 16384;

  // stepsPerCall: the single map steps one call of f makes (the map's n).
  explicit Pace(int32_t stepsPerCall)
      : reload_(std::max<int32_t>(1, kStepsPerLook / std::max<int32_t>(stepsPerCall, 1))), countdown_(reload_) {}
  virtual ~Pace() = default;
  Pace(const Pace&) = delete;
  Pace& operator=(const Pace&) = delete;

  // After one call of f.
  bool step() { return advance(1); }
  // After `calls` calls of f; true once the computation is to stop.
  bool advance(int32_t calls) {
    countdown_ -= calls;
    if (countdown_ > 0) return stopped_;
    return look();
  }
  // Checks in now: at the end of a column, after a call that counts by
  // itself (a Lyapunov average), or between the chunks of f^n. A stop, once
  // seen, stays.
  bool look() {
    countdown_ = reload_;
    if (stopped_) return true;
    if (checkIn()) stopped_ = true;
    return stopped_;
  }
  bool stopped() const { return stopped_; }

 protected:
  // The caller's part of a check-in: report progress; true to stop.
  virtual bool checkIn() { return false; }

 private:
  int32_t reload_;
  int32_t countdown_;
  bool stopped_ = false;
};

}  // namespace core
