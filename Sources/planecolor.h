// The parameter plane's colours: exponents below zero on a ramp of golds,
// above zero on a ramp of blues, both rising in lightness away from a dark
// grey at zero; not-a-number (an escaping orbit) a neutral mid grey; and
// the tongues by the denominator q of their locked rotation number p/q:
// eight hues for q = 1 to 8, each darker than the one before, then darker
// slates, and orbits that lock on no p/q a light grey. The ramps are
// straight lines in the OKLab space, so equal steps look equally large.
#pragma once

#include <cstdint>

#include "../maps.h"
#include "core/plotdescription.h"

struct PlaneRgb {
  uint8_t r, g, b;
  bool operator==(const PlaneRgb&) const = default;
};

// The exponent where each ramp reaches its end; beyond it the colour stays.
inline constexpr double kStableEnd = -2.0;
inline constexpr double kChaoticEnd = 1.0;

// The denominators that have hues of their own.
inline constexpr int32_t kHuedDenominators = 8;

PlaneRgb lyapunovColor(double lambda);
// A cyclic ramp of hues at one lightness over the rotation number mod 1.
PlaneRgb rotationColor(double rho);
// The colour of a locked p/q's denominator q (1 and more); 0 for an orbit
// that is locked on none.
PlaneRgb denominatorColor(int32_t q);
// A tongues value: its denominator's colour when it is a locked p/q with q
// up to `denominators`, not-a-number grey, else the unlocked light grey.
PlaneRgb tonguesColor(double rho, int32_t denominators);
PlaneRgb planeColor(PlaneKind kind, double value, int32_t denominators = core::kDefaultDenominators);

// OKLab (lightness 0..1, a, b) to 8-bit sRGB, clipped to the gamut.
PlaneRgb oklabToRgb(double L, double a, double b);
