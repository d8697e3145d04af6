// The parameter plane's colour ramps, as tables made once.
#include "planecolor.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/plane.h"

namespace {

constexpr int kSteps = 1024;
constexpr double kDegree = 3.14159265358979323846 / 180;

// Lightness of both ramps at zero, chroma growing away from it: the ramps
// meet in one colour and part at once by hue.
constexpr double kZeroLightness = 0.24;
constexpr PlaneRgb kNotANumber{128, 128, 128};

uint8_t encode(double linear) {
  const double c = std::clamp(linear, 0.0, 1.0);
  const double s = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
  return uint8_t(std::lround(s * 255));
}

PlaneRgb lch(double L, double C, double hueDegrees) {
  return oklabToRgb(L, C * std::cos(hueDegrees * kDegree), C * std::sin(hueDegrees * kDegree));
}

using Ramp = std::array<PlaneRgb, kSteps + 1>;

Ramp makeRamp(double endLightness, double endChroma, double hue) {
  Ramp r;
  for (int i = 0; i <= kSteps; ++i) {
    const double t = double(i) / kSteps;
    r[size_t(i)] = lch(kZeroLightness + (endLightness - kZeroLightness) * t, endChroma * std::sqrt(t), hue);
  }
  return r;
}

const Ramp& stableRamp() {
  static const Ramp r = makeRamp(0.93, 0.15, 88);  // golds
  return r;
}

const Ramp& chaoticRamp() {
  static const Ramp r = makeRamp(0.80, 0.14, 245);  // blues
  return r;
}

const Ramp& cyclicRamp() {
  static const Ramp r = [] {
    Ramp c;
    for (int i = 0; i <= kSteps; ++i) c[size_t(i)] = lch(0.72, 0.11, 360.0 * i / kSteps + 30);
    return c;
  }();
  return r;
}

PlaneRgb at(const Ramp& r, double t) { return r[size_t(std::lround(std::clamp(t, 0.0, 1.0) * kSteps))]; }

}  // namespace

PlaneRgb oklabToRgb(double L, double a, double b) {
  const double l_ = L + 0.3963377774 * a + 0.2158037573 * b;
  const double m_ = L - 0.1055613458 * a - 0.0638541728 * b;
  const double s_ = L - 0.0894841775 * a - 1.2914855480 * b;
  const double l = l_ * l_ * l_, m = m_ * m_ * m_, s = s_ * s_ * s_;
  return PlaneRgb{encode(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s),
                  encode(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s),
                  encode(-0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s)};
}

PlaneRgb lyapunovColor(double lambda) {
  if (std::isnan(lambda)) return kNotANumber;
  if (lambda < 0) return at(stableRamp(), lambda / kStableEnd);
  return at(chaoticRamp(), lambda / kChaoticEnd);
}

PlaneRgb rotationColor(double rho) {
  if (!std::isfinite(rho)) return kNotANumber;
  const double turn = rho - std::floor(rho);
  // The table's last entry is its first again: one turn is a whole cycle.
  return cyclicRamp()[size_t(std::lround(turn * kSteps)) % kSteps];
}

PlaneRgb denominatorColor(int32_t q) {
  if (q <= 0) return lch(0.91, 0, 0);  // locked on nothing: a light grey
  if (q <= kHuedDenominators) {
    // Hues far apart for neighbouring q; lightness falls with q.
    static const double kHues[kHuedDenominators] = {28, 250, 145, 65, 310, 195, 105, 350};
    return lch(0.80 - 0.035 * (q - 1), 0.14, kHues[q - 1]);
  }
  // Beyond the hues a slate, darker the larger q, from 9 down to 50.
  const double t = std::min(1.0, double(q - kHuedDenominators - 1) / 41);
  return lch(0.46 - 0.2 * t, 0.035, 255);
}

PlaneRgb tonguesColor(double rho, int32_t denominators) {
  if (std::isnan(rho)) return kNotANumber;
  return denominatorColor(core::lockedRatio(rho, denominators).q);
}

PlaneRgb planeColor(PlaneKind kind, double value, int32_t denominators) {
  return kind == PlaneKind::tongues ? tonguesColor(value, denominators) : lyapunovColor(value);
}
