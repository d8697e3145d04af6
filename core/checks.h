// The checks of a plot's values as `vantor render` and the Python module
// take them, with their one-line messages. Each message starts with the
// name the caller gives the value (`--t` on a command line, `t` in Python),
// so that both say the same thing of the same mistake.
#pragma once

#include <array>
#include <string>

#include "core/formuladefinition.h"

namespace core {

// The smallest picture side; the largest is kLargestPictureSide.
inline constexpr int kSmallestPictureSide = 16;

// "NAME: expected a finite number, found 'WORD'".
std::string finiteMessage(const std::string& name, const std::string& word);

// A whole number from `low` to INT32_MAX.
bool wholeIsInRange(long long value, long long low);
std::string wholeMessage(const std::string& name, long long low, const std::string& word);

// A picture size from 16x16 to 16384x16384.
bool pictureSizeIsGood(long long width, long long height);
std::string pictureSizeMessage(const std::string& name, const std::string& word);

// Why an ordered range cannot be shown, or nothing: its extent must be a
// finite number that still gives finite pixels per unit.
std::string extentProblem(double low, double high, const char* lowName, const char* highName);

// A formula's x or µ range: "" when low < high and the extent can be shown.
std::string rangeProblem(const std::string& name, double low, double high);

// A view's bounds: "" when they can be shown.
std::string boundsProblem(const std::string& name, const std::array<double, 4>& b);

// A formula family's definition; the names are those of its text, its
// critical point, its mu range and its x range. "" when it makes a family;
// else the problem and its column on one line (the first of the message).
std::string formulaProblem(const FormulaDefinition& definition, const char* formulaName, const char* criticalName,
                           const char* muRangeName, const char* xRangeName, DefinitionPart* part = nullptr);

}  // namespace core
