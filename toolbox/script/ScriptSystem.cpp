// Script steps for the system's own pieces that the program uses: the colour
// picker (answered as a person would, on the real dialog), the system
// clipboard (read and set as another program would), and modifier keys
// pressed and released on their own (Shift during a drag).
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <chrono>
#include <memory>

#include "../Frontend.h"
#include "../internal/EventQueue.h"
#include "Script.h"

namespace tb::script {

namespace {

// Steps that read the clipboard run only while the phase is Idle or Tracking.
bool readable(Phase phase) { return phase == Phase::Idle || phase == Phase::Tracking; }

// A colour written #rrggbb, as 0xRRGGBB.
QRgb parseColour(Line& line) {
  std::string c = line.word("a colour #rrggbb");
  if (line.failed()) return 0;
  // Exactly seven characters starting with '#' are required, so "#abc" or "red" fail even though
  // QColor accepts them. The mask drops alpha, so comparisons see only red, green and blue. On
  // failure 0 is returned, which is also black, so callers must check line.failed().
  if (c.size() != 7 || c[0] != '#' || !QColor::isValidColorName(QString::fromStdString(c))) {
    line.fail("expected a colour #rrggbb, found " + c);
    return 0;
  }
  return QColor(QString::fromStdString(c)).rgb() & 0xFFFFFF;
}

std::string colourText(QRgb rgb) {
  char text[8];
  // Six lowercase hex digits follow the '#', e.g. 0xFF8000 gives "#ff8000"; the 8-byte buffer
  // holds those seven characters and the terminator.
  std::snprintf(text, sizeof text, "#%06x", unsigned(rgb & 0xFFFFFF));
  return text;
}

// 8 bits a channel, as the dialog and the script see a colour.
QRgb toRgb(const RGBColor& c) { return QColor::fromRgba64(c.red, c.green, c.blue).rgb() & 0xFFFFFF; }
// Each 8-bit channel is widened to 16 bits by multiplying by 257, so 0xFF becomes 65535 and 0x80
// becomes 32896; toRgb reduces these back to the same 8-bit values.
RGBColor toRGBColor(QRgb rgb) {
  return RGBColor{static_cast<unsigned short>(qRed(rgb) * 257), static_cast<unsigned short>(qGreen(rgb) * 257),
                  static_cast<unsigned short>(qBlue(rgb) * 257)};
}

std::string inputPath(const Context& context, const std::string& path) {
  // A path starting with '/' is kept as it is; any other is taken relative to the script's
  // directory, so "pic.png" in a script "tests/a.script" becomes "tests/pic.png".
  if (!path.empty() && path[0] == '/') return path;
  const QDir scriptDir = QFileInfo(QString::fromStdString(context.scriptName)).dir();
  return scriptDir.filePath(QString::fromStdString(path)).toStdString();
}

// Builds the found part of failure messages: "an empty clipboard", a quoted text, an image with
// its size, or text and image joined by "and".
std::string describeClipboard() {
  std::string text;
  const bool hasText = frontend().clipboardText(text);
  const QImage image = frontend().clipboardImage();
  if (!hasText && image.isNull()) return "an empty clipboard";
  std::string found;
  if (hasText) found = "text " + quote(text);
  if (!image.isNull()) {
    found += std::string(hasText ? " and " : "") + "an image " + std::to_string(image.width()) + " x " +
             std::to_string(image.height());
  }
  return found;
}

}  // namespace

std::function<Outcome(Context&)> parseColorCommand(Line& line) {
  enum class Answer { Colour, Ok, Cancel };
  Answer answer = Answer::Colour;
  QRgb colour = 0;
  if (line.accept("ok")) {
    answer = Answer::Ok;
  } else if (line.accept("cancel")) {
    answer = Answer::Cancel;
  } else {
    colour = parseColour(line);
  }
  // ok keeps the colour the picker shows now, cancel passes a null colour, and otherwise the
  // colour given as #rrggbb is chosen.
  return [answer, colour](Context& context) {
    // In Idle no picker is open, so the step fails at once; in other phases, such as a dialog
    // still coming up, it returns notNow.
    if (context.phase == Phase::Idle) return Outcome::fail("the colour picker open", "no colour picker");
    if (context.phase != Phase::ColorPicker) return Outcome::notNow();
    FrontendAutomation* driven = frontend().automation();
    if (driven == nullptr) return Outcome::fail("a front end that shows menus and dialogs", "none");
    RGBColor chosen = answer == Answer::Ok ? driven->colorPickerColor() : toRGBColor(colour);
    driven->answerColorPicker(answer == Answer::Cancel ? nullptr : &chosen);
    // Yield lets the program handle the answer before the next step runs.
    return Outcome::yield();
  };
}

std::function<Outcome(Context&)> parseClipboardCommand(Line& line) {
  const std::string what = line.word("text, image, clear, save or wait");
  // A failed word returns no closure; the failure is already recorded on the line.
  if (line.failed()) return nullptr;
  if (what == "clear") {
    return [](Context& context) {
      if (context.phase != Phase::Idle) return Outcome::notNow();
      // Passing neither text nor image clears the clipboard, as another program would.
      frontend().setClipboard(nullptr, nullptr);
      return Outcome::done();
    };
  }
  if (what == "text") {
    const std::string text = line.text("the text another program copies");
    return [text](Context& context) {
      if (context.phase != Phase::Idle) return Outcome::notNow();
      frontend().setClipboard(&text, nullptr);
      return Outcome::done();
    };
  }
  if (what == "image") {
    const std::string file = line.any("a PNG file");
    return [file](Context& context) {
      if (context.phase != Phase::Idle) return Outcome::notNow();
      const std::string path = inputPath(context, file);
      // The image is loaded when the step runs, so a missing or unreadable file fails the step
      // rather than the parse.
      QImage image(QString::fromStdString(path));
      if (image.isNull()) return Outcome::fail("a PNG image in " + path, "no image there");
      frontend().setClipboard(nullptr, &image);
      return Outcome::done();
    };
  }
  if (what == "save") {
    const std::string file = line.any("the PNG file to write");
    return [file](Context& context) {
      if (!readable(context.phase)) return Outcome::notNow();
      const QImage image = frontend().clipboardImage();
      if (image.isNull()) return Outcome::fail("an image on the clipboard", describeClipboard());
      const QString path = QString::fromStdString(resolveOutputPath(context, file));
      // Missing directories on the output path are created before the image is written.
      QDir().mkpath(QFileInfo(path).absolutePath());
      if (!image.save(path, "PNG")) {
        return Outcome::fail("a PNG written to " + path.toStdString(), "it cannot be written");
      }
      return Outcome::done();
    };
  }
  if (what == "wait") {
    // Another program's copy arrives when it arrives: the step looks again
    // at every wait until the step's timeout.
    if (!line.accept("text")) line.fail("expected `clipboard wait text \"TEXT\"`");
    const std::string expected = line.text("the text to wait for");
    // The start time sits behind a shared pointer, which every copy of this closure shares,
    // including copies made by repeat. It is reset on success and on timeout so that the next run
    // starts its own count.
    auto started = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
    return [expected, started](Context& context) {
      if (context.phase != Phase::Idle) return Outcome::notNow();
      const auto now = std::chrono::steady_clock::now();
      if (!*started) *started = now;
      std::string text;
      if (frontend().clipboardText(text) && text == expected) {
        started->reset();
        return Outcome::done();
      }
      const std::chrono::duration<double> waited = now - **started;
      // Waiting is measured in real time on the steady clock and compared with the step timeout,
      // e.g. 2.5 s waited with a 2 s timeout fails.
      if (waited.count() > context.timeoutSeconds) {
        started->reset();
        return Outcome::fail("the clipboard's text " + quote(expected) + " within " +
                                 formatNumber(context.timeoutSeconds) + " s",
                             describeClipboard());
      }
      return Outcome::pending();
    };
  }
  line.fail("expected text, image, clear, save or wait after clipboard, found " + what);
  return nullptr;
}

std::function<Outcome(Context&)> parseSystemExpect(Line& line) {
  if (line.accept("color")) {
    const std::string prompt = line.text("the colour picker's prompt");
    // Any token left after the prompt is read as the expected colour; without one, only the prompt
    // is compared.
    const bool withColour = !line.atEnd();
    const QRgb colour = withColour ? parseColour(line) : 0;
    return [prompt, withColour, colour](Context& context) {
      if (context.phase == Phase::Idle) return Outcome::fail("the colour picker " + quote(prompt), "no colour picker");
      if (context.phase != Phase::ColorPicker) return Outcome::notNow();
      FrontendAutomation* driven = frontend().automation();
      if (driven == nullptr) return Outcome::fail("a front end that shows menus and dialogs", "none");
      const std::string foundPrompt = driven->colorPickerPrompt();
      const QRgb shown = toRgb(driven->colorPickerColor());
      const std::string expected =
          "the colour picker " + quote(prompt) + (withColour ? " showing " + colourText(colour) : "");
      // On a mismatch the message always shows the found prompt and colour, even when only the
      // prompt was expected.
      if (foundPrompt != prompt || (withColour && shown != colour)) {
        return Outcome::fail(expected, "the colour picker " + quote(foundPrompt) + " showing " + colourText(shown));
      }
      return Outcome::done();
    };
  }
  line.word("clipboard");
  const std::string what = line.word("text, image, pixel, no or empty");
  if (line.failed()) return nullptr;
  // Each check is built at parse time and runs only when the phase is readable, through the
  // closure returned at the end.
  std::function<Outcome()> check;
  if (what == "empty") {
    check = [] {
      std::string text;
      if (!frontend().clipboardText(text) && frontend().clipboardImage().isNull()) return Outcome::done();
      return Outcome::fail("an empty clipboard", describeClipboard());
    };
  } else if (what == "no") {
    const std::string kind = line.word("text or image");
    if (!line.failed() && kind != "text" && kind != "image") line.fail("expected text or image, found " + kind);
    check = [kind] {
      std::string text;
      // For "no text", any text on the clipboard counts, even an empty one that clipboardText
      // reports as present.
      const bool has = kind == "text" ? frontend().clipboardText(text) : !frontend().clipboardImage().isNull();
      if (!has) return Outcome::done();
      return Outcome::fail("no " + kind + " on the clipboard", describeClipboard());
    };
  } else if (what == "text") {
    const std::string expected = line.text("the clipboard's text");
    check = [expected] {
      std::string text;
      if (frontend().clipboardText(text) && text == expected) return Outcome::done();
      return Outcome::fail("the clipboard's text " + quote(expected), describeClipboard());
    };
  } else if (what == "image") {
    const long width = line.integer("the image's width");
    const long height = line.integer("the image's height");
    check = [width, height] {
      const QImage image = frontend().clipboardImage();
      // Both sizes must match exactly, and a missing image fails with the description of what the
      // clipboard holds.
      if (!image.isNull() && image.width() == width && image.height() == height) return Outcome::done();
      return Outcome::fail("an image " + std::to_string(width) + " x " + std::to_string(height) + " on the clipboard",
                           describeClipboard());
    };
  } else if (what == "pixel") {
    const long h = line.integer("the pixel's h");
    const long v = line.integer("the pixel's v");
    const QRgb colour = parseColour(line);
    check = [h, v, colour] {
      const QImage image = frontend().clipboardImage();
      const std::string expected = "the clipboard image's pixel (" + std::to_string(h) + ", " + std::to_string(v) +
                                   ") " + colourText(colour);
      if (image.isNull()) return Outcome::fail(expected, describeClipboard());
      // The point is checked against the image size before the pixel is read, and a miss reports
      // the size, e.g. (5, 2) in an image 4 x 3.
      if (h < 0 || v < 0 || h >= image.width() || v >= image.height()) {
        return Outcome::fail(expected, "an image " + std::to_string(image.width()) + " x " +
                                           std::to_string(image.height()));
      }
      // Alpha is masked off so that only red, green and blue are compared with the expected
      // colour.
      const QRgb found = image.pixel(int(h), int(v)) & 0xFFFFFF;
      if (found == colour) return Outcome::done();
      return Outcome::fail(expected, colourText(found));
    };
  } else {
    line.fail("expected text, image, pixel, no or empty after expect clipboard, found " + what);
    return nullptr;
  }
  return [check](Context& context) { return readable(context.phase) ? check() : Outcome::notNow(); };
}

std::function<Outcome(Context&)> parseModifierCommand(const std::string& command, Line& line) {
  const std::string name = line.word("a modifier key (shift, cmd, option or control)");
  struct Modifier {
    const char* name;
    unsigned char keyCode;
    EventModifiers bit;
  };
  // Each name maps to a virtual key code and the modifier bit it sets.
  static const Modifier kModifiers[] = {{"shift", kVK_Shift, shiftKey},
                                        {"cmd", kVK_Command, cmdKey},
                                        {"option", kVK_Option, optionKey},
                                        {"control", kVK_Control, controlKey}};
  const Modifier* found = nullptr;
  for (const Modifier& m : kModifiers) {
    if (name == m.name) found = &m;
  }
  if (found == nullptr) {
    // When reading the word already failed, no second message is added.
    if (!line.failed()) line.fail("expected shift, cmd, option or control, found " + name);
    return nullptr;
  }
  const bool press = command == "press";
  const Modifier m = *found;
  return [press, m](Context& context) {
    if (context.phase != Phase::Idle && context.phase != Phase::Tracking) return Outcome::notNow();
    RawInput in;
    in.kind = press ? InputKind::KeyDown : InputKind::KeyUp;
    in.keyCode = m.keyCode;
    // The other modifiers stay as they are held now.
    in.modifiers = EventModifiers(press ? (currentModifiers() | m.bit) : (currentModifiers() & ~m.bit));
    context.input.push_back(in);
    // The key event is queued on the context's input, and yield lets the program receive it before
    // the next step.
    return Outcome::yield();
  };
}

}  // namespace tb::script
