// The operations that change a map's orbit state and parameters, and the
// built-in families' part that is not inline (defaults and titles); their
// steps, slopes and critical points are the family table's. What the menus
// and keys do around them (dialogs, the window's title and redraw,
// Command-period) is in Sources/mapcommands.cpp.
#include <climits>
#include <cstdint>
#include <cstdio>

#include "../maps.h"

namespace {

int saturateToInt(long long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

// ---- Map ----

Map::Map()
    : xLow(-0.05),
      xHigh(1.05),
      x0(0.5),
      xt(0.5),
      t(500),
      plotColor{0, 0, 1},
      titleStr{},
      mu(0),
      muLow(0),
      muHigh(4),
      n(1) {}

Map::~Map() = default;

double Map::f(double y) { return y; }

double Map::df(double) { return 1; }

double Map::xCrit() { return 0.5; }

double Map::step(double x, double) const { return x; }

double Map::slope(double, double) const { return 1; }

core::Stepper Map::stepper() const { return core::Stepper(); }

void Map::setTime(long time) {
  // A negative count from the dialog means no iterations.
  if (time < 0) time = 0;
  if (time > INT32_MAX) time = INT32_MAX;
  t = static_cast<SInt32>(time);
  advanceOrbit();
}

void Map::setInitial(double x) {
  x0 = x;
  advanceOrbit();
}

double Map::getInitial() { return x0; }

void Map::setParameter(double delta) { setParameter(mu + delta, n); }

void Map::setParameter(int num) {
  long long sum = static_cast<long long>(n) + num;
  if (sum == 0) return;
  setParameter(mu, saturateToInt(sum));
}

// ---- the built-in families ----

void Map::takeFamily(const core::Family& family, double omega) {
  const core::FamilyDefaults& d = family.defaults;
  mu = d.mu;
  muLow = d.muLow;
  muHigh = d.muHigh;
  xLow = d.xLow;
  xHigh = d.xHigh;
  x0 = xt = d.x0;
  t = d.t;
  std::snprintf(titleStr, sizeof titleStr, "%s", core::familyTitle(family, omega).c_str());
}

void Map::retitleForOmega(const core::Family& family, double omega) {
  // A huge omega prints many digits; the title keeps what fits.
  std::snprintf(titleStr, sizeof titleStr, "%s", core::omegaEditedTitle(family, omega).c_str());
}

Map* newFamilyMap(int number) {
  Map* map = nullptr;
  core::withFamily(number, [&](auto family) { map = new FamilyMap<decltype(family)>; });
  return map;
}

double familyOmega(const Map& m) {
  const core::Stepper steps = m.stepper();
  return steps.family() != nullptr && steps.family()->hasOmega ? steps.omega() : 0;
}

namespace {

template <class... Fs>
bool setOmegaIn(core::FamilyList<Fs...>, Map& m, double omega) {
  const auto trySet = [&](auto family) {
    using F = decltype(family);
    if constexpr (F::kHasOmega) {
      if (auto* map = dynamic_cast<FamilyMap<F>*>(&m)) {
        map->setOmega(omega);
        return true;
      }
    }
    return false;
  };
  return (trySet(Fs{}) || ...);
}

}  // namespace

bool setFamilyOmega(Map& m, double omega) { return setOmegaIn(core::BuiltInFamilies{}, m, omega); }
