// Ticks of 1, 2 and 5 times powers of ten and their labels.
#include "core/ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace core {

namespace {

// The mantissa of a step of the sequence: 1, 2 or 5.
int mantissaOf(double step, int& power) {
  power = int(std::floor(std::log10(step) + 1e-9));
  const double m = step / std::pow(10.0, power);
  return m < 1.5 ? 1 : m < 3.5 ? 2 : 5;
}

double stepOf(int mantissa, int power) { return mantissa * std::pow(10.0, power); }

}  // namespace

double coarserStep(double step) {
  int power = 0;
  const int m = mantissaOf(step, power);
  return m == 1 ? stepOf(2, power) : m == 2 ? stepOf(5, power) : stepOf(1, power + 1);
}

Ticks ticksFor(double low, double high, int most) {
  Ticks t;
  if (!(std::isfinite(low) && std::isfinite(high) && high > low) || most < 1) return t;
  // Start a little below the step that gives `most` ticks, then coarsen.
  int power = int(std::floor(std::log10((high - low) / (most + 1)))) - 1;
  double step = stepOf(1, power);
  for (;;) {
    const double first = std::ceil(low / step - 1e-9);
    const double last = std::floor(high / step + 1e-9);
    if (last - first + 1 <= most) {
      t.step = step;
      for (double k = first; k <= last; ++k) t.values.push_back(k * step);
      break;
    }
    step = coarserStep(step);
  }
  int p = 0;
  mantissaOf(t.step, p);
  t.decimals = p < 0 ? -p : 0;
  return t;
}

std::string tickLabel(double value, const Ticks& ticks) {
  // A multiple of the step within rounding of zero is zero.
  if (std::fabs(value) < ticks.step * 1e-6) value = 0;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", ticks.decimals, value);
  if (std::string(text).size() <= 12) return text;
  // Enough significant digits for the step at this magnitude.
  int stepPower = 0;
  mantissaOf(ticks.step, stepPower);
  const int valuePower = int(std::floor(std::log10(std::fabs(value))));
  const int digits = std::max(0, valuePower - stepPower);
  std::snprintf(text, sizeof text, "%.*e", digits, value);
  return text;
}

}  // namespace core
