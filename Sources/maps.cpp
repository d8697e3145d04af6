// The operations that change a map's orbit state and parameters, and the
// built-in families' part that is not inline (defaults, titles, dialogs);
// their steps, slopes and critical points are the family table's.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "../common/setValues.h"
#include "../maps.h"
#include "color.h"
#include "events.h"
#include "sweep.h"
#include "text.h"
#include "windows.h"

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

bool lyapunovUserCancel() { return userCancel(); }

void Map::setTime(long time) {
  // A negative count from the dialog means no iterations.
  if (time < 0) time = 0;
  if (time > INT32_MAX) time = INT32_MAX;
  t = static_cast<SInt32>(time);
  advanceOrbit();
}

void Map::setTime() {
  SInt32 time = t;
  Str255 desc;
  CopyCStringToPascal("Number of iterations", desc);
  if (GetParams(desc, "t =%ld", &time) == 1) setTime(time);
}

void Map::setInitial(double x) {
  x0 = x;
  advanceOrbit();
}

void Map::advanceOrbit() {
  // Command-period is looked at about every 100,000 single steps: cheap next
  // to the steps, and often enough that t = 2^31 with n = 32767 stops at once.
  constexpr SInt32 kStepsPerPoll = 100000;
  const SInt32 perPoll = std::max<SInt32>(1, kStepsPerPoll / std::max<SInt32>(n, 1));
  forgetUserCancel();  // a press seen by an earlier computation is not this one's
  clearUpperVectorState();
  xt = x0;
  for (SInt32 k = 0; k < t; ++k) {
    if (k > 0 && k % perPoll == 0 && userCancel()) {
      // What was done stays, and xt is f applied t times to x0 again.
      t = k;
      printToText("Iterations stopped: t = %ld", long(k));
      return;
    }
    xt = f(xt);
  }
}

double Map::getInitial() { return x0; }

void Map::setParameter(double p1, int num) {
  mu = p1;
  if (num <= 0) num = 1;
  n = num;
  setInitial(x0);
  // The keyboard and the menus act on the front plot's map, so the front plot
  // is this map's window whenever there is one.
  if (PlotData* front = GetPlotData()) {
    front->setTitle();
    requestUpdate(front->window());
  }
}

void Map::setParameter(double delta) { setParameter(mu + delta, n); }

void Map::setParameter(int num) {
  long long sum = static_cast<long long>(n) + num;
  if (sum == 0) return;
  setParameter(mu, saturateToInt(sum));
}

void Map::setParameter() {
  double p1 = mu;
  short num = static_cast<short>(n);  // the dialog edits n as 16 bits
  Str255 desc;
  CopyCStringToPascal("Input \xB5 and n", desc);
  if (GetParams(desc, "\xB5 =%lf n =%d", &p1, &num) == 1) setParameter(p1, num);
}

void Map::chooseColor() { ChooseAColor(plotColor); }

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

bool Map::askWithOmega(double& p1, double& p2, short& num) {
  Str255 desc;
  CopyCStringToPascal("Input \xB5, omega and n", desc);
  return GetParams(desc, "\xB5=%lf om=%lf n=%d", &p1, &p2, &num) == 1;
}

Map* newFamilyMap(int number) {
  Map* map = nullptr;
  core::withFamily(number, [&](auto family) { map = new FamilyMap<decltype(family)>; });
  return map;
}
