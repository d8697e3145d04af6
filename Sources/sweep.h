// The computations of the sweep plots (bifurcation, density, Lyapunov, exit
// time), shared by the drawing and the data export: the same map steps in
// the same order, handed column by column to a sink that draws or writes.
// The pace of a long computation lives here too: Command-period looked at
// cheaply inside long columns, and the picture so far presented while it
// runs.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "../maps.h"

// The columns of a sweep: column k stands for k / dh + first.
struct SweepColumns {
  int num;
  double first;
  double dh;
  double at(int k) const { return double(k) / dh + first; }
};

// Command-period and the presents of one long computation. step() after
// every call of f costs a countdown; about every 16384 single map steps it
// looks at the keyboard, and once a present is due it hands the picture so
// far to the present callback. A stop, once seen, stays.
class SweepPace {
 public:
  using Present = std::function<void()>;
  // Single map steps in one call of f (the map's n).
  explicit SweepPace(SInt32 stepsPerCall, Present present = {});

  bool step() { return advance(1); }
  // After `calls` calls of f.
  bool advance(SInt32 calls) {
    countdown_ -= calls;
    if (countdown_ > 0) return stopped_;
    return look();
  }
  // Looks at the keyboard now: at the end of each column, after a call that
  // polls by itself (a Lyapunov average), or between the chunks of f^n.
  bool look();
  bool stopped() const { return stopped_; }

  // Presents every this many ticks at most, well inside 150 ms.
  static constexpr UInt32 kPresentTicks = 6;
  // Single map steps between two looks at the keyboard.
  static constexpr SInt32 kStepsPerLook = 16384;

 private:
  Present present_;
  SInt32 reload_;
  SInt32 countdown_;
  UInt32 lastPresent_;
  bool stopped_ = false;
};

// Mesa's compiled shaders, which run on this thread, return with the upper
// halves of the AVX registers in use; until something clears them every SSE
// instruction of the map steps waits on them, ten times slower here. Cleared
// when a computation starts and after each drawing or pump within it.
void clearUpperVectorState();

// f applied once (f^n of the family) with the pace told. A large n is
// applied in chunks of single steps, which give the same value step for step,
// so that Command-period is looked at within it; after a stop the value is
// only part of f^n and the caller drops it.
double stepHugePower(Map& m, double x, SweepPace& pace);
inline double stepMap(Map& m, double x, SweepPace& pace) {
  if (m.n > SweepPace::kStepsPerLook) return stepHugePower(m, x, pace);
  x = m.f(x);
  pace.step();
  return x;
}

// Orbit points are handed to a sink this many at a time.
inline constexpr SInt32 kSweepChunk = 256;

// Borrows mu (and n) of a map for a sweep and gives them back.
class BorrowedParameters {
 public:
  explicit BorrowedParameters(Map& m) : m_(m), mu_(m.mu), n_(m.n) {}
  ~BorrowedParameters() {
    m_.mu = mu_;
    m_.n = n_;
  }
  BorrowedParameters(const BorrowedParameters&) = delete;
  BorrowedParameters& operator=(const BorrowedParameters&) = delete;

 private:
  Map& m_;
  double mu_;
  SInt32 n_;
};

// The bifurcation sweep: the orbit carried from column to column, nudged by
// 1e-6 at each, t / 10 transient steps, then t points. The points of a column
// are handed on in chunks, so that the loop over the map steps is as tight
// as the arithmetic alone. Sink:
//   bool column(int k, double mu)               a column begins
//   bool points(const double* y, SInt32 count)  orbit points, in order
// either returning false to end the sweep. Returns false when Command-period
// stopped it; the points computed until then are handed on.
template <class Sink>
bool bifurcationSweep(Map& m, const SweepColumns& c, SweepPace& pace, Sink& sink) {
  BorrowedParameters keep(m);
  // A huge power of f is applied one call at a time, looking within it.
  const bool huge = m.n > SweepPace::kStepsPerLook;
  const SInt32 perChunk =
      huge ? 1 : std::min<SInt32>(kSweepChunk, SweepPace::kStepsPerLook / std::max<SInt32>(m.n, 1));
  double values[kSweepChunk];
  double y = m.x0;
  const double eps = (m.x0 >= 0) ? 1e-6 : -1e-6;  // not-a-number takes the negative nudge
  for (int k = 0; k < c.num; ++k) {
    m.mu = c.at(k);
    if (!sink.column(k, m.mu)) break;
    y = y + eps;
    for (SInt32 left = m.t / 10; left > 0;) {
      const SInt32 count = std::min(left, perChunk);
      if (huge) {
        y = stepHugePower(m, y, pace);
      } else {
        for (SInt32 i = 0; i < count; ++i) y = m.f(y);
      }
      left -= count;
      if (pace.advance(count)) return false;
    }
    for (SInt32 left = m.t; left > 0;) {
      const SInt32 count = std::min(left, perChunk);
      if (huge) {
        values[0] = y;
        y = stepHugePower(m, y, pace);
      } else {
        for (SInt32 i = 0; i < count; ++i) {
          values[i] = y;
          y = m.f(y);
        }
      }
      left -= count;
      const bool stopped = pace.advance(count);
      if (!sink.points(values, count)) return true;
      if (stopped) return false;
    }
    if (pace.look()) return false;
  }
  return true;
}

// The density histogram: t steps of the orbit from x0, each counted in the
// column it truncates to. Sink:
//   void visit(double x, int bin, SInt32 count)  a counted step, with the
//                                                bin's count so far
// Returns false when Command-period stopped it; counts holds the histogram
// and steps the steps counted.
template <class Sink>
bool densitySweep(Map& m, const SweepColumns& c, SweepPace& pace, std::vector<SInt32>& counts, Sink& sink,
                  SInt32& steps) {
  BorrowedParameters keep(m);
  counts.assign(size_t(c.num > 0 ? c.num : 0), 0);
  double x = m.x0;
  for (steps = 0; steps < m.t; ++steps) {
    // Not-a-number and out-of-range indices saturate outside [0, num).
    const int32_t i = truncateToInt32((x - c.first) * c.dh);
    if (i >= 0 && i < c.num) {
      const SInt32 count = ++counts[size_t(i)];
      sink.visit(x, i, count);
    }
    x = stepMap(m, x, pace);
    if (pace.stopped()) return false;
  }
  return true;
}

// The Lyapunov sweep: at each column the exponent averaged over t single
// steps from x0 (df averages over n steps: the sweep borrows n). Columns go
// right to left when `leftward`. Sink:
//   bool exponent(int k, double mu, double lambda)  false ends the sweep
// A column stopped part way is not handed on.
template <class Sink>
bool lyapunovSweep(Map& m, const SweepColumns& c, bool leftward, SweepPace& pace, Sink& sink) {
  BorrowedParameters keep(m);
  m.n = m.t;
  for (int i = 0; i < c.num; ++i) {
    const int k = leftward ? c.num - 1 - i : i;
    m.mu = c.at(k);
    const double lambda = m.df(m.x0);
    if (pace.look()) return false;
    if (!sink.exponent(k, m.mu, lambda)) break;
  }
  return true;
}

// The exit-time sweep: at each column the steps (at most t) its orbit stays
// inside the family's interval. Sink:
//   bool exitTime(int k, double x, SInt32 steps)  false ends the sweep
// A column stopped part way is not handed on.
template <class Sink>
bool exitTimeSweep(Map& m, const SweepColumns& c, SweepPace& pace, Sink& sink) {
  BorrowedParameters keep(m);
  for (int k = 0; k < c.num; ++k) {
    const double xi = c.at(k);
    double x = xi;
    SInt32 j = 0;
    while (j < m.t) {
      x = stepMap(m, x, pace);
      if (pace.stopped()) return false;
      if (x < m.xLow || x > m.xHigh) break;
      ++j;
    }
    if (!sink.exitTime(k, xi, j)) break;
    if (pace.look()) return false;
  }
  return true;
}
