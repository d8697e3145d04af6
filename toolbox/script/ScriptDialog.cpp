// Script steps for modal dialogs, sheets and the preference store
// (docs/automation.md). A dialog is found as a person sees it: its fields
// are its visible edit fields and pop-up buttons from the top, a field's
// label is the text to its left on the same row, its buttons are known by
// their titles.
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>

#include "../cf/CoreFoundation.h"
#include "../TextUtils.h"
#include "../Windows.h"
#include "Script.h"
#include "../internal/WidgetControls.h"
#include "../internal/WindowRecord.h"

namespace tb::script {

namespace {

// The program waits for a person, not in the middle of some work.
bool settled(Phase phase) { return phase == Phase::Idle || phase == Phase::Tracking; }

// Trims spaces only, not tabs, and a text of nothing but spaces becomes empty; for instance "
// Name: " gives "Name:".
std::string trimmedText(const std::string& s) {
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::string utf8Text(ControlRef c) { return macRomanToUtf8(controlText(c)); }

Rect boundsOf(ControlRef c) {
  Rect r;
  GetControlBounds(c, &r);
  return r;
}

// Returns the shown controls of one kind, ordered by top edge; the sort is stable, so controls
// with the same top keep the order widgetControls gives them.
std::vector<ControlRef> visible(WindowRef w, WidgetKind kind) {
  std::vector<ControlRef> out;
  for (ControlRef c : widgetControls(w)) {
    if (widgetKind(c) == kind && IsControlVisible(c)) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](ControlRef a, ControlRef b) { return boundsOf(a).top < boundsOf(b).top; });
  return out;
}

// The fields from the top: edit fields and pop-up buttons.
std::vector<ControlRef> fieldsOf(WindowRef w) {
  // Edit fields are placed before pop-ups and the stable sort keeps that, so at equal top edges an
  // edit field comes first whatever the left edges.
  std::vector<ControlRef> out = visible(w, WidgetKind::EditText);
  for (ControlRef c : visible(w, WidgetKind::PopupButton)) out.push_back(c);
  std::stable_sort(out.begin(), out.end(),
                   [](ControlRef a, ControlRef b) { return boundsOf(a).top < boundsOf(b).top; });
  return out;
}

// The static text on a field's row, left of it.
ControlRef labelOf(WindowRef w, ControlRef field) {
  // A text qualifies when the field's vertical middle lies within it (top included, bottom not)
  // and its right edge is at or left of the field's left edge; the nearest one, with the largest
  // right edge, wins. For a field from 40 to 60 the middle is 50, so a text from 42 to 58 ending
  // at 100 qualifies for a field starting at 110.
  Rect f = boundsOf(field);
  short middle = short((f.top + f.bottom) / 2);
  ControlRef best = nullptr;
  for (ControlRef c : visible(w, WidgetKind::StaticText)) {
    Rect r = boundsOf(c);
    if (r.top <= middle && middle < r.bottom && r.right <= f.left && (best == nullptr || r.right > boundsOf(best).right))
      best = c;
  }
  return best;
}

// A field by row (from 1) or by its label.
struct FieldSelector {
  // A positive row selects by position; row 0 means the label is used.
  int row = 0;
  std::string label;
  std::string describe() const { return row > 0 ? "field " + std::to_string(row) : "field " + quote(label); }
};

// A quoted word is a label, anything else must be a row from 1 to 100; answers whether the line is
// still without error.
bool parseField(Line& line, FieldSelector& field) {
  if (line.nextIsQuoted()) {
    field.label = line.text("a field's label");
  } else {
    long row = line.integer("a field's row (from 1) or its label in quotes");
    // The guard keeps a missing number's own error instead of the range message.
    if (!line.failed() && (row < 1 || row > 100)) line.fail("rows count from 1");
    field.row = int(row);
  }
  return !line.failed();
}

// Rows index into fieldsOf's top-to-bottom order. By label, the first field whose label matches as
// written or after trimming spaces on both sides wins, so " Name " finds Name; on no match, found
// lists every label, including the empty text of unlabelled fields.
ControlRef findField(WindowRef w, const FieldSelector& field, std::string& found) {
  std::vector<ControlRef> fields = fieldsOf(w);
  if (field.row > 0) {
    if (size_t(field.row) <= fields.size()) return fields[size_t(field.row - 1)];
    found = "a dialog with " + std::to_string(fields.size()) + " fields";
    return nullptr;
  }
  std::string labels;
  for (ControlRef f : fields) {
    ControlRef label = labelOf(w, f);
    std::string text = label != nullptr ? utf8Text(label) : std::string();
    if (text == field.label || trimmedText(text) == trimmedText(field.label)) return f;
    labels += (labels.empty() ? "" : ", ") + quote(text);
  }
  found = "fields labelled " + (labels.empty() ? std::string("nothing") : labels);
  return nullptr;
}

// The open dialog, or why there is none. Alerts come first, as they have
// the focus.
Outcome dialogOrWhy(Context& context, WindowRef& dialog) {
  // During Working it waits even with a dialog up; a dialog counts only outside Alert; without one
  // it fails only at Idle and otherwise waits. Callers must test both the window and that the
  // outcome is done, since during Alert the dialog is set yet the answer is notNow.
  dialog = modalWindow();
  if (context.phase == Phase::Working) return Outcome::notNow();  // the program is not waiting
  if (dialog != nullptr && context.phase != Phase::Alert) return Outcome::done();
  if (context.phase == Phase::Idle) return Outcome::fail("a modal dialog open", "no dialog");
  return Outcome::notNow();
}

// The open dialog's field, or why there is none.
Outcome fieldOrWhy(Context& context, const FieldSelector& field, ControlRef& f) {
  // Cleared first so callers can test f alone to know whether to return why.
  f = nullptr;
  WindowRef dialog = nullptr;
  Outcome why = dialogOrWhy(context, dialog);
  if (dialog == nullptr || why.kind != Outcome::Done) return why;
  std::string found;
  f = findField(dialog, field, found);
  return f == nullptr ? Outcome::fail(field.describe(), found) : Outcome::done();
}

// Returns the first visible sheet in the window manager's list, or null.
WindowRef frontSheet() {
  for (WindowRecord* w : windowManager().windows) {
    if (w->visible && isSheet(w)) return w;
  }
  return nullptr;
}

// A sheet's message is its topmost visible static text, or empty when it has none.
std::string sheetMessage(WindowRef sheet) {
  std::vector<ControlRef> texts = visible(sheet, WidgetKind::StaticText);
  return texts.empty() ? std::string() : utf8Text(texts.front());
}

// Titles must match exactly, untrimmed; the first visible button from the top wins, and on no
// match found lists every title.
ControlRef buttonTitled(WindowRef w, const std::string& title, std::string& found) {
  std::string titles;
  for (ControlRef c : visible(w, WidgetKind::Button)) {
    std::string text = utf8Text(c);
    if (text == title) return c;
    titles += (titles.empty() ? "" : ", ") + quote(text);
  }
  found = "buttons " + (titles.empty() ? std::string("none") : titles);
  return nullptr;
}

// Presses OK, Cancel or a titled button of a window.
Outcome press(WindowRef w, const std::string& which) {
  ControlRef button = nullptr;
  std::string found;
  // ok and cancel use the window's default and cancel buttons whatever their titles; any other
  // word is looked up by title. found is set ahead and read only when no button turns up.
  if (which == "ok") {
    GetWindowDefaultButton(w, &button);
    found = "no default button";
  } else if (which == "cancel") {
    GetWindowCancelButton(w, &button);
    found = "no cancel button";
  } else {
    button = buttonTitled(w, which, found);
  }
  if (button == nullptr) return Outcome::fail("a button " + (which == "ok" || which == "cancel" ? which : quote(which)), found);
  // A click that clickControl refuses is reported as a disabled button.
  if (!clickControl(button)) return Outcome::fail("button " + quote(utf8Text(button)) + " enabled", "it disabled");
  return Outcome::yield();
}

// Renders a preference value in the script's form: numbers as doubles through formatNumber,
// strings quoted, booleans as true or false, arrays as their elements joined by spaces, anything
// else as ?, and no value as missing.
std::string valueText(CFTypeRef value) {
  if (value == nullptr) return "missing";
  CFTypeID type = CFGetTypeID(value);
  if (type == CFNumberGetTypeID()) {
    double d = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberDoubleType, &d);
    return formatNumber(d);
  }
  if (type == CFStringGetTypeID()) {
    CFStringRef s = static_cast<CFStringRef>(value);
    // CFStringGetLength counts UTF-16 units, and each needs at most four UTF-8 bytes, plus one for
    // the terminator; c_str then drops the unused zeros.
    std::string text(size_t(CFStringGetLength(s)) * 4 + 1, '\0');
    CFStringGetCString(s, text.data(), CFIndex(text.size()), kCFStringEncodingUTF8);
    return quote(text.c_str());
  }
  if (type == CFBooleanGetTypeID()) return CFBooleanGetValue(static_cast<CFBooleanRef>(value)) ? "true" : "false";
  if (type == CFArrayGetTypeID()) {
    CFArrayRef array = static_cast<CFArrayRef>(value);
    std::string out;
    for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
      // Nested arrays flatten into the same space-joined list, so an array of one value reads like
      // that value alone.
      out += (i == 0 ? "" : " ") + valueText(CFArrayGetValueAtIndex(array, i));
    }
    return out;
  }
  return "?";
}

// Both the key and the copied value are released here; a key that cannot be made into a CFString,
// or that has no value, reads as missing.
std::string preferenceText(const std::string& key) {
  CFStringRef name = CFStringCreateWithCString(nullptr, key.c_str(), kCFStringEncodingUTF8);
  if (name == nullptr) return "missing";
  CFPropertyListRef value = CFPreferencesCopyAppValue(name, kCFPreferencesCurrentApplication);
  std::string text = valueText(value);
  if (value != nullptr) CFRelease(value);
  CFRelease(name);
  return text;
}

}  // namespace

std::function<Outcome(Context&)> parseDialogCommand(const std::string& command, Line& line) {
  if (command == "sheet") {
    std::string which = line.any("ok, cancel or a button's title in quotes");
    // Presses a sheet's button. Outside Idle and Tracking it waits; without a sheet it fails only
    // at Idle and waits while Tracking.
    return [which](Context& context) {
      if (!settled(context.phase)) return Outcome::notNow();
      WindowRef sheet = frontSheet();
      if (sheet == nullptr) {
        return context.phase == Phase::Idle ? Outcome::fail("a sheet open", "no sheet") : Outcome::notNow();
      }
      return press(sheet, which);
    };
  }
  if (line.accept("set")) {
    FieldSelector field;
    parseField(line, field);
    std::string text = line.text("the field's new text");
    return [field, text](Context& context) {
      ControlRef f = nullptr;
      Outcome why = fieldOrWhy(context, field, f);
      if (f == nullptr) return why;
      // A pop-up cannot take typed text: set is for edit fields and choose for pop-ups.
      if (widgetKind(f) == WidgetKind::PopupButton)
        return Outcome::fail(field.describe() + " a text field", "a choice");
      auto* edit = qobject_cast<QLineEdit*>(controlWidget(f));
      if (edit == nullptr || !edit->isEnabled()) return Outcome::fail(field.describe() + " enabled", "it disabled");
      // As a person: select everything and type the new text over it.
      edit->selectAll();
      edit->insert(QString::fromStdString(text));
      return Outcome::done();
    };
  }
  if (line.accept("choose")) {
    FieldSelector field;
    parseField(line, field);
    std::string item = line.text("the item to choose");
    return [field, item](Context& context) {
      ControlRef f = nullptr;
      Outcome why = fieldOrWhy(context, field, f);
      if (f == nullptr) return why;
      if (widgetKind(f) != WidgetKind::PopupButton)
        return Outcome::fail(field.describe() + " a choice", "a text field");
      // The items as the pop-up lists them.
      MenuRef menu = GetControlPopupMenuRef(f);
      std::string items;
      // Menu items count from 1. Each title is a Pascal string with its length in the first byte,
      // converted from Mac Roman. The first exact match is chosen, a refused choice reads as
      // disabled, and no match lists every item.
      for (short i = 1; i <= CountMenuItems(menu); ++i) {
        Str255 text;
        GetMenuItemText(menu, i, text);
        const std::string shown = macRomanToUtf8(std::string(reinterpret_cast<const char*>(text + 1), text[0]));
        if (shown == item) {
          if (!chooseControlItem(f, i)) return Outcome::fail(field.describe() + " enabled", "it disabled");
          return Outcome::yield();
        }
        items += (items.empty() ? "" : ", ") + quote(shown);
      }
      return Outcome::fail(field.describe() + " offering " + quote(item), "the items " + items);
    };
  }
  if (line.accept("value")) {
    // Only the topmost visible little arrows are set; QSpinBox clamps a value outside its range to
    // the nearest bound.
    long value = line.integer("the little arrows' value");
    return [value](Context& context) {
      WindowRef dialog = nullptr;
      Outcome why = dialogOrWhy(context, dialog);
      if (dialog == nullptr || why.kind != Outcome::Done) return why;
      std::vector<ControlRef> arrows = visible(dialog, WidgetKind::LittleArrows);
      if (arrows.empty()) return Outcome::fail("little arrows in the dialog", "none shown");
      auto* spin = qobject_cast<QSpinBox*>(controlWidget(arrows.front()));
      if (spin == nullptr) return Outcome::fail("little arrows in the dialog", "no widget");
      spin->setValue(int(value));
      return Outcome::yield();
    };
  }
  // Any other word names a button of the modal dialog: ok, cancel or a title.
  std::string which = line.any("ok, cancel, set, choose, value or a button's title in quotes");
  return [which](Context& context) {
    WindowRef dialog = nullptr;
    Outcome why = dialogOrWhy(context, dialog);
    if (dialog == nullptr || why.kind != Outcome::Done) return why;
    return press(dialog, which);
  };
}

std::function<Outcome(Context&)> parseDialogExpect(Line& line) {
  if (line.accept("preference")) {
    std::string key = line.any("a preference key");
    std::string expected;
    if (line.accept("missing")) {
      expected = "missing";
    } else {
      // The expected values are built like valueText's output: texts quoted, numbers through
      // formatNumber, all joined by spaces, so the script's 12 and a stored 12.0 give the same
      // text.
      while (!line.atEnd() && !line.failed()) {
        std::string item = line.nextIsQuoted() ? quote(line.text("a text")) : formatNumber(line.number("a number"));
        expected += (expected.empty() ? "" : " ") + item;
      }
      // Giving neither missing nor a value is a parse error.
      if (expected.empty()) line.fail("expected the preference's value or missing");
    }
    return [key, expected](Context& context) {
      // Preferences need no dialog, only a settled program.
      if (!settled(context.phase)) return Outcome::notNow();
      std::string found = preferenceText(key);
      if (found == expected) return Outcome::done();
      return Outcome::fail("preference " + quote(key) + " " + expected, found);
    };
  }
  if (line.accept("sheet")) {
    // sheet none passes when no sheet is visible, and otherwise reports the sheet's message.
    if (line.accept("none")) {
      return [](Context& context) {
        if (!settled(context.phase)) return Outcome::notNow();
        WindowRef sheet = frontSheet();
        if (sheet == nullptr) return Outcome::done();
        return Outcome::fail("no sheet", "a sheet " + quote(sheetMessage(sheet)));
      };
    }
    std::string expected = line.text("the sheet's message");
    return [expected](Context& context) {
      if (!settled(context.phase)) return Outcome::notNow();
      WindowRef sheet = frontSheet();
      // Without a sheet the check fails only at Idle; while Tracking it waits for one.
      if (sheet == nullptr) {
        return context.phase == Phase::Idle ? Outcome::fail("a sheet " + quote(expected), "no sheet") : Outcome::notNow();
      }
      std::string found = sheetMessage(sheet);
      if (found == expected) return Outcome::done();
      return Outcome::fail("a sheet " + quote(expected), "a sheet " + quote(found));
    };
  }
  // After the preference and sheet forms, the word dialog is required.
  line.word("dialog");
  if (line.accept("closed")) {
    return [](Context& context) {
      // closed waits for Idle or Tracking, then passes only when no modal window is left.
      if (!settled(context.phase)) return Outcome::notNow();
      WindowRef dialog = modalWindow();
      if (dialog == nullptr) return Outcome::done();
      return Outcome::fail("no modal dialog", "a dialog " + quote(windowTitle(dialog)) + " open");
    };
  }
  enum Kind { Open, Rows, Field, Label, Says, Buttons } kind;
  FieldSelector field;
  std::string text;
  long rows = 0;
  if (line.accept("open")) {
    kind = Open;
  } else if (line.accept("rows")) {
    // Rows counts the fields, edit fields and pop-ups, not labels or other controls.
    kind = Rows;
    rows = line.integer("the number of rows");
  } else if (line.accept("field")) {
    kind = Field;
    parseField(line, field);
    text = line.text("the field's text");
  } else if (line.accept("label")) {
    kind = Label;
    long row = line.integer("a row from 1");
    // A label check always names its field by row, never by label.
    field.row = int(row);
    text = line.text("the label");
  } else if (line.accept("says")) {
    kind = Says;
    text = line.text("a text the dialog shows");
  } else {
    // Buttons is the fallback, so any other word is a parse error. The expected titles are joined
    // the way shown is built, and with no titles given the check passes only for a dialog without
    // visible buttons.
    kind = Buttons;
    std::string word = line.word("open, closed, rows, field, label, says or buttons");
    if (!line.failed() && word != "buttons") line.fail("expected open, closed, rows, field, label, says or buttons, found " + word);
    while (!line.atEnd() && !line.failed()) text += (text.empty() ? "" : " ") + quote(line.text("a button's title"));
  }
  return [kind, field, text, rows](Context& context) {
    WindowRef dialog = nullptr;
    Outcome why = dialogOrWhy(context, dialog);
    if (dialog == nullptr || why.kind != Outcome::Done) return why;
    switch (kind) {
      case Open: return Outcome::done();
      case Rows: {
        long count = long(fieldsOf(dialog).size());
        if (count == rows) return Outcome::done();
        return Outcome::fail("a dialog with " + std::to_string(rows) + " rows", std::to_string(count) + " rows");
      }
      case Field: {
        std::string found;
        ControlRef f = findField(dialog, field, found);
        if (f == nullptr) return Outcome::fail(field.describe(), found);
        std::string shown = utf8Text(f);
        if (shown == text) return Outcome::done();
        return Outcome::fail(field.describe() + " showing " + quote(text), quote(shown));
      }
      case Label: {
        std::string found;
        ControlRef f = findField(dialog, field, found);
        if (f == nullptr) return Outcome::fail(field.describe(), found);
        ControlRef label = labelOf(dialog, f);
        std::string shown = label != nullptr ? utf8Text(label) : std::string();
        if (shown == text) return Outcome::done();
        return Outcome::fail("row " + std::to_string(field.row) + " labelled " + quote(text), quote(shown));
      }
      case Says: {
        std::string all;
        for (ControlRef c : visible(dialog, WidgetKind::StaticText)) {
          // Says passes when any visible static text equals the text exactly, not as a part.
          if (utf8Text(c) == text) return Outcome::done();
          all += (all.empty() ? "" : ", ") + quote(utf8Text(c));
        }
        return Outcome::fail("the dialog showing " + quote(text), "texts " + all);
      }
      case Buttons: {
        std::string shown;
        // Buttons in the order they stand, left to right.
        std::vector<ControlRef> buttons = visible(dialog, WidgetKind::Button);
        std::stable_sort(buttons.begin(), buttons.end(),
                         [](ControlRef a, ControlRef b) { return boundsOf(a).left < boundsOf(b).left; });
        for (ControlRef c : buttons) shown += (shown.empty() ? "" : " ") + quote(utf8Text(c));
        if (shown == text) return Outcome::done();
        return Outcome::fail("buttons " + text, shown.empty() ? "none" : shown);
      }
    }
    return Outcome::done();
  };
}

}  // namespace tb::script
