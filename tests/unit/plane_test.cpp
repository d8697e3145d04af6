// The parameter plane's numbers against the maps: the core's inline steps
// give what each map's own virtual steps give, bit for bit. The numbers
// themselves are tested in tests/core/plane_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "Sources/formulamap.h"
#include "Sources/plane.h"
#include "maps.h"

namespace {

core::PlanePoint pointOf(const Map& m, const char* pattern, SInt32 transient, SInt32 averaged) {
  core::PlanePoint p;
  p.steps = m.stepper();
  p.pattern = pattern;
  p.transient = transient;
  p.averaged = averaged;
  p.x0 = m.x0;
  return p;
}

TEST(PlaneLyapunov, ProductAgreesWithTheVirtualSteps) {
  // Every family: the inline steps and the map's virtual steps give the
  // same exponent, also where products under- and overflow.
  for (const core::Family& family : core::families()) {
    if (!family.builtIn) continue;
    std::unique_ptr<Map> m(newFamilyMap(family.number));
    const core::PlanePoint p = pointOf(*m, "AABAB", 50, 2000);
    for (int i = 0; i < 7; ++i) {
      const double a = m->muLow + (m->muHigh - m->muLow) * (0.1 + 0.13 * i);
      const double b = m->muHigh - (m->muHigh - m->muLow) * (0.05 + 0.11 * i);
      const double fast = core::lyapunovAt(p, a, b);
      const double virt = lyapunovVirtual(p, *m, a, b);
      SCOPED_TRACE(m->titleStr);
      if (std::isnan(virt)) {
        EXPECT_TRUE(std::isnan(fast)) << "a " << a << " b " << b << ": expected not-a-number, found " << fast;
        continue;
      }
      EXPECT_EQ(std::memcmp(&fast, &virt, sizeof fast), 0)
          << "a " << a << " b " << b << ": expected the virtual steps' " << virt << ", found " << fast;
    }
  }
}

}  // namespace
