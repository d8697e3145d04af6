// The computations of the one-parameter plots, shared by the drawing and the
// numbers: the cobweb orbit, the graph of f, and the bifurcation, density,
// Lyapunov and exit-time sweeps over the columns of a pixel grid. Each hands
// what it computes to a sink (which draws, writes rows or keeps arrays) in
// the order it computes it, and looks at its pace; each returns false when
// the pace stopped it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "core/doubledouble.h"
#include "core/dual.h"
#include "core/grid.h"
#include "core/mapstate.h"
#include "core/pace.h"

namespace core {

// Orbit points are handed to a sink this many at a time.
inline constexpr int32_t kSweepChunk = 256;

// A pixel coordinate in double as a 32-bit integer, saturating: an escaping
// orbit (huge, infinite or not-a-number values) never reaches an undefined
// conversion. Not-a-number becomes INT32_MIN, as the x86 instruction gives.
inline int32_t truncateToInt32(double v) {
  if (!(v > -2147483649.0)) return INT32_MIN;  // also not-a-number
  if (v >= 2147483648.0) return INT32_MAX;
  return static_cast<int32_t>(v);
}

// The cobweb's orbit: t calls of f from x0. Sink:
//   bool point(int32_t k, double x)  x = f^k(x0), for k = 1 .. t; false
//                                    ends the orbit
// The pace is looked at every 100 calls besides its own count. `begun`
// counts the calls of f begun, the one a stop cut short included.
template <class Sink>
bool cobwebOrbit(const MapState& m, Pace& pace, Sink& sink, int32_t& begun) {
  bool done = true;
  begun = 0;
  withSteps(m.steps, [&](auto& steps) {
    double x = m.x0;
    for (int32_t k = 1; k <= m.t; ++k) {
      begun = k;
      x = stepPowerPaced(steps, x, m.mu, m.n, pace);
      if (pace.stopped()) {
        done = false;
        return;
      }
      if (!sink.point(k, x)) return;
      if ((m.t - k) % 100 == 0 && pace.look()) {
        done = false;
        return;
      }
    }
  });
  return done;
}

// The orbit's point after t calls of f from x0. `done` counts the calls
// made: fewer than t when the pace stopped it, and the point is then f
// applied `done` times to x0. The pace is looked at between whole calls, so
// that at least one call is made.
inline double orbitPoint(const MapState& m, Pace& pace, int32_t& done) {
  double x = m.x0;
  done = 0;
  withSteps(m.steps, [&](auto& steps) {
    for (int32_t k = 0; k < m.t; ++k) {
      x = steps.power(x, m.mu, m.n);
      done = k + 1;
      if (pace.step()) return;
    }
  });
  return x;
}

// The graph of f over the grid's columns, right to left. Sink:
//   void point(int k, double x, double y)  y = f(x) at column k
// A column stopped part way is not handed on.
template <class Sink>
bool graphSweep(const MapState& m, const PixelGrid& g, Pace& pace, Sink& sink) {
  bool done = true;
  withSteps(m.steps, [&](auto& steps) {
    for (int k = g.width - 1; k >= 0; --k) {
      const double x = g.xAt(k);
      const double y = stepPowerPaced(steps, x, m.mu, m.n, pace);
      if (pace.stopped() || pace.look()) {
        done = false;
        return;
      }
      sink.point(k, x, y);
    }
  });
  return done;
}

// A column's µ to a sink: a deep view's double-double to a sink that takes
// one (a drawing, whose pixel column it gives), its double to the others.
template <class Sink, class T>
bool columnTo(Sink& sink, int k, T mu) {
  if constexpr (std::is_same_v<T, DD> && requires { sink.column(k, mu); }) {
    return sink.column(k, mu);
  } else {
    return sink.column(k, num::value(mu));
  }
}
template <class Sink, class T>
bool exponentTo(Sink& sink, int k, T mu, double lambda) {
  if constexpr (std::is_same_v<T, DD> && requires { sink.exponent(k, mu, lambda); }) {
    return sink.exponent(k, mu, lambda);
  } else {
    return sink.exponent(k, num::value(mu), lambda);
  }
}

// µ of a sweep's column: the grid's double, or in a deep view its
// double-double.
template <class T>
T columnAt(const PixelGrid& g, int k) {
  if constexpr (std::is_same_v<T, DD>) {
    return g.deepXAt(k);
  } else {
    return g.xAt(k);
  }
}

// The bifurcation sweep: µ is the column's x; the orbit is carried from
// column to column, nudged by 1e-6 at each, t / 10 transient calls of f,
// then t points. The points of a column are handed on in chunks, so that
// the loop over the map steps is as tight as the arithmetic alone. Sink:
//   bool column(int k, double mu)               a column begins
//   bool points(const double* y, int32_t count) orbit points, in order
// either returning false to end the sweep. The points computed until a stop
// are handed on. In a deep view (g.deep) µ and the orbit are double-doubles
// and the points their doubles; a sink may take column(int k, DD mu).
template <class T, class Sink>
bool bifurcationSweepAs(const MapState& m, const PixelGrid& g, Pace& pace, Sink& sink) {
  bool done = true;
  withSteps(m.steps, [&](auto& steps) {
    // A huge power of f is applied one call at a time, looking within it.
    const bool huge = m.n > Pace::kStepsPerLook;
    const int32_t perChunk =
        huge ? 1 : std::min<int32_t>(kSweepChunk, Pace::kStepsPerLook / std::max<int32_t>(m.n, 1));
    double values[kSweepChunk];
    T y = m.x0;
    const double eps = (m.x0 >= 0) ? 1e-6 : -1e-6;  // not-a-number takes the negative nudge
    for (int k = 0; k < g.width; ++k) {
      const T mu = columnAt<T>(g, k);
      if (!columnTo(sink, k, mu)) return;
      y = y + eps;
      for (int32_t left = m.t / 10; left > 0;) {
        const int32_t count = std::min(left, perChunk);
        if (huge) {
          y = stepPowerPaced(steps, y, mu, m.n, pace);
        } else {
          for (int32_t i = 0; i < count; ++i) y = steps.power(y, mu, m.n);
        }
        left -= count;
        if (pace.advance(count)) {
          done = false;
          return;
        }
      }
      for (int32_t left = m.t; left > 0;) {
        const int32_t count = std::min(left, perChunk);
        if (huge) {
          values[0] = num::value(y);
          y = stepPowerPaced(steps, y, mu, m.n, pace);
        } else {
          for (int32_t i = 0; i < count; ++i) {
            values[i] = num::value(y);
            y = steps.power(y, mu, m.n);
          }
        }
        left -= count;
        const bool stopped = pace.advance(count);
        if (!sink.points(values, count)) return;
        if (stopped) {
          done = false;
          return;
        }
      }
      if (pace.look()) {
        done = false;
        return;
      }
    }
  });
  return done;
}

template <class Sink>
bool bifurcationSweep(const MapState& m, const PixelGrid& g, Pace& pace, Sink& sink) {
  return g.deep ? bifurcationSweepAs<DD>(m, g, pace, sink) : bifurcationSweepAs<double>(m, g, pace, sink);
}

// The density histogram: t calls of f from x0, each point counted in the
// column it truncates to. Sink:
//   void visit(double x, int bin, int32_t count)  a counted point, with the
//                                                 bin's count so far
// counts holds the histogram and steps the points counted, also after a stop.
template <class Sink>
bool densitySweep(const MapState& m, const PixelGrid& g, Pace& pace, std::vector<int32_t>& counts, Sink& sink,
                  int32_t& steps) {
  counts.assign(size_t(g.width > 0 ? g.width : 0), 0);
  bool done = true;
  withSteps(m.steps, [&](auto& map) {
    double x = m.x0;
    for (steps = 0; steps < m.t; ++steps) {
      // Not-a-number and out-of-range indices saturate outside [0, width).
      const int32_t i = truncateToInt32((x - g.xmn) * g.dh);
      if (i >= 0 && i < g.width) {
        const int32_t count = ++counts[size_t(i)];
        sink.visit(x, i, count);
      }
      x = stepPowerPaced(map, x, m.mu, m.n, pace);
      if (pace.stopped()) {
        done = false;
        return;
      }
    }
  });
  return done;
}

// ---- the Lyapunov average as a product ----
//
// The sum of log |f'| over an orbit is the logarithm of the product of the
// slopes: the product is kept with its binary exponent apart (renormalised
// with frexp when it nears the ends of the doubles) and one logarithm is
// taken at the end, instead of one a step. Slopes whose logarithm is not
// finite (0, infinite, not-a-number) are summed as logarithms apart, as the
// sum of logarithms has them: once there is one, it is the sum.

class LogSum {
 public:
  void add(double slope) {
    const double q = product_ * slope;
    if (q > 0x1p-900 && q < 0x1p900) {
      product_ = q;
      return;
    }
    addSlowly(slope);
  }
  double sum() const {
    if (special_) return specialSum_;
    return std::log(product_) + double(exponent_) * 0.6931471805599453;
  }

 private:
  void addSlowly(double slope) {
    if (!(slope > 0) || std::isinf(slope)) {
      specialSum_ += std::log(slope);
      special_ = true;
      return;
    }
    int pe = 0, se = 0;
    const double pm = std::frexp(product_, &pe);
    const double sm = std::frexp(slope, &se);
    product_ = pm * sm;  // in [1/4, 1)
    exponent_ += (long long)pe + se;
  }

  double product_ = 1;
  long long exponent_ = 0;
  double specialSum_ = 0;
  bool special_ = false;
};

// The exponent lyapunovMean() takes (the mean of the terms at the n points
// after x; stop(k) after the k-th term may end it with the mean so far),
// through the product of the slopes: equal to the sum of the terms to
// rounding.
template <class F, class Stop>
double lyapunovByProduct(FamilySteps<F>& steps, double x, double mu, int32_t n, Stop&& stop) {
  const double w = steps.omega;
  if constexpr (F::kConstantTerm) {
    return F::term(x, mu, w);
  } else if constexpr (std::is_same_v<F, Exponential>) {
    // Its term keeps the exponential's logarithm as the exponent itself, so
    // that it stays finite where exp overflows; that part is a plain sum.
    LogSum logs;
    double exponents = 0;
    for (int32_t k = 0; k < n; ++k) {
      x = F::step(x, mu, w);
      logs.add(std::fabs(1 + mu * x));
      exponents += mu * (1 - x);
      if (stop(k)) return meanOver(logs.sum() - exponents, k + 1);
    }
    return meanOver(logs.sum() - exponents, n);
  } else {
    LogSum logs;
    for (int32_t k = 0; k < n; ++k) {
      x = F::step(x, mu, w);
      logs.add(F::slope(x, mu, w));
      if (stop(k)) return meanOver(logs.sum(), k + 1);
    }
    return meanOver(logs.sum(), n);
  }
}

// The same along a double-double orbit at a double-double µ (a deep view):
// the slopes are taken in double-double, their product in doubles.
template <class F, class Stop>
double lyapunovByProduct(FamilySteps<F>& steps, DD x, DD mu, int32_t n, Stop&& stop) {
  const DD w = steps.omega;
  if constexpr (F::kConstantTerm) {
    return F::term(num::value(x), num::value(mu), steps.omega);
  } else if constexpr (std::is_same_v<F, Exponential>) {
    LogSum logs;
    double exponents = 0;
    for (int32_t k = 0; k < n; ++k) {
      x = F::step(x, mu, w);
      logs.add(std::fabs(num::value(1 + mu * x)));
      exponents += num::value(mu * (1 - x));
      if (stop(k)) return meanOver(logs.sum() - exponents, k + 1);
    }
    return meanOver(logs.sum() - exponents, n);
  } else {
    LogSum logs;
    for (int32_t k = 0; k < n; ++k) {
      x = F::step(x, mu, w);
      logs.add(num::value(F::slope(x, mu, w)));
      if (stop(k)) return meanOver(logs.sum(), k + 1);
    }
    return meanOver(logs.sum(), n);
  }
}

template <class Stop>
double lyapunovByProduct(ProgramSteps& steps, DD x, DD mu, int32_t n, Stop&& stop) {
  if (n <= 0) return std::numeric_limits<double>::quiet_NaN();
  const DD nu = steps.nu;
  x = steps.program.evaluate(x, mu, nu, steps.deepRegs);
  LogSum logs;
  for (int32_t k = 0; k < n; ++k) {
    const Dual<DD> next = steps.program.evaluate(Dual<DD>::variable(x), Dual<DD>::constant(mu),
                                                 Dual<DD>::constant(nu), steps.deepDualRegs);
    logs.add(std::fabs(num::value(next.d)));
    if (stop(k)) return logs.sum() / (k + 1);
    x = next.v;
  }
  return logs.sum() / n;
}

template <class Stop>
double lyapunovByProduct(ProgramSteps& steps, double x, double mu, int32_t n, Stop&& stop) {
  if (n <= 0) return std::numeric_limits<double>::quiet_NaN();
  steps.program.setParameters(mu, steps.nu);
  x = steps.program(x);
  LogSum logs;
  for (int32_t k = 0; k < n; ++k) {
    double slope = 0;
    const double next = steps.program.withDerivative(x, slope);
    logs.add(std::fabs(slope));
    if (stop(k)) return logs.sum() / (k + 1);
    x = next;
  }
  return logs.sum() / n;
}

template <class T, class Stop>
double lyapunovByProduct(IdentitySteps& steps, T x, T mu, int32_t n, Stop&& stop) {
  return steps.lyapunov(num::value(x), num::value(mu), n, stop);
}

// The Lyapunov sweep: µ is the column's x; at each column the exponent
// averaged over t single steps from x0. Columns go right to left when
// `leftward`. Sink:
//   bool exponent(int k, double mu, double lambda)  false ends the sweep
// A column stopped part way is not handed on. In a deep view (g.deep) µ
// and the orbit are double-doubles; a sink may take exponent(int, DD, double).
template <class T, class Sink>
bool lyapunovSweepAs(const MapState& m, const PixelGrid& g, bool leftward, Pace& pace, Sink& sink) {
  bool done = true;
  withSteps(m.steps, [&](auto& steps) {
    // The average counts its own steps and checks in every kStepsPerLook.
    const auto stop = [&](int32_t k) { return (k & (Pace::kStepsPerLook - 1)) == Pace::kStepsPerLook - 1 && pace.look(); };
    for (int i = 0; i < g.width; ++i) {
      const int k = leftward ? g.width - 1 - i : i;
      const T mu = columnAt<T>(g, k);
      const double lambda = lyapunovByProduct(steps, T(m.x0), mu, m.t, stop);
      if (pace.look()) {
        done = false;
        return;
      }
      if (!exponentTo(sink, k, mu, lambda)) return;
    }
  });
  return done;
}

template <class Sink>
bool lyapunovSweep(const MapState& m, const PixelGrid& g, bool leftward, Pace& pace, Sink& sink) {
  return g.deep ? lyapunovSweepAs<DD>(m, g, leftward, pace, sink) : lyapunovSweepAs<double>(m, g, leftward, pace, sink);
}

// The exit-time sweep: the column's x is the orbit's start; at each column
// the calls of f (at most t) its orbit stays inside [xLow, xHigh]. Sink:
//   bool exitTime(int k, double x, int32_t steps)  false ends the sweep
// A column stopped part way is not handed on.
template <class Sink>
bool exitTimeSweep(const MapState& m, const PixelGrid& g, Pace& pace, Sink& sink) {
  bool done = true;
  withSteps(m.steps, [&](auto& steps) {
    for (int k = 0; k < g.width; ++k) {
      const double xi = g.xAt(k);
      double x = xi;
      int32_t j = 0;
      while (j < m.t) {
        x = stepPowerPaced(steps, x, m.mu, m.n, pace);
        if (pace.stopped()) {
          done = false;
          return;
        }
        if (x < m.xLow || x > m.xHigh) break;
        ++j;
      }
      if (!sink.exitTime(k, xi, j)) return;
      if (pace.look()) {
        done = false;
        return;
      }
    }
  });
  return done;
}

}  // namespace core
