// The parameter plane's numbers are the core's (core/plane.h); here the
// plot's settings and map meet them.
#pragma once

#include "../maps.h"
#include "core/plane.h"

// The steps a plane's point takes: negative settings follow the map's t.
SInt32 transientSteps(const PlaneSettings& s, const Map& m);
SInt32 averagedSteps(const PlaneSettings& s, const Map& m);

// The core's kind of a plane.
core::PlaneKind corePlaneKind(PlaneKind kind);

// The exponent through the map's virtual step and slope, whatever its
// family: what the core's inline steps must match bit for bit.
double lyapunovVirtual(const core::PlanePoint& p, const Map& m, double a, double b);
