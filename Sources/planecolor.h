// The parameter plane's colours: exponents below zero on a ramp of golds,
// above zero on a ramp of blues, both rising in lightness away from a dark
// grey at zero; not-a-number (an escaping orbit) a neutral mid grey; and
// rotation numbers on a cyclic ramp of hues at one lightness. The ramps are
// straight lines in the OKLab space, so equal steps look equally large.
#pragma once

#include <cstdint>

#include "../maps.h"

struct PlaneRgb {
  uint8_t r, g, b;
  bool operator==(const PlaneRgb&) const = default;
};

// The exponent where each ramp reaches its end; beyond it the colour stays.
inline constexpr double kStableEnd = -2.0;
inline constexpr double kChaoticEnd = 1.0;

PlaneRgb lyapunovColor(double lambda);
PlaneRgb rotationColor(double rho);
PlaneRgb planeColor(PlaneKind kind, double value);

// OKLab (lightness 0..1, a, b) to 8-bit sRGB, clipped to the gamut.
PlaneRgb oklabToRgb(double L, double a, double b);
