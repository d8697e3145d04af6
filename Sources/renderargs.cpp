// Parsing and checking `vantor render`'s options. Numbers are read with
// std::from_chars: '.' whatever the locale, and the whole word or nothing.
#include "renderargs.h"

#include "core/checks.h"
#include "outputfile.h"
#include "plane.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

// Reads the whole word as a double: std::from_chars stops at the first character it cannot use, so
// requiring ptr == end rejects "1.5x". An empty word, a leading '+' or a leading space gives an
// error code and so false. "inf" and "nan" are accepted here, which is why callers such as the
// finite lambda test std::isfinite as well.
bool readDouble(const std::string& word, double& value) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// Converts UTF-8 to Mac Roman and leaves out untouched on failure. Creation returns null when the
// bytes are not valid UTF-8. The buffer of utf8.size() + 1 bytes is enough because each Mac Roman
// character is one byte and each UTF-8 character is at least one. CFStringGetCString fails when a
// character has no Mac Roman form.
bool macRomanOf(const std::string& utf8, std::string& out) {
  CFStringRef string = CFStringCreateWithCString(kCFAllocatorDefault, utf8.c_str(), kCFStringEncodingUTF8);
  if (string == nullptr) return false;
  std::vector<char> buffer(utf8.size() + 1);
  const bool ok = CFStringGetCString(string, buffer.data(), CFIndex(buffer.size()), kCFStringEncodingMacRoman);
  CFRelease(string);
  if (ok) out = buffer.data();
  return ok;
}

// The reverse of macRomanOf. Mac Roman characters lie in the Basic Multilingual Plane, so each
// takes at most three UTF-8 bytes; hence size × 3 + 1 for the terminator. On any failure the input
// comes back unchanged, so a message can still be printed.
std::string utf8Of(const std::string& macRoman) {
  CFStringRef string = CFStringCreateWithCString(kCFAllocatorDefault, macRoman.c_str(), kCFStringEncodingMacRoman);
  if (string == nullptr) return macRoman;
  std::vector<char> buffer(macRoman.size() * 3 + 1);
  const bool ok = CFStringGetCString(string, buffer.data(), CFIndex(buffer.size()), kCFStringEncodingUTF8);
  CFRelease(string);
  return ok ? std::string(buffer.data()) : macRoman;
}

namespace {

// A PNG states up to this many dots per inch (4 million a metre).
constexpr int kMostDotsPerInch = 100000;

// The order matters: parseArgs turns index k into plotEnum(k + 1) for the first five names and
// planePlot for the sixth. Reordering these names changes which plot each one selects.
const char* const kTypes[] = {"cobweb", "bifurcation", "density", "lyapunov", "exit-time", "plane"};

// The integer twin of readDouble: the whole word or nothing. "-3" is accepted, "+3" and "3.0" are
// not.
bool readLong(const std::string& word, long long& value) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// Exact, case-sensitive, linear match against the first count names; -1 when none matches.
int indexIn(const std::string& word, const char* const* names, int count) {
  for (int i = 0; i < count; ++i) {
    if (word == names[i]) return i;
  }
  return -1;
}

// Accepts exactly '#' followed by six hex digits, in either case. Each pair is scaled to 0..1; for
// example "#ff8000" gives 255/255 = 1, 128/255 ≈ 0.502 and 0. The partly written color is
// discarded by the caller on false.
bool readColor(const std::string& word, std::array<float, 3>& color) {
  if (word.size() != 7 || word[0] != '#') return false;
  for (int c = 0; c < 3; ++c) {
    unsigned value = 0;
    const char* begin = word.data() + 1 + 2 * c;
    auto [ptr, ec] = std::from_chars(begin, begin + 2, value, 16);
    if (ec != std::errc() || ptr != begin + 2) return false;
    color[size_t(c)] = float(value) / 255.0f;
  }
  return true;
}


// Declared ahead so parseRenderArgs and applySettingsTo, which come first, can call them.
bool parseArgs(const std::vector<std::string>& args, RenderRequest& r, std::string& error);
bool fitsPlot(const PlotSettings& s, int family, plotEnum type, bool tongues, std::string& error);

}  // namespace

// Splits height rows into count bands by integer division of height × index / count, worked in
// long long. For height 10 and count 3: band 1 is rows 0–2, band 2 is rows 3–5 and band 3 is rows
// 6–9. Each band starts where the previous one ended, so every row lands in exactly one band.
void tileRows(int height, int index, int count, int& first, int& rows) {
  first = int((long long)height * (index - 1) / count);
  rows = int((long long)height * index / count) - first;
}

// On success error is left as it was; only a failure's message is made printable.
bool parseRenderArgs(const std::vector<std::string>& args, RenderRequest& r, std::string& error) {
  if (parseArgs(args, r, error)) return true;
  // The message echoes what was typed, which may hold a line feed or a
  // terminal's escape sequence.
  error = printableText(error);
  return false;
}

namespace {

// Reads the options in order, so a repeated option's last value wins wherever it is assigned
// outright. i is shared with the lambdas below: each value read advances i, so the loop's ++i
// moves past the consumed word. Checks that relate several options to one another run after the
// loop, so their outcome does not depend on the order given.
bool parseArgs(const std::vector<std::string>& args, RenderRequest& r, std::string& error) {
  size_t i = 0;
  // The next argument, the value of `option`; false with the error set.
  auto value = [&](const std::string& option, std::string& out) {
    if (i + 1 >= args.size()) {
      error = option + ": needs a value";
      return false;
    }
    out = args[++i];
    return true;
  };
  // Whichever order --dpi and --scale-lines come in, --scale-lines decides the lines. --dpi skips
  // setting them once this flag is set, and a later --scale-lines overwrites them.
  bool linesGiven = false;  // --scale-lines wins over --dpi's lines
  auto finite = [&](const std::string& option, double& out) {
    std::string word;
    if (!value(option, word)) return false;
    if (!readDouble(word, out) || !std::isfinite(out)) {
      error = core::finiteMessage(option, word);
      return false;
    }
    return true;
  };
  // low is the smallest whole number accepted. The value is narrowed to SInt32 only after
  // core::wholeIsInRange has passed it.
  auto whole = [&](const std::string& option, long long low, SInt32& out) {
    std::string word;
    if (!value(option, word)) return false;
    long long v = 0;
    if (!readLong(word, v) || !core::wholeIsInRange(v, low)) {
      error = core::wholeMessage(option, low, word);
      return false;
    }
    out = SInt32(v);
    return true;
  };
  // Only the exact lower-case words "on" and "off" are accepted. The optional stays empty unless
  // the option is given.
  auto onOff = [&](const std::string& option, std::optional<bool>& out) {
    std::string word;
    if (!value(option, word)) return false;
    if (word != "on" && word != "off") {
      error = option + ": expected on or off, found '" + word + "'";
      return false;
    }
    out = word == "on";
    return true;
  };
  auto color = [&](const std::string& option, std::optional<std::array<float, 3>>& out) {
    std::string word;
    if (!value(option, word)) return false;
    std::array<float, 3> c;
    if (!readColor(word, c)) {
      error = option + ": expected a colour #rrggbb, found '" + word + "'";
      return false;
    }
    out = c;
    return true;
  };

  PlotSettings& s = r.settings;
  // The formula's pieces are gathered here and reach s.formula only if --formula is given. Without
  // it, any of its other options is an error after the loop.
  FormulaDefinition definition;
  bool formulaGiven = false;
  // Remembers which option to name when formula-only options come without --formula, or with
  // --from or --session.
  std::string formulaOption;  // the first formula-only option given
  bool mapGiven = false;
  // Both numbers must be finite before core::rangeProblem judges the pair. An empty problem means
  // the range is good, and this also clears error.
  auto range = [&](const std::string& option, double& low, double& high) {
    if (!finite(option, low) || !finite(option, high)) return false;
    error = core::rangeProblem(option, low, high);
    return error.empty();
  };
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string word;
    // Help returns at once, so any options after it go unread and none of the later checks run.
    if (arg == "--help" || arg == "-h") {
      r.help = true;
      return true;
    } else if (arg == "--map") {
      if (!value(arg, word)) return false;
      const core::Family* family = core::findFamilyByKey(word);
      if (family == nullptr) {
        error = arg + ": expected " + core::familyKeyList() + ", found '" + word + "'";
        return false;
      }
      s.family = family->number;
      mapGiven = true;
    } else if (arg == "--formula" || arg == "--critical-point") {
      if (!value(arg, word)) return false;
      std::string text;
      // Formulas are held in Mac Roman, so text with a character outside it is refused here rather
      // than later.
      if (!macRomanOf(word, text)) {
        error = arg + ": '" + word + "' holds a character that no formula has";
        return false;
      }
      if (arg == "--formula") {
        definition.text = text;
        formulaGiven = true;
      } else {
        definition.critical = text;
        if (formulaOption.empty()) formulaOption = arg;
      }
    } else if (arg == "--nu") {
      if (!finite(arg, definition.nu)) return false;
      if (formulaOption.empty()) formulaOption = arg;
    } else if (arg == "--x-range" || arg == "--mu-range") {
      if (!(arg == "--x-range" ? range(arg, definition.xLow, definition.xHigh)
                               : range(arg, definition.muLow, definition.muHigh)))
        return false;
      if (formulaOption.empty()) formulaOption = arg;
    } else if (arg == "--plot") {
      if (!value(arg, word)) return false;
      const int k = indexIn(word, kTypes, 6);
      if (k < 0) {
        error = arg + ": expected cobweb, bifurcation, density, lyapunov, exit-time or plane, found '" + word + "'";
        return false;
      }
      // For example, "density" is k = 2 and gives plotEnum(3), while "plane" is k = 5 and gives
      // planePlot.
      s.type = k == 5 ? planePlot : plotEnum(k + 1);
      r.typeGiven = true;
    } else if (arg == "--pattern") {
      if (!value(arg, word)) return false;
      std::string problem;
      if (!core::checkPattern(word, problem)) {
        error = arg + ": " + problem + " Found '" + word + "'";
        return false;
      }
      s.pattern = word;
    } else if (arg == "--plane") {
      if (!value(arg, word)) return false;
      if (word != "lyapunov" && word != "tongues") {
        error = arg + ": expected lyapunov or tongues, found '" + word + "'";
        return false;
      }
      s.planeKind = word == "tongues" ? PlaneKind::tongues : PlaneKind::lyapunov;
    } else if (arg == "--denominators") {
      SInt32 v;
      if (!whole(arg, 1, v)) return false;
      // whole checks only the lower bound, so the upper bound is tested here.
      if (v > core::kMostDenominators) {
        error = arg + ": expected a whole number from 1 to " + std::to_string(core::kMostDenominators) + ", found '" +
                std::to_string(v) + "'";
        return false;
      }
      s.denominators = v;
    } else if (arg == "--transient" || arg == "--averaged") {
      SInt32 v;
      // --transient may be 0; --averaged needs at least 1.
      if (!whole(arg, arg == "--transient" ? 0 : 1, v)) return false;
      (arg == "--transient" ? s.transient : s.averaged) = v;
    } else if (arg == "--mu" || arg == "--x0" || arg == "--omega") {
      double v;
      if (!finite(arg, v)) return false;
      (arg == "--mu" ? s.mu : arg == "--x0" ? s.x0 : s.omega) = v;
    } else if (arg == "--n" || arg == "--t") {
      SInt32 v;
      if (!whole(arg, arg == "--n" ? 1 : 0, v)) return false;
      (arg == "--n" ? s.n : s.t) = v;
    } else if (arg == "--bounds") {
      // XMIN and XMAX may have the digits of a double-double (a deep µ).
      core::DD low, high;
      // XMIN and XMAX are each read as a double-double, a high and a low part, so a deep view can
      // hold more digits than one double.
      for (core::DD* v : {&low, &high}) {
        if (!value(arg, word)) return false;
        if (!core::readExactDoubleDouble(word, *v)) {
          error = core::finiteMessage(arg, word);
          return false;
        }
      }
      // b keeps the high parts of the x range and the plain-double y range. The low parts are kept
      // apart in boundsLow.
      std::array<double, 4> b{low.hi, high.hi, 0, 0};
      if (!finite(arg, b[2]) || !finite(arg, b[3])) return false;
      // When both low parts are zero the view is plain doubles and core::boundsProblem judges it.
      // Otherwise the double-double order and core::viewIsShowable decide. Only the first problem
      // found is reported.
      if (low.lo == 0 && high.lo == 0) {
        error = core::boundsProblem(arg, b);
      } else if (!(low < high && b[2] < b[3])) {
        error = arg + ": expected XMIN < XMAX and YMIN < YMAX";
      } else if (!core::viewIsShowable(low, high, b[2], b[3])) {
        error = arg + ": these bounds are too close together or too far apart to show";
      }
      if (!error.empty()) return false;
      s.bounds = b;
      // Nonzero low parts are later allowed only for plot types that core::goesDeep accepts (see
      // fitsPlot).
      s.boundsLow = {low.lo, high.lo};
    } else if (arg == "--size") {
      if (!value(arg, word)) return false;
      // Splits at the first lower-case 'x': "800x600" gives 800 by 600. "800X600" and "x600" fail,
      // the second because an empty word does not read as a number.
      const size_t x = word.find('x');
      long long w = 0, h = 0;
      if (x == std::string::npos || !readLong(word.substr(0, x), w) || !readLong(word.substr(x + 1), h) ||
          !core::pictureSizeIsGood(w, h)) {
        error = core::pictureSizeMessage(arg, word);
        return false;
      }
      r.width = int(w);
      r.height = int(h);
      r.sizeGiven = true;
    } else if (arg == "--axes") {
      if (!onOff(arg, s.axes)) return false;
    } else if (arg == "--square") {
      if (!onOff(arg, s.square)) return false;
    } else if (arg == "--critical") {
      if (!onOff(arg, s.critical)) return false;
    } else if (arg == "--shade") {
      if (!onOff(arg, s.shade)) return false;
    } else if (arg == "--dpi") {
      SInt32 v;
      if (!whole(arg, 1, v)) return false;
      if (v > kMostDotsPerInch) {
        error = arg + ": expected a whole number from 1 to " + std::to_string(kMostDotsPerInch) + ", found '" +
                std::to_string(v) + "'";
        return false;
      }
      r.style.dotsPerInch = v;
      r.styleGiven = true;
      // For example, 300 dpi gives lines of 3.125, while 48 dpi gives 0.5, which is clamped up to
      // 1. Very large values are clamped down to kMostLineScale.
      if (!linesGiven) r.style.lines = std::clamp(v / 96.0, 1.0, kMostLineScale);
    } else if (arg == "--scale-lines") {
      double v;
      if (!finite(arg, v)) return false;
      // Written as !(in range) so that the range test is the one condition to keep in step with
      // kMostLineScale. args[i] is the value word here, because value() has advanced i.
      if (!(v >= 1 && v <= kMostLineScale)) {
        error = arg + ": expected a number from 1 to 16, found '" + args[i] + "'";
        return false;
      }
      r.style.lines = v;
      linesGiven = true;
      r.styleGiven = true;
    } else if (arg == "--fit") {
      if (!onOff(arg, s.fit)) return false;
    } else if (arg == "--scale") {
      if (!onOff(arg, s.scale)) return false;
    } else if (arg == "--color") {
      if (!color(arg, s.color)) return false;
    } else if (arg == "--background") {
      if (!color(arg, s.background)) return false;
    } else if (arg == "-o" || arg == "--output") {
      if (!value(arg, r.picturePath)) return false;
      if (r.picturePath.empty()) {
        error = arg + ": needs a file name";
        return false;
      }
      PictureFormat format;
      // Only the ending is checked here; the format itself is worked out again where the picture
      // is written.
      if (!pictureFormatOf(r.picturePath, format)) {
        error = arg + ": expected a name ending in .png, .svg or .pdf, found '" + r.picturePath + "'";
        return false;
      }
    } else if (arg == "--data") {
      if (!value(arg, r.dataPath)) return false;
      if (r.dataPath.empty()) {
        error = arg + ": needs a file name";
        return false;
      }
    } else if (arg == "--from" || arg == "--session") {
      if (!value(arg, word)) return false;
      if (word.empty()) {
        error = arg + ": needs a file name";
        return false;
      }
      (arg == "--from" ? r.fromPath : r.sessionPath) = word;
    } else if (arg == "--window") {
      if (!value(arg, word)) return false;
      long long v = 0;
      // A window number from 1 to 1000000. Whether the session has that many windows is only known
      // once the file is read.
      if (!readLong(word, v) || v < 1 || v > 1000000) {
        error = arg + ": expected a window's number from 1, found '" + word + "'";
        return false;
      }
      r.window = int(v);
    } else if (arg == "--tile") {
      if (!value(arg, word)) return false;
      const size_t slash = word.find('/');
      long long index = 0, count = 0;
      if (slash == std::string::npos || !readLong(word.substr(0, slash), index) ||
          !readLong(word.substr(slash + 1), count) || count < 1 || index < 1 || index > count ||
          count > kLargestPictureSide) {
        error = arg + ": expected I/N with 1 <= I <= N, found '" + word + "'";
        return false;
      }
      r.tileIndex = int(index);
      r.tileCount = int(count);
    } else {
      // rfind("-", 0) == 0 tests whether the word begins with '-'. So "-x" and "-" are reported as
      // unknown options, and "foo" as an unexpected argument.
      error = arg + (arg.rfind("-", 0) == 0 ? ": unknown option" : ": unexpected argument");
      return false;
    }
  }
  const bool described = !r.fromPath.empty() || !r.sessionPath.empty();
  if (!r.fromPath.empty() && !r.sessionPath.empty()) {
    error = "--session: give either --from or --session";
    return false;
  }
  // r.window stays 0 unless --window is given.
  if (r.window != 0 && r.sessionPath.empty()) {
    error = "--window: only a session has windows (give --session)";
    return false;
  }
  // A picture or session brings its own map. In the message, --map is named first, then --formula,
  // then the first formula-only option.
  if (described && (mapGiven || formulaGiven || !formulaOption.empty())) {
    error = std::string(mapGiven ? "--map" : formulaGiven ? "--formula" : formulaOption.c_str()) + ": the " +
            (r.fromPath.empty() ? "session's" : "picture's") + " map stays (give no " +
            (r.fromPath.empty() ? "--session" : "--from") + " for another)";
    return false;
  }
  if (formulaGiven) {
    if (mapGiven) {
      error = "--formula: give either --map or --formula";
      return false;
    }
    // Unless --mu says otherwise, µ lies three quarters into its range (3
    // of the default 0 to 4).
    definition.mu = definition.muLow + 0.75 * (definition.muHigh - definition.muLow);
    const std::string problem =
        core::formulaProblem(definition, "--formula", "--critical-point", "--mu-range", "--x-range");
    if (!problem.empty()) {
      // The formula checks work on the Mac Roman text, so their message is turned back into UTF-8
      // before it is printed.
      error = utf8Of(problem);
      return false;
    }
    s.family = kFormulaFamily;
    s.formula = definition;
  } else if (!formulaOption.empty()) {
    error = formulaOption + ": only a formula has it (give --formula)";
    return false;
  }
  // Each band needs at least one row. r.height is the default 700 unless --size was given.
  if (r.tileCount > r.height) {
    error = "--tile: " + std::to_string(r.tileCount) + " bands of a picture " + std::to_string(r.height) +
            " rows high leave some empty";
    return false;
  }
  PictureFormat format = PictureFormat::png;
  // pictureFormatOf returns false for an empty path, so a data-only request is never refused here.
  if (pictureFormatOf(r.picturePath, format) && format != PictureFormat::png && r.tileCount > 1) {
    error = "--tile: bands are drawn as PNG only (give -o FILE.png)";
    return false;
  }
  // At least one of the two outputs must be named.
  if (r.picturePath.empty() && r.dataPath.empty()) {
    error = "-o: give -o FILE.png, --data FILE.csv or both";
    return false;
  }
  // What fits the map and plot type is checked once they are read.
  if (described) return true;
  // For a new plot, the settings are checked against their own map and plot type. With --from or
  // --session, applySettingsTo checks them against what was read.
  return fitsPlot(s, s.family, s.type, s.planeKind == PlaneKind::tongues, error);
}

}  // namespace

namespace {

// The settings' omega, tongues and plane settings against the map and plot
// type they are for.
bool fitsPlot(const PlotSettings& s, int family, plotEnum type, bool tongues, std::string& error) {
  // Nonzero low parts of XMIN and XMAX mean a view deeper than doubles. These are allowed only for
  // a plot type that core::goesDeep accepts. The checks run in order, and the first failure's
  // message is the one kept.
  if (s.bounds && (s.boundsLow[0] != 0 || s.boundsLow[1] != 0) && !core::goesDeep(plotTypeOf(type))) {
    error = "--bounds: XMIN and XMAX past a double's digits need --plot bifurcation or lyapunov";
    return false;
  }
  const bool hasOmega = core::familyHasOmega(family);
  // s.omega is an optional, so only an --omega actually given is refused.
  if (s.omega && !hasOmega) {
    error = "--omega: only the circle map has omega (give --map circle)";
    return false;
  }
  if (s.planeKind == PlaneKind::tongues && !hasOmega) {
    error = "--plane: only the circle map has tongues (give --map circle)";
    return false;
  }
  // Each of these settings is set only when its option was given, so an unset one never blocks
  // another plot type.
  if ((s.pattern || s.planeKind || s.transient || s.averaged) && type != planePlot) {
    error = "--pattern, --plane, --transient and --averaged belong to the parameter plane (give --plot plane)";
    return false;
  }
  // tongues comes as its own parameter so applySettingsTo can pass the plane kind after merging in
  // the description.
  if (s.denominators && !(type == planePlot && tongues)) {
    error = "--denominators: belongs to the tongues (give --plot plane --plane tongues)";
    return false;
  }
  return true;
}

}  // namespace

// Works on a copy, so d is left unchanged when a setting does not fit.
bool applySettingsTo(const RenderRequest& r, core::PlotDescription& d, std::string& error) {
  const PlotSettings& s = r.settings;
  core::PlotDescription out = d;
  if (r.typeGiven) out.plotType = plotTypeOf(s.type);
  if (s.planeKind) out.plane.kind = *s.planeKind == PlaneKind::tongues ? core::PlaneKind::tongues : core::PlaneKind::lyapunov;
  // The check uses the merged family, plot type and plane kind, not only what the options named.
  if (!fitsPlot(s, out.family, plotEnumOf(out.plotType), out.plane.kind == core::PlaneKind::tongues, error)) {
    error = printableText(error);
    return false;
  }
  // A new plot type or plane kind replaces the view with its standard one and clears the deep low
  // parts. applySettingValues runs afterwards, so the settings it puts on come after that view.
  if (out.plotType != d.plotType || out.plane.kind != d.plane.kind) {
    core::standardView(out, out.xmn, out.xmx, out.ymn, out.ymx);
    out.xmnLo = out.xmxLo = 0;
  }
  applySettingValues(s, out);
  d = std::move(out);
  return true;
}

namespace {

// The built-in families' keys after --map, the first the default, in lines
// of at most 78 characters.
std::string familyOptionText() {
  // The indent of 22 columns lines continuation lines up under the option descriptions of kUsage,
  // where "  --map NAME" plus padding is also 22 wide.
  constexpr size_t kWidth = 78;
  const std::string indent(22, ' ');
  std::vector<std::string> words;
  for (const core::Family& f : core::families())
    if (f.builtIn) words.push_back(f.key);
  std::string text, line;
  for (size_t i = 0; i < words.size(); ++i) {
    std::string word = words[i];
    if (i == 0) word += " (default)";
    // The words are joined as a list: for keys a, b and c this gives "a (default), b, or c"-style
    // text, with "," after all but the last two and "or" after the second-to-last. Two keys give
    // "a (default) or b", and one gives "a (default)".
    if (i + 2 < words.size()) word += ",";
    if (i + 2 == words.size()) word += " or";
    // The line is wrapped before a word that would pass column 78. A lone word longer than the
    // width still gets a line of its own.
    if (!line.empty() && indent.size() + line.size() + 1 + word.size() > kWidth) {
      text += line + "\n" + indent;
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return text + line;
}

// @FAMILIES@ is filled in once by renderUsage; the rest of the text is printed as written.
const char* const kUsage = R"(usage: vantor render [OPTIONS] -o FILE.png [--data FILE.csv]
Draws one plot without a window, as a plot window of that size shows it.

What to draw (unset values are those of a new plot window):
  --map NAME          @FAMILIES@
  --formula TEXT      a map of your own, f(x) in x, mu and nu (formulas.md)
  --nu X              the formula's second parameter (default 0)
  --x-range LOW HIGH  the formula's x range (default -0.05 1.05)
  --mu-range LOW HIGH the formula's mu range (default 0 4)
  --critical-point TEXT  the formula's critical point, a number or a formula
                      in mu (default none)
  --plot TYPE         cobweb (default), bifurcation, density, lyapunov,
                      exit-time or plane (the parameter plane)
  --mu X              the parameter
  --n N               the power of the map drawn, f^n (1 or more)
  --t N               the iterations (0 or more)
  --x0 X              the initial point
  --omega X           the rotation of the circle map
  --bounds XMIN XMAX YMIN YMAX
                      the view (default: the plot type's standard view);
                      a bifurcation's or Lyapunov plot's XMIN and XMAX may
                      have up to 32 digits, for a view deeper than doubles
  --axes on|off       the axes (default on)
  --square on|off     the unit square (default off)
  --critical on|off   the critical point (default off)
  --shade on|off      bifurcation pixels shaded by density (default off)
  --dpi N             the dots per inch the PNG states (default 96); lines,
                      points and text N/96 times as thick and large unless
                      --scale-lines says otherwise
  --scale-lines K     lines, points and text K times as thick and large,
                      1 to 16 (default 1)
  --fit on|off        the density's tallest bar at the top of the view
                      (default off)
  --scale on|off      a frame with ticks, numbers and the axes' names
                      around the plot (default off)
  --color #rrggbb     the map's colour (default #0000ff)
  --background #rrggbb  the background (default #ffffff)
  --pattern AB        the plane's pattern of A and B, 1 to 64 letters
  --plane KIND        lyapunov (default) or tongues (the circle map's)
  --transient N       the plane's steps before averaging (default t/10)
  --averaged N        the plane's steps averaged (default t, 1 or more)
  --denominators N    the tongues' largest q of a locked p/q (default 50,
                      1 to 1000)

What to write:
  --size WxH          the picture's size, 16x16 to 16384x16384 (default 700x700)
  -o, --output FILE   the picture as PNG
                      (or by its ending as SVG or PDF: .svg, .pdf; shapes,
                      images and text, one unit a pixel)
  --data FILE         the numbers behind the picture as CSV
                      For both, - is standard output; a FIFO or a device is
                      written into, a link's target replaced, a folder refused
  --tile I/N          only band I (from 1) of N horizontal bands of the
                      picture, and part I of N of the CSV rows

Where to start (the options above then change what they name; not --map,
--formula or its ranges):
  --from FILE.png     the plot a picture of Vantor's shows, at its size
  --session FILE.vantor  a window of a session, at its window's size
  --window N          the session's window N, from 1 in the file's order
                      (default 1)

Exit status: 0 written, 1 a file could not be written, 2 bad arguments (or
a picture or session that cannot be read).
)";

}  // namespace

const char* renderUsage() {
  // Built on the first call only; a function-local static is initialised once, even with threads.
  // Its c_str() stays valid for the rest of the program. std::string::replace throws
  // std::out_of_range if the mark is missing from kUsage.
  static const std::string usage = [] {
    std::string text = kUsage;
    const std::string mark = "@FAMILIES@";
    text.replace(text.find(mark), mark.size(), familyOptionText());
    return text;
  }();
  return usage.c_str();
}
