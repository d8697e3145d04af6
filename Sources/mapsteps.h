// The single steps of the built-in families and their slopes as inline
// expressions, so that a sweep over many points can run them without a call
// per step. The families' step and slope are these same expressions.
#pragma once

#include <cmath>

namespace mapsteps {

inline double logisticStep(double x, double m) { return (m * x) * (1 - x); }
inline double logisticSlope(double x, double m) { return std::fabs(m * (1 - 2 * x)); }

inline double cosineStep(double x, double m) { return m * std::cos(x); }
inline double cosineSlope(double x, double m) { return std::fabs(m * std::sin(x)); }

inline double tangentStep(double x, double m) { return m * std::tan(x); }
inline double tangentSlope(double x, double m) { return std::fabs(m / (std::cos(x) * std::cos(x))); }

inline double cubicStep(double x, double m) { return x * (m - x * x); }
inline double cubicSlope(double x, double m) { return std::fabs(m - 3 * x * x); }

inline double exponentialStep(double x, double m) { return x * std::exp((-m) * (1 - x)); }
inline double exponentialSlope(double x, double m) { return std::fabs((1 + m * x) * std::exp((-m) * (1 - x))); }

inline double tentStep(double x, double m) { return (x < 0.5) ? x * m : m * (1 - x); }
inline double tentSlope(double, double m) { return std::fabs(m); }

inline constexpr double kTwoPi = 6.283185307179586;

// The circle map's lift: no reduction mod 1.
inline double circleLift(double x, double omega, double m) { return x + (omega + (m * std::sin(kTwoPi * x)) / kTwoPi); }
inline double circleStep(double x, double omega, double m) {
  const double z = circleLift(x, omega, m);
  const double y = z - std::floor(z);
  return y >= 1 ? 0 : y;  // a tiny negative z rounds to 1, the point 0
}
inline double circleSlope(double x, double m) { return std::fabs(1 + m * std::cos(kTwoPi * x)); }

}  // namespace mapsteps
