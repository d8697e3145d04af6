/*
 * Analyses one-dimensional maps x → f(x; µ) given either as a built-in family or as compiled
 * formula programs. AnalysedMap steps the map in double, double-double and dual numbers, keeping
 * scratch register vectors between calls, which is why its methods are not const. findCycle
 * iterates in doubles to find a period, a Lyapunov exponent and a multiplier. findSuperstable runs
 * Newton's method on µ for f^p(c) − c, taking the derivative from dual numbers. findCascade chains
 * superstable parameters of periods 2^k, guessing each from the last gap, then derives delta and
 * alpha ratios and their Aitken estimates. The report, table and CSV functions turn these results
 * into text.
 */
#include "core/analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/formula/evaluate.h"

namespace core {

namespace {

// NaN marks a value that does not exist: a missing critical point, or a ratio that cannot be
// formed.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The threshold the Lyapunov exponent must exceed before an orbit without a period is called
// chaotic.
constexpr double kChaosExponent = 0.01;

// Gives omega the step's own number type, so that every operand of a step shares one type.
template <class T>
T constantOf(double v) {
  return T(v);
}

}  // namespace

// ---- the map ----

AnalysedMap::AnalysedMap(const Family& family, double omega) : family_(family.number), omega_(omega) {}

// A formula's nu is kept in omega_ and is passed wherever a family would receive omega.
AnalysedMap::AnalysedMap(const formula::Program& step, double nu, const formula::Program& critical)
    : omega_(nu), program_(step), critical_(critical) {}

// When family_ is 0, the compiled program is evaluated with the register vector that matches T;
// any other T falls through to the DualDD registers. Otherwise withFamily dispatches to the family
// type's static step.
template <class T>
T AnalysedMap::stepAs(const T& x, const T& mu) {
  if (family_ == 0) {
    std::vector<T>* regs = nullptr;
    if constexpr (std::is_same_v<T, double>) regs = &doubleRegs_;
    else if constexpr (std::is_same_v<T, DD>) regs = &ddRegs_;
    else if constexpr (std::is_same_v<T, Dual<double>>) regs = &dualRegs_;
    else regs = &dualDDRegs_;
    return program_.evaluate(x, mu, constantOf<T>(omega_), *regs);
  }
  T y = x;
  withFamily(family_, [&](auto f) {
    using F = decltype(f);
    y = F::step(x, mu, constantOf<T>(omega_));
  });
  return y;
}

// The critical program depends only on µ and nu, so it is evaluated at x = 0. Only double and
// DualDD are asked for here, which is why the else branch takes the DualDD registers.
template <class T>
T AnalysedMap::criticalAs(const T& mu) {
  if (family_ == 0) {
    if (critical_.empty()) return T(kNaN);
    std::vector<T>* regs = nullptr;
    if constexpr (std::is_same_v<T, double>) regs = &doubleRegs_;
    else regs = &dualDDRegs_;
    return critical_.evaluate(T(0), mu, constantOf<T>(omega_), *regs);
  }
  T c = T(kNaN);
  withFamily(family_, [&](auto f) { c = decltype(f)::critical(mu); });
  return c;
}

// For a formula, µ and omega are set as program parameters and the program is called directly,
// rather than through the register evaluation that the other number types use.
double AnalysedMap::step(double x, double mu) {
  // A built-in family's double step is the pictures' own.
  if (family_ != 0) return stepAs(x, mu);
  program_.setParameters(mu, omega_);
  return program_(x);
}
DD AnalysedMap::step(DD x, DD mu) { return stepAs(x, mu); }
DualDD AnalysedMap::step(const DualDD& x, const DualDD& mu) { return stepAs(x, mu); }
// Seeding x as the variable and µ as a constant makes .d equal df/dx at (x, µ).
double AnalysedMap::derivative(double x, double mu) {
  return stepAs(Dual<double>::variable(x), Dual<double>::constant(mu)).d;
}
bool AnalysedMap::hasCritical() const {
  if (family_ != 0) return true;
  return !critical_.empty();
}
double AnalysedMap::critical(double mu) { return criticalAs(mu); }
DualDD AnalysedMap::critical(const DualDD& mu) { return criticalAs(mu); }

// Returns nothing for an unknown family, a family that is not built in, or a formula that fails to
// compile; the compile error itself is dropped. An empty critical text leaves the map without a
// critical point.
std::optional<AnalysedMap> analysedMapOf(const PlotDescription& d) {
  if (!d.formula) {
    const Family* family = findFamily(d.family);
    if (family == nullptr || !family->builtIn) return std::nullopt;
    return AnalysedMap(*family, d.omega);
  }
  formula::Program step, critical;
  formula::Error error;
  if (!step.compile(d.formula->text, error)) return std::nullopt;
  if (!d.formula->critical.empty() &&
      !critical.compile(d.formula->critical, error, formula::kUsesMu | formula::kUsesNu))
    return std::nullopt;
  return AnalysedMap(step, d.formula->nu, critical);
}

// ---- the cycle ----

Cycle findCycle(AnalysedMap& map, double mu, double x0, const CycleOptions& options) {
  // Any non-finite value, whether in the transient or in the recorded orbit, ends the search as
  // escapes.
  Cycle cycle;
  double x = x0;
  for (int32_t k = 0; k < options.transient; ++k) {
    x = map.step(x, mu);
    if (!std::isfinite(x)) {
      cycle.kind = Cycle::Kind::escapes;
      return cycle;
    }
  }
  // Two of the longest periods: every shift is compared at a whole cycle
  // of points at least.
  const int maxPeriod = std::max(options.maxPeriod, 1);
  // For example, maxPeriod 64 records 128 points, so a shift of 64 is still checked across 64
  // pairs.
  const size_t count = size_t(2 * maxPeriod);
  std::vector<double> orbit(count);
  double low = x, high = x;
  for (double& point : orbit) {
    point = x;
    low = std::min(low, x);
    high = std::max(high, x);
    x = map.step(x, mu);
    if (!std::isfinite(x)) {
      cycle.kind = Cycle::Kind::escapes;
      return cycle;
    }
  }
  const double spread = high - low;
  // A spread at rounding's scale is a fixed point; so is an orbit still
  // creeping towards 0, whose own scale is no scale of the attractor.
  const double scale = std::max(std::fabs(low), std::fabs(high));
  int period = 0;
  // For example, an orbit between 0.5 and 0.5 + 1e-13 has a spread of 1e-13, which is within
  // 1e-12, so it counts as period 1.
  if (spread <= 1e-12 * std::max(scale, 1.0)) {
    period = 1;
  } else {
    // The tolerance is relative to the attractor's size: a tolerance of 1e-6 on a spread of 2
    // accepts differences up to 2e-6.
    const double tolerance = options.tolerance * spread;
    for (int p = 1; p <= maxPeriod && period == 0; ++p) {
      bool repeats = true;
      // Every point from the end back to index p must match the point p steps earlier; the first p
      // that passes is the smallest period.
      for (size_t i = count - 1; i >= size_t(p) && repeats; --i) repeats = std::fabs(orbit[i] - orbit[i - size_t(p)]) <= tolerance;
      if (repeats) period = p;
    }
  }
  double lyapunov = 0;
  // The exponent is the mean of log|f'| over the orbit. A zero derivative, as at a superstable
  // point, drives it to −infinity.
  for (double point : orbit) lyapunov += std::log(std::fabs(map.derivative(point, mu)));
  cycle.lyapunov = lyapunov / double(count);
  if (period == 0) {
    // An exponent within the finite orbit's noise of 0 is no sign of chaos.
    cycle.kind = cycle.lyapunov > kChaosExponent ? Cycle::Kind::chaotic : Cycle::Kind::none;
    return cycle;
  }
  cycle.kind = Cycle::Kind::periodic;
  cycle.period = period;
  // Starting the cycle at its smallest point makes the same cycle read the same whatever x0 was.
  std::vector<double> points(orbit.end() - period, orbit.end());
  std::rotate(points.begin(), std::min_element(points.begin(), points.end()), points.end());
  cycle.multiplier = 1;
  // By the chain rule, the product of f' over the cycle's points is the derivative of f^p at any
  // one of them.
  for (double point : points) cycle.multiplier *= map.derivative(point, mu);
  cycle.points = std::move(points);
  return cycle;
}

std::string describeCycle(const Cycle& cycle) {
  switch (cycle.kind) {
    case Cycle::Kind::chaotic: return "chaotic";
    case Cycle::Kind::none: return "no period found";
    case Cycle::Kind::escapes: return "escapes";
    case Cycle::Kind::periodic: break;
  }
  char text[80];
  // For example, "period 2, multiplier -0.5".
  std::snprintf(text, sizeof text, "period %d, multiplier %.4g", cycle.period, cycle.multiplier);
  return text;
}

// ---- superstable parameters ----

namespace {

// g(mu) = f^p(c(mu); mu) - c(mu) with dg/dmu.
DualDD superstableResidual(AnalysedMap& map, int period, DD mu) {
  // Both µ and c(µ) carry the derivative, so g.d includes the critical point's own movement with
  // µ. The loop stops early on overflow, leaving a non-finite value for the caller to see.
  const DualDD m = DualDD::variable(mu);
  const DualDD c = map.critical(m);
  DualDD x = c;
  for (int k = 0; k < period; ++k) {
    x = map.step(x, m);
    if (!num::isfinite(x.v)) break;
  }
  return x - c;
}

// The smallest q dividing p with f^q(c) back at c, at double-double's scale
// of the orbit.
int superstablePeriod(AnalysedMap& map, int period, DD mu) {
  // orbit[q − 1] holds f^q(c). For example, with period 4 and an orbit that is back at c after 2
  // steps, the result is 2. The 1e-300 keeps the tolerance above zero when c is 0 and the orbit is
  // flat.
  const DD c = map.critical(DualDD::constant(mu)).v;
  DD x = c;
  std::vector<DD> orbit;
  orbit.reserve(size_t(period));
  double low = c.hi, high = c.hi;
  for (int k = 0; k < period; ++k) {
    x = map.step(x, mu);
    orbit.push_back(x);
    low = std::min(low, x.hi);
    high = std::max(high, x.hi);
  }
  const double tolerance = 1e-20 * std::max(high - low, std::fabs(c.hi) + 1e-300);
  for (int q = 1; q < period; ++q)
    if (period % q == 0 && std::fabs((orbit[size_t(q) - 1] - c).hi) <= tolerance) return q;
  return period;
}

}  // namespace

// Newton's update µ −= g/g′ is clamped to maxStep and tried for at most 100 iterations. The period
// found may be a proper divisor of the one asked for.
Superstable findSuperstable(AnalysedMap& map, int period, DD mu0, double maxStep) {
  Superstable result;
  if (!map.hasCritical()) {
    result.problem = "the map has no critical point";
    return result;
  }
  if (period < 1) {
    result.problem = "the period must be 1 or more";
    return result;
  }
  DD mu = mu0;
  double lastStep = std::numeric_limits<double>::infinity();
  for (int iteration = 1; iteration <= 100; ++iteration) {
    const DualDD g = superstableResidual(map, period, mu);
    if (!num::isfinite(g.v) || !num::isfinite(g.d)) {
      result.problem = "the orbit of the critical point leaves the numbers near \xB5 = " + formatDoubleDouble(mu, 17);
      return result;
    }
    if (g.d.hi == 0) {
      result.problem = "the critical point's orbit does not move with \xB5 near \xB5 = " + formatDoubleDouble(mu, 17);
      return result;
    }
    DD step = g.v / g.d;
    if (std::fabs(step.hi) > maxStep) step = step.hi > 0 ? maxStep : -maxStep;
    mu -= step;
    result.iterations = iteration;
    const double size = std::fabs(step.hi);
    // Done at double-double's resolution, or once rounding stops the steps
    // from shrinking.
    const double resolution = 1e-31 * std::max(std::fabs(mu.hi), 1e-300);
    // For example, at µ = 3.5 the run ends once a step falls to 3.5e-31, or once steps under
    // 3.5e-24 stop at least halving.
    if (size <= resolution || (size < 1e-24 * std::max(std::fabs(mu.hi), 1e-300) && size >= 0.5 * lastStep)) {
      result.found = true;
      result.mu = mu;
      result.period = superstablePeriod(map, period, mu);
      return result;
    }
    lastStep = size;
  }
  result.problem = "Newton's method did not settle near \xB5 = " + formatDoubleDouble(mu, 17);
  return result;
}

// ---- the cascade ----

namespace {

constexpr double kFeigenbaumDelta = 4.669201609102990;

// The first sign change of g_p from `from` towards `to` in `samples` steps,
// its root polished by Newton's method.
Superstable firstRoot(AnalysedMap& map, int period, double from, double to, int samples) {
  // g is sampled in plain doubles (only the high part is used), which is enough to find a sign
  // change.
  auto g = [&](double mu) { return superstableResidual(map, period, DD(mu)).v.hi; };
  // h is negative when `to` lies below `from`, so the same scan can also search downwards.
  const double h = (to - from) / samples;
  double a = from, ga = g(a);
  for (int i = 1; i <= samples; ++i) {
    const double b = from + h * i;
    const double gb = g(b);
    if (ga == 0 || (std::isfinite(ga) && std::isfinite(gb) && (ga < 0) != (gb < 0))) {
      if (ga != 0) {
        // Bisection to a few digits, then Newton from within the bracket.
        double lo = a, hi = b, glo = ga;
        // Forty halvings shrink the bracket by about 10^12 before Newton's method takes over.
        for (int k = 0; k < 40; ++k) {
          const double mid = 0.5 * (lo + hi);
          const double gm = g(mid);
          if ((gm < 0) == (glo < 0)) {
            lo = mid;
            glo = gm;
          } else {
            hi = mid;
          }
        }
        a = 0.5 * (lo + hi);
      }
      // A root whose true period is a proper divisor is skipped, and the scan goes on past it.
      Superstable s = findSuperstable(map, period, DD(a), std::fabs(h));
      if (s.found && s.period == period) return s;
    }
    a = b;
    ga = gb;
  }
  Superstable none;
  char text[120];
  std::snprintf(text, sizeof text, "no superstable parameter of period %d between %.10g and %.10g", period, from, to);
  none.problem = text;
  return none;
}

// Aitken's extrapolation of the last three terms, or the last term where
// their differences do not shrink.
DD extrapolate(const DD& a, const DD& b, const DD& c) {
  const DD d1 = b - a, d2 = c - b;
  const DD denominator = d2 - d1;
  if (denominator.hi == 0 || std::fabs(d2.hi) >= std::fabs(d1.hi)) return c;
  // For example, the terms 1, 1.5 and 1.75 give d1 0.5, d2 0.25 and a denominator of −0.25, so the
  // result is 1.75 + 0.25 = 2.
  return c - d2 * d2 / denominator;
}

}  // namespace

Cascade findCascade(AnalysedMap& map, int K, double muLow, double muHigh, const std::function<bool()>& stop) {
  Cascade cascade;
  if (!map.hasCritical()) {
    cascade.problem = "the map has no critical point";
    return cascade;
  }
  constexpr int kSamples = 4000;
  const Superstable first = firstRoot(map, 1, muLow, muHigh, kSamples);
  if (!first.found) {
    cascade.problem = first.problem;
    return cascade;
  }
  cascade.R.push_back(first.mu);
  if (K >= 1) {
    // The nearest period-2 parameter on either side, past R0's own root.
    const double r0 = first.mu.hi;
    const double h = (muHigh - muLow) / kSamples;
    // The searches start half a sample away from R0, so the scan does not begin exactly on R0's
    // own root.
    const Superstable up = firstRoot(map, 2, r0 + h / 2, muHigh, kSamples);
    const Superstable down = firstRoot(map, 2, r0 - h / 2, muLow, kSamples);
    const Superstable* second = nullptr;
    if (up.found && down.found) second = (up.mu - first.mu).hi <= (first.mu - down.mu).hi ? &up : &down;
    else if (up.found) second = &up;
    else if (down.found) second = &down;
    if (second == nullptr) cascade.problem = up.problem;
    else cascade.R.push_back(second->mu);
  }
  for (int k = 2; k <= K && cascade.problem.empty(); ++k) {
    if (stop && stop()) {
      cascade.problem = "stopped";
      break;
    }
    const DD last = cascade.R[size_t(k) - 1];
    const DD gap = last - cascade.R[size_t(k) - 2];
    // The next parameter lies a gap shrunk by delta further on.
    const DD ratio = k >= 3 ? (cascade.R[size_t(k) - 2] - cascade.R[size_t(k) - 3]) / gap : DD(kFeigenbaumDelta);
    const DD guess = last + gap / ratio;
    const int period = 1 << k;
    const Superstable s = findSuperstable(map, period, guess, 0.5 * std::fabs((gap / ratio).hi));
    // A result is accepted only if it lies beyond the last parameter, in the gap's direction, and
    // less than one gap away.
    const bool between = s.found && num::fabs(s.mu - last) < num::fabs(gap) && ((s.mu - last).hi > 0) == (gap.hi > 0);
    if (!s.found || s.period != period || !between) {
      char text[120];
      std::snprintf(text, sizeof text, "the superstable parameter of period %d was not found", period);
      cascade.problem = s.found ? text : s.problem;
      break;
    }
    cascade.R.push_back(s.mu);
  }
  const size_t n = cascade.R.size();
  cascade.delta.assign(n, DD(kNaN));
  // delta_k can only be formed for k from 1 to n − 2; the first and last entries stay NaN.
  for (size_t k = 1; k + 1 < n; ++k)
    cascade.delta[k] = (cascade.R[k] - cascade.R[k - 1]) / (cascade.R[k + 1] - cascade.R[k]);
  cascade.distance.assign(n, DD(kNaN));
  cascade.alpha.assign(n, DD(kNaN));
  for (size_t k = 1; k < n; ++k) {
    const DD mu = cascade.R[k];
    const DD c = map.critical(DualDD::constant(mu)).v;
    DD x = c;
    // At R_k the distance is taken after half the cycle, 2^(k−1) steps from c.
    for (int i = 0; i < (1 << (k - 1)); ++i) x = map.step(x, mu);
    cascade.distance[k] = x - c;
  }
  for (size_t k = 1; k + 1 < n; ++k) cascade.alpha[k] = cascade.distance[k] / cascade.distance[k + 1];
  cascade.deltaEstimate = DD(kNaN);
  cascade.alphaEstimate = DD(kNaN);
  if (n >= 3) cascade.deltaEstimate = cascade.delta[n - 2];
  // With five or more parameters there are three deltas (indices n−4 to n−2), so Aitken's
  // extrapolation replaces the last ratio.
  if (n >= 5) cascade.deltaEstimate = extrapolate(cascade.delta[n - 4], cascade.delta[n - 3], cascade.delta[n - 2]);
  if (n >= 3) cascade.alphaEstimate = cascade.alpha[n - 2];
  if (n >= 5) cascade.alphaEstimate = extrapolate(cascade.alpha[n - 4], cascade.alpha[n - 3], cascade.alpha[n - 2]);
  return cascade;
}

std::vector<std::string> analysisReport(AnalysedMap& map, double mu, double x0, double maxStep) {
  constexpr size_t kPointsShown = 16;
  std::vector<std::string> lines;
  const Cycle cycle = findCycle(map, mu, x0);
  char text[200];
  std::snprintf(text, sizeof text, "Analysis at \xB5 = %.13g: %s", mu, describeCycle(cycle).c_str());
  lines.push_back(text);
  // Only a periodic cycle goes on to the list of points and the superstable search.
  if (cycle.kind != Cycle::Kind::periodic) return lines;
  std::string points = "  cycle:";
  for (size_t i = 0; i < cycle.points.size() && i < kPointsShown; ++i) {
    std::snprintf(text, sizeof text, "%s %.10g", i == 0 ? "" : ",", cycle.points[i]);
    points += text;
  }
  // A trailing mark shows that more than 16 points were left out.
  if (cycle.points.size() > kPointsShown) points += ", \xC9";
  lines.push_back(points);
  const Superstable s = findSuperstable(map, cycle.period, DD(mu), maxStep);
  if (!s.found) {
    lines.push_back("  no superstable parameter: " + s.problem);
  } else {
    std::snprintf(text, sizeof text, "  superstable parameter of period %d: \xB5 = %s", s.period,
                  formatDoubleDouble(s.mu, 30).c_str());
    lines.push_back(text);
  }
  return lines;
}

std::string cascadeTable(const Cascade& cascade) {
  std::string out;
  char line[200];
  std::snprintf(line, sizeof line, "%3s %7s  %-34s %-22s %s\n", "k", "period", "R_k", "delta_k", "alpha_k");
  out += line;
  for (size_t k = 0; k < cascade.R.size(); ++k) {
    // NaN entries are printed as blank cells, so every row keeps the same columns.
    const std::string delta = std::isnan(cascade.delta[k].hi) ? "" : formatDoubleDouble(cascade.delta[k], 16);
    const std::string alpha = std::isnan(cascade.alpha[k].hi) ? "" : formatDoubleDouble(cascade.alpha[k], 16);
    std::snprintf(line, sizeof line, "%3zu %7ld  %-34s %-22s %s\n", k, 1L << k, formatDoubleDouble(cascade.R[k], 30).c_str(),
                  delta.c_str(), alpha.c_str());
    out += line;
  }
  if (!std::isnan(cascade.deltaEstimate.hi))
    out += "delta = " + formatDoubleDouble(cascade.deltaEstimate, 16) + "\n";
  if (!std::isnan(cascade.alphaEstimate.hi))
    out += "alpha = " + formatDoubleDouble(cascade.alphaEstimate, 16) + "\n";
  return out;
}

std::string cascadeCsv(const Cascade& cascade) {
  std::string out = "k,period,R,delta,alpha\n";
  for (size_t k = 0; k < cascade.R.size(); ++k) {
    // CSV rows carry 32 digits and leave undefined ratios empty between their commas.
    out += std::to_string(k) + "," + std::to_string(1L << k) + "," + formatDoubleDouble(cascade.R[k], 32) + ",";
    if (!std::isnan(cascade.delta[k].hi)) out += formatDoubleDouble(cascade.delta[k], 32);
    out += ",";
    if (!std::isnan(cascade.alpha[k].hi)) out += formatDoubleDouble(cascade.alpha[k], 32);
    out += "\n";
  }
  return out;
}

}  // namespace core
