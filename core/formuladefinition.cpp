/*
 * Checks a formula family's definition step by step, stopping at the first failure. f(x) must
 * compile with any of x, mu and nu, and a non-empty critical point must compile with mu and nu
 * only. mu and nu must be finite, both ranges must be finite and increasing, and the views made
 * from them must pass viewIsShowable. A failure sets the message and, when part is given, the part
 * at fault; a success sets part to none.
 */
#include "formuladefinition.h"

#include <cmath>

#include "formula/formula.h"
#include "view.h"

namespace {

// A NaN end fails isfinite, and equal ends fail low < high.
bool rangeIsGood(double low, double high) { return std::isfinite(low) && std::isfinite(high) && low < high; }

}  // namespace

bool checkFormulaDefinition(const FormulaDefinition& definition, std::string& message, DefinitionPart* part) {
  using core::viewIsShowable;
  auto fail = [&](DefinitionPart p, const std::string& text) {
    message = text;
    if (part) *part = p;
    return false;
  };
  formula::Program program;
  formula::Error error;
  if (!program.compile(definition.text, error))
    return fail(DefinitionPart::formula, "f(x): " + error.describe(definition.text));
  // The program that held f(x) is reused; its compiled f(x) is not needed afterwards.
  if (!definition.critical.empty() && !program.compile(definition.critical, error, formula::kUsesMu | formula::kUsesNu))
    return fail(DefinitionPart::critical, "Critical point: " + error.describe(definition.critical));
  if (!std::isfinite(definition.nu) || !std::isfinite(definition.mu))
    return fail(DefinitionPart::number, "\xB5 and nu must be finite numbers.");
  if (!rangeIsGood(definition.xLow, definition.xHigh))
    return fail(DefinitionPart::xRange, "The x range must be finite with its low end below its high end.");
  if (!rangeIsGood(definition.muLow, definition.muHigh))
    return fail(DefinitionPart::muRange, "The \xB5 range must be finite with its low end below its high end.");
  // The standard views are made of the ranges: they must be showable.
  if (!viewIsShowable(definition.xLow, definition.xHigh, definition.xLow, definition.xHigh) ||
      !viewIsShowable(definition.muLow, definition.muHigh, definition.xLow, definition.xHigh))
    return fail(DefinitionPart::xRange, UNSHOWABLECOORDINATES);
  if (part) *part = DefinitionPart::none;
  return true;
}
