// Script expectations: what the program shows and holds, compared with what
// the script says. A failed one names what was expected and what was found.
#include <QColor>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include "../BackgroundWork.h"
#include "../Frontend.h"
#include "../TextUtils.h"
#include "StateReaders.h"
#include "../internal/MenuBar.h"
#include "Script.h"
#include "../internal/WidgetControls.h"
#include "../internal/WindowRecord.h"

namespace tb::script {

namespace {

using Check = std::function<Outcome(Context&)>;

// State is read once the program has settled, or while it follows a held
// button (a window being dragged shows where it is).
bool readable(Phase phase) { return phase == Phase::Idle || phase == Phase::Tracking; }

// Wraps a check so that it runs only in Idle or Tracking. In any other phase it returns NotNow,
// and the driver in Script.cpp then waits and retries until the step's timeout. An open alert,
// colour picker or save dialog is the exception: there NotNow fails the run at once.
Check whenReadable(std::function<Outcome()> check) {
  return [check](Context& context) { return readable(context.phase) ? check() : Outcome::notNow(); };
}

// Numbers match within a tolerance: `within T` given, or a relative 1e-9
// that absorbs the last bits of decimal input.
struct Tolerance {
  // True only when the script wrote `within T`. Typed checks built as Tolerance{true, 0} use this
  // to demand exact equality.
  bool given = false;
  double value = 0;
  // Equal values pass before any subtraction. Without `within`, the limit is relative but never
  // below 1e-9: expected 2.5 allows 2.5e-9, while expected 0.3 allows 1e-9, because max(1, 0.3) is
  // 1.
  bool matches(double expected, double found) const {
    if (expected == found) return true;
    double limit = given ? value : 1e-9 * std::max(1.0, std::fabs(expected));
    return std::fabs(expected - found) <= limit;
  }
  // Empty when no tolerance was written, so the failure message reads like the script line.
  std::string describe() const { return given ? " within " + formatNumber(value) : ""; }
};

// Reads an optional trailing `within T`. A negative T is recorded on the Line as a parse error, so
// the step is never built into a running script.
Tolerance parseTolerance(Line& line) {
  Tolerance t;
  if (line.accept("within")) {
    t.given = true;
    t.value = line.number("the tolerance");
    if (t.value < 0) line.fail("a tolerance must not be negative");
  }
  return t;
}

// Takes exactly seven characters starting with '#', and QColor checks that the rest is a valid
// name. The boolean result is advisory: callers here ignore it and rely on line.failed().
bool parseColour(Line& line, QRgb& colour) {
  std::string c = line.word("a colour #rrggbb");
  if (line.failed()) return false;
  if (c.size() != 7 || c[0] != '#' || !QColor::isValidColorName(QString::fromStdString(c))) {
    line.fail("expected a colour #rrggbb, found " + c);
    return false;
  }
  // Alpha is masked off so that the value compares equal to pixels read with the same 24-bit mask.
  colour = QColor(QString::fromStdString(c)).rgb() & 0xFFFFFF;
  return true;
}

// Writes the lower-case #rrggbb form that parseColour reads. Eight bytes hold '#', six digits and
// the terminator.
std::string colourName(QRgb c) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", qRed(c), qGreen(c), qBlue(c));
  return buffer;
}

// Each channel must lie within the tolerance on its own; 0 means exact. For example, #102030
// against #122030 matches with tolerance 2 and fails with 1.
bool colourMatches(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Puts the edges in left, top, right, bottom order, the order a script writes after `in`.
std::string rectText(const Rect& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
         std::to_string(r.bottom);
}

// Runs `check` on the selected window, or fails naming what was there.
Check onWindow(const WindowSelector& selector, std::function<Outcome(WindowRef)> check) {
  // The window is looked up at each run, not at parse time, so a window opened by an earlier step
  // is found. A missing window fails at once instead of waiting.
  return whenReadable([selector, check]() {
    std::string found;
    WindowRef w = findWindow(selector, found);
    if (w == nullptr) return Outcome::fail("a window " + selector.describe(), found);
    return check(w);
  });
}

// A plot field that is one number.
Check plotNumber(const WindowSelector& selector, const std::string& field, double expected, Tolerance tolerance,
                 const char* const* names = nullptr) {
  // Reads the plot field through readNumber("plot." + field). An empty result means the window is
  // not a plot, and the check fails naming the window's kind.
  return onWindow(selector, [=](WindowRef w) {
    std::string what = selector.describe() + " " + field + " " + formatNumber(expected);
    // A name is appended only when the caller passes a list. The family case passes null unless
    // the expected value indexes a non-empty entry, and an out-of-range plot type is a parse
    // error.
    if (names != nullptr) what += std::string(" (") + names[int(expected)] + ")";
    what += tolerance.describe();
    std::optional<double> found = readNumber("plot." + field, w);
    if (!found) return Outcome::fail(what, "a window that is no plot (" + windowKind(w) + ")");
    if (tolerance.matches(expected, *found)) return Outcome::done();
    std::string foundText = formatNumber(*found);
    // A found value is named only when it lies in the range the code allows for that list and its
    // entry is not empty. Otherwise the message shows the bare number, truncated to an index for
    // the lookup.
    if (names != nullptr && *found >= 1 && *found <= (names == kPlotTypeNames ? 5 : 9) && *names[int(*found)] != '\0') {
      foundText += std::string(" (") + names[int(*found)] + ")";
    }
    return Outcome::fail(what, foundText);
  });
}

// A number that names one of a list (plot types, families) or is given as is.
long nameOrNumber(Line& line, const char* what, const char* const* names, int count) {
  // A number token is returned as is, and callers check its range. A word is matched against
  // entries 1 to count; entry 0 is never used and empty entries are skipped. On no match it
  // returns 0 and records an error.
  if (line.nextIsNumber()) return line.integer(what);
  std::string w = line.word(what);
  for (int i = 1; i <= count; ++i) {
    if (*names[i] != '\0' && w == names[i]) return i;
  }
  // Adds its own error only when word() has not already failed, so the first error is the one
  // reported.
  if (!line.failed()) {
    std::string known;
    for (int i = 1; i <= count; ++i) {
      if (*names[i] != '\0') known += std::string(i > 1 ? ", " : "") + names[i];
    }
    line.fail(std::string("expected ") + what + " (" + known + " or a number), found " + w);
  }
  return 0;
}

Check parseTextProperty(const WindowSelector& selector, const std::string& property, Line& line) {
  // Only the selector is validated here. The text itself is always read through inspect("text"),
  // whatever window was named.
  if (selector.kind != WindowSelector::Text) line.fail(property + " reads the text window: expect text " + property);
  auto readText = []() { return inspect("text"); };
  if (property == "line") {
    // Lines count from 1 at the top or from -1 at the bottom. Zero is refused as a parse error.
    long n = line.integer("a line number (from 1, or from -1 at the end)");
    std::string expected = line.text("the line's text");
    if (n == 0) line.fail("lines count from 1 (or from -1 at the end)");
    return whenReadable([=]() {
      std::optional<std::string> text = readText();
      if (!text) return Outcome::fail("the text window's text", "no text window");
      std::vector<std::string> lines = textLines(*text);
      // For example, with 5 lines, n = 2 gives index 1 and n = -1 gives index 4, the last line. n
      // = -6 gives -1, which the next test rejects.
      long index = n > 0 ? n - 1 : long(lines.size()) + n;
      std::string what = "text line " + std::to_string(n) + " " + quote(expected);
      if (index < 0 || index >= long(lines.size())) {
        return Outcome::fail(what, std::to_string(lines.size()) + " lines");
      }
      if (lines[size_t(index)] == expected) return Outcome::done();
      return Outcome::fail(what, quote(lines[size_t(index)]));
    });
  }
  // Line counting follows textLines, where a final newline only ends the last line. The failure
  // message adds the last line to help locate the difference.
  if (property == "lines") {
    long n = line.integer("the number of lines");
    return whenReadable([=]() {
      std::optional<std::string> text = readText();
      if (!text) return Outcome::fail("the text window's text", "no text window");
      std::vector<std::string> lines = textLines(*text);
      if (long(lines.size()) == n) return Outcome::done();
      std::string found = std::to_string(lines.size());
      if (!lines.empty()) found += ", the last " + quote(lines.back());
      return Outcome::fail("text lines " + std::to_string(n), found);
    });
  }
  // The remaining properties: `contents` needs the whole text to be equal, and `contains` needs a
  // substring.
  bool whole = property == "contents";
  std::string expected = line.text(whole ? "the whole text" : "the text to find");
  return whenReadable([=]() {
    std::optional<std::string> text = readText();
    if (!text) return Outcome::fail("the text window's text", "no text window");
    if (whole ? *text == expected : text->find(expected) != std::string::npos) return Outcome::done();
    std::string found = *text;
    // A failed `contains` reports the line count and the last line instead of the whole text,
    // which could be long.
    if (!whole) {
      std::vector<std::string> lines = textLines(*text);
      found = lines.empty() ? "no text" : std::to_string(lines.size()) + " lines, the last " + quote(lines.back());
      return Outcome::fail("text contains " + quote(expected), found);
    }
    return Outcome::fail("text contents " + quote(expected), quote(found));
  });
}

// The point is given in window coordinates, followed by a colour and an optional per-channel
// `within`.
Check parsePixelProperty(const WindowSelector& selector, const std::string& property, Line& line) {
  if (property == "pixel") {
    long h = line.integer("the horizontal window coordinate");
    long v = line.integer("the vertical window coordinate");
    QRgb expected = 0;
    parseColour(line, expected);
    int tolerance = 0;
    if (line.accept("within")) tolerance = int(line.integer("the tolerance per channel"));
    return onWindow(selector, [=](WindowRef w) {
      const QImage& image = w->port.image;
      const int width = w->port.width, height = w->port.height;
      std::string what = selector.describe() + " pixel " + std::to_string(h) + " " + std::to_string(v) + " " +
                         colourName(expected);
      // The bounds test uses the port's width and height in window coordinates, before any scaling
      // to device pixels.
      if (h < 0 || v < 0 || h >= width || v >= height) {
        return Outcome::fail(what, "a content of " + std::to_string(width) + "x" + std::to_string(height));
      }
      // On a high-density screen a window coordinate is a block of device
      // pixels: its top-left one.
      QRgb found = image.pixel(int(h * w->port.scale), int(v * w->port.scale)) & 0xFFFFFF;
      if (colourMatches(expected, found, tolerance)) return Outcome::done();
      return Outcome::fail(what, colourName(found));
    });
  }
  // has / lacks a colour, in the whole content or a part of it.
  bool wanted = property == "has";
  QRgb colour = 0;
  parseColour(line, colour);
  bool part = false;
  // The area is in window coordinates. It becomes device pixels through devicePixels and is
  // clipped to the image, so an area wholly outside the image yields an empty region.
  Rect area{0, 0, 0, 0};
  if (line.accept("in")) {
    part = true;
    area.left = short(line.integer("the left edge"));
    area.top = short(line.integer("the top edge"));
    area.right = short(line.integer("the right edge"));
    area.bottom = short(line.integer("the bottom edge"));
  }
  return onWindow(selector, [=](WindowRef w) {
    const QImage& image = w->port.image;
    QRect region = part ? devicePixels(w->port, toQRect(area)).intersected(image.rect()) : image.rect();
    long count = 0;
    QPoint first;
    std::map<QRgb, long> histogram;
    // QRect's bottom() and right() are the last pixel inside, so the inclusive bounds cover the
    // region exactly. Every pixel is added to the histogram, which is used for the `has` failure
    // message.
    for (int y = region.top(); y <= region.bottom(); ++y) {
      for (int x = region.left(); x <= region.right(); ++x) {
        QRgb p = image.pixel(x, y) & 0xFFFFFF;
        ++histogram[p];
        // The post-increment records the position of the first match only.
        if (p == colour && count++ == 0) first = QPoint(x, y);
      }
    }
    std::string what = selector.describe() + " " + property + " " + colourName(colour);
    if (part) what += " in " + rectText(area);
    if (wanted && count > 0) return Outcome::done();
    if (!wanted && count == 0) return Outcome::done();
    // A `lacks` failure reports how many pixels match and where the first is, divided by the scale
    // to give window coordinates again.
    if (!wanted) {
      return Outcome::fail(what, std::to_string(count) + " such pixels, the first at " +
                                     std::to_string(int(first.x() / w->port.scale)) + " " +
                                     std::to_string(int(first.y() / w->port.scale)));
    }
    // Pairs are (count, colour), so sorting in reverse puts the most frequent colours first, with
    // ties going to the higher colour value. The message names the top four.
    std::vector<std::pair<long, QRgb>> common;
    for (auto& [c, n] : histogram) common.push_back({n, c});
    std::sort(common.rbegin(), common.rend());
    std::string found = "none; the most common colours are";
    for (size_t i = 0; i < common.size() && i < 4; ++i) {
      found += " " + colourName(common[i].second) + " (" + std::to_string(common[i].first) + ")";
    }
    // An empty region leaves the histogram empty, and that case gets its own message.
    if (common.empty()) found = "an empty area";
    return Outcome::fail(what, found);
  });
}

// Parses an optional window selector and a property word. Each branch reads its operands now and
// returns a closure that reads the program at run time. On a parse error it returns an empty
// function.
Check parseWindowProperty(Line& line) {
  WindowSelector selector;
  parseWindow(line, selector);
  std::string property = line.word("what to expect of the window");
  if (line.failed()) return {};
  const std::string name = selector.describe();
  if (property == "title") {
    std::string expected = line.text("the title");
    return onWindow(selector, [=](WindowRef w) {
      if (windowTitle(w) == expected) return Outcome::done();
      return Outcome::fail(name + " title " + quote(expected), quote(windowTitle(w)));
    });
  }
  // `size` takes two integers, a width and a height; `content` takes four, the edges of
  // w->content.
  if (property == "content" || property == "size") {
    std::vector<long> v;
    for (int i = 0; i < (property == "size" ? 2 : 4); ++i) v.push_back(line.integer("a coordinate"));
    return onWindow(selector, [=](WindowRef w) {
      const Rect& r = w->content;
      if (property == "size") {
        // The size is computed from the content rectangle as right minus left and bottom minus
        // top.
        std::string found = std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top);
        if (r.right - r.left == v[0] && r.bottom - r.top == v[1]) return Outcome::done();
        return Outcome::fail(name + " size " + std::to_string(v[0]) + " " + std::to_string(v[1]), found);
      }
      if (r.left == v[0] && r.top == v[1] && r.right == v[2] && r.bottom == v[3]) return Outcome::done();
      return Outcome::fail(name + " content " + std::to_string(v[0]) + " " + std::to_string(v[1]) + " " +
                               std::to_string(v[2]) + " " + std::to_string(v[3]),
                           rectText(r));
    });
  }
  if (property == "visible" || property == "hidden") {
    bool visible = property == "visible";
    return onWindow(selector, [=](WindowRef w) {
      if (w->visible == visible) return Outcome::done();
      return Outcome::fail(name + " " + property, visible ? "hidden" : "visible");
    });
  }
  // Passes only when the selected window is the one FrontWindow returns.
  if (property == "front") {
    return onWindow(selector, [=](WindowRef w) {
      WindowRef front = FrontWindow();
      if (front == w) return Outcome::done();
      std::string found = front == nullptr ? "no visible window"
                                           : windowKind(front) + " " + quote(windowTitle(front)) + " in front";
      return Outcome::fail(name + " front", found);
    });
  }
  if (property == "pixel" || property == "has" || property == "lacks") {
    return parsePixelProperty(selector, property, line);
  }
  // Built by hand instead of with whenReadable, because resolving a relative path needs the
  // Context's output directory.
  if (property == "picture") {
    const std::string path = line.any("a PNG file (a snapshot)");
    return [selector, path](Context& context) {
      if (!readable(context.phase)) return Outcome::notNow();
      // A relative path is resolved against the output directory set by startScript.
      const std::string file = resolveOutputPath(context, path);
      std::string found;
      WindowRef w = findWindow(selector, found);
      const std::string what = selector.describe() + " picture " + quote(path);
      if (w == nullptr) return Outcome::fail(what, found);
      const QImage expected(QString::fromStdString(file));
      if (expected.isNull()) return Outcome::fail(what, "no PNG picture at " + file);
      // Both images become RGB32 so that each scanline can be read as QRgb. Alpha is then masked
      // off. The port image is in device pixels, so the snapshot must have the same device size.
      const QImage shown = w->port.image.convertToFormat(QImage::Format_RGB32);
      const QImage wanted = expected.convertToFormat(QImage::Format_RGB32);
      if (shown.size() != wanted.size()) {
        return Outcome::fail(what, "a content of " + std::to_string(shown.width()) + "x" +
                                       std::to_string(shown.height()) + " against " + std::to_string(wanted.width()) +
                                       "x" + std::to_string(wanted.height()));
      }
      long differ = 0;
      for (int y = 0; y < shown.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(wanted.constScanLine(y));
        // The comparison gives 0 or 1, which is added to count the pixels that differ.
        for (int x = 0; x < shown.width(); ++x) differ += (a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF);
      }
      if (differ == 0) return Outcome::done();
      return Outcome::fail(what, std::to_string(differ) + " pixels that differ");
    };
  }
  if (property == "line" || property == "lines" || property == "contains" || property == "contents") {
    return parseTextProperty(selector, property, line);
  }
  if (property == "axes" || property == "square" || property == "critical" || property == "shade" ||
      property == "fit" || property == "scale") {
    // Each switch maps to a fixed number that the plot.show reader takes as its argument.
    int item = property == "axes"       ? 7
               : property == "square"   ? 8
               : property == "critical" ? 9
               : property == "shade"    ? 10
               : property == "fit"      ? 21
                                        : 22;
    std::string state = line.word("on or off");
    // Only `on` or `off` is accepted; any other word is a parse error. At run time a nonzero
    // reading means on.
    if (!line.failed() && state != "on" && state != "off") line.fail("expected on or off, found " + state);
    bool on = state == "on";
    return onWindow(selector, [=](WindowRef w) {
      std::optional<double> found = readNumber("plot.show", w, {double(item)});
      std::string what = name + " " + property + " " + state;
      if (!found) return Outcome::fail(what, "a window that is no plot (" + windowKind(w) + ")");
      if ((*found != 0) == on) return Outcome::done();
      return Outcome::fail(what, *found != 0 ? "on" : "off");
    });
  }
  // Takes four numbers and one optional tolerance that applies to each. The reader returns them as
  // text, and anything that does not scan as four numbers counts as no plot.
  if (property == "bounds") {
    std::vector<double> expected;
    for (int i = 0; i < 4; ++i) expected.push_back(line.number("a bound"));
    Tolerance tolerance = parseTolerance(line);
    return onWindow(selector, [=](WindowRef w) {
      std::string what = name + " bounds";
      for (double e : expected) what += " " + formatNumber(e);
      what += tolerance.describe();
      std::optional<std::string> text = inspect("plot.bounds", w);
      double b[4];
      if (!text || std::sscanf(text->c_str(), "%lf %lf %lf %lf", &b[0], &b[1], &b[2], &b[3]) != 4) {
        return Outcome::fail(what, "a window that is no plot (" + windowKind(w) + ")");
      }
      bool ok = true;
      std::string found;
      for (int i = 0; i < 4; ++i) {
        // All four bounds are always printed, so the message shows every bound even when only one
        // is off.
        ok = ok && tolerance.matches(expected[size_t(i)], b[i]);
        found += (i ? " " : "") + formatNumber(b[i]);
      }
      return ok ? Outcome::done() : Outcome::fail(what, found);
    });
  }
  if (property == "type") {
    // A type is accepted by name or by number from 1 to 5, and must match exactly.
    long type = nameOrNumber(line, "a plot type", kPlotTypeNames, 5);
    if (!line.failed() && (type < 1 || type > 5)) line.fail("plot types are 1 to 5");
    return plotNumber(selector, "type", double(type), Tolerance{true, 0}, kPlotTypeNames);
  }
  // The last usable index is size minus 1, because entry 0 is unused. The list is passed on for
  // naming only when the family has a non-empty entry.
  if (property == "family") {
    const std::vector<const char*>& names = familyNames();
    const int last = int(names.size()) - 1;
    long family = nameOrNumber(line, "a map family", names.data(), last);
    return plotNumber(selector, "family", double(family), Tolerance{true, 0},
                      family >= 1 && family <= last && *names[size_t(family)] != '\0' ? names.data() : nullptr);
  }
  // An empty formula from the reader is reported as a built-in family, not as an empty string.
  if (property == "formula") {
    std::string expected = line.text("the formula");
    return onWindow(selector, [=](WindowRef w) {
      std::optional<std::string> found = inspect("plot.formula", w);
      std::string what = selector.describe() + " formula " + quote(expected);
      if (!found) return Outcome::fail(what, "a window that is no plot (" + windowKind(w) + ")");
      if (*found == expected) return Outcome::done();
      return Outcome::fail(what, found->empty() ? std::string("a built-in family") : quote(*found));
    });
  }
  // Only `lyapunov`, `tongues` or `off` parses. The reader's text must equal the word.
  if (property == "plane") {
    const std::string kind = line.word("lyapunov, tongues or off");
    if (!line.failed() && kind != "lyapunov" && kind != "tongues" && kind != "off")
      line.fail("expected lyapunov, tongues or off, found " + kind);
    return onWindow(selector, [=](WindowRef w) {
      const std::string what = name + " plane " + kind;
      std::optional<std::string> found = inspect("plot.plane", w);
      if (!found) return Outcome::fail(what, "a window that is no plot (" + windowKind(w) + ")");
      return *found == kind ? Outcome::done() : Outcome::fail(what, *found);
    });
  }
  if (property == "pattern") {
    const std::string expected = line.text("the pattern");
    return onWindow(selector, [=](WindowRef w) {
      const std::string what = name + " pattern " + quote(expected);
      std::optional<std::string> found = inspect("plot.pattern", w);
      if (!found) return Outcome::fail(what, "a window that is no plot (" + windowKind(w) + ")");
      return *found == expected ? Outcome::done() : Outcome::fail(what, quote(*found));
    });
  }
  // These integer fields must match exactly.
  if (property == "transient" || property == "averaged") {
    long value = line.integer(property.c_str());
    return plotNumber(selector, property, double(value), Tolerance{true, 0});
  }
  if (property == "n" || property == "t") {
    long value = line.integer(property == "n" ? "n" : "t");
    return plotNumber(selector, property, double(value), Tolerance{true, 0});
  }
  // These real fields take an optional `within`; without one they get the relative default.
  if (property == "mu" || property == "x0" || property == "xt" || property == "dh" || property == "dv") {
    double value = line.number(property.c_str());
    Tolerance tolerance = parseTolerance(line);
    return plotNumber(selector, property, value, tolerance);
  }
  // An unknown property is a parse error that lists every property this parser knows.
  line.fail("unknown window property " + property +
            " (title, content, size, visible, hidden, front, pixel, has, lacks, line, lines, contains, contents, "
            "family, formula, mu, n, t, x0, xt, type, axes, square, critical, shade, bounds, dh, dv, plane, "
            "pattern, transient, averaged)");
  return {};
}

// Text windows are described by kind alone; plot and other windows also carry their quoted title.
std::string describeVisibleWindow(WindowRef w) {
  std::string kind = windowKind(w);
  return kind == "text" ? kind : kind + " " + quote(windowTitle(w));
}

// Each bare word is a kind (`text`, `plot` or `other`) and each quoted word is a full title. The
// list is compared in order with the visible windows in windowManager's order, and the counts must
// be equal. An empty list expects no visible window.
Check parseWindowsList(Line& line) {
  std::vector<Token> items;
  while (!line.atEnd() && !line.failed()) {
    Token t;
    // Quotedness is read before any() takes the token, since afterwards the next token is a
    // different one.
    t.quoted = line.nextIsQuoted();
    t.text = line.any("a window");
    if (!t.quoted && t.text != "text" && t.text != "plot" && t.text != "other") {
      line.fail("expected text, plot, other or a \"title\" in the window list, found " + t.text);
    }
    items.push_back(t);
  }
  return whenReadable([items]() {
    std::vector<WindowRef> visible;
    for (WindowRecord* w : windowManager().windows) {
      if (w->visible) visible.push_back(w);
    }
    bool ok = visible.size() == items.size();
    for (size_t i = 0; ok && i < items.size(); ++i) {
      // A quoted item must equal the whole title exactly.
      ok = items[i].quoted ? windowTitle(visible[i]) == items[i].text : windowKind(visible[i]) == items[i].text;
    }
    if (ok) return Outcome::done();
    std::string what = "windows", found;
    for (const Token& t : items) what += " " + (t.quoted ? quote(t.text) : t.text);
    for (WindowRef w : visible) found += (found.empty() ? "" : ", ") + describeVisibleWindow(w);
    return Outcome::fail(what, found.empty() ? "no visible window" : found);
  });
}

// A menu or item named by its quoted text or by its number.
struct MenuItemRef {
  bool byText = false;
  std::string text;
  long number = 0;
};

// Reads a menu, then any number of items. The check passes only when the set of checked items is
// exactly the set named.
Check parseChecks(Line& line) {
  MenuItemRef menu;
  if (line.nextIsQuoted()) {
    menu.byText = true;
    menu.text = line.text("a menu title");
  } else {
    menu.number = line.integer("a menu (its \"title\" or its number)");
  }
  std::vector<MenuItemRef> items;
  while (!line.atEnd() && !line.failed()) {
    MenuItemRef item;
    if (line.nextIsQuoted()) {
      item.byText = true;
      item.text = line.text("a menu item");
    } else {
      item.number = line.integer("a menu item (its \"text\" or its number)");
    }
    items.push_back(item);
  }
  return whenReadable([menu, items]() {
    const MenuRecord* found = nullptr;
    // A menu is matched by its UTF-8 title or by model.id. When several match, the last one wins.
    for (const MenuRecord* m : menuBar().menus) {
      if (menu.byText ? macRomanToUtf8(m->model.title) == menu.text : m->model.id == menu.number) found = m;
    }
    std::string menuText = menu.byText ? quote(menu.text) : std::to_string(menu.number);
    if (found == nullptr) return Outcome::fail("a menu " + menuText, "no such menu");
    std::vector<int> expected, checked;
    std::string what = "checks " + menuText, foundText;
    for (const MenuItemRef& item : items) {
      int number = int(item.number);
      if (item.byText) {
        number = 0;
        // Item numbers are 1-based positions in model.items, with separators counted. A text
        // lookup skips separators and keeps the last match.
        for (size_t i = 0; i < found->model.items.size(); ++i) {
          if (!found->model.items[i].separator && macRomanToUtf8(found->model.items[i].text) == item.text) {
            number = int(i + 1);
          }
        }
        // An unknown item text fails at run time, because the menu may change between parsing and
        // running.
        if (number == 0) return Outcome::fail("an item " + quote(item.text) + " in menu " + menuText, "no such item");
      }
      expected.push_back(number);
      what += " " + (item.byText ? quote(item.text) : std::to_string(item.number));
    }
    for (size_t i = 0; i < found->model.items.size(); ++i) {
      if (found->model.items[i].checked) {
        checked.push_back(int(i + 1));
        foundText += (foundText.empty() ? "" : " ") + quote(macRomanToUtf8(found->model.items[i].text));
      }
    }
    // The checked list is built in ascending order, so sorting the expected list makes the order
    // of the script's items irrelevant. For example, `3 1` passes when exactly items 1 and 3 are
    // checked. A repeated item never matches.
    std::sort(expected.begin(), expected.end());
    if (expected == checked) return Outcome::done();
    return Outcome::fail(what, foundText.empty() ? "no checked item" : foundText);
  });
}

}  // namespace

// Dispatches on the word after `expect`. It sets endsProgram for `exit`, and anything it does not
// recognise falls through to the window properties.
std::function<Outcome(Context&)> parseExpectCommand(Line& line, bool& endsProgram) {
  if (line.accept("exit")) {
    endsProgram = true;
    // The step returns Pending until the bound passes, and then fails. A pass comes from
    // onProgramExit, which accepts an end at a step marked endsProgram.
    if (line.accept("within")) {
      // An end that comes from outside (a signal) arrives when it arrives:
      // the step waits in whatever state the program is, up to the bound.
      const double seconds = line.number("the seconds to wait for the end");
      if (!line.failed() && seconds <= 0) line.fail("the seconds to wait must be more than 0");
      // The start time lives in a shared_ptr so that it survives between runs of the same step,
      // because the step's function may be copied.
      auto started = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
      return [seconds, started](Context& context) {
        const auto now = std::chrono::steady_clock::now();
        if (!*started) *started = now;
        const std::chrono::duration<double> waited = now - **started;
        if (waited.count() <= seconds) return Outcome::pending();
        return Outcome::fail("the program to have ended within " + formatNumber(seconds) + " s",
                             describePhase(context.phase));
      };
    }
    // If the program is still idle, the step fails at once. In other phases it returns NotNow, so
    // the driver's timeout applies.
    return [](Context& context) {
      if (context.phase == Phase::Idle) return Outcome::fail("the program to have ended", "it still running");
      return Outcome::notNow();
    };
  }
  // Passes on the number of background work items only: more than zero for `running`, zero for
  // `none`.
  if (line.accept("work")) {
    // Read in any state: while a menu is down or an alert is open too.
    const std::string wanted = line.word("running or none");
    if (!line.failed() && wanted != "running" && wanted != "none") line.fail("work is running or none, not " + wanted);
    return [wanted](Context& context) {
      const int count = BackgroundWorkCount();
      if ((count > 0) == (wanted == "running")) return Outcome::done();
      // Work that is not held ends by itself: `expect work none` waits.
      if (context.phase == Phase::Working || (wanted == "none" && BackgroundWorkAwaited())) return Outcome::notNow();
      return Outcome::fail("work " + wanted, count > 0 ? std::to_string(count) + " running" : "none running");
    };
  }
  if (line.accept("state")) {
    // The kind of wait the program is in, as the driver sees it.
    struct Named {
      const char* name;
      Phase phase;
    };
    // Both `idle` and `dialog` map to Phase::Idle. They are told apart by whether modalWindow()
    // returns a window.
    static const Named kStates[] = {{"idle", Phase::Idle},       {"dialog", Phase::Idle},
                                    {"tracking", Phase::Tracking}, {"menu", Phase::Menu},
                                    {"alert", Phase::Alert},     {"color", Phase::ColorPicker},
                                    {"save", Phase::FileDialog}, {"working", Phase::Working},
                                    {"busy", Phase::Busy}};
    const std::string name = line.word("a state (idle, dialog, tracking, menu, alert, color, save, working, busy)");
    const Named* found = nullptr;
    for (const Named& n : kStates) {
      if (name == n.name) found = &n;
    }
    if (found == nullptr) {
      if (!line.failed()) {
        line.fail("expected idle, dialog, tracking, menu, alert, color, save, working or busy, found " + name);
      }
      // Returns an empty function; the error recorded on the Line reports the problem.
      return nullptr;
    }
    const std::string wanted = found->name;
    const Phase phase = found->phase;
    // The state may be a moment away (the menu opens at the next wait): the
    // step waits for it up to the timeout.
    auto started = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
    // The step returns Pending rather than NotNow, so the driver does not fail it on an open
    // alert, and `expect state alert` can wait for one. The timer is reset after each verdict, so
    // a later run starts timing afresh.
    return [wanted, phase, started](Context& context) {
      const bool dialogOpen = modalWindow() != nullptr;
      bool matches = context.phase == phase;
      if (phase == Phase::Idle) matches = matches && dialogOpen == (wanted == "dialog");
      const auto now = std::chrono::steady_clock::now();
      if (!*started) *started = now;
      if (matches) {
        started->reset();
        return Outcome::done();
      }
      const std::chrono::duration<double> waited = now - **started;
      if (waited.count() > context.timeoutSeconds) {
        started->reset();
        return Outcome::fail("the program in state " + wanted, describePhase(context.phase));
      }
      return Outcome::pending();
    };
  }
  // Compares the front end's application window title, read through the automation interface;
  // without that interface the title reads as empty.
  if (line.accept("application")) {
    if (!line.accept("title")) line.fail("expected `expect application title \"TEXT\"`");
    const std::string expected = line.text("the application window's title");
    return whenReadable([expected]() {
      FrontendAutomation* driven = frontend().automation();
      const std::string found = driven ? driven->applicationTitle() : std::string();
      if (found == expected) return Outcome::done();
      return Outcome::fail("the application window's title " + quote(expected), quote(found));
    });
  }
  // While the program is idle there is no alert, so the step fails at once. In other phases it
  // waits for an alert through NotNow.
  if (line.accept("alert")) {
    // A message that names a path of the run is checked by a part of it.
    const bool part = line.accept("contains");
    std::string expected = line.text("the alert's message");
    const std::string what = "an alert " + std::string(part ? "containing " : "") + quote(expected);
    return [expected, part, what](Context& context) {
      if (context.phase == Phase::Idle) return Outcome::fail(what, "no alert");
      if (context.phase != Phase::Alert) return Outcome::notNow();
      FrontendAutomation* driven = frontend().automation();
      std::string found = driven ? driven->alertMessage() : std::string();
      if (part ? found.find(expected) != std::string::npos : found == expected) return Outcome::done();
      return Outcome::fail(what, "an alert " + quote(found));
    };
  }
  // These use nextIsWord, so the sub-parser reads the keyword itself. `save`, `help` and `menu`
  // are taken here with accept.
  if (line.nextIsWord("dialog") || line.nextIsWord("sheet") || line.nextIsWord("preference")) {
    return parseDialogExpect(line);
  }
  if (line.nextIsWord("color") || line.nextIsWord("clipboard")) return parseSystemExpect(line);
  if (line.accept("save")) return parseSaveExpect(line);
  if (line.nextIsWord("desktop") || line.nextIsWord("status") || line.nextIsWord("item")) {
    return parseDesktopExpect(line);
  }
  if (line.accept("help")) return parseHelpExpect(line);
  if (line.accept("menu")) return parseMenuExpect(line);
  if (line.accept("windows")) return parseWindowsList(line);
  // Every window of kind plot is counted, whether it is visible or hidden.
  if (line.accept("plots")) {
    long n = line.integer("the number of plot windows");
    return whenReadable([n]() {
      long count = 0;
      for (WindowRecord* w : windowManager().windows) count += windowKind(w) == "plot";
      if (count == n) return Outcome::done();
      return Outcome::fail("plots " + std::to_string(n), std::to_string(count));
    });
  }
  // gDelta is a real with an optional `within`; gScaleOn is an integer matched exactly. The reader
  // is called with no window.
  if (line.nextIsWord("gDelta") || line.nextIsWord("gScaleOn")) {
    std::string name = line.word("a setting");
    double expected = name == "gDelta" ? line.number("gDelta") : double(line.integer("gScaleOn"));
    Tolerance tolerance = name == "gDelta" ? parseTolerance(line) : Tolerance{true, 0};
    return whenReadable([=]() {
      std::optional<double> found = readNumber(name, nullptr);
      std::string what = name + " " + formatNumber(expected) + tolerance.describe();
      if (!found) return Outcome::fail(what, "no reader of " + name + " registered");
      if (tolerance.matches(expected, *found)) return Outcome::done();
      return Outcome::fail(what, formatNumber(*found));
    });
  }
  if (line.accept("checks")) return parseChecks(line);
  if (line.accept("cursor")) {
    std::string expected = line.word("a cursor (arrow, ibeam, cross, watch, zoom-in or zoom-out)");
    // The cursor name must be one of kCursorNames, checked at parse time.
    if (!line.failed() && std::find(std::begin(kCursorNames), std::end(kCursorNames), expected) == std::end(kCursorNames)) {
      line.fail("expected a cursor (arrow, ibeam, cross, watch, zoom-in or zoom-out), found " + expected);
    }
    return whenReadable([expected]() {
      // The front end's cursor shape indexes the name table directly.
      std::string found = kCursorNames[int(frontend().cursor())];
      if (found == expected) return Outcome::done();
      return Outcome::fail("cursor " + expected, found);
    });
  }
  // Anything else is read as a window property, with an optional window selector first.
  return parseWindowProperty(line);
}

}  // namespace tb::script
