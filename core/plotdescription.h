// One plot as a value: everything needed to draw or compute it (family or
// formula, plot type, parameters, view, show flags, colours and the
// parameter plane's settings), and its text form (docs/plot-description.md).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/families.h"
#include "core/formuladefinition.h"
#include "core/grid.h"

namespace core {

// The plot types, numbered as the Plot menu's items.
enum class PlotType : uint8_t { cobweb = 1, bifurcation = 2, density = 3, lyapunov = 4, exitTime = 5, plane = 20 };

// What the parameter plane shows; tongues only for the circle map.
enum class PlaneKind : uint8_t { lyapunov, tongues };

inline constexpr size_t kLongestPattern = 64;

// A colour as OpenGL takes it: red, green, blue in 0..1.
using Rgb = std::array<float, 3>;

// The largest denominator q of a locked rotation number p/q that the
// tongues look for, by default and at most.
inline constexpr int32_t kDefaultDenominators = 50;
inline constexpr int32_t kMostDenominators = 1000;

// The parameter plane's settings; a count of -1 follows t (t/10 transient
// steps, t averaged).
struct PlaneDescription {
  std::string pattern = "AB";  // 1 to 64 letters A and B
  int32_t transient = -1;      // -1, or 0 and more
  int32_t averaged = -1;       // -1, or 1 and more
  PlaneKind kind = PlaneKind::lyapunov;
  int32_t denominators = kDefaultDenominators;  // 1 to kMostDenominators
};

struct PlotDescription {
  int family = 1;  // the Map menu's number (core/families.h)
  std::optional<FormulaDefinition> formula;  // exactly when family is kFormulaFamily; its mu is `mu`
  PlotType plotType = PlotType::cobweb;
  double mu = 3.5699456;
  double omega = 0;  // the rotation of a family with omega (the circle map); 0 for the others
  int32_t n = 1;     // 1 and more
  int32_t t = 500;   // 0 and more
  double x0 = 0.5;
  double xmn = -0.05, xmx = 1.05, ymn = -0.05, ymx = 1.05;  // a showable view
  // The low parts of a deep view's horizontal bounds (core/view.h): xmn and
  // xmx are the doubles nearest the bounds, xmn + xmnLo the bound. 0 but in
  // a bifurcation or Lyapunov plot.
  double xmnLo = 0, xmxLo = 0;
  bool axes = true;
  bool square = false;
  bool critical = false;
  bool shade = false;
  bool fit = false;    // the density's tallest bar reaches the view's top
  bool scale = false;  // a frame with ticks and numbers around the content
  Rgb color = {0, 0, 1};
  Rgb background = {1, 1, 1};
  PlaneDescription plane;

  // Numbers compare bit for bit: not-a-number equals itself, 0 and -0 differ.
  bool operator==(const PlotDescription& other) const;
};

// The family's key in the text form, as on `vantor render --map`
// ("logistic", ..., "formula"); null for a number that is none.
const char* familyName(int family);
// The family of a key, the formula's included; 0 for none.
int familyNumber(std::string_view name);

// A new plot of the family (and formula, for kFormulaFamily) showing the
// plot type, with the plane's kind: every other value its default, the view
// the type's standard view. A formula's mu lies three quarters into its
// range.
PlotDescription defaultDescription(int family, PlotType type = PlotType::cobweb,
                                   const std::optional<FormulaDefinition>& formula = std::nullopt,
                                   PlaneKind kind = PlaneKind::lyapunov);

// Whether the plot type's horizontal axis may be deep: the µ of the
// bifurcation and Lyapunov sweeps.
inline bool goesDeep(PlotType type) { return type == PlotType::bifurcation || type == PlotType::lyapunov; }

// The grid of a width x height picture of the description's view: deep
// where the plot type and its view are (core/grid.h).
PixelGrid pixelGridOf(const PlotDescription& d, int width, int height);

// The standard view of the description's family, plot type and plane kind.
void standardView(const PlotDescription& d, double& xmn, double& xmx, double& ymn, double& ymx);

// The text form: a first line naming the format and its version, then one
// `key = value` a line. Doubles read back bit for bit.
std::string toText(const PlotDescription& d);
// Reads a text form. Keys left out take the defaults of the family and
// type. False with a message naming the line and the key when anything is
// wrong; `d` is then unchanged.
bool fromText(std::string_view text, PlotDescription& d, std::string& error);

// The longest text fromText reads.
inline constexpr size_t kLongestDescriptionText = 64 * 1024;

}  // namespace core
