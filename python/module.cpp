// The Python module's compiled part, vantor._core: the plots' numbers as
// numpy arrays, computed by the core with the arithmetic and the pixel grid
// `vantor render --data` uses, so that the arrays equal its CSV bit for bit.
// It links the core alone: no Qt, no OpenGL, no display.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#if defined(__x86_64__)
#include <emmintrin.h>
#endif
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/analysis.h"
#include "core/checks.h"
#include "core/families.h"
#include "core/formula/formula.h"
#include "core/grid.h"
#include "core/mapstate.h"
#include "core/pace.h"
#include "core/plane.h"
#include "core/plotdescription.h"
#include "core/sweeps.h"
#include "core/view.h"

namespace py = pybind11;

namespace {

// vantor.FormulaError, a ValueError with the formula and the column.
PyObject* formulaErrorType = nullptr;

// Every argument check ends here: pybind11 turns py::value_error into a Python ValueError as it
// leaves the bound function, so the caller sees the core's own message text.
[[noreturn]] void valueError(const std::string& message) { throw py::value_error(message); }

// Texts of the core are Mac Roman, where µ is the byte 0xB5; Python's are
// UTF-8. A formula holds ASCII and µ alone.
std::string utf8Of(const std::string& macRoman) {
  // Each byte is copied as it is except 0xB5, which becomes the two-byte UTF-8 form of µ; any
  // other byte above 0x7F passes through unchanged.
  std::string out;
  for (char c : macRoman) {
    if (static_cast<unsigned char>(c) == 0xB5)
      out += "\xC2\xB5";
    else
      out += c;
  }
  return out;
}

// The inverse: ASCII bytes pass, the pair C2 B5 becomes the single byte B5, and any other
// non-ASCII byte makes it return false with `out` holding only what came before. For example "2µx"
// gives the bytes '2', B5, 'x', while "é" is refused.
bool macRomanOf(const std::string& utf8, std::string& out) {
  out.clear();
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += char(c);
    } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0xB5) {
      out += '\xB5';
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

// Builds a FormulaError by calling its type with the message, sets its formula (back in UTF-8) and
// column attributes, makes it the pending Python error and throws error_already_set, so pybind11
// hands that very object to the caller. The text arrives in Mac Roman.
[[noreturn]] void formulaError(const std::string& message, const std::string& text, int column) {
  py::object error = py::reinterpret_steal<py::object>(PyObject_CallFunction(formulaErrorType, "s", message.c_str()));
  // If making the exception itself failed, that failure is the pending error and is raised
  // instead.
  if (!error) throw py::error_already_set();
  error.attr("formula") = py::str(utf8Of(text));
  error.attr("column") = column;
  PyErr_SetObject(formulaErrorType, error.ptr());
  throw py::error_already_set();
}

// ---- reading arguments ----

double finite(const char* name, const py::handle& value) {
  // A value pybind11 cannot cast to a double and one that casts to infinity or not-a-number both
  // raise the same core message, quoting str(value).
  double v = 0;
  try {
    v = value.cast<double>();
  } catch (const py::cast_error&) {
    valueError(core::finiteMessage(name, py::str(value)));
  }
  if (!std::isfinite(v)) valueError(core::finiteMessage(name, py::str(value)));
  return v;
}

// Only Python ints are taken; bool is refused although Python makes it an int subclass, so True
// cannot stand for 1.
int32_t whole(const char* name, const py::handle& value, long long low) {
  long long v = 0;
  const bool integral = PyLong_Check(value.ptr()) && !PyBool_Check(value.ptr());
  if (integral) {
    int overflow = 0;
    v = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    // An int too big for long long is set to low - 1, below the allowed low, so the range check
    // below refuses it with the usual message rather than letting it wrap.
    if (overflow != 0) v = low - 1;
  }
  if (!integral || !core::wholeIsInRange(v, low)) valueError(core::wholeMessage(name, low, py::str(value)));
  // The narrowing to int32_t comes after core::wholeIsInRange has accepted v.
  return int32_t(v);
}

// A (low, high) pair from any sequence of length two: each end is checked as finite, then the pair
// by the core's range rule.
std::array<double, 2> range(const char* name, const py::handle& value) {
  std::array<double, 2> r{};
  py::sequence s;
  // A str is refused before its length is read: a two-letter text such as "ab" is a sequence of
  // length 2 and would otherwise be taken item by item.
  if (!py::isinstance<py::sequence>(value) || py::isinstance<py::str>(value) || py::len(value) != 2)
    valueError(std::string(name) + ": expected (LOW, HIGH), found '" + std::string(py::str(value)) + "'");
  s = py::reinterpret_borrow<py::sequence>(value);
  r[0] = finite(name, s[0]);
  r[1] = finite(name, s[1]);
  if (const std::string problem = core::rangeProblem(name, r[0], r[1]); !problem.empty()) valueError(problem);
  return r;
}

// The picture size as two Python ints, bools refused; messages quote the pair as WIDTHxHEIGHT, so
// (700, 7.5) is shown as "700x7.5".
std::array<int, 2> pictureSize(const py::handle& value) {
  if (!py::isinstance<py::sequence>(value) || py::isinstance<py::str>(value) || py::len(value) != 2)
    valueError(core::pictureSizeMessage("size", py::str(value)));
  const auto s = py::reinterpret_borrow<py::sequence>(value);
  const py::object w = s[0], h = s[1];
  const bool integral = PyLong_Check(w.ptr()) && PyLong_Check(h.ptr()) && !PyBool_Check(w.ptr()) &&
                        !PyBool_Check(h.ptr());
  const std::string word = std::string(py::str(w)) + "x" + std::string(py::str(h));
  if (!integral) valueError(core::pictureSizeMessage("size", word));
  int overflow = 0;
  const long long width = PyLong_AsLongLongAndOverflow(w.ptr(), &overflow);
  // When the width overflows the height is not read and the flag alone sends it to the error;
  // otherwise core::pictureSizeIsGood bounds both sides before they are narrowed to int.
  const long long height = overflow ? 0 : PyLong_AsLongLongAndOverflow(h.ptr(), &overflow);
  if (overflow || !core::pictureSizeIsGood(width, height)) valueError(core::pictureSizeMessage("size", word));
  return {int(width), int(height)};
}

// The number of columns of the one-dimensional plots, bounded by the smallest and largest picture
// side; an overflowing int is read as 0, below the smallest side, so it gets the same message.
int columnsOf(const py::handle& value) {
  long long v = 0;
  const bool integral = PyLong_Check(value.ptr()) && !PyBool_Check(value.ptr());
  if (integral) {
    int overflow = 0;
    v = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (overflow) v = 0;
  }
  if (!integral || v < core::kSmallestPictureSide || v > core::kLargestPictureSide)
    valueError("columns: expected a whole number from 16 to 16384, found '" + std::string(py::str(value)) + "'");
  return int(v);
}

// What every function takes about the map: a family or a formula, and the
// map's own values. None leaves a value at the new plot's default.
struct MapArgs {
  // Each member is the Python object as passed, None where not given; describe reads them, and
  // each binding puts None in those it does not offer.
  py::object map, formula, nu, xRange, muRange, mu, n, t, x0, omega;
};

// The five arguments every plot function takes, each keyword defaulting to None, spelt once so
// that their names and order stay alike across the bindings.
#define VANTOR_MAP_ARGS                                                                                        \
  py::arg("map") = py::none(), py::arg("formula") = py::none(), py::arg("nu") = py::none(),                    \
      py::arg("x_range") = py::none(), py::arg("mu_range") = py::none()

// The description of a plot of that type, as `vantor render` makes it of its
// options, every value checked with render's checks and messages.
core::PlotDescription describe(const MapArgs& a, core::PlotType type, core::PlaneKind kind = core::PlaneKind::lyapunov) {
  // The logistic family is used when neither map nor formula is given.
  int family = core::Logistic::kNumber;
  std::optional<FormulaDefinition> definition;
  // map and formula exclude each other; nu, x_range and mu_range belong to a formula alone and are
  // refused without one.
  if (!a.formula.is_none()) {
    if (!a.map.is_none()) valueError("formula: give either map or formula");
    if (!py::isinstance<py::str>(a.formula)) valueError("formula: expected a text, found '" + std::string(py::str(a.formula)) + "'");
    const std::string utf8 = a.formula.cast<std::string>();
    FormulaDefinition d;
    // The text is stored in Mac Roman before any check, so the error carries the core's form of
    // it; column 0 marks that no column is known.
    if (!macRomanOf(utf8, d.text)) formulaError("formula: '" + utf8 + "' holds a character that no formula has", d.text, 0);
    if (!a.nu.is_none()) d.nu = finite("nu", a.nu);
    if (!a.xRange.is_none()) {
      const auto r = range("x_range", a.xRange);
      d.xLow = r[0], d.xHigh = r[1];
    }
    if (!a.muRange.is_none()) {
      const auto r = range("mu_range", a.muRange);
      d.muLow = r[0], d.muHigh = r[1];
    }
    // µ lies three quarters into its range unless mu says otherwise.
    d.mu = d.muLow + 0.75 * (d.muHigh - d.muLow);
    DefinitionPart part = DefinitionPart::none;
    // The core checks the whole definition, naming each piece by its Python keyword, and reports
    // through `part` which piece failed.
    const std::string problem = core::formulaProblem(d, "formula", "critical_point", "mu_range", "x_range", &part);
    if (!problem.empty()) {
      // Only the core's message is known here, so the text is compiled again to learn the column;
      // the FormulaError then carries both, while problems in the other pieces stay plain
      // ValueErrors.
      if (part == DefinitionPart::formula) {
        formula::Program program;
        formula::Error error;
        program.compile(d.text, error);
        formulaError(utf8Of(problem), d.text, error.column);
      }
      valueError(utf8Of(problem));
    }
    family = core::kFormulaFamily;
    definition = d;
  } else {
    // The first of nu, x_range and mu_range that was given is the one named, in that order.
    const char* given = !a.nu.is_none() ? "nu" : !a.xRange.is_none() ? "x_range" : !a.muRange.is_none() ? "mu_range" : nullptr;
    if (given != nullptr) valueError(std::string(given) + ": only a formula has it (give formula)");
    if (!a.map.is_none()) {
      const std::string key = py::str(a.map);
      // A map that is not a str is looked up as no family, so map=1 is refused with the list of
      // keys, quoting '1'.
      const core::Family* f = py::isinstance<py::str>(a.map) ? core::findFamilyByKey(key) : nullptr;
      if (f == nullptr) valueError("map: expected " + core::familyKeyList() + ", found '" + key + "'");
      family = f->number;
    }
  }
  // Checked before the description is built, so a tongues plane of any family without omega fails
  // early with a hint.
  if (kind == core::PlaneKind::tongues && !core::familyHasOmega(family))
    valueError("plane: only the circle map has tongues (give map='circle')");
  // From here the family's or formula's defaults fill the description, and each given value
  // replaces one of them after its own check.
  core::PlotDescription d = core::defaultDescription(family, type, definition, kind);
  if (!a.omega.is_none()) {
    const double omega = finite("omega", a.omega);
    // omega is checked as finite before it is known whether the family takes it, so a non-finite
    // omega meets that message first.
    if (!core::familyHasOmega(d.family)) valueError("omega: only the circle map has omega (give map='circle')");
    d.omega = omega;
  }
  if (!a.mu.is_none()) d.mu = finite("mu", a.mu);
  // The formula's own µ follows the description's, so a given mu reaches the compiled formula as
  // well as the plot.
  if (d.formula) d.formula->mu = d.mu;
  // n must be at least 1 and t at least 0, the lows handed to whole.
  if (!a.n.is_none()) d.n = whole("n", a.n, 1);
  if (!a.t.is_none()) d.t = whole("t", a.t, 0);
  if (!a.x0.is_none()) d.x0 = finite("x0", a.x0);
  return d;
}

// The view's x range from a (low, high) argument, the standard view's y.
void setColumns(core::PlotDescription& d, const char* name, const py::object& value) {
  // None leaves the view's x range at the description's default; given, only xmn and xmx change,
  // and the whole box, with the default y range, is checked again.
  if (value.is_none()) return;
  const auto r = range(name, value);
  d.xmn = r[0], d.xmx = r[1];
  if (const std::string problem = core::boundsProblem(name, {d.xmn, d.xmx, d.ymn, d.ymx}); !problem.empty())
    valueError(problem);
}

// The core's MapState of a description, the state every sweep runs on; a description the core
// cannot turn into one raises its message as a ValueError in UTF-8.
core::MapState mapState(const core::PlotDescription& d) {
  core::MapState m;
  std::string error;
  if (!core::mapStateOf(d, m, error)) valueError(utf8Of(error));
  return m;
}

// ---- analysis ----

// The analysed map of the arguments; a formula needs its critical point.
core::AnalysedMap analysedMap(const MapArgs& a, const py::object& criticalPoint) {
  // The analysis works on the bifurcation description, whose x axis is µ.
  core::PlotDescription d = describe(a, core::PlotType::bifurcation);
  if (!criticalPoint.is_none()) {
    if (!d.formula) valueError("critical_point: only a formula has it (give formula)");
    std::string text;
    // The critical point is taken only as text, a number written as text included, and must
    // convert to Mac Roman like the formula.
    if (!py::isinstance<py::str>(criticalPoint) || !macRomanOf(criticalPoint.cast<std::string>(), text))
      valueError("critical_point: expected a number or a formula in mu, found '" + std::string(py::str(criticalPoint)) + "'");
    d.formula->critical = text;
    formula::Program program;
    formula::Error error;
    // It is compiled with µ and ν allowed; a compile error raises FormulaError with the column in
    // the critical point's own text.
    if (!program.compile(text, error, formula::kUsesMu | formula::kUsesNu))
      formulaError("critical_point: " + utf8Of(error.describe(text)), text, error.column);
  } else if (d.formula) {
    valueError("critical_point: a formula needs its critical point (a number or a formula in mu)");
  }
  // analysedMapOf gives nothing when the description cannot be analysed, which is reported as a
  // formula that does not compile.
  std::optional<core::AnalysedMap> map = core::analysedMapOf(d);
  if (!map) valueError("formula: it does not compile");
  return *map;
}

// A double-double as a decimal.Decimal of its 32 digits.
py::object decimalOf(const core::DD& v) {
  // The Decimal type is looked up on the first call and kept in a function-local static
  // afterwards.
  static py::object decimal = py::module_::import("decimal").attr("Decimal");
  // A not-a-number high part stands for an undefined value and becomes None, the "None where
  // undefined" of feigenbaum's delta and alpha.
  if (std::isnan(v.hi)) return py::none();
  // The value goes to Decimal as its 32-digit text, which Decimal takes exactly.
  return decimal(core::formatDoubleDouble(v, 32));
}

py::object superstable(const MapArgs& a, const py::object& criticalPoint, const py::object& period, const py::object& mu) {
  const int32_t p = whole("period", period, 1);
  // whole has already required at least 1; this bounds it above at 2^20 = 1048576.
  if (p > (1 << 20)) valueError("period: expected a whole number from 1 to 1048576, found '" + std::to_string(p) + "'");
  const double start = finite("mu", mu);
  // The map is analysed with the lock held, since that reads Python objects; only the search below
  // runs without it.
  core::AnalysedMap map = analysedMap(a, criticalPoint);
  core::Superstable s;
  {
    py::gil_scoped_release release;
    // The lock is released for the search alone; map, p and the start are C++ values by then.
    s = core::findSuperstable(map, p, core::DD(start));
  }
  if (!s.found) valueError(utf8Of(s.problem));
  // A search that settles on a cycle whose period divides p, say period 2 when asked for 4, is
  // refused rather than returned as period p's parameter.
  if (s.period != p)
    valueError("the superstable parameter found, " + core::formatDoubleDouble(s.mu, 20) + ", has period " +
               std::to_string(s.period) + ", a divisor of " + std::to_string(p));
  return decimalOf(s.mu);
}

py::dict feigenbaum(const MapArgs& a, const py::object& criticalPoint, const py::object& periods,
                    const py::object& muRange) {
  // periods runs from 1 to 20; the cascade's periods are 1, 2, 4, ..., 2^periods.
  const int32_t k = whole("periods", periods, 1);
  if (k > 20) valueError("periods: expected a whole number from 1 to 20, found '" + std::string(py::str(periods)) + "'");
  core::AnalysedMap map = analysedMap(a, criticalPoint);
  // The search range defaults to the bifurcation view's x range, which is the map's range of µ;
  // search replaces it after the same range check.
  core::PlotDescription d = describe(a, core::PlotType::bifurcation);
  std::array<double, 2> r{d.xmn, d.xmx};
  if (!muRange.is_none()) r = range("search", muRange);
  core::Cascade c;
  {
    py::gil_scoped_release release;
    c = core::findCascade(map, k, r[0], r[1]);
  }
  if (!c.problem.empty()) valueError(utf8Of(c.problem));
  // One Decimal or None per entry of c.R, with delta and alpha read at the same index.
  py::list R, delta, alpha;
  for (size_t i = 0; i < c.R.size(); ++i) {
    R.append(decimalOf(c.R[i]));
    delta.append(decimalOf(c.delta[i]));
    alpha.append(decimalOf(c.alpha[i]));
  }
  py::dict out;
  out["R"] = R;
  out["delta"] = delta;
  out["alpha"] = alpha;
  out["delta_limit"] = decimalOf(c.deltaEstimate);
  out["alpha_limit"] = decimalOf(c.alphaEstimate);
  return out;
}

// ---- Ctrl+C ----

// A pace that looks for a pending KeyboardInterrupt (or any signal handler's
// exception) with the interpreter's lock held for the look alone; the
// computation runs without it. Taking the lock costs microseconds and a sweep
// checks in at every column, so it looks once every few milliseconds only.
class InterruptPace : public core::Pace {
 public:
  // At most one look at Python's signals per 5 ms, however often the core checks in.
  static constexpr std::chrono::milliseconds kBetweenLooks{5};

  // stepsPerCall goes to core::Pace unchanged; the clock starts at construction, so the first look
  // comes 5 ms later.
  explicit InterruptPace(int32_t stepsPerCall) : Pace(stepsPerCall), last_(std::chrono::steady_clock::now()) {}
  bool interrupted() const { return interrupted_; }

 protected:
  // Called when the core's pace checks in; true asks it to stop. The clock is compared before the
  // lock is taken, so most check-ins cost only a clock read.
  bool checkIn() override {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < kBetweenLooks) return false;
    last_ = now;
    py::gil_scoped_acquire gil;
    // PyErr_CheckSignals runs Python's signal handlers in this thread; a nonzero result means one
    // raised, KeyboardInterrupt for Ctrl+C.
    if (PyErr_CheckSignals() != 0) {
      interrupted_ = true;
      // The exception stays set; error_already_set takes it up once the
      // lock is back with the caller.
      error_ = std::make_unique<py::error_already_set>();
      return true;
    }
    return false;
  }

 public:
  // Called only once interrupted() is true, when error_ holds the caught exception; it is moved
  // out and thrown on the caller's side with the lock held.
  [[noreturn]] void rethrow() { throw std::move(*error_); }

 private:
  // The time of the last look, moved on at every look whether or not a signal was found.
  std::chrono::steady_clock::time_point last_;
  bool interrupted_ = false;
  std::unique_ptr<py::error_already_set> error_;
};

// Runs fn with the interpreter's lock released and, once the lock is back, turns an interrupted
// pace into the pending Python exception; otherwise it returns fn's result, which the callers here
// do not use.
template <class Fn>
bool runPaced(InterruptPace& pace, Fn&& fn) {
  bool done = false;
  {
    py::gil_scoped_release release;
    done = fn();
  }
  // The rethrow waits until the release guard has ended, since raising a Python exception needs
  // the lock.
  if (pace.interrupted()) pace.rethrow();
  return done;
}

// A writable pointer to the array's first element, the buffer each sweep fills in place.
template <class T>
T* data(py::array_t<T>& a) {
  return a.mutable_data();
}

// Memory of its own for large arrays, asked for as huge pages: fresh pages
// are otherwise faulted in 4 KB at a time, which on a virtual machine costs
// more than the sweep that fills them. The block freed last is kept for the
// next array of about its size, which then neither faults nor has the
// kernel clear its pages; the interpreter's lock guards it.
struct Block {
  // A mapping's start, aligned to a huge page, and its length, a whole number of huge pages.
  void* memory = nullptr;
  size_t length = 0;
};

class HugeBlocks {
 public:
  // 2 MB, the huge page size this code aligns and rounds to.
  static constexpr size_t kHuge = size_t(2) << 20;
  // Smaller arrays come from numpy's allocator.
  static constexpr size_t kSmallest = kHuge / 2;
  // A larger block is given back at once.
  static constexpr size_t kLargestKept = size_t(256) << 20;

  // A block of at least `bytes` whose owner gives it back; none when the
  // system has no memory to map.
  static std::optional<std::pair<void*, py::capsule>> take(size_t bytes) {
    // Rounded up to whole huge pages: 5,000,000 bytes become 3 × 2,097,152 = 6,291,456.
    const size_t length = (bytes + kHuge - 1) / kHuge * kHuge;
    Block block;
    // The kept block is reused only if it is big enough yet at most twice the need, so a small
    // array does not hold a large block: asked for 4 MB, a kept 8 MB is taken and a kept 10 MB is
    // not.
    if (kept_.memory != nullptr && kept_.length >= length && kept_.length <= 2 * length) {
      block = kept_;
      kept_ = {};
    } else {
      block = map(length);
      if (block.memory == nullptr) return std::nullopt;
    }
    // The capsule owns a heap copy of the block; when the last array holding it as base goes, the
    // destructor gives the memory back and deletes the copy, under the lock as every Python
    // deallocation runs.
    py::capsule owner(new Block(block), [](void* p) {
      const auto* b = static_cast<Block*>(p);
      giveBack(*b);
      delete b;
    });
    return std::make_pair(block.memory, std::move(owner));
  }

 private:
  static Block map(size_t length) {
    // One huge page more than needed is mapped, so that a huge-page-aligned start lies inside it
    // with length bytes after it.
    void* mapped = mmap(nullptr, length + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return {};
    // Aligned to a huge page, the rest given back.
    const auto begin = reinterpret_cast<uintptr_t>(mapped);
    // Rounded up to the next multiple of kHuge; the mask works because kHuge is a power of two.
    const uintptr_t start = (begin + kHuge - 1) & ~uintptr_t(kHuge - 1);
    // With begin 4 KB past an aligned address, start is 2 MB − 4 KB further on: that head is
    // unmapped and a 4 KB tail is left after start + length; with begin already aligned there is
    // no head and the whole spare 2 MB is the tail.
    if (start > begin) munmap(mapped, start - begin);
    if (begin + kHuge > start) munmap(reinterpret_cast<void*>(start + length), begin + kHuge - start);
    void* memory = reinterpret_cast<void*>(start);
    // MADV_HUGEPAGE asks the kernel for transparent huge pages in this range; it is advice, and
    // ordinary pages serve where it is not taken.
    madvise(memory, length, MADV_HUGEPAGE);
    return {memory, length};
  }

  // The newest block given back is kept, replacing and unmapping any kept before; one over 256 MB
  // is unmapped at once, so at most that much stays mapped while idle.
  static void giveBack(const Block& b) {
    if (b.length > kLargestKept) {
      munmap(b.memory, b.length);
      return;
    }
    if (kept_.memory != nullptr) munmap(kept_.memory, kept_.length);
    kept_ = b;
  }

  // One kept block for the whole module, read and written only with the interpreter's lock held.
  static inline Block kept_;
};

// A new array, uninitialised as numpy.empty's; a large one in a block of
// its own.
template <class T>
py::array_t<T> freshArray(std::vector<py::ssize_t> shape) {
  // count is the product of the sides, so an array with a zero side takes 0 bytes and numpy's own
  // allocation.
  size_t count = 1;
  for (const py::ssize_t side : shape) count *= size_t(side);
  const size_t bytes = count * sizeof(T);
  // Under 1 MB numpy allocates; at or above, a huge block, falling back to numpy when mapping
  // fails. The contents are unset either way, so the caller writes every element.
  if (bytes < HugeBlocks::kSmallest) return py::array_t<T>(shape);
  auto block = HugeBlocks::take(bytes);
  if (!block) return py::array_t<T>(shape);
  // The capsule becomes the array's base, so the block lives as long as the array does.
  return py::array_t<T>(shape, static_cast<T*>(block->first), block->second);
}

// Two new arrays of one length in one block, which wastes less of its last
// huge page than two blocks do.
template <class T>
std::pair<py::array_t<T>, py::array_t<T>> freshArrays(py::ssize_t count) {
  // bytes is one array's size; the pair is mapped together once the two reach 1 MB between them.
  const size_t bytes = size_t(count) * sizeof(T);
  auto block = 2 * bytes < HugeBlocks::kSmallest ? std::nullopt : HugeBlocks::take(2 * bytes);
  if (!block) return {py::array_t<T>(count), py::array_t<T>(count)};
  T* first = static_cast<T*>(block->first);
  // The second array begins right after the first's count elements; both hold the one capsule, so
  // the block is given back only when both are gone.
  return {py::array_t<T>({count}, first, block->second), py::array_t<T>({count}, first + count, block->second)};
}

// ---- the plots ----

py::array_t<double> orbit(const MapArgs& a) {
  // The cobweb description gives the orbit its defaults; out holds x0 followed by t further
  // points, t + 1 in all.
  const core::PlotDescription d = describe(a, core::PlotType::cobweb);
  const core::MapState m = mapState(d);
  py::array_t<double> out = freshArray<double>({py::ssize_t(m.t) + 1});
  double* x = data(out);
  x[0] = m.x0;
  struct Sink {
    double* x;
    // The sink stores each point at its index k, which must lie within 0..t, the length of out.
    bool point(int32_t k, double v) {
      x[k] = v;
      return true;
    }
  } sink{x};
  // The pace is built with m.n, the single steps in one call of f^n.
  InterruptPace pace(m.n);
  int32_t begun = 0;
  runPaced(pace, [&] { return core::cobwebOrbit(m, pace, sink, begun); });
  return out;
}

// The one-dimensional plots' pixel grid: `columns` wide over the view's x range and the smallest
// picture side high, so g.width and g.xAt(k) give each column's x as render's CSV has them.
core::PixelGrid columnsGrid(const core::PlotDescription& d, int columns) {
  return core::pixelGrid(d.xmn, d.xmx, d.ymn, d.ymx, columns, core::kSmallestPictureSide);
}

// ---- the bifurcation diagram ----
//
// The arrays are written in place: column k's µ fills mus[k*t, (k+1)*t) and
// its points xs there too. f^n is stepped inline; a power of one call is a
// single step, the commonest case, spelt out so that nothing but the step
// lies on the orbit's chain.

// A call of f, n known at compile time when N > 0.
template <int N, class Steps>
inline double call(Steps& steps, double x, double mu, int32_t n) {
  // With N > 0 the power is a constant the compiler can unroll; N = 0 means n is read at run time,
  // used for any power but 1.
  if constexpr (N > 0)
    return steps.power(x, mu, N);
  else
    return steps.power(x, mu, n);
}

// Calls of f between two looks at the pace: as in core::bifurcationSweep,
// so that a stop comes as soon.
int32_t callsPerChunk(const core::MapState& m) {
  // kStepsPerLook / n calls make about kStepsPerLook single steps, capped at kSweepChunk; an n of
  // 0 is divided as 1.
  return std::min<int32_t>(core::kSweepChunk, core::Pace::kStepsPerLook / std::max<int32_t>(m.n, 1));
}

// The orbit carried from column to column, core::bifurcationSweep's steps
// and numbers (the CSV's rows) without its chunk buffer and sink. False
// when the pace stopped it.
template <int N, class Steps>
bool carriedColumns(Steps& steps, const core::MapState& m, const core::PixelGrid& g, core::Pace& pace, double* mus,
                    double* xs) {
  // Column k steps on from where column k − 1 stopped, nudged first by eps; t / 10 calls are
  // thrown away, then t points written, each x recorded before the call that moves it. mus and xs
  // advance, so column k lands at k·t.
  const int32_t perChunk = callsPerChunk(m);
  const int32_t n = m.n;
  double y = m.x0;
  // eps takes x0's sign once for the whole sweep: 1e-6 for x0 ≥ 0, −1e-6 otherwise.
  const double eps = (m.x0 >= 0) ? 1e-6 : -1e-6;  // not-a-number takes the negative nudge
  for (int k = 0; k < g.width; ++k) {
    const double mu = g.xAt(k);
    y = y + eps;
    // t / 10 is integer division: t = 1000 gives 100 transient calls, t = 5 none.
    for (int32_t left = m.t / 10; left > 0;) {
      const int32_t count = std::min(left, perChunk);
      for (int32_t i = 0; i < count; ++i) y = call<N>(steps, y, mu, n);
      left -= count;
      // The pace is told the calls done after each chunk, so a stop is seen within one chunk, the
      // arrays then left part written.
      if (pace.advance(count)) return false;
    }
    // The µ column is written beside the chain, off its path.
    for (int32_t left = m.t; left > 0;) {
      const int32_t count = std::min(left, perChunk);
      for (int32_t i = 0; i < count; ++i) {
        mus[i] = mu;
        xs[i] = y;
        y = call<N>(steps, y, mu, n);
      }
      mus += count, xs += count;
      left -= count;
      if (pace.advance(count)) return false;
    }
    // A look at each column's end gives the pace a chance to stop even when a column is shorter
    // than a chunk.
    if (pace.look()) return false;
  }
  return true;
}

// A store that bypasses the caches: the arrays are written once and read
// by the caller later, and so need not be read in first.
inline void streamTo(double* to, double v) {
#if defined(__SSE2__) && defined(__x86_64__)
  // On x86-64 with SSE2 the double's bits go out with a 64-bit non-temporal store; elsewhere it is
  // a plain store.
  long long bits;
  std::memcpy(&bits, &v, sizeof bits);
  _mm_stream_si64(reinterpret_cast<long long*>(to), bits);
#else
  *to = v;
#endif
}

// Non-temporal stores are weakly ordered; the sfence makes them visible before the arrays are
// handed on, which is why each worker ends with it.
inline void streamed() {
#if defined(__SSE2__) && defined(__x86_64__)
  _mm_sfence();
#endif
}

// Columns computed this many at a time: independent orbits whose steps the
// processor overlaps (and the compiler may put side by side in vectors).
constexpr int kLanes = 8;
// Calls of f stepped in all lanes between two looks at the stop.
constexpr int32_t kTile = 64;

// Columns [first, end) each from x0 on its own: t / 10 transient calls,
// then t points. Lanes past `end` repeat its last column and are dropped.
// `look` is told the single steps done and says whether to stop.
template <int N, class Steps, class Look>
bool independentColumns(Steps& steps, const core::MapState& m, const double* columnMu, int first, int end, double* mus,
                        double* xs, Look&& look) {
  const int32_t n = m.n;
  const size_t t = size_t(m.t);
  // kTile steps of every lane are held here, so that each column's points are then stored as one
  // run instead of lane by lane inside the step loop.
  alignas(64) double tile[kTile][kLanes];
  for (int k0 = first; k0 < end; k0 += kLanes) {
    // lanes counts the real columns of this block: with 700 columns the last block starts at 696
    // and has 4, its lanes 4 to 7 stepping column 699 again.
    const int lanes = std::min(kLanes, end - k0);
    alignas(64) double mu[kLanes], y[kLanes];
    for (int j = 0; j < kLanes; ++j) {
      // Repeated lanes keep every lane on a real µ so the inner loop stays kLanes wide; only the
      // first `lanes` are written.
      mu[j] = columnMu[k0 + std::min(j, lanes - 1)];
      y[j] = m.x0;
    }
    for (int32_t left = m.t / 10; left > 0;) {
      const int32_t count = std::min(left, kTile);
      for (int32_t i = 0; i < count; ++i)
#pragma GCC unroll 16
        for (int j = 0; j < kLanes; ++j) y[j] = call<N>(steps, y[j], mu[j], n);
      left -= count;
      // look is told single steps, count × n × kLanes, the repeated lanes included.
      if (look(int64_t(count) * n * kLanes)) return false;
    }
    // Each x is recorded before the call that moves it, so a column's first point is the state
    // right after the transient.
    for (int32_t done = 0; done < m.t;) {
      const int32_t count = std::min(m.t - done, kTile);
      for (int32_t i = 0; i < count; ++i)
#pragma GCC unroll 16
        for (int j = 0; j < kLanes; ++j) {
          tile[i][j] = y[j];
          y[j] = call<N>(steps, y[j], mu[j], n);
        }
      for (int j = 0; j < lanes; ++j) {
        // Column k's point i sits at k·t + i in both arrays, the layout carriedColumns writes too.
        const size_t at = size_t(k0 + j) * t + size_t(done);
        for (int32_t i = 0; i < count; ++i) {
          streamTo(mus + at + size_t(i), mu[j]);
          streamTo(xs + at + size_t(i), tile[i][j]);
        }
      }
      done += count;
      if (look(int64_t(count) * n * kLanes)) return false;
    }
  }
  return true;
}

// Independent columns one after the other, for a huge power of f, which
// is applied in pieces with a look between them.
template <class Steps>
bool columnByColumn(Steps& steps, const core::MapState& m, const core::PixelGrid& g, core::Pace& pace, double* mus,
                    double* xs) {
  // Each column starts from x0 afresh, like independentColumns but one at a time; stepPowerPaced
  // splits the power of f so the pace can stop inside a single call, and stopped() is read after
  // every call.
  for (int k = 0; k < g.width; ++k) {
    const double mu = g.xAt(k);
    double y = m.x0;
    for (int32_t i = 0; i < m.t / 10; ++i) {
      y = core::stepPowerPaced(steps, y, mu, m.n, pace);
      if (pace.stopped()) return false;
    }
    for (int32_t i = 0; i < m.t; ++i) {
      *mus++ = mu;
      *xs++ = y;
      y = core::stepPowerPaced(steps, y, mu, m.n, pace);
      if (pace.stopped()) return false;
    }
  }
  return true;
}

// Below this many single steps the independent columns stay on the calling
// thread: starting threads costs more than they save.
constexpr int64_t kStepsForThreads = int64_t(1) << 21;

// The independent columns spread over the cores, blocks of lanes taken in
// turn; the calling thread works too and alone looks for Ctrl+C, the
// others stop when it does.
template <int N, class Steps>
bool independentSweep(const Steps& steps, const core::MapState& m, const core::PixelGrid& g, InterruptPace& pace,
                      double* mus, double* xs) {
  std::vector<double> columnMu(size_t(g.width));
  for (int k = 0; k < g.width; ++k) columnMu[size_t(k)] = g.xAt(k);
  // work counts single steps: 700 columns with t = 1000 and n = 1 are 700 × 1100 = 770,000, below
  // 2^21 = 2,097,152, so one thread does them.
  const int64_t work = int64_t(g.width) * (int64_t(m.t) + m.t / 10) * std::max<int32_t>(m.n, 1);
  const int blocks = (g.width + kLanes - 1) / kLanes;
  // Never more threads than blocks of lanes, so no thread starts without a block to take.
  const int threads = work < kStepsForThreads ? 1 : std::min(core::planeThreads(), blocks);
  // next hands out blocks of kLanes columns; each increment gives a block number to one thread
  // only.
  std::atomic<int> next{0};
  std::atomic<bool> stop{false};
  const auto worker = [&](bool caller) {
    Steps own = steps;  // a formula's program keeps its parameters
    // Only the calling thread advances the pace, so it is used from one thread alone; steps are
    // turned back into calls by dividing by n and clamped at 2^30 for the int32 argument. Every
    // thread reads stop, which only asks it to end early.
    const auto look = [&](int64_t stepsDone) {
      if (caller && pace.advance(int32_t(std::min<int64_t>(stepsDone / std::max<int32_t>(m.n, 1), 1 << 30))))
        stop = true;
      return stop.load(std::memory_order_relaxed);
    };
    for (int b; (b = next++) < blocks;) {
      const int first = b * kLanes;
      if (!independentColumns<N>(own, m, columnMu.data(), first, std::min(first + kLanes, g.width), mus, xs, look))
        break;
    }
    // Each thread fences its own streaming stores before it ends.
    streamed();
  };
  std::vector<std::thread> others;
  others.reserve(size_t(threads - 1));
  for (int i = 1; i < threads; ++i) others.emplace_back(worker, false);
  // The calling thread works as a worker after starting the others; the joins wait for all before
  // the last fence and the result.
  worker(true);
  for (std::thread& other : others) other.join();
  streamed();
  // True when no stop was asked; after a stop the arrays are only partly written.
  return !stop;
}

// Returns (mu, x), width × t values each, written in place into arrays taken uninitialised, by one
// of four paths chosen from carry and the power n.
py::tuple bifurcation(const MapArgs& a, const py::object& muRange, const py::object& columns, bool carry) {
  core::PlotDescription d = describe(a, core::PlotType::bifurcation);
  setColumns(d, "mu", muRange);
  const core::MapState m = mapState(d);
  const core::PixelGrid g = columnsGrid(d, columnsOf(columns));
  // 700 columns with t = 1000 give 700,000 points, 5.6 MB an array, so the pair comes from one
  // huge block.
  const py::ssize_t count = py::ssize_t(g.width) * m.t;
  auto [mus, xs] = freshArrays<double>(count);
  double* muOut = data(mus);
  double* xOut = data(xs);
  InterruptPace pace(m.n);
  // huge: one call of f^n takes more single steps than the pace allows between looks, so the look
  // must come within a call.
  const bool huge = m.n > core::Pace::kStepsPerLook;
  if (huge && carry) {
    // A huge power of f is applied one call at a time, looking within it:
    // the core's sweep does that.
    struct Sink {
      double* mus;
      double* xs;
      double mu = 0;
      // The sweep announces each column's µ before its points; points fills mus with it and copies
      // the x values, both pointers advancing so columns follow one another.
      bool column(int, double m) {
        mu = m;
        return true;
      }
      bool points(const double* y, int32_t n) {
        std::fill(mus, mus + n, mu);
        std::memcpy(xs, y, sizeof(double) * size_t(n));
        mus += n, xs += n;
        return true;
      }
    } sink{muOut, xOut};
    runPaced(pace, [&] { return core::bifurcationSweep(m, g, pace, sink); });
    return py::make_tuple(mus, xs);
  }
  runPaced(pace, [&] {
    bool done = false;
    core::withSteps(m.steps, [&](auto& steps) {
      // carry steps the carried orbit, with n fixed at compile time for the common n = 1; without
      // carry a huge power goes column by column and any other runs on all cores.
      if (carry)
        done = m.n == 1 ? carriedColumns<1>(steps, m, g, pace, muOut, xOut)
                        : carriedColumns<0>(steps, m, g, pace, muOut, xOut);
      else if (huge)
        done = columnByColumn(steps, m, g, pace, muOut, xOut);
      else
        done = m.n == 1 ? independentSweep<1>(steps, m, g, pace, muOut, xOut)
                        : independentSweep<0>(steps, m, g, pace, muOut, xOut);
    });
    return done;
  });
  return py::make_tuple(mus, xs);
}

// bins holds each column's left edge and counts the visits the core's sweep counted; the per-point
// visit callback does nothing here.
py::tuple density(const MapArgs& a, const py::object& xRange, const py::object& columns) {
  core::PlotDescription d = describe(a, core::PlotType::density);
  setColumns(d, "x", xRange);
  const core::MapState m = mapState(d);
  const core::PixelGrid g = columnsGrid(d, columnsOf(columns));
  // One value a column is small, so these arrays come from numpy's allocator, not the huge blocks.
  py::array_t<double> bins(g.width);
  py::array_t<int32_t> counts(g.width);
  std::vector<int32_t> histogram;
  struct NoVisits {
    void visit(double, int, int32_t) {}
  } none;
  int32_t steps = 0;
  InterruptPace pace(m.n);
  runPaced(pace, [&] { return core::densitySweep(m, g, pace, histogram, none, steps); });
  double* b = data(bins);
  for (int k = 0; k < g.width; ++k) b[k] = g.xAt(k);
  // Exactly g.width counts are copied, one a column, from the histogram the sweep filled.
  std::memcpy(data(counts), histogram.data(), sizeof(int32_t) * size_t(g.width));
  return py::make_tuple(bins, counts);
}

// One exponent a column; the sink writes µ and λ at the column's index k as the sweep reports
// them.
py::tuple lyapunov(const MapArgs& a, const py::object& muRange, const py::object& columns) {
  core::PlotDescription d = describe(a, core::PlotType::lyapunov);
  setColumns(d, "mu", muRange);
  const core::MapState m = mapState(d);
  const core::PixelGrid g = columnsGrid(d, columnsOf(columns));
  py::array_t<double> mus(g.width), lambdas(g.width);
  struct Sink {
    double* mus;
    double* lambdas;
    bool exponent(int k, double mu, double lambda) {
      mus[k] = mu;
      lambdas[k] = lambda;
      return true;
    }
  } sink{data(mus), data(lambdas)};
  InterruptPace pace(m.n);
  runPaced(pace, [&] { return core::lyapunovSweep(m, g, false, pace, sink); });
  return py::make_tuple(mus, lambdas);
}

// One exit time a column; the sink stores the column's x and the core's int32 count at index k.
py::tuple exitTime(const MapArgs& a, const py::object& xRange, const py::object& columns) {
  core::PlotDescription d = describe(a, core::PlotType::exitTime);
  setColumns(d, "x", xRange);
  const core::MapState m = mapState(d);
  const core::PixelGrid g = columnsGrid(d, columnsOf(columns));
  py::array_t<double> xs(g.width);
  py::array_t<int32_t> steps(g.width);
  struct Sink {
    double* xs;
    int32_t* steps;
    bool exitTime(int k, double x, int32_t n) {
      xs[k] = x;
      steps[k] = n;
      return true;
    }
  } sink{data(xs), data(steps)};
  InterruptPace pace(m.n);
  runPaced(pace, [&] { return core::exitTimeSweep(m, g, pace, sink); });
  return py::make_tuple(xs, steps);
}

// The plane's rows on every core, the interpreter's lock released; between
// rows (at most every 20 ms) a pending KeyboardInterrupt stops the workers.
py::array_t<double> planeOf(core::PlotDescription& d, const py::object& xRange, const py::object& yRange,
                            const char* xName, const char* yName, const py::object& size,
                            const py::object& transient, const py::object& averaged) {
  // Either axis range may be left at the description's default; each given one is checked on its
  // own, then the box as a whole.
  if (!xRange.is_none()) {
    const auto r = range(xName, xRange);
    d.xmn = r[0], d.xmx = r[1];
  }
  if (!yRange.is_none()) {
    const auto r = range(yName, yRange);
    d.ymn = r[0], d.ymx = r[1];
  }
  // The message names both axes together, as "a, b" for the plane.
  if (const std::string problem = core::boundsProblem(std::string(xName) + ", " + yName, {d.xmn, d.xmx, d.ymn, d.ymx});
      !problem.empty())
    valueError(problem);
  // transient may be 0; averaged must be at least 1.
  if (!transient.is_none()) d.plane.transient = whole("transient", transient, 0);
  if (!averaged.is_none()) d.plane.averaged = whole("averaged", averaged, 1);
  const std::array<int, 2> wh = pictureSize(size);
  core::PlanePoint point;
  std::string error;
  // planePointOf makes of the description what each point of the plane computes; its failure is
  // raised as a ValueError in UTF-8.
  if (!core::planePointOf(d, point, error)) valueError(utf8Of(error));
  const core::PixelGrid grid = core::planeGridOf(d, wh[0], wh[1]);
  // Shape (height, width), one picture row an array row, the layout each finished row is copied
  // into.
  py::array_t<double> out = freshArray<double>({py::ssize_t(wh[1]), py::ssize_t(wh[0])});
  double* values = data(out);
  bool interrupted = false;
  {
    py::gil_scoped_release release;
    // The runner is built, used and destroyed while the lock is released; the lock returns only
    // when this block ends.
    core::PlaneRunner runner(point, grid, core::planeThreads());
    std::vector<core::PlaneRow> rows;
    for (bool more = true; more;) {
      // take waits up to 20 ms for finished rows and returns false once none remain; each row is
      // copied to row.row × width.
      more = runner.take(rows, 20);
      for (const core::PlaneRow& row : rows)
        std::memcpy(values + size_t(row.row) * size_t(wh[0]), row.values.data(), sizeof(double) * size_t(wh[0]));
      rows.clear();
      // The lock is taken back for the signal check alone and dropped again at the end of each
      // pass.
      py::gil_scoped_acquire gil;
      if (PyErr_CheckSignals() != 0) {
        interrupted = true;
        // stop asks the workers to end; the loop is left with the exception pending, raised once
        // the runner is gone and the lock is back.
        runner.stop();
        break;
      }
    }
  }
  // error_already_set takes up the exception left pending by PyErr_CheckSignals.
  if (interrupted) throw py::error_already_set();
  return out;
}

py::array_t<double> plane(const MapArgs& a, const py::object& pattern, const py::object& aRange,
                          const py::object& bRange, const py::object& size, const py::object& transient,
                          const py::object& averaged) {
  // pattern must be a str the core's checkPattern accepts; when checkPattern gives no reason, a
  // generic one is used.
  core::PlotDescription d = describe(a, core::PlotType::plane);
  if (!pattern.is_none()) {
    const std::string text = py::str(pattern);
    std::string problem;
    if (!py::isinstance<py::str>(pattern) || !core::checkPattern(text, problem))
      valueError("pattern: " + (problem.empty() ? std::string("expected a text of A and B.") : problem) + " Found '" +
                 text + "'");
    d.plane.pattern = text;
  }
  return planeOf(d, aRange, bRange, "a", "b", size, transient, averaged);
}

py::array_t<double> tongues(const MapArgs& a, const py::object& omegaRange, const py::object& muRange,
                            const py::object& size, const py::object& transient, const py::object& averaged) {
  // The tongues kind makes describe refuse a family without omega; the binding always passes the
  // circle map.
  core::PlotDescription d = describe(a, core::PlotType::plane, core::PlaneKind::tongues);
  return planeOf(d, omegaRange, muRange, "omega", "mu", size, transient, averaged);
}

// ---- a map of one's own analysis ----

class Map {
 public:
  // The cobweb description with mu, n, t and x0 at their defaults; its stepper is kept and serves
  // every later call of f and slope.
  Map(const py::object& map, const py::object& formula, const py::object& nu, const py::object& xRange,
      const py::object& muRange, const py::object& omega) {
    MapArgs a{map, formula, nu, xRange, muRange, py::none(), py::none(), py::none(), py::none(), omega};
    d_ = describe(a, core::PlotType::cobweb);
    steps_ = mapState(d_).steps;
  }
  // One call of the stepper at (x, µ); py::vectorize runs it over numpy's broadcasting of x and
  // mu.
  double f(double x, double mu) { return steps_.step(x, mu); }
  double slope(double x, double mu) { return steps_.slope(x, mu); }
  std::string name() const {
    // A null family name becomes the empty text.
    const char* key = core::familyName(d_.family);
    return key != nullptr ? key : "";
  }
  py::object formula() const { return d_.formula ? py::object(py::str(utf8Of(d_.formula->text))) : py::none(); }
  const core::PlotDescription& description() const { return d_; }
  // Shows the formula text when there is one, otherwise the family's name.
  std::string repr() const {
    if (d_.formula) return "vantor.Map(formula='" + utf8Of(d_.formula->text) + "')";
    return "vantor.Map('" + name() + "')";
  }

 private:
  core::PlotDescription d_;
  core::Stepper steps_;
};

}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() = "The numbers of Vantor's plots, computed by its core (see docs/python.md).";
  // FormulaError is made a subclass of ValueError, so `except ValueError` catches it too; the type
  // is kept in formulaErrorType for formulaError.
  formulaErrorType = PyErr_NewExceptionWithDoc("vantor.FormulaError",
                                               "A formula that does not compile: its text and the column (from 1).",
                                               PyExc_ValueError, nullptr);
  m.add_object("FormulaError", py::handle(formulaErrorType));

  // common gathers the ten map values into MapArgs in its own order; each binding passes None for
  // those it does not offer.
  const auto common = [](py::object map, py::object formula, py::object nu, py::object xRange, py::object muRange,
                         py::object mu, py::object n, py::object t, py::object x0, py::object omega) {
    return MapArgs{map, formula, nu, xRange, muRange, mu, n, t, x0, omega};
  };

  m.def(
      "orbit",
      [common](py::object map, py::object formula, py::object nu, py::object xRange, py::object muRange,
               py::object mu, py::object x0, py::object t, py::object n, py::object omega) {
        // orbit's Python signature orders mu, x0, t, n, while common takes mu, n, t, x0.
        return orbit(common(map, formula, nu, xRange, muRange, mu, n, t, x0, omega));
      },
      VANTOR_MAP_ARGS, py::arg("mu") = py::none(), py::arg("x0") = py::none(), py::arg("t") = py::none(),
      py::arg("n") = py::none(), py::arg("omega") = py::none(),
      "The orbit x0, f^n(x0), ... : t + 1 points (the cobweb's CSV).");

  m.def(
      "bifurcation",
      [common](py::object map, py::object formula, py::object nu, py::object xRange, py::object muRange,
               py::object mu, py::object columns, py::object t, py::object n, py::object x0, py::object omega,
               bool carry) {
        // bifurcation's mu is a (low, high) range for the columns, not a single µ, so the
        // description's mu keeps its default and the range goes to setColumns.
        return bifurcation(common(map, formula, nu, xRange, muRange, py::none(), n, t, x0, omega), mu, columns,
                           carry);
      },
      VANTOR_MAP_ARGS, py::arg("mu") = py::none(), py::arg("columns") = 700, py::arg("t") = py::none(),
      py::arg("n") = py::none(), py::arg("x0") = py::none(), py::arg("omega") = py::none(),
      py::arg("carry") = true,
      "The bifurcation diagram's points over mu = (low, high): arrays mu and x, t points a column after t/10 "
      "transient calls of f.\n\n"
      "carry=True (default): the orbit is carried from column to column, nudged by 1e-6 at each, the numbers "
      "of `vantor render --plot bifurcation --data`. carry=False: each column starts from x0 itself, as a numpy "
      "loop over columns does; its columns are computed several at once on every core, the interpreter's lock "
      "released.");

  m.def(
      "lyapunov",
      [common](py::object map, py::object formula, py::object nu, py::object xRange, py::object muRange,
               py::object mu, py::object columns, py::object t, py::object x0, py::object omega) {
        // lyapunov offers no n, so the description's default power is used.
        return lyapunov(common(map, formula, nu, xRange, muRange, py::none(), py::none(), t, x0, omega), mu,
                        columns);
      },
      VANTOR_MAP_ARGS, py::arg("mu") = py::none(), py::arg("columns") = 700, py::arg("t") = py::none(),
      py::arg("x0") = py::none(), py::arg("omega") = py::none(),
      "The Lyapunov exponent over mu = (low, high): arrays mu and lambda, one a column.");

  m.def(
      "density",
      [common](py::object map, py::object formula, py::object nu, py::object xRange, py::object muRange,
               py::object mu, py::object x, py::object columns, py::object t, py::object n, py::object x0,
               py::object omega) {
        // density's mu is a single µ; x is the histogram's range.
        return density(common(map, formula, nu, xRange, muRange, mu, n, t, x0, omega), x, columns);
      },
      VANTOR_MAP_ARGS, py::arg("mu") = py::none(), py::arg("x") = py::none(), py::arg("columns") = 700,
      py::arg("t") = py::none(), py::arg("n") = py::none(), py::arg("x0") = py::none(),
      py::arg("omega") = py::none(),
      "The density histogram over x = (low, high): arrays bin_x (each bin's left edge) and count.");

  m.def(
      "exit_time",
      [common](py::object map, py::object formula, py::object nu, py::object xRange, py::object muRange,
               py::object mu, py::object x, py::object columns, py::object t, py::object n, py::object omega) {
        // exit_time offers no x0.
        return exitTime(common(map, formula, nu, xRange, muRange, mu, n, t, py::none(), omega), x, columns);
      },
      VANTOR_MAP_ARGS, py::arg("mu") = py::none(), py::arg("x") = py::none(), py::arg("columns") = 700,
      py::arg("t") = py::none(), py::arg("n") = py::none(), py::arg("omega") = py::none(),
      "The exit times over x = (low, high): arrays x and steps, one a column.");

  m.def(
      "plane",
      [common](py::object pattern, py::object a, py::object b, py::object size, py::object transient,
               py::object averaged, py::object map, py::object formula, py::object nu, py::object xRange,
               py::object muRange, py::object t, py::object x0, py::object omega) {
        // The map's mu and n are not offered here; a and b are the plane's two axis ranges.
        return plane(common(map, formula, nu, xRange, muRange, py::none(), py::none(), t, x0, omega), pattern, a, b,
                     size, transient, averaged);
      },
      py::arg("pattern") = "AB", py::arg("a") = py::none(), py::arg("b") = py::none(),
      py::arg("size") = py::make_tuple(700, 700), py::arg("transient") = py::none(),
      py::arg("averaged") = py::none(), VANTOR_MAP_ARGS, py::arg("t") = py::none(), py::arg("x0") = py::none(),
      py::arg("omega") = py::none(),
      "The parameter plane's Lyapunov exponents: a (height, width) array, rows from the top.");

  m.def(
      "tongues",
      [common](py::object omega, py::object mu, py::object size, py::object transient, py::object averaged,
               py::object t, py::object x0) {
        // The circle map is fixed; map, formula and omega are not offered, omega being the plane's
        // x axis.
        return tongues(common(py::str("circle"), py::none(), py::none(), py::none(), py::none(), py::none(),
                              py::none(), t, x0, py::none()),
                       omega, mu, size, transient, averaged);
      },
      py::arg("omega") = py::none(), py::arg("mu") = py::none(), py::arg("size") = py::make_tuple(700, 700),
      py::arg("transient") = py::none(), py::arg("averaged") = py::none(), py::arg("t") = py::none(),
      py::arg("x0") = py::none(),
      "The circle map's rotation numbers over (omega, mu): a (height, width) array, rows from the top.");

  m.def(
      "superstable",
      [common](py::object period, py::object mu, py::object map, py::object formula, py::object nu,
               py::object xRange, py::object muRange, py::object criticalPoint, py::object omega) {
        // period and mu are required; mu is the search's starting µ and does not enter the
        // description.
        return superstable(common(map, formula, nu, xRange, muRange, py::none(), py::none(), py::none(), py::none(),
                                  omega),
                           criticalPoint, period, mu);
      },
      py::arg("period"), py::arg("mu"), VANTOR_MAP_ARGS, py::arg("critical_point") = py::none(),
      py::arg("omega") = py::none(),
      "The superstable parameter of that period nearest mu (the critical point on the cycle), by Newton's "
      "method in double-double arithmetic: a decimal.Decimal of 32 digits.");

  m.def(
      "feigenbaum",
      [common](py::object periods, py::object map, py::object formula, py::object nu, py::object xRange,
               py::object muRange, py::object criticalPoint, py::object omega, py::object search) {
        // No mu, n, t or x0 reaches the description; search becomes the cascade's range.
        return feigenbaum(common(map, formula, nu, xRange, muRange, py::none(), py::none(), py::none(), py::none(),
                                 omega),
                          criticalPoint, periods, search);
      },
      py::arg("periods") = 12, VANTOR_MAP_ARGS, py::arg("critical_point") = py::none(),
      py::arg("omega") = py::none(), py::arg("search") = py::none(),
      "The period-doubling cascade (vantor analyze): a dict of R (periods 1, 2, 4, ..., 2^periods), delta, "
      "alpha (None where undefined), delta_limit and alpha_limit, decimal.Decimal values. search = (low, high) "
      "is where the first superstable parameter is looked for (default the map's range of mu).");

  // map may be given by position; every other argument is keyword-only after py::kw_only.
  py::class_<Map>(m, "Map", "One map family, or a formula, with f and its slope |f'| vectorised over arrays.")
      .def(py::init<py::object, py::object, py::object, py::object, py::object, py::object>(),
           py::arg("map") = py::none(), py::kw_only(), py::arg("formula") = py::none(), py::arg("nu") = py::none(),
           py::arg("x_range") = py::none(), py::arg("mu_range") = py::none(), py::arg("omega") = py::none())
      .def("f", py::vectorize(&Map::f), py::arg("x"), py::arg("mu"), "f(x) at mu: one step of the map.")
      .def("slope", py::vectorize(&Map::slope), py::arg("x"), py::arg("mu"),
           "|f'(x)| at mu, the exact derivative's size as the Lyapunov exponent takes it.")
      .def_property_readonly("name", &Map::name)
      .def_property_readonly("formula", &Map::formula)
      .def_property_readonly("mu", [](const Map& map) { return map.description().mu; })
      .def_property_readonly("x0", [](const Map& map) { return map.description().x0; })
      .def_property_readonly("t", [](const Map& map) { return map.description().t; })
      .def_property_readonly("omega", [](const Map& map) { return map.description().omega; })
      .def("__repr__", &Map::repr);

  // families lists the keys of the built-in families alone, in the order core::families gives
  // them.
  py::list names;
  for (const core::Family& f : core::families())
    if (f.builtIn) names.append(f.key);
  m.attr("families") = py::tuple(names);
}
