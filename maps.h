// The map families, their drawing algorithms and the plot object of a window.
#pragma once

#include <cstdint>

#include "core/doubledouble.h"
#include "core/families.h"
#include "core/plotdescription.h"
#include "core/sweeps.h"
#include "core/view.h"
#include "toolbox/Carbon.h"

// A colour as OpenGL takes it: red, green, blue in 0..1.
typedef float col3f[3];

inline constexpr col3f glBLACK = {0, 0, 0};
inline constexpr col3f glRED = {1, 0, 0};
inline constexpr col3f glGREEN = {0, 1, 0};
inline constexpr col3f glYELLOW = {1, 1, 0};

using core::vect;

// Plot types (1-5) and show flags (7-10); the Plot menu's items carry these
// numbers.
enum plotEnum : uint8_t {
  cobWebPlot = 1,
  bifurcationPlot = 2,
  densityPlot = 3,
  lyapunovPlot = 4,
  exitTimePlot = 5,
  showAxes = 7,
  showSquare = 8,
  showCritical = 9,
  showShade = 10,  // bifurcation pixels shaded by how often the orbit hits them
  // The two-parameter plot; its Plot menu item is found by its text, after
  // the show flags.
  planePlot = 20,
  // Show flags added later, their items found by their texts too: the
  // density's tallest bar reaching the top of the view, and the scale.
  showFit = 21,
  showScale = 22,
};

// The preference that keeps Plot > Show Scale for new plots once changed.
#define kShowScalePreference CFSTR("ShowScale")

// Whether the item is a show flag (one bit of a plot's flags).
inline bool isShowFlag(int item) {
  return (item >= 7 && item <= 10) || item == 21 || item == 22;
}

// What the parameter plane shows: the Lyapunov exponent over (a, b), the
// parameter following the pattern step by step, or for the circle map its
// rotation number over (omega, mu).
enum class PlaneKind : uint8_t { lyapunov, tongues };

// The settings of a plot's parameter plane; a negative count follows the
// map's t (t/10 transient steps, t averaged).
struct PlaneSettings {
  char pattern[65] = "AB";
  SInt32 transient = -1;
  SInt32 averaged = -1;
  PlaneKind kind = PlaneKind::lyapunov;
  SInt32 denominators = 50;  // the tongues' largest q of a locked p/q
};

// Pixel arithmetic works in double; these conversions saturate so that an
// escaping orbit (huge, infinite or not-a-number values) never reaches an
// undefined float-to-integer conversion. Not-a-number becomes INT32_MIN, as
// the x86 conversion instruction gives it: far to the left of or above the
// window, where nothing of such a vertex shows.
inline int32_t truncateToInt32(double v) {
  if (!(v > -2147483649.0)) return INT32_MIN;  // also not-a-number
  if (v >= 2147483648.0) return INT32_MAX;
  return static_cast<int32_t>(v);
}

inline short narrowToInt16(int32_t v) {
  if (v < INT16_MIN) return INT16_MIN;
  if (v > INT16_MAX) return INT16_MAX;
  return static_cast<short>(v);
}

// v moved by `by`, saturating as truncateToInt32 does.
inline int32_t offsetInt32(int32_t v, int by) {
  const int64_t moved = int64_t(v) + by;
  if (moved < INT32_MIN) return INT32_MIN;
  if (moved > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(moved);
}

// Command-period during a Lyapunov average, looked at every 16384 steps:
// a stopped average is the mean of the terms so far.
bool lyapunovUserCancel();
inline bool lyapunovStopRequested(SInt32 k) { return (k & 0x3FFF) == 0x3FFF && lyapunovUserCancel(); }

// One map family: x -> f(x; mu) composed n times, its orbit state, default
// views, colour and title. The built-in families are FamilyMaps of the
// family table (core/families.h); a typed formula is a family of its own
// (Sources/formulamap.h).
class Map {
 public:
  double xLow;
  double xHigh;
  double x0;
  double xt;  // f applied t times to x0, once setTime/setInitial/setParameter ran
  SInt32 t;   // never negative
  col3f plotColor;
  char titleStr[60];
  double mu;
  double muLow;
  double muHigh;
  SInt32 n;  // at least 1, except while the Lyapunov sweep borrows it

  Map();
  virtual ~Map();
  virtual void setParameter();
  virtual double f(double y);
  virtual double df(double x);
  virtual double xCrit();
  // One step of f (n = 1) at parameter m, and |f'| at x for parameter m: for
  // sweeps that change the parameter every step. Const, so that worker
  // threads can share one map.
  virtual double step(double x, double m) const;
  virtual double slope(double x, double m) const;
  // The steps for one thread, made by each thread that steps the map.
  virtual core::Stepper stepper() const;

  void setTime(long time);
  void setTime();
  void setInitial(double x);
  double getInitial();
  // xt = f applied t times to x0; Command-period stops it early with t
  // lowered to the iterations done.
  void advanceOrbit();
  void setParameter(double p1, int num);
  void setParameter(double delta);
  void setParameter(int num);
  void chooseColor();

  // The drawings of the plot types return false when Command-period stopped
  // them; what was drawn stays and the log says so.
  bool cobweb(WindowPtr plot);
  void iterate(WindowPtr plot);
  bool drawF(WindowPtr plot, double xmin, double dh, int num);
  void drawCriticalLine(WindowPtr plot);
  void eraseTransients();
  bool bifurcation(WindowPtr plot, double mumn, double dh, int num);
  bool lyapunov(WindowPtr plot, double mumn, double dh, int num);
  bool density(WindowPtr plot, double xmin, double dh, int num);
  bool exitTime(WindowPtr plot, double xmin, double dh, int num);

 protected:
  // A family's defaults and title.
  void takeFamily(const core::Family& family, double omega);
  void retitleForOmega(const core::Family& family, double omega);
  // The dialog of µ, omega and n; true when confirmed.
  static bool askWithOmega(double& p1, double& p2, short& num);
};

// A built-in family of the table (core/families.h): its step, slope,
// Lyapunov term, critical point, defaults and title come from the family F.
template <class F>
class FamilyMap : public Map {
 public:
  FamilyMap() : omega(F::kDefaults.omega) { takeFamily(family(), omega); }
  using Map::setParameter;
  // The µ and n dialog; with omega too where the family has one.
  void setParameter() override {
    if constexpr (F::kHasOmega) {
      double p1 = mu;
      double p2 = omega;
      short num = static_cast<short>(n);  // the dialog edits n as 16 bits
      if (askWithOmega(p1, p2, num)) {
        setOmega(p2);
        Map::setParameter(p1, num);
      }
    } else {
      Map::setParameter();
    }
  }
  double f(double y) override { return core::stepPower<F>(y, mu, omega, n); }
  double df(double x) override {
    // The sweep's own average: the product of the slopes.
    core::FamilySteps<F> steps{omega};
    return core::lyapunovByProduct(steps, x, mu, n, [](SInt32 k) { return lyapunovStopRequested(k); });
  }
  double xCrit() override { return F::critical(mu); }
  double step(double x, double m) const override { return F::step(x, m, omega); }
  double slope(double x, double m) const override { return F::slope(x, m, omega); }
  core::Stepper stepper() const override { return core::Stepper(family(), omega); }
  // Sets the rotation and gives the map the title of an edited map.
  void setOmega(double p2) {
    omega = p2;
    retitleForOmega(family(), omega);
  }
  double getOmega() const { return omega; }

 private:
  static const core::Family& family() { return *core::findFamily(F::kNumber); }
  double omega;
};

using logistic = FamilyMap<core::Logistic>;
using cosine = FamilyMap<core::Cosine>;
using cubic = FamilyMap<core::Cubic>;
using exponential = FamilyMap<core::Exponential>;
using tangent = FamilyMap<core::Tangent>;
using tent = FamilyMap<core::Tent>;
using circle = FamilyMap<core::Circle>;

// A new map of the built-in family with that Map menu number, or null.
Map* newFamilyMap(int number);

// The rotation of a map whose family has one (the circle's omega), 0 for
// any other map.
double familyOmega(const Map& m);
// Sets the rotation of a map whose family has one, which titles it as an
// edited map; false for any other map.
bool setFamilyOmega(Map& m, double omega);

#define NO_OPENGL "You must have the OpenGL Library installed"
#define BADCOORDINATES "You must have xmin<xmax and ymin<ymax."

// The rule for showable views lives in the core; the application uses it
// under its own names.
using core::boundsAreValid;
using core::kLargestPictureSide;
using core::viewIsShowable;

// The plot object of one plot window: its context, map, plot type, show
// flags, view bounds and the scales between map and window coordinates.
class PlotData {
 public:
  explicit PlotData(WindowPtr theW);
  ~PlotData();
  PlotData(const PlotData&) = delete;
  PlotData& operator=(const PlotData&) = delete;

  void setDrawable();
  AGLContext context() { return ctx; }
  WindowPtr window() { return plot; }
  Map* map() { return theMap; }
  int mapNumber() { return mapIndex; }
  plotEnum getPlotType() { return plotType; }
  // Only the show flags have bits; any other item reads as off.
  Boolean getShow(plotEnum item) {
    if (!isShowFlag(item)) return false;
    return (showSettings >> (item - 6)) & 1;
  }
  void toggleShow(plotEnum item);

  void setCoordinates();
  void setCoordinates(double xmn, double xmx, double ymn, double ymx);
  // A view whose horizontal bounds may be double-doubles: kept only by the
  // plot types that go deep (core::goesDeep), the others take the doubles.
  void setCoordinates(core::DD xmn, core::DD xmx, double ymn, double ymx);
  void getCoordinates(double* xmn, double* xmx, double* ymn, double* ymx) {
    *xmn = xmin;
    *xmx = xmax;
    *ymn = ymin;
    *ymx = ymax;
  }
  // The horizontal bounds' low parts: 0 but in a deep view.
  void getLowParts(double* xmnLo, double* xmxLo) {
    *xmnLo = xminLo;
    *xmxLo = xmaxLo;
  }
  core::DD deepXmin() const { return core::DD(xmin, xminLo); }
  core::DD deepXmax() const { return core::DD(xmax, xmaxLo); }
  // Whether the µ sweeps of this plot compute in double-double.
  bool isDeep();
  // Pixels per map unit of the plot area, horizontally and vertically.
  double hScale() { return dh; }
  double vScale() { return dv; }
  // Where the view is drawn in the window's content: all of it, or with
  // the scale on the inside of the scale's frame. Every mapping between
  // window pixels and map points goes through it.
  const Rect& plotArea() const { return area; }
  // Whether a point of the content (window coordinates) lies in the plot
  // area, not on the scale around it.
  bool inPlotArea(Point p) const {
    return p.h >= area.left && p.h < area.right && p.v >= area.top && p.v < area.bottom;
  }
  void setStdScale();
  // A plot type and its bounds at once, as undo gives them back.
  void setView(plotEnum type, core::DD xmn, core::DD xmx, double ymn, double ymx);
  void chooseCoordinates();

  // A window pixel's map point (in a deep view x carries its low part),
  // and a map point's window pixel (truncated).
  vect physicalCoordinates(Point aPt);
  Point windowCoordinates(vect v) {
    Point p;
    // A deep view's point from its double-double distance to the left edge.
    const double across = v.xLo != 0 || xminLo != 0 ? (core::DD(v.x, v.xLo) - deepXmin()).hi : v.x - xmin;
    p.h = narrowToInt16(offsetInt32(truncateToInt32(across * dh), area.left));
    p.v = narrowToInt16(offsetInt32(truncateToInt32((ymax - v.y) * dv), area.top));
    return p;
  }
  // The vertex of a point of the map's plane, rounded to the nearest pixel.
  int32_t vertexH(double x) const { return offsetInt32(truncateToInt32((x - xmin) * dh + 0.5), area.left); }
  int32_t vertexV(double y) const { return offsetInt32(truncateToInt32((ymax - y) * dv + 0.5), area.top); }
  // One vertex inside the caller's glBegin/glEnd.
  void drawPoint(double x, double y) { glVertex2i(vertexH(x), vertexV(y)); }
  void drawLine(Point v, Point w);
  void drawLine(vect v, vect w);
  void drawRect(vect v, vect w);
  void plotAxes();
  void draw(Rect updateRect);
  // The same beside the event loop (Sources/plotjob.h): a long redraw goes
  // on while the program answers.
  void drawBeside(Rect updateRect);
  void setTitle();
  // The horizontal bounds as the title shows them: "%lf,%lf", or with the
  // digits a narrower view needs.
  std::string titleBounds();
  void setMap(int which);
  // Takes over a map made elsewhere (a typed formula) as family `which`.
  void setMap(Map* map, int which);
  void getInitialPoint(Point where);
  PlaneSettings& planeSettings() { return plane; }
  // The colour the plot is cleared to: each plot's own, white for a new one.
  const float* backgroundColor() const { return background; }
  // Sets the background and makes it the clear colour of the plot's context.
  void setBackgroundColor(const float* rgb);
  // Makes the background the context's clear colour again, before a redraw.
  void applyBackground();

 private:
  // The context's framebuffer, viewport, projection and fonts for the
  // window's size and backing scale.
  void fitToWindow();
  // The plot area and its scales for the window's size, the view and the
  // scale's flag.
  void fitPlotArea();

  WindowPtr plot;
  AGLContext ctx;
  double xmin;
  double xmax;
  double ymin;
  double ymax;
  double xminLo;
  double xmaxLo;
  char xLabel;
  char yLabel;
  int xFont;
  int yFont;
  double dh;
  double dv;
  Rect area;
  Map* theMap;
  int mapIndex;
  plotEnum plotType;
  int showSettings;
  PlaneSettings plane;
  col3f background;
  // The display-list bases of this context's two fonts; each context has its
  // own lists, so setDrawable hands these to the shared gFont pair.
  GLuint fontBase[2];
  // The window's backing scale the fonts were built for.
  double fontScale;
};

Boolean isPlot(WindowPtr theW);
PlotData* GetPlotData(WindowPtr theW);
PlotData* GetPlotData();
WindowPtr FrontPlotWindow();
WindowPtr NextPlotWindow();
