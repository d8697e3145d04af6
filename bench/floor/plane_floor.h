// The arithmetic floor of a Lyapunov plane: each family's map and slope
// written out plainly, the slopes' product kept with frexp, and four pixels
// of a row advanced side by side as independent chains. Nothing here comes
// from the program: it is the least the same arithmetic costs.
#pragma once

#include <cmath>
#include <limits>

namespace planefloor {

struct Logistic {
  static double step(double x, double m) { return (m * x) * (1 - x); }
  static double slope(double x, double m) { return std::fabs(m * (1 - 2 * x)); }
};
struct Cosine {
  static double step(double x, double m) { return m * std::cos(x); }
  static double slope(double x, double m) { return std::fabs(m * std::sin(x)); }
};
struct Cubic {
  static double step(double x, double m) { return x * (m - x * x); }
  static double slope(double x, double m) { return std::fabs(m - 3 * x * x); }
};
struct Exponential {
  static double step(double x, double m) { return x * std::exp(-m * (1 - x)); }
  static double slope(double x, double m) { return std::fabs((1 + m * x) * std::exp(-m * (1 - x))); }
};
struct Tangent {
  static double step(double x, double m) { return m * std::tan(x); }
  static double slope(double x, double m) {
    const double c = std::cos(x);
    return std::fabs(m / (c * c));
  }
};
struct Tent {
  static double step(double x, double m) { return x < 0.5 ? m * x : m * (1 - x); }
  static double slope(double, double m) { return std::fabs(m); }
};
struct Circle {
  static constexpr double kOmega = 0.6180339887498949;
  static double step(double x, double m) {
    const double z = x + kOmega + m * std::sin(6.283185307179586 * x) / 6.283185307179586;
    return z - std::floor(z);
  }
  static double slope(double x, double m) { return std::fabs(1 + m * std::cos(6.283185307179586 * x)); }
};
// mu*sin(pi*x), the formula benchmarked, as plain code.
struct SinePi {
  static double step(double x, double m) { return m * std::sin(M_PI * x); }
  static double slope(double x, double m) { return std::fabs(m * M_PI * std::cos(M_PI * x)); }
};

// Four pixels (a[i], b) with pattern AB from x0 = 0.5.
template <class F>
void fourPixels(const double* a, double b, int transient, int averaged, double* out) {
  constexpr int N = 4;
  double x[N], p[N];
  long long e[N];
  bool dead[N];
  for (int i = 0; i < N; ++i) {
    x[i] = 0.5;
    p[i] = 1;
    e[i] = 0;
    dead[i] = false;
  }
  int k = 0;
  for (int s = 0; s < transient; ++s, k ^= 1)
    for (int i = 0; i < N; ++i) x[i] = F::step(x[i], k ? b : a[i]);
  for (int s = 0; s < averaged; ++s) {
    const int next = k ^ 1;
    for (int i = 0; i < N; ++i) {
      x[i] = F::step(x[i], k ? b : a[i]);
      const double d = F::slope(x[i], next ? b : a[i]);
      const double q = p[i] * d;
      if (q > 0x1p-900 && q < 0x1p900) {
        p[i] = q;
      } else if (std::isfinite(q) && q != 0) {
        int pe, de;
        const double pm = std::frexp(p[i], &pe), dm = std::frexp(d, &de);
        p[i] = pm * dm;
        e[i] += pe + de;
      } else {
        dead[i] = true;  // escaped or a zero slope: restart harmlessly
        x[i] = 0.5;
        p[i] = 1;
      }
    }
    k = next;
  }
  for (int i = 0; i < N; ++i)
    out[i] = dead[i] ? std::numeric_limits<double>::quiet_NaN()
                     : (std::log(p[i]) + double(e[i]) * std::log(2.0)) / averaged;
}

}  // namespace planefloor
