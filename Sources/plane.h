// The parameter plane's numbers: per pixel the Lyapunov exponent of a map
// whose parameter follows a pattern of two values a and b, or the circle
// map's rotation number over (omega, mu), computed row by row on worker
// threads. Knows nothing of windows or OpenGL (Sources/planedraw.h draws).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../maps.h"

inline constexpr int kLongestPattern = 64;

// A pattern is 1 to 64 letters, each A or B; false with the reason.
bool checkPattern(const std::string& pattern, std::string& message);

// The steps a plane's point takes: negative settings follow the map's t.
SInt32 transientSteps(const PlaneSettings& s, const Map& m);
SInt32 averagedSteps(const PlaneSettings& s, const Map& m);

// Everything one point needs; the map is shared, read only, by all threads,
// each stepping it with a stepper of its own.
struct PlanePoint {
  const Map* map = nullptr;
  PlaneKind kind = PlaneKind::lyapunov;
  std::string pattern = "AB";  // checked
  SInt32 transient = 0;
  SInt32 averaged = 0;
  double x0 = 0.5;
};

// The exponent at (a, b): after the transient steps, the mean of log |f'|
// over the averaged steps, from the product of the slopes with its binary
// exponent kept apart (one logarithm at the end). Not-a-number as soon as
// the orbit escapes (leaves the doubles) or is not a number; not-a-number
// when nothing is averaged. A stop request makes it give up (not-a-number).
double lyapunovAt(const PlanePoint& p, double a, double b, const std::atomic<bool>* stop = nullptr);
// The same with the caller's stepper of p.map (Map::stepper), for a loop
// over many points on one thread.
double lyapunovAt(const PlanePoint& p, core::Stepper& stepper, double a, double b,
                  const std::atomic<bool>* stop = nullptr);

// The same through the map's virtual step and slope, whatever its family.
double lyapunovVirtual(const PlanePoint& p, double a, double b);

// The same with one logarithm a step: the arithmetic the product saves.
double lyapunovByLogs(const PlanePoint& p, double a, double b);

// The circle map's rotation number at (omega, mu) on the lift: the windings
// (whole turns) are counted apart from the point on the circle, so that a
// locked orbit gives its rational exactly. Needs a circle map.
double rotationNumberAt(const PlanePoint& p, double omega, double mu, const std::atomic<bool>* stop = nullptr);

// The value a plane shows at one point, whichever kind it is.
double planeValueAt(const PlanePoint& p, double x, double y, const std::atomic<bool>* stop = nullptr);
double planeValueAt(const PlanePoint& p, core::Stepper& stepper, double x, double y,
                    const std::atomic<bool>* stop = nullptr);

// The pixels of a plane: column k shows x = k / dh + xmin, row j (from the
// top) y = ymax - j / dv, as the plot windows map pixels.
struct PlaneGrid {
  int width = 0;
  double xmin = 0;
  double dh = 1;
  double ymax = 1;
  double dv = 1;
  double xAt(int column) const { return double(column) / dh + xmin; }
  double yAt(int row) const { return ymax - double(row) / dv; }
};

// One finished row.
struct PlaneRow {
  int row = 0;
  std::vector<double> values;
};

// Computes the rows [first, first + count) of a plane on `threads` worker
// threads, each taking the next row not yet taken. Every value depends only
// on its pixel, so any number of threads gives the same rows. Finished rows
// wait in a queue for the caller, which takes them as they come; only the
// rows being computed or waiting are held, so memory does not grow with the
// plane's height.
class PlaneRunner {
 public:
  PlaneRunner(const PlanePoint& point, const PlaneGrid& grid, int first, int count, int threads);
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
  PlaneGrid grid_;
  int first_;
  int count_;
  std::atomic<int> next_{0};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<PlaneRow> finished_;
  int handedOut_ = 0;
  int running_ = 0;
  std::vector<std::thread> workers_;
};

// The worker threads a plane uses: one a core, at least one.
int planeThreads();

// A whole block of rows at once, on `threads` threads: for export and tests.
std::vector<double> computePlane(const PlanePoint& point, const PlaneGrid& grid, int first, int count, int threads);
