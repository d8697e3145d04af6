// The parameter plane's numbers and the worker threads that compute them.
#include "core/plane.h"

#include <bit>
#include <charconv>
#include <chrono>
#include <map>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/cpustate.h"
#include "core/mapstate.h"

namespace core {

namespace {

using planeloop::kNaN;
using planeloop::PatternMus;
using planeloop::stopped;

// A built-in family's steps, inline.
template <class F>
struct InlineSteps {
  static constexpr bool kEscapeShowsInSlope = F::kEscapeShowsInSlope;
  double omega;
  double step(double x, double m) const { return F::step(x, m, omega); }
  double slope(double x, double m) const { return F::slope(x, m, omega); }
  double slopeAndNext(double x, double m, double& next) const {
    next = F::step(x, m, omega);
    return F::slope(x, m, omega);
  }
};

// The tent map's two branches both computed and one chosen without a jump:
// its chaotic orbits take either at random, which a jump mispredicts half
// the time. The same value as Tent::step, bit for bit (not-a-number takes
// the right branch in both).
template <>
struct InlineSteps<Tent> {
  static constexpr bool kEscapeShowsInSlope = Tent::kEscapeShowsInSlope;
  double omega;
  static double step(double x, double m) {
    const double left = x * m, right = m * (1 - x);
#if defined(__SSE2__)
    const __m128d xs = _mm_set_sd(x);
    const __m128d takeLeft = _mm_cmplt_sd(xs, _mm_set_sd(0.5));
    return _mm_cvtsd_f64(_mm_or_pd(_mm_and_pd(takeLeft, _mm_set_sd(left)), _mm_andnot_pd(takeLeft, _mm_set_sd(right))));
#else
    const uint64_t takeLeft = -uint64_t(x < 0.5);
    return std::bit_cast<double>((std::bit_cast<uint64_t>(left) & takeLeft) |
                                 (std::bit_cast<uint64_t>(right) & ~takeLeft));
#endif
  }
  double slope(double x, double m) const { return Tent::slope(x, m, omega); }
  double slopeAndNext(double x, double m, double& next) const {
    next = step(x, m);
    return Tent::slope(x, m, omega);
  }
};

// Any other family's (a formula's) through the thread's own stepper.
struct StepperSteps {
  static constexpr bool kEscapeShowsInSlope = false;
  Stepper& stepper;
  double step(double x, double m) const { return stepper.step(x, m); }
  double slope(double x, double m) const { return stepper.slope(x, m); }
  double slopeAndNext(double x, double m, double& next) const {
    next = stepper.step(x, m);
    return stepper.slope(x, m);
  }
};

// A formula's, through a program of its own: the value and the slope from
// one evaluation with the derivative, which gives the value the plain
// evaluation does, bit for bit, as the stepper's step and slope give them.
struct FormulaSteps {
  static constexpr bool kEscapeShowsInSlope = false;
  formula::Program program;
  double nu;
  double step(double x, double m) {
    program.setParameters(m, nu);
    return program(x);
  }
  double slopeAndNext(double x, double m, double& next) {
    program.setParameters(m, nu);
    double derivative = 0;
    next = program.withDerivative(x, derivative);
    return std::fabs(derivative);
  }
};

bool stepsFormula(const Stepper& s) {
  return s.family() != nullptr && s.family()->step == nullptr && s.family()->slope == nullptr && !s.program().empty();
}

// Runs the row's points through lanes of steps, kPlaneLanes at a time; the
// last group's spare lanes repeat its last point.
template <class Steps>
void rowThroughLanes(Steps& s, const PlanePoint& p, const double* a, double b, int count, double* out,
                     const std::atomic<bool>* stop) {
  constexpr int L = kPlaneLanes;
  for (int first = 0; first < count; first += L) {
    double as[L], bs[L], values[L];
    for (int l = 0; l < L; ++l) {
      as[l] = a[std::min(first + l, count - 1)];
      bs[l] = b;
    }
    lyapunovLanesWith(s, p, as, bs, values, stop);
    for (int l = 0; l < L && first + l < count; ++l) out[first + l] = values[l];
    if (stopped(stop)) {
      std::fill(out + std::min(first + L, count), out + count, kNaN);
      return;
    }
  }
}

bool stepsCircle(const Stepper& s) { return s.family() != nullptr && s.family()->number == Circle::kNumber; }

}  // namespace

bool checkPattern(const std::string& pattern, std::string& message) {
  if (pattern.empty()) {
    message = "The pattern must have at least one letter.";
    return false;
  }
  if (pattern.size() > kLongestPattern) {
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

bool planePointOf(const PlotDescription& d, PlanePoint& point, std::string& error) {
  MapState map;
  if (!mapStateOf(d, map, error)) return false;
  PlanePoint p;
  p.steps = std::move(map.steps);
  p.kind = familyHasOmega(d.family) && d.plane.kind == PlaneKind::tongues ? PlaneKind::tongues : PlaneKind::lyapunov;
  p.pattern = d.plane.pattern;
  p.transient = transientSteps(d.plane, d.t);
  p.averaged = averagedSteps(d.plane, d.t);
  p.x0 = d.x0;
  p.denominators = d.plane.denominators;
  point = std::move(p);
  return true;
}

PixelGrid planeGridOf(const PlotDescription& d, int width, int height) {
  return pixelGrid(d.xmn, d.xmx, d.ymn, d.ymx, width, height);
}

double lyapunovAt(const PlanePoint& p, Stepper& stepper, double a, double b, const std::atomic<bool>* stop) {
  // The built-in families run their steps inline; a formula through the
  // stepper. Both give the same numbers.
  double value = 0;
  const int number = stepper.family() != nullptr ? stepper.family()->number : 0;
  if (withFamily(number, [&](auto family) {
        value = lyapunovWith(InlineSteps<decltype(family)>{stepper.omega()}, p, a, b, stop);
      }))
    return value;
  return lyapunovWith(StepperSteps{stepper}, p, a, b, stop);
}

void lyapunovRow(const PlanePoint& p, Stepper& stepper, const double* a, double b, int count, double* out,
                 const std::atomic<bool>* stop) {
  if (count <= 0) return;
  const int number = stepper.family() != nullptr ? stepper.family()->number : 0;
  if (withFamily(number, [&](auto family) {
        InlineSteps<decltype(family)> steps{stepper.omega()};
        rowThroughLanes(steps, p, a, b, count, out, stop);
      }))
    return;
  if (stepsFormula(stepper)) {
    FormulaSteps steps{stepper.program(), stepper.omega()};
    rowThroughLanes(steps, p, a, b, count, out, stop);
    return;
  }
  StepperSteps steps{stepper};
  rowThroughLanes(steps, p, a, b, count, out, stop);
}

double lyapunovAt(const PlanePoint& p, double a, double b, const std::atomic<bool>* stop) {
  Stepper stepper = p.steps;
  return lyapunovAt(p, stepper, a, b, stop);
}

double lyapunovByLogs(const PlanePoint& p, double a, double b) {
  const PatternMus pm(p.pattern, a, b);
  Stepper s = p.steps;
  double x = p.x0;
  int k = 0;
  for (int32_t i = 0; i < p.transient; ++i) {
    x = s.step(x, pm.mus[k]);
    if (++k == pm.length) k = 0;
    if (!(x - x == 0)) return kNaN;
  }
  if (p.averaged <= 0) return kNaN;
  double sum = 0;
  for (int32_t i = 0; i < p.averaged; ++i) {
    x = s.step(x, pm.mus[k]);
    if (++k == pm.length) k = 0;
    if (!(x - x == 0)) return kNaN;
    sum += std::log(s.slope(x, pm.mus[k]));
  }
  return sum / double(p.averaged);
}

double rotationNumberAt(const PlanePoint& p, double omega, double mu, const std::atomic<bool>* stop) {
  if (!stepsCircle(p.steps)) return kNaN;
  // x stays on the circle [0, 1); the whole turns of the lift are counted
  // in `turns`, exactly, however long the orbit.
  double x = p.x0 - std::floor(p.x0);
  if (!(x - x == 0)) return kNaN;
  if (x >= 1) x = 0;
  auto step = [&](long long& turns) {
    const double z = Circle::lift(x, mu, omega);
    const double whole = std::floor(z);
    x = z - whole;
    if (x >= 1) {  // a tiny negative z: the point 0 of the next turn
      x = 0;
      turns += 1;
    }
    turns += (long long)whole;
    return x - x == 0;
  };
  auto advance = [&](int32_t steps, long long& turns) {
    for (int32_t done = 0; done < steps;) {
      const int32_t block = std::min(planeloop::kStepsPerLook, steps - done);
      for (int32_t i = 0; i < block; ++i) {
        if (!step(turns)) return false;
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
  // The last steps are kept to look for a cycle: twice the largest q, so
  // that every point of a cycle is compared with its return.
  const int32_t largestQ = std::clamp(p.denominators, 0, kMostDenominators);
  const int32_t window = std::min(p.averaged, 2 * largestQ);
  if (!advance(p.averaged - window, turns)) return kNaN;
  std::vector<long long> liftTurns(size_t(window) + 1);
  std::vector<double> liftX(size_t(window) + 1);
  liftTurns[0] = turns;
  liftX[0] = x;
  for (int32_t k = 1; k <= window; ++k) {
    if (!step(turns)) return kNaN;
    liftTurns[size_t(k)] = turns;
    liftX[size_t(k)] = x;
  }
  if (stopped(stop)) return kNaN;
  for (int32_t q = 1; 2 * q <= window; ++q) {
    const long long whole = std::llround(double(liftTurns[size_t(q)] - liftTurns[0]) + (liftX[size_t(q)] - liftX[0]));
    bool cycle = true;
    for (int32_t k = 0; k + q <= window && cycle; ++k) {
      const double off = double(liftTurns[size_t(k + q)] - liftTurns[size_t(k)] - whole) +
                         (liftX[size_t(k + q)] - liftX[size_t(k)]);
      cycle = std::fabs(off) < kLockTolerance;
    }
    if (cycle) {
      const long long g = std::gcd(whole < 0 ? -whole : whole, (long long)q);
      return double(whole / g) / double(q / g);
    }
  }
  // Whole turns and the remainder apart: a locked orbit's remainder is below
  // half a unit in the last place of turns / averaged, which stays exact.
  return double(turns) / double(p.averaged) + (x - start) / double(p.averaged);
}

LockedRatio lockedRatio(double rho, int32_t denominators) {
  // Beyond this no fraction of a small q is told apart from its neighbours.
  if (!(std::fabs(rho) < 0x1p40)) return {};
  const int32_t largest = std::min(denominators, kMostDenominators);
  for (int32_t q = 1; q <= largest; ++q) {
    const long long p = std::llround(rho * q);
    // The smallest q that matches is in lowest terms: a smaller one of the
    // same fraction would have matched first.
    if (double(p) / double(q) == rho) return LockedRatio{p, q};
  }
  return {};
}

double planeValueAt(const PlanePoint& p, Stepper& stepper, double x, double y, const std::atomic<bool>* stop) {
  if (p.kind == PlaneKind::tongues) return rotationNumberAt(p, x, y, stop);
  return lyapunovAt(p, stepper, x, y, stop);
}

double planeValueAt(const PlanePoint& p, double x, double y, const std::atomic<bool>* stop) {
  if (p.kind == PlaneKind::tongues) return rotationNumberAt(p, x, y, stop);
  Stepper stepper = p.steps;
  return lyapunovAt(p, stepper, x, y, stop);
}

// ---- the worker threads ----

namespace {
std::atomic<long long> runsMade{0};
}  // namespace

long long planeRunsMade() { return runsMade.load(); }

int planeThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : int(std::min(cores, 64u));
}

PlaneRunner::PlaneRunner(const PlanePoint& point, const PixelGrid& grid, int threads)
    : point_(point), grid_(grid), count_(std::max(grid.rows, 0)) {
  runsMade.fetch_add(1);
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
  Stepper stepper = point_.steps;
  std::vector<double> a(size_t(std::max(grid_.width, 0)));
  for (;;) {
    const int i = next_.fetch_add(1, std::memory_order_relaxed);
    if (i >= count_ || stop_.load(std::memory_order_relaxed)) break;
    PlaneRow row;
    row.row = grid_.firstRow + i;
    row.values.resize(size_t(std::max(grid_.width, 0)));
    const double y = grid_.yAt(row.row);
    // The thread's registers may come with the upper vector state of the
    // thread that started it, or of whatever ran on it in between.
    clearUpperVectorState();
    if (point_.kind == PlaneKind::lyapunov) {
      for (int c = 0; c < grid_.width; ++c) a[size_t(c)] = grid_.xAt(c);
      lyapunovRow(point_, stepper, a.data(), y, grid_.width, row.values.data(), &stop_);
    } else {
      for (int c = 0; c < grid_.width && !stop_.load(std::memory_order_relaxed); ++c)
        row.values[size_t(c)] = planeValueAt(point_, stepper, grid_.xAt(c), y, &stop_);
    }
    // A value given up on would show as not-a-number.
    if (stop_.load(std::memory_order_relaxed)) break;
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
  }
  return running_ > 0 || !finished_.empty();
}

std::vector<double> computePlane(const PlanePoint& point, const PixelGrid& grid, int threads) {
  const int width = std::max(grid.width, 0);
  std::vector<double> values(size_t(std::max(grid.rows, 0)) * size_t(width));
  PlaneRunner runner(point, grid, threads);
  std::vector<PlaneRow> rows;
  for (bool going = true; going;) {
    rows.clear();
    going = runner.take(rows, 50);
    for (PlaneRow& r : rows)
      std::copy(r.values.begin(), r.values.end(), values.begin() + ptrdiff_t(r.row - grid.firstRow) * width);
  }
  return values;
}

// ---- the CSV rows ----

const char* planeDataHeader(PlaneKind kind) {
  return kind == PlaneKind::tongues ? "omega,mu,rotation,p,q" : "a,b,lambda";
}

PlaneRowsWriter::PlaneRowsWriter(const PlanePoint& point, const PixelGrid& grid, std::FILE* out, long long first,
                                 long long end)
    : grid_(grid), out_(out), first_(first), end_(end), denominators_(point.denominators),
      tongues_(point.kind == PlaneKind::tongues) {
  if (grid.width <= 0 || end <= first) return;
  firstRow_ = nextRow_ = int(first / grid.width);
  endRow_ = int((end - 1) / grid.width) + 1;
}

bool PlaneRowsWriter::add(PlaneRow row) {
  if (failed_ || row.row < nextRow_ || row.row >= endRow_) return !failed_;
  waiting_.emplace(row.row, std::move(row));
  for (auto it = waiting_.find(nextRow_); it != waiting_.end(); it = waiting_.find(nextRow_)) {
    if (!write(it->second)) {
      failed_ = true;
      waiting_.clear();
      return false;
    }
    waiting_.erase(it);
    ++nextRow_;
  }
  return true;
}

bool PlaneRowsWriter::write(const PlaneRow& r) {
  const double y = grid_.yAt(r.row);
  for (int c = 0; c < grid_.width; ++c) {
    const long long index = (long long)r.row * grid_.width + c;
    if (index < first_ || index >= end_) continue;
    char line[128];
    char* p = std::to_chars(line, line + 30, grid_.xAt(c)).ptr;
    *p++ = ',';
    p = std::to_chars(p, p + 30, y).ptr;
    *p++ = ',';
    p = std::to_chars(p, p + 30, r.values[size_t(c)]).ptr;
    if (tongues_) {
      const LockedRatio locked = lockedRatio(r.values[size_t(c)], denominators_);
      *p++ = ',';
      p = std::to_chars(p, p + 20, locked.p).ptr;
      *p++ = ',';
      p = std::to_chars(p, p + 11, locked.q).ptr;
    }
    *p++ = '\n';
    if (std::fwrite(line, 1, size_t(p - line), out_) != size_t(p - line)) return false;
  }
  return true;
}

PlaneRowsOutcome writePlaneRows(const PlanePoint& point, const PixelGrid& grid, std::FILE* out, long long first,
                                long long end, int threads, Pace& pace) {
  if (grid.width <= 0 || end <= first) return PlaneRowsOutcome::written;
  PlaneRowsWriter writer(point, grid, out, first, end);
  PlaneRunner runner(point, band(grid, writer.firstRow(), writer.endRow() - writer.firstRow()), threads);
  std::vector<PlaneRow> done;
  for (bool going = true; going;) {
    done.clear();
    going = runner.take(done, 20);
    for (PlaneRow& r : done) {
      if (!writer.add(std::move(r))) return PlaneRowsOutcome::failed;
    }
    if (going && pace.look()) return PlaneRowsOutcome::stopped;
  }
  return PlaneRowsOutcome::written;
}

}  // namespace core
