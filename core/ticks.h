// The ticks of a scale along one axis: steps of 1, 2 or 5 times a power of
// ten, their values in a range and their labels with just the digits that
// tell neighbouring ticks apart.
#pragma once

#include <string>
#include <vector>

namespace core {

struct Ticks {
  double step = 0;             // 0 when the range has no ticks
  std::vector<double> values;  // ascending, each a whole multiple of step
  int decimals = 0;            // the digits after the point a label needs
};

// The finest step of 1, 2 or 5 x 10^k giving at most `most` (1 and more)
// ticks in [low, high]; the ticks are the whole multiples of the step in it.
// No ticks for a range that is empty or not finite.
Ticks ticksFor(double low, double high, int most);

// The next coarser step after `step` (1 -> 2 -> 5 -> 10 ...).
double coarserStep(double step);

// A tick's label: fixed point with the ticks' decimals, a minus sign for
// negative values and never "-0"; in exponent form where fixed point would
// take more than 12 characters.
std::string tickLabel(double value, const Ticks& ticks);

}  // namespace core
