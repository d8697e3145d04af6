// The map a description shows, as the sweeps step it.
#include "core/mapstate.h"

namespace core {

bool mapStateOf(const PlotDescription& d, MapState& state, std::string& error) {
  // The map is built in a local and moved into state only on success, so a failed call leaves the
  // caller's state as it was.
  MapState s;
  s.mu = d.mu;
  s.n = d.n;
  s.t = d.t;
  s.x0 = d.x0;
  if (d.family == kFormulaFamily) {
    if (!d.formula) {
      error = "The formula family needs a formula.";
      return false;
    }
    formula::Program program;
    formula::Error compileError;
    if (!program.compile(d.formula->text, compileError)) {
      error = compileError.describe(d.formula->text);
      return false;
    }
    s.steps = Stepper(program, d.formula->nu);
    s.xLow = d.formula->xLow;
    s.xHigh = d.formula->xHigh;
  } else {
    const Family* family = findFamily(d.family);
    // A family that exists but is not built-in gets the same message as a number with no family.
    if (family == nullptr || !family->builtIn) {
      error = "There is no map family numbered " + std::to_string(d.family) + ".";
      return false;
    }
    s.steps = Stepper(*family, d.omega);
    s.xLow = family->defaults.xLow;
    s.xHigh = family->defaults.xHigh;
  }
  state = std::move(s);
  return true;
}

CriticalPoint::CriticalPoint(const PlotDescription& d) {
  if (d.family == kFormulaFamily) {
    if (!d.formula || d.formula->critical.empty()) return;
    formula::Error error;
    // On a compile failure none_ stays true, so at() gives not-a-number rather than an error.
    if (!program_.compile(d.formula->critical, error, formula::kUsesMu | formula::kUsesNu)) return;
    nu_ = d.formula->nu;
    none_ = false;
    return;
  }
  family_ = findFamily(d.family);
  // A built-in family without a critical function also counts as none.
  none_ = family_ == nullptr || family_->critical == nullptr;
}

double CriticalPoint::at(double mu) {
  if (none_) return std::numeric_limits<double>::quiet_NaN();
  if (family_ != nullptr) return family_->critical(mu);
  program_.setParameters(mu, nu_);
  // The critical text is in mu and nu, set just above, so the x passed is only a placeholder 0.
  return program_(0);
}

}  // namespace core
