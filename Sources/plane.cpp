// The plot's plane settings and map as the core's plane takes them.
#include "plane.h"

namespace {

// A map's own steps, through its virtual functions.
struct VirtualSteps {
  static constexpr bool kEscapeShowsInSlope = false;
  const Map& map;
  double step(double x, double m) const { return map.step(x, m); }
  double slope(double x, double m) const { return map.slope(x, m); }
};

}  // namespace

SInt32 transientSteps(const PlaneSettings& s, const Map& m) { return core::transientSteps(s.transient, m.t); }

SInt32 averagedSteps(const PlaneSettings& s, const Map& m) { return core::averagedSteps(s.averaged, m.t); }

core::PlaneKind corePlaneKind(PlaneKind kind) {
  return kind == PlaneKind::tongues ? core::PlaneKind::tongues : core::PlaneKind::lyapunov;
}

double lyapunovVirtual(const core::PlanePoint& p, const Map& m, double a, double b) {
  return core::lyapunovWith(VirtualSteps{m}, p, a, b, nullptr);
}
