// The parameter plane's numbers and the worker threads that compute them.
#include "plane.h"

#include <cmath>
#include <limits>

#include "core/families.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A stop request is looked at between blocks of this many steps.
constexpr SInt32 kStepsPerLook = 4096;

// The product of the slopes stays between these bounds; outside them (or
// when an orbit or a slope is not finite) the slow path renormalises.
constexpr double kSmallProduct = 0x1p-900;
constexpr double kLargeProduct = 0x1p900;

bool stopped(const std::atomic<bool>* stop) { return stop != nullptr && stop->load(std::memory_order_relaxed); }

// The parameters of one point's pattern: step k uses mus[k % length].
struct PatternMus {
  double mus[kLongestPattern];
  int length;
  PatternMus(const std::string& pattern, double a, double b) : mus{}, length(int(pattern.size())) {
    if (length < 1) length = 1;  // unchecked patterns never reach here; stay in bounds anyway
    if (length > kLongestPattern) length = kLongestPattern;
    for (int k = 0; k < length; ++k) mus[k] = (k < int(pattern.size()) && pattern[size_t(k)] == 'B') ? b : a;
  }
};

// The steps of one map: Step::step(x, m) and Step::slope(x, m).
// kEscapeShowsInSlope: a slope taken at an infinite or not-a-number point is
// itself not finite, so the product's bounds check also catches an escape.
struct VirtualStep {
  static constexpr bool kEscapeShowsInSlope = false;
  const Map& map;
  double step(double x, double m) const { return map.step(x, m); }
  double slope(double x, double m) const { return map.slope(x, m); }
};

// A built-in family's steps, inline.
template <class F>
struct InlineStep {
  static constexpr bool kEscapeShowsInSlope = F::kEscapeShowsInSlope;
  double omega;
  double step(double x, double m) const { return F::step(x, m, omega); }
  double slope(double x, double m) const { return F::slope(x, m, omega); }
};

// Any other family's (a formula's) through the thread's own stepper.
struct StepperStep {
  static constexpr bool kEscapeShowsInSlope = false;
  core::Stepper& stepper;
  double step(double x, double m) const { return stepper.step(x, m); }
  double slope(double x, double m) const { return stepper.slope(x, m); }
};

// The exponent through Step: the orbit's slopes multiplied, the product
// kept as mantissa * 2^exponent.
template <class Step>
double lyapunovWith(const Step& s, const PlanePoint& p, double a, double b, const std::atomic<bool>* stop) {
  const PatternMus pm(p.pattern, a, b);
  double x = p.x0;
  int k = 0;
  for (SInt32 done = 0; done < p.transient;) {
    const SInt32 block = std::min(kStepsPerLook, p.transient - done);
    for (SInt32 i = 0; i < block; ++i) {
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
  for (SInt32 done = 0; done < p.averaged;) {
    const SInt32 block = std::min(kStepsPerLook, p.averaged - done);
    for (SInt32 i = 0; i < block; ++i) {
      x = s.step(x, pm.mus[k]);
      if (++k == pm.length) k = 0;
      // The slope where the next step starts, with that step's parameter:
      // one parameter gives the one-parameter sweep's sum exactly.
      const double d = s.slope(x, pm.mus[k]);
      const double q = product * d;
      if (q > kSmallProduct && q < kLargeProduct && (Step::kEscapeShowsInSlope || x - x == 0)) {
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

}  // namespace

bool checkPattern(const std::string& pattern, std::string& message) {
  if (pattern.empty()) {
    message = "The pattern must have at least one letter.";
    return false;
  }
  if (pattern.size() > size_t(kLongestPattern)) {
    message = "The pattern can have at most 64 letters.";
    return false;
  }
  for (char c : pattern) {
    if (c != 'A' && c != 'B') {
      message = "The pattern can have only the letters A and B.";
      return false;
    }
  }
  return true;
}

SInt32 transientSteps(const PlaneSettings& s, const Map& m) { return s.transient >= 0 ? s.transient : m.t / 10; }

SInt32 averagedSteps(const PlaneSettings& s, const Map& m) { return s.averaged >= 0 ? s.averaged : m.t; }

double lyapunovAt(const PlanePoint& p, core::Stepper& stepper, double a, double b, const std::atomic<bool>* stop) {
  // The built-in families run their steps inline; a formula through the
  // stepper. Both give the same numbers.
  double value = 0;
  const int number = stepper.family() != nullptr ? stepper.family()->number : 0;
  if (core::withFamily(number, [&](auto family) {
        value = lyapunovWith(InlineStep<decltype(family)>{stepper.omega()}, p, a, b, stop);
      }))
    return value;
  return lyapunovWith(StepperStep{stepper}, p, a, b, stop);
}

double lyapunovAt(const PlanePoint& p, double a, double b, const std::atomic<bool>* stop) {
  core::Stepper stepper = p.map->stepper();
  return lyapunovAt(p, stepper, a, b, stop);
}

double lyapunovVirtual(const PlanePoint& p, double a, double b) {
  return lyapunovWith(VirtualStep{*p.map}, p, a, b, nullptr);
}

double lyapunovByLogs(const PlanePoint& p, double a, double b) {
  const PatternMus pm(p.pattern, a, b);
  const Map& m = *p.map;
  double x = p.x0;
  int k = 0;
  for (SInt32 i = 0; i < p.transient; ++i) {
    x = m.step(x, pm.mus[k]);
    if (++k == pm.length) k = 0;
    if (!(x - x == 0)) return kNaN;
  }
  if (p.averaged <= 0) return kNaN;
  double sum = 0;
  for (SInt32 i = 0; i < p.averaged; ++i) {
    x = m.step(x, pm.mus[k]);
    if (++k == pm.length) k = 0;
    if (!(x - x == 0)) return kNaN;
    sum += std::log(m.slope(x, pm.mus[k]));
  }
  return sum / double(p.averaged);
}

double rotationNumberAt(const PlanePoint& p, double omega, double mu, const std::atomic<bool>* stop) {
  // x stays on the circle [0, 1); the whole turns of the lift are counted
  // in `turns`, exactly, however long the orbit.
  double x = p.x0 - std::floor(p.x0);
  if (!(x - x == 0)) return kNaN;
  if (x >= 1) x = 0;
  auto advance = [&](SInt32 steps, long long& turns) {
    for (SInt32 done = 0; done < steps;) {
      const SInt32 block = std::min(kStepsPerLook, steps - done);
      for (SInt32 i = 0; i < block; ++i) {
        const double z = core::Circle::lift(x, mu, omega);
        const double whole = std::floor(z);
        x = z - whole;
        if (x >= 1) {  // a tiny negative z: the point 0 of the next turn
          x = 0;
          turns += 1;
        }
        turns += (long long)whole;
        if (!(x - x == 0)) return false;
      }
      done += block;
      if (stopped(stop)) return false;
    }
    return true;
  };
  long long ignored = 0;
  if (!advance(p.transient, ignored)) return kNaN;
  if (p.averaged <= 0) return kNaN;
  const double start = x;
  long long turns = 0;
  if (!advance(p.averaged, turns)) return kNaN;
  // Whole turns and the remainder apart: a locked orbit's remainder is below
  // half a unit in the last place of turns / averaged, which stays exact.
  return double(turns) / double(p.averaged) + (x - start) / double(p.averaged);
}

double planeValueAt(const PlanePoint& p, core::Stepper& stepper, double x, double y,
                    const std::atomic<bool>* stop) {
  if (p.kind == PlaneKind::tongues) return rotationNumberAt(p, x, y, stop);
  return lyapunovAt(p, stepper, x, y, stop);
}

double planeValueAt(const PlanePoint& p, double x, double y, const std::atomic<bool>* stop) {
  core::Stepper stepper = p.map->stepper();
  return planeValueAt(p, stepper, x, y, stop);
}

// ---- the worker threads ----

int planeThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : int(std::min(cores, 64u));
}

PlaneRunner::PlaneRunner(const PlanePoint& point, const PlaneGrid& grid, int first, int count, int threads)
    : point_(point), grid_(grid), first_(first), count_(std::max(count, 0)) {
  const int n = std::max(1, std::min(threads, std::max(count_, 1)));
  running_ = n;
  workers_.reserve(size_t(n));
  for (int i = 0; i < n; ++i) workers_.emplace_back([this] { work(); });
}

PlaneRunner::~PlaneRunner() {
  stop();
  for (std::thread& w : workers_) w.join();
}

void PlaneRunner::stop() { stop_.store(true, std::memory_order_relaxed); }

void PlaneRunner::work() {
  // The thread's own steps: a formula's program is not shared.
  core::Stepper stepper = point_.map->stepper();
  for (;;) {
    const int i = next_.fetch_add(1, std::memory_order_relaxed);
    if (i >= count_ || stop_.load(std::memory_order_relaxed)) break;
    PlaneRow row;
    row.row = first_ + i;
    row.values.resize(size_t(std::max(grid_.width, 0)));
    const double y = grid_.yAt(row.row);
    bool complete = true;
    for (int c = 0; c < grid_.width; ++c) {
      row.values[size_t(c)] = planeValueAt(point_, stepper, grid_.xAt(c), y, &stop_);
      if (stop_.load(std::memory_order_relaxed)) {
        complete = false;  // a value given up on would show as not-a-number
        break;
      }
    }
    if (!complete) break;
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.push_back(std::move(row));
    ready_.notify_one();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  --running_;
  ready_.notify_one();
}

bool PlaneRunner::take(std::vector<PlaneRow>& rows, int waitMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto more = [this] { return !finished_.empty() || running_ == 0; };
  if (!more()) ready_.wait_for(lock, std::chrono::milliseconds(waitMs), more);
  while (!finished_.empty()) {
    rows.push_back(std::move(finished_.front()));
    finished_.pop_front();
    ++handedOut_;
  }
  return running_ > 0 || !finished_.empty();
}

std::vector<double> computePlane(const PlanePoint& point, const PlaneGrid& grid, int first, int count, int threads) {
  std::vector<double> values(size_t(std::max(count, 0)) * size_t(std::max(grid.width, 0)));
  PlaneRunner runner(point, grid, first, count, threads);
  std::vector<PlaneRow> rows;
  for (bool going = true; going;) {
    rows.clear();
    going = runner.take(rows, 50);
    for (PlaneRow& r : rows)
      std::copy(r.values.begin(), r.values.end(), values.begin() + ptrdiff_t(r.row - first) * grid.width);
  }
  return values;
}
