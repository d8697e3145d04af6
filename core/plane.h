// The parameter plane's numbers: per pixel the Lyapunov exponent of a map
// whose parameter follows a pattern of two values a and b, or the circle
// map's rotation number over (omega, mu), computed row by row on worker
// threads, and the plane's CSV rows.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/families.h"
#include "core/grid.h"
#include "core/pace.h"
#include "core/plotdescription.h"

namespace core {

// A pattern is 1 to 64 letters, each A or B; false with the reason.
bool checkPattern(const std::string& pattern, std::string& message);

// The steps a plane's point takes: a negative setting follows the map's t,
// t/10 transient steps and t averaged.
inline int32_t transientSteps(int32_t setting, int32_t t) { return setting >= 0 ? setting : t / 10; }
inline int32_t averagedSteps(int32_t setting, int32_t t) { return setting >= 0 ? setting : t; }
inline int32_t transientSteps(const PlaneDescription& s, int32_t t) { return transientSteps(s.transient, t); }
inline int32_t averagedSteps(const PlaneDescription& s, int32_t t) { return averagedSteps(s.averaged, t); }

// Everything one point needs, by value. The steps carry a formula's
// compiled program, which keeps its registers in itself: whoever steps a
// point on a thread of its own steps a copy. The tongues are the circle
// map's: a tongues point steps the circle family.
struct PlanePoint {
  Stepper steps;
  PlaneKind kind = PlaneKind::lyapunov;
  std::string pattern = "AB";  // checked
  int32_t transient = 0;
  int32_t averaged = 0;
  double x0 = 0.5;
  int32_t denominators = kDefaultDenominators;  // the tongues' largest q
};

// The point of a description's plane: its family (a formula compiled) with
// omega or nu, x0, and the plane's pattern and steps from its settings and
// t; tongues only where the family has omega. False with the formula's
// message when it does not compile.
bool planePointOf(const PlotDescription& d, PlanePoint& point, std::string& error);

// The pixels of a width x height picture of the description's view.
PixelGrid planeGridOf(const PlotDescription& d, int width, int height);

// The exponent at (a, b): after the transient steps, the mean of log |f'|
// over the averaged steps, from the product of the slopes with its binary
// exponent kept apart (one logarithm at the end). Not-a-number as soon as
// the orbit escapes (leaves the doubles) or is not a number; not-a-number
// when nothing is averaged. A stop request makes it give up (not-a-number).
double lyapunovAt(const PlanePoint& p, double a, double b, const std::atomic<bool>* stop = nullptr);
// The same with the caller's copy of p.steps, for a loop over many points
// on one thread.
double lyapunovAt(const PlanePoint& p, Stepper& stepper, double a, double b, const std::atomic<bool>* stop = nullptr);

// The same with one logarithm a step through the stepper: the arithmetic
// the product saves.
double lyapunovByLogs(const PlanePoint& p, double a, double b);

// The circle map's rotation number at (omega, mu) on the lift: the windings
// (whole turns) are counted apart from the point on the circle. An orbit
// locked on a cycle of the lift, theta_{k+q} = theta_k + p over the last
// 2 * p.denominators averaged steps (all of them when fewer) for some q up
// to p.denominators, gives the double nearest p/q, however many steps are
// averaged; any other its mean advance. Not-a-number unless p steps the
// circle family.
double rotationNumberAt(const PlanePoint& p, double omega, double mu, const std::atomic<bool>* stop = nullptr);

// How close theta_{k+q} - theta_k must come to a whole p for a cycle.
inline constexpr double kLockTolerance = 1e-9;

// A locked rotation number's fraction in lowest terms; 0/0 for none.
struct LockedRatio {
  long long p = 0;
  int32_t q = 0;
  bool locked() const { return q > 0; }
};

// The fraction p/q with the smallest q up to `denominators` whose nearest
// double is rho: what a locked orbit's value stands for. None for any other
// value (not-a-number included).
LockedRatio lockedRatio(double rho, int32_t denominators);

// The value a plane shows at one point, whichever kind it is.
double planeValueAt(const PlanePoint& p, double x, double y, const std::atomic<bool>* stop = nullptr);
double planeValueAt(const PlanePoint& p, Stepper& stepper, double x, double y,
                    const std::atomic<bool>* stop = nullptr);

// ---- the exponent's loop, for any steps ----
//
// Steps has step(x, m), slope(x, m) and kEscapeShowsInSlope: a slope taken
// at an infinite or not-a-number point is itself not finite, so that the
// product's bounds check also catches an escape. The built-in families run
// it with their steps inline; a caller may run it through steps of its own,
// which must then give the same numbers bit for bit.

namespace planeloop {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A stop request is looked at between blocks of this many steps.
inline constexpr int32_t kStepsPerLook = 4096;

// The product of the slopes stays between these bounds; outside them (or
// when an orbit or a slope is not finite) the slow path renormalises.
inline constexpr double kSmallProduct = 0x1p-900;
inline constexpr double kLargeProduct = 0x1p900;

inline bool stopped(const std::atomic<bool>* stop) { return stop != nullptr && stop->load(std::memory_order_relaxed); }

// The parameters of one point's pattern: step k uses mus[k % length].
struct PatternMus {
  double mus[kLongestPattern];
  int length;
  PatternMus(const std::string& pattern, double a, double b) : mus{}, length(int(pattern.size())) {
    if (length < 1) length = 1;  // unchecked patterns never reach here; stay in bounds anyway
    if (length > int(kLongestPattern)) length = int(kLongestPattern);
    for (int k = 0; k < length; ++k) mus[k] = (k < int(pattern.size()) && pattern[size_t(k)] == 'B') ? b : a;
  }
};

}  // namespace planeloop

// The exponent through Steps: the orbit's slopes multiplied, the product
// kept as mantissa * 2^exponent.
template <class Steps>
double lyapunovWith(const Steps& s, const PlanePoint& p, double a, double b, const std::atomic<bool>* stop) {
  using namespace planeloop;
  const PatternMus pm(p.pattern, a, b);
  double x = p.x0;
  int k = 0;
  for (int32_t done = 0; done < p.transient;) {
    const int32_t block = std::min(kStepsPerLook, p.transient - done);
    for (int32_t i = 0; i < block; ++i) {
      x = s.step(x, pm.mus[k]);
      if (++k == pm.length) k = 0;
      if (!(x - x == 0)) return kNaN;  // escaped: infinite or not a number
    }
    done += block;
    if (stopped(stop)) return kNaN;
  }
  if (p.averaged <= 0) return kNaN;
  double product = 1;
  long long exponent = 0;
  for (int32_t done = 0; done < p.averaged;) {
    const int32_t block = std::min(kStepsPerLook, p.averaged - done);
    for (int32_t i = 0; i < block; ++i) {
      x = s.step(x, pm.mus[k]);
      if (++k == pm.length) k = 0;
      // The slope where the next step starts, with that step's parameter:
      // one parameter gives the one-parameter sweep's sum exactly.
      const double d = s.slope(x, pm.mus[k]);
      const double q = product * d;
      if (q > kSmallProduct && q < kLargeProduct && (Steps::kEscapeShowsInSlope || x - x == 0)) {
        product = q;
        continue;
      }
      if (!(x - x == 0) || std::isnan(d)) return kNaN;
      if (d == 0) return -std::numeric_limits<double>::infinity();
      if (std::isinf(d)) return std::numeric_limits<double>::infinity();
      int pe = 0, de = 0;
      const double pm1 = std::frexp(product, &pe);
      const double dm = std::frexp(d, &de);
      product = pm1 * dm;  // in [1/4, 1)
      exponent += (long long)pe + de;
    }
    done += block;
    if (stopped(stop)) return kNaN;
  }
  return (std::log(product) + double(exponent) * std::log(2.0)) / double(p.averaged);
}

// ---- several points at once ----
//
// A point's orbit is one long chain of dependent steps, each waiting on the
// last. lyapunovLanesWith() advances kPlaneLanes points side by side, so
// that the processor overlaps their chains; each lane does exactly the
// arithmetic lyapunovWith() does for its point alone, so the values are the
// same bit for bit. Steps here also has slopeAndNext(x, m, next): the slope
// at x with m, and f(x) with m into next. The next step starts at the point
// where the slope was just taken, with the same parameter, so a formula
// evaluates its program once a step for both.

inline constexpr int kPlaneLanes = 4;

template <class Steps, int L>
void lyapunovLanesWith(Steps& s, const PlanePoint& p, const double (&a)[L], const double (&b)[L], double (&out)[L],
                       const std::atomic<bool>* stop) {
  using namespace planeloop;
  const int length = std::clamp(int(p.pattern.size()), 1, int(kLongestPattern));
  double mus[kLongestPattern][L];
  for (int k = 0; k < length; ++k) {
    const bool isB = k < int(p.pattern.size()) && p.pattern[size_t(k)] == 'B';
    for (int l = 0; l < L; ++l) mus[k][l] = isB ? b[l] : a[l];
  }
  double x[L], next[L], product[L];
  long long exponent[L];
  bool live[L];
  for (int l = 0; l < L; ++l) {
    x[l] = p.x0;
    next[l] = 0;
    product[l] = 1;
    exponent[l] = 0;
    live[l] = true;
    out[l] = kNaN;
  }
  // A lane whose value is known follows a live one from then on, step for
  // step, so that it costs nothing on the slow path of its own; false when
  // no lane is live.
  auto follow = [&]() {
    int source = -1;
    for (int l = 0; l < L && source < 0; ++l)
      if (live[l]) source = l;
    if (source < 0) return false;
    for (int l = 0; l < L; ++l) {
      if (live[l]) continue;
      x[l] = x[source];
      next[l] = next[source];
      product[l] = product[source];
      exponent[l] = exponent[source];
      for (int k = 0; k < length; ++k) mus[k][l] = mus[k][source];
    }
    return true;
  };
  int k = 0;
  for (int32_t done = 0; done < p.transient;) {
    const int32_t block = std::min(kStepsPerLook, p.transient - done);
    for (int32_t i = 0; i < block; ++i) {
      bool escaped = false;
#pragma GCC unroll 8
      for (int l = 0; l < L; ++l) {
        x[l] = s.step(x[l], mus[k][l]);
        escaped |= !(x[l] - x[l] == 0);
      }
      if (++k == length) k = 0;
      if (escaped) {
        for (int l = 0; l < L; ++l)
          if (!(x[l] - x[l] == 0)) live[l] = false;  // its value stays not-a-number
        if (!follow()) return;
      }
    }
    done += block;
    if (stopped(stop)) return;
  }
  if (p.averaged <= 0) return;
  for (int l = 0; l < L; ++l) next[l] = s.step(x[l], mus[k][l]);
  for (int32_t done = 0; done < p.averaged;) {
    const int32_t block = std::min(kStepsPerLook, p.averaged - done);
    for (int32_t i = 0; i < block; ++i) {
      if (++k == length) k = 0;
      double d[L], q[L];
      bool inBounds = true;
#pragma GCC unroll 8
      for (int l = 0; l < L; ++l) {
        x[l] = next[l];
        d[l] = s.slopeAndNext(x[l], mus[k][l], next[l]);
        q[l] = product[l] * d[l];
        // & rather than &&: no jump a lane.
        inBounds &= (q[l] > kSmallProduct) & (q[l] < kLargeProduct) & (Steps::kEscapeShowsInSlope || x[l] - x[l] == 0);
      }
      if (inBounds) {
#pragma GCC unroll 8
        for (int l = 0; l < L; ++l) product[l] = q[l];
        continue;
      }
      bool ended = false;
      for (int l = 0; l < L; ++l) {
        if (q[l] > kSmallProduct && q[l] < kLargeProduct && (Steps::kEscapeShowsInSlope || x[l] - x[l] == 0)) {
          product[l] = q[l];
          continue;
        }
        double value = 0;
        if (!(x[l] - x[l] == 0) || std::isnan(d[l])) {
          value = kNaN;
        } else if (d[l] == 0) {
          value = -std::numeric_limits<double>::infinity();
        } else if (std::isinf(d[l])) {
          value = std::numeric_limits<double>::infinity();
        } else {
          int pe = 0, de = 0;
          const double pm1 = std::frexp(product[l], &pe);
          const double dm = std::frexp(d[l], &de);
          product[l] = pm1 * dm;
          exponent[l] += (long long)pe + de;
          continue;
        }
        if (live[l]) out[l] = value;
        live[l] = false;
        ended = true;
      }
      if (ended && !follow()) return;
    }
    done += block;
    if (stopped(stop)) return;  // the live lanes stay not-a-number
  }
  for (int l = 0; l < L; ++l)
    if (live[l]) out[l] = (std::log(product[l]) + double(exponent[l]) * std::log(2.0)) / double(p.averaged);
}

// The exponents of `count` points of one row, (a[i], b) each, into out;
// several at a time. Equal bit for bit to lyapunovAt() point by point.
void lyapunovRow(const PlanePoint& p, Stepper& stepper, const double* a, double b, int count, double* out,
                 const std::atomic<bool>* stop = nullptr);

// ---- the worker threads ----

// One finished row.
struct PlaneRow {
  int row = 0;
  std::vector<double> values;
};

// Computes the band of rows [grid.firstRow, grid.firstRow + grid.rows) of a
// plane on `threads` worker threads, each taking the next row not yet
// taken. Every value depends only on its pixel, so any number of threads
// gives the same rows. Finished rows wait in a queue for the caller, which
// takes them as they come; only the rows being computed or waiting are
// held, so memory does not grow with the plane's height.
class PlaneRunner {
 public:
  PlaneRunner(const PlanePoint& point, const PixelGrid& grid, int threads);
  ~PlaneRunner();  // stops and joins the workers
  PlaneRunner(const PlaneRunner&) = delete;
  PlaneRunner& operator=(const PlaneRunner&) = delete;

  // Moves the finished rows into `rows`, waiting up to `waitMs` for one when
  // none is there. False once every row has been handed out (or, after
  // stop, once the workers have ended).
  bool take(std::vector<PlaneRow>& rows, int waitMs);
  // Asks the workers to end: a row in progress is dropped, finished ones
  // stay to be taken.
  void stop();

 private:
  void work();

  PlanePoint point_;
  PixelGrid grid_;
  int count_;
  std::atomic<int> next_{0};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<PlaneRow> finished_;
  int running_ = 0;
  std::vector<std::thread> workers_;
};

// The worker threads a plane uses: one a core, at least one.
int planeThreads();

// How many PlaneRunners were made so far: the computations of planes, for
// those that must compute a plane once.
long long planeRunsMade();

// The grid's band at once, on `threads` threads, row after row: for tests
// and for callers that want the numbers alone.
std::vector<double> computePlane(const PlanePoint& point, const PixelGrid& grid, int threads);

// ---- the CSV rows ----

// "a,b,lambda", or "omega,mu,rotation,p,q" for the tongues (p and q 0 where
// the orbit is not locked).
const char* planeDataHeader(PlaneKind kind);

enum class PlaneRowsOutcome { written, failed, stopped };

// The CSV lines of the pixels [first, end) of the whole grid, from finished
// rows given in any order: each row is written as soon as those before it
// are, and only rows still waiting for an earlier one are held.
class PlaneRowsWriter {
 public:
  PlaneRowsWriter(const PlanePoint& point, const PixelGrid& grid, std::FILE* out, long long first, long long end);
  // The rows of the grid that hold the pixels: [firstRow, endRow).
  int firstRow() const { return firstRow_; }
  int endRow() const { return endRow_; }
  // Takes a finished row (rows outside the pixels are left); false once a
  // write failed.
  bool add(PlaneRow row);
  bool failed() const { return failed_; }
  // Every row of the pixels written.
  bool complete() const { return !failed_ && nextRow_ >= endRow_; }

 private:
  bool write(const PlaneRow& r);

  PixelGrid grid_;
  std::FILE* out_;
  long long first_, end_;
  int firstRow_ = 0, endRow_ = 0, nextRow_ = 0;
  int32_t denominators_ = 0;
  bool tongues_ = false;
  bool failed_ = false;
  std::map<int, PlaneRow> waiting_;
};

// Writes the pixels [first, end) of the whole grid (width x height, row by
// row from the top, each row left to right) as "x,y,value" lines, numbers
// in their shortest form that reads back exactly (the tongues' with the
// locked p and q after them). Rows are computed on
// `threads` workers and written in order; the pace is looked at while they
// come, and a stop ends the writing (what was written stays).
PlaneRowsOutcome writePlaneRows(const PlanePoint& point, const PixelGrid& grid, std::FILE* out, long long first,
                                long long end, int threads, Pace& pace);

}  // namespace core
