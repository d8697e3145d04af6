/*
 * Checks a plot's values and builds one-line messages that name the value and quote the word that
 * was read. The tests (wholeIsInRange, pictureSizeIsGood) are kept apart from the message
 * builders, so a caller tests first and builds text only on failure. extentProblem is shared by
 * rangeProblem and boundsProblem, and each adds its own prefix. boundsProblem then asks
 * viewIsShowable about the whole view. Every problem function returns an empty string when the
 * values pass.
 */
#include "core/checks.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/view.h"

namespace core {

std::string finiteMessage(const std::string& name, const std::string& word) {
  return name + ": expected a finite number, found '" + word + "'";
}

// Both ends are inclusive, so a parsed long long above INT32_MAX is refused rather than narrowed
// to an int32_t.
bool wholeIsInRange(long long value, long long low) {
  return value >= low && value <= std::numeric_limits<int32_t>::max();
}

std::string wholeMessage(const std::string& name, long long low, const std::string& word) {
  return name + ": expected a whole number from " + std::to_string(low) + " to 2147483647, found '" + word + "'";
}

bool pictureSizeIsGood(long long width, long long height) {
  return width >= kSmallestPictureSide && height >= kSmallestPictureSide && width <= kLargestPictureSide &&
         height <= kLargestPictureSide;
}

std::string pictureSizeMessage(const std::string& name, const std::string& word) {
  return name + ": expected WIDTHxHEIGHT from 16x16 to 16384x16384, found '" + word + "'";
}

std::string extentProblem(double low, double high, const char* lowName, const char* highName) {
  const std::string extent = std::string(highName) + " - " + lowName;
  // An extent that overflows fails here, for example low = -1e308 and high = 1e308, whose
  // difference is inf.
  if (!std::isfinite(high - low)) return "too far apart to show (" + extent + " is not a finite number)";
  // Pixels per unit is kLargestPictureSide over the extent, and an extent as small as 1e-320 makes
  // that quotient overflow to inf.
  if (!std::isfinite(kLargestPictureSide / (high - low)))
    return "too close together to show (" + extent + " is too small)";
  return "";
}

std::string rangeProblem(const std::string& name, double low, double high) {
  // Written as a negation so that a NaN bound fails too, since every comparison with NaN is false.
  if (!(low < high)) return name + ": expected LOW < HIGH";
  if (const std::string problem = extentProblem(low, high, "LOW", "HIGH"); !problem.empty())
    return name + ": These bounds are " + problem;
  return "";
}

std::string boundsProblem(const std::string& name, const std::array<double, 4>& b) {
  if (!(b[0] < b[1] && b[2] < b[3])) return name + ": expected XMIN < XMAX and YMIN < YMAX";
  if (const std::string problem = extentProblem(b[0], b[1], "XMIN", "XMAX"); !problem.empty())
    return name + ": XMIN and XMAX are " + problem;
  if (const std::string problem = extentProblem(b[2], b[3], "YMIN", "YMAX"); !problem.empty())
    return name + ": YMIN and YMAX are " + problem;
  if (!viewIsShowable(b[0], b[1], b[2], b[3])) return name + ": these bounds are too close together or too far apart to show";
  return "";
}

std::string formulaProblem(const FormulaDefinition& definition, const char* formulaName, const char* criticalName,
                           const char* muRangeName, const char* xRangeName, DefinitionPart* part) {
  std::string message;
  DefinitionPart at = DefinitionPart::none;
  const bool good = checkFormulaDefinition(definition, message, &at);
  if (part) *part = at;
  if (good) return "";
  // Any part other than critical, formula or muRange, none included, takes the x range's name.
  const char* name = at == DefinitionPart::critical ? criticalName
                     : at == DefinitionPart::formula ? formulaName
                     : at == DefinitionPart::muRange ? muRangeName
                                                     : xRangeName;
  // One line: the problem and its column, without the caret's lines.
  return std::string(name) + ": " + message.substr(0, message.find('\n'));
}

}  // namespace core
