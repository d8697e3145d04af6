// The parameter dialog: the format language, the dialog as it is filled and
// sized, what OK, Cancel and the keys store, the read error, and the corner
// kept in the preference store. A person's part is played from the layer's
// waits (WhileWaiting), so no test waits on the dialog.
#include "common/setValues.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QMainWindow>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/preferences.h"
#include "common/utilities.h"
#include "toolbox/internal/EventQueue.h"
#include "toolbox/internal/WidgetControls.h"
#include "toolbox/internal/WindowRecord.h"
#include "unit/while_waiting.h"

namespace {

// The application window, where Qt delivers a person's keys.
QWidget* applicationWindow() {
  // Returns the first top-level widget that is a QMainWindow, or null when there is none; the
  // read-error sheet test asserts on that null before sending a key.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) != nullptr) return w;
  return nullptr;
}

namespace fs = std::filesystem;

// A Pascal string keeps its length in its first byte, so the text is the p[0] bytes after it,
// taken as they are, with zero bytes and bytes above 127 kept.
std::string pascalText(ConstStr255Param p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

void setPascal(StringPtr p, const std::string& text) {
  // The length byte can say at most 255, so a longer text is cut: a 300-byte text keeps its first
  // 255 bytes.
  p[0] = static_cast<unsigned char>(std::min<size_t>(text.size(), 255));
  std::memcpy(p + 1, text.data(), p[0]);
}

// ---- The format language

struct FormatCase {
  // The labels and codes of a case run in parallel, one entry per field, and their count is the
  // number of fields ParseFormat must report.
  const char* name;
  std::string format;
  std::vector<std::string> labels;
  std::vector<short> codes;
};

// Read across the table, ParseFormat gives code 1 for %d, 2 for %ld, 3 for %e, %f and %g, 4 for
// their l and L forms, 5 for %c, 6 for %s, 7 for %m, 8 for %b, 9 for a braced choice, and 0 for
// the other cases listed. A label is the text before its field's %, with commas and semicolons
// removed.
TEST(ParseFormat, LabelsAndCodesOfEachConversion) {
  // In the "%123lf" case, after two digits are skipped the third digit is taken as the conversion
  // letter, which makes a code 0 field, so "lf b" is read as the label of the next field.
  const std::vector<FormatCase> cases = {
      {"one double", "x=%lf", {"x="}, {4}},
      {"labels keep their spaces", "xmn=%lf xmx=%lf", {"xmn=", " xmx="}, {4, 4}},
      {"the bounds dialog", "xmn=%lf xmx=%lf ymn=%lf ymx=%lf", {"xmn=", " xmx=", " ymn=", " ymx="}, {4, 4, 4, 4}},
      {"µ and n (Mac Roman µ)", "\xB5 =%lf n =%d", {"\xB5 =", " n ="}, {4, 1}},
      {"circle", "\xB5=%lf om=%lf n=%d", {"\xB5=", " om=", " n="}, {4, 4, 1}},
      {"iterations", "t =%ld", {"t ="}, {2}},
      {"commas and semicolons vanish", "a, b;c=%lf", {"a bc="}, {4}},
      {"text after the last conversion is dropped", "x=%lf trailing", {"x="}, {4}},
      {"float forms", "a%e b%f c%g", {"a", " b", " c"}, {3, 3, 3}},
      {"double forms", "a%le b%lf c%lg", {"a", " b", " c"}, {4, 4, 4}},
      {"upper-case L acts as l", "a%Lf b%LD", {"a", " b"}, {4, 0}},
      {"%c, %s, %m and %b", "c%c s%s m%m%b", {"c", " s", " m", ""}, {5, 6, 7, 8}},
      {"upper-case M and B", "%M%B", {"", ""}, {7, 8}},
      {"other upper-case letters are no conversion", "%D%F%S", {"", "", ""}, {0, 0, 0}},
      {"one or two digits are read and ignored", "a%5lf b%12d", {"a", " b"}, {4, 1}},
      {"a third digit is the conversion letter", "a%123lf b%d", {"a", "lf b"}, {0, 1}},
      {"an unknown letter", "a%q b%lf", {"a", " b"}, {0, 4}},
      {"%l followed by another letter", "a%lx b%d", {"a", " b"}, {0, 1}},
      {"%% is a code 0 field", "a%%b%d", {"a", "b"}, {0, 1}},
      {"% at the very end", "a%lf b%", {"a", " b"}, {4, 0}},
      {"% and digits at the very end", "a%lf b%12", {"a", " b"}, {4, 0}},
      {"%l at the very end", "a%lf b%l", {"a", " b"}, {4, 0}},
      {"an empty label", "%lf%lf", {"", ""}, {4, 4}},
      {"no conversion", "just text", {}, {}},
      {"empty format", "", {}, {}},
      {"at most seven fields", "%d%d%d%d%d%d%d%d%d", {"", "", "", "", "", "", ""}, {1, 1, 1, 1, 1, 1, 1}},
      {"bytes outside ASCII stay in the label", "\xBD\x8E=%lf", {"\xBD\x8E="}, {4}},
      {"a choice", "shows=%{the exponents|the tongues}", {"shows="}, {9}},
      {"a choice between fields", "a=%d b=%{x|y,z} c=%lf", {"a=", " b=", " c="}, {1, 9, 4}},
      {"a choice after digits", "a%2{x|y}b%d", {"a", "b"}, {9, 1}},
      {"an unclosed choice is no conversion and the end", "a=%d b=%{x|y c=%lf", {"a=", " b="}, {1, 0}},
  };
  // ASSERT_EQ ends the test at the first case with a wrong count, since the loop over j would then
  // compare labels that were never filled.
  for (const FormatCase& c : cases) {
    // ParseFormat fills at most kMaxFields entries of each array; the case with nine %d expects it
    // to stop after seven fields.
    Str255 text[kMaxFields];
    short form[kMaxFields];
    // The result is the number of fields found, which is also how many entries of text and form
    // were written.
    short n = ParseFormat(c.format.c_str(), text, form);
    ASSERT_EQ(short(c.labels.size()), n) << c.name << ": expected " << c.labels.size() << " fields, found " << n;
    for (short j = 0; j < n; ++j) {
      EXPECT_EQ(c.labels[size_t(j)], pascalText(text[j])) << c.name << ": label of field " << j;
      EXPECT_EQ(c.codes[size_t(j)], form[j]) << c.name << ": code of field " << j;
    }
  }
}

// ChoiceItems splits the first choice's braced text at each '|', keeping commas, spaces and empty
// items. A format with no choice, an unclosed brace, or a choice after the seventh field gives an
// empty list.
TEST(ParseFormat, AChoicesItemsAreThoseBetweenItsBraces) {
  const struct {
    const char* name;
    const char* format;
    std::vector<std::string> items;
  } cases[] = {
      {"two items", "shows=%{the exponents|the tongues}", {"the exponents", "the tongues"}},
      {"after other fields, commas kept", "a=%d %% b=%{x, y|z} c=%lf", {"x, y", "z"}},
      {"one item", "%{only}", {"only"}},
      {"empty items", "%{|a|}", {"", "a", ""}},
      {"the first choice's", "%{a|b}%{c|d}", {"a", "b"}},
      {"no choice", "a=%d b=%lf", {}},
      {"an unclosed brace", "a=%{x|y", {}},
      {"a choice past the seventh field is none", "%d%d%d%d%d%d%d%{a|b}", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.items, ChoiceItems(c.format)) << c.name << ": expected the items of " << c.format;
  }
}

// A 400-byte label cannot fit a Str255, whose length byte tops out at 255; the field is still
// found and its label keeps the first 255 bytes.
TEST(ParseFormat, LabelsAreCutAt255Bytes) {
  std::string format = std::string(400, 'a') + "=%lf";
  Str255 text[kMaxFields];
  short form[kMaxFields];
  ASSERT_EQ(1, ParseFormat(format.c_str(), text, form)) << "fields of a format with a 400-byte label";
  EXPECT_EQ(std::string(255, 'a'), pascalText(text[0])) << "a label longer than a Str255 is cut at 255 bytes";
}

TEST(IsDigit, OnlyTheTenDigits) {
  // Running c from -128 to 127 covers every value a signed char can hold, so bytes above 127 are
  // checked as negative chars too; only '0' to '9' may give 1.
  for (int c = -128; c < 128; ++c) {
    short expected = c >= '0' && c <= '9' ? 1 : 0;
    EXPECT_EQ(expected, isDigit(char(c))) << "isDigit(" << c << ")";
  }
}

// ---- The dialog

// Each test gets a preference store of its own.
class ParameterDialogTest : public testing::Test {
 protected:
  // XDG_CONFIG_HOME is saved before it is changed so TearDown can restore it, then pointed at a
  // fresh directory, so a corner written by one test is never read by another.
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    if (old != nullptr) savedXdg_ = old;
    char pattern[] = "/tmp/vantor-dialog-XXXXXX";
    // mkdtemp replaces the six X's in place, so pattern holds the new directory's path once the
    // call succeeds.
    ASSERT_NE(mkdtemp(pattern), nullptr) << "cannot make a temporary directory";
    dir_ = pattern;
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    // Events left over from an earlier test would otherwise reach this test's dialog as keys or
    // clicks.
    FlushEvents(everyEvent, 0);
  }
  void TearDown() override {
    // Any read error sheet is answered first and the dialog hidden after it, so the next test
    // starts with none of this test's windows up.
    dismissSheets();
    if (WindowRef d = ParameterDialog()) HideWindow(d);
    if (savedXdg_) setenv("XDG_CONFIG_HOME", savedXdg_->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(dir_);
    // Keys pressed without a release (Command-period sent as a Qt key
    // press) would stay down for every later test.
    tb::RawInput up;
    up.kind = tb::InputKind::KeyUp;
    // The release goes through the same raw input as the key steps; the flush that follows drops
    // it once it has been posted.
    up.keyCode = kVK_ANSI_Period;
    tb::postInput(up);
    FlushEvents(everyEvent, 0);
  }

  // True only while GetParams runs the dialog's modal loop: the dialog exists, is visible and is
  // the modal window. Every step below returns false without acting until then.
  static bool dialogOpen() {
    WindowRef d = ParameterDialog();
    return d != nullptr && IsWindowVisible(d) && tb::modalWindow() == d;
  }
  // Ids as the tests use them: 1 is OK, 2 Cancel, 3 to 9 the text fields of rows 0 to 6, 10 the
  // colour button, 11 the symmetry arrows, 12 the description, 13 and 15 the labels of rows 0 and
  // 2, and 20 the choice's pop-up.
  static ControlRef control(short id) { return GetWindowControlRef(ParameterDialog(), id); }
  static std::string textOf(short id) {
    Str255 s;
    GetControlPString(ParameterDialog(), id, s);
    return pascalText(s);
  }
  static Rect content() {
    Rect r;
    GetWindowBounds(ParameterDialog(), kWindowContentRgn, &r);
    return r;
  }
  static WindowRef sheetOnDialog() { return tb::attachedSheet(ParameterDialog()); }
  // The message is the text of the sheet's first static-text control; an empty string means the
  // sheet has none.
  static std::string sheetMessage(WindowRef sheet) {
    for (ControlRef c : tb::widgetControls(sheet)) {
      if (tb::widgetKind(c) == tb::WidgetKind::StaticText) return tb::controlText(c);
    }
    return {};
  }
  // Presses the sheet's OK and lets its handler run, as the event loop would.
  static void dismissSheets() {
    // Up to ten rounds, each pressing the default button of the last visible sheet in the window
    // list and pumping the front end once so its handler runs; the bound stops a sheet that never
    // closes from hanging the test.
    for (int tries = 0; tries < 10; ++tries) {
      WindowRef sheet = nullptr;
      for (WindowRecord* w : tb::windowManager().windows) {
        if (tb::isSheet(w) && w->visible) sheet = w;
      }
      if (sheet == nullptr) return;
      ControlRef ok = nullptr;
      GetWindowDefaultButton(sheet, &ok);
      tb::clickControl(ok);
      tb::frontend().pump(0);
    }
  }

  // Steps of a person at the dialog.
  static WhileWaiting::Step fill(short row, std::string text) {
    // Rows count from 0 and row j's field is control j + 3. The text passes through a Str255, so
    // at most 255 bytes reach the field.
    return [row, text] {
      if (!dialogOpen()) return false;
      Str255 s;
      setPascal(s, text);
      SetControlPString(ParameterDialog(), row + 3, s);
      return true;
    };
  }
  static WhileWaiting::Step press(short id) {
    // A press counts only when the dialog is up and clickControl reports that it clicked.
    return [id] { return dialogOpen() && tb::clickControl(control(id)); };
  }
  static WhileWaiting::Step look(std::function<void()> check) {
    // The check runs inside the open dialog and saves what it sees in captured variables, which
    // the test compares after GetParams has returned.
    return [check] {
      if (!dialogOpen()) return false;
      check();
      return true;
    };
  }
  static WhileWaiting::Step key(unsigned char keyCode, unsigned char charCode, EventModifiers modifiers = 0) {
    // A key is posted to the layer's raw input as a press and then a release with the same codes
    // and modifiers, so no key is left down afterwards.
    return [=] {
      if (!dialogOpen()) return false;
      tb::RawInput in;
      in.kind = tb::InputKind::KeyDown;
      in.keyCode = keyCode;
      in.charCode = charCode;
      in.modifiers = modifiers;
      tb::postInput(in);
      in.kind = tb::InputKind::KeyUp;
      tb::postInput(in);
      return true;
    };
  }

  // The test's own preference directory, removed with everything in it by TearDown.
  std::string dir_;
  // Empty when XDG_CONFIG_HOME was unset before the test, in which case TearDown unsets it again.
  std::optional<std::string> savedXdg_;
};

Str255* desc(const char* text) {
  // One static buffer: each call overwrites the previous text, so the result must be used before
  // desc is called again, as each GetParams call here does.
  static Str255 s;
  CopyCStringToPascal(text, s);
  return &s;
}

// GetParams blocks while the dialog is modal; the steps queued on person run from inside its
// waits, so the captured values are read only after it returns.
TEST_F(ParameterDialogTest, OneFieldShowsItsValueAndOkKeepsIt) {
  double x = 0.5;
  std::string label, field, description;
  int rows = -1;
  WhileWaiting person;
  person.then(look([&] {
    label = textOf(13);
    field = textOf(3);
    description = textOf(12);
    rows = 0;
    // Each of the seven row fields, ids 3 to 9, is counted when visible; a one-field format must
    // show exactly one.
    for (short id = 3; id <= 9; ++id) rows += IsControlVisible(control(id)) ? 1 : 0;
  }));
  person.then(press(1));
  EXPECT_EQ(1, GetParams(*desc("Initial Condition"), "x=%lf", &x)) << "result of OK without editing";
  EXPECT_TRUE(person.finished()) << "expected the dialog to take every step";
  EXPECT_EQ("x=", label) << "label of row 0";
  EXPECT_EQ("0.5", field) << "field of row 0";
  EXPECT_EQ("Initial Condition", description) << "description";
  EXPECT_EQ(1, rows) << "visible rows";
  EXPECT_EQ(0.5, x) << "x after OK without editing";
  EXPECT_FALSE(IsWindowVisible(ParameterDialog())) << "the dialog is hidden after OK";
}

// Cancel returns 0 and leaves x as it was, yet the dialog's content top-left is still written to
// the preference store as the corner.
TEST_F(ParameterDialogTest, CancelStoresNothingAndStillSavesTheCorner) {
  double x = 0.5;
  WhileWaiting person;
  person.then(fill(0, "0.25")).then(press(2));
  EXPECT_EQ(0, GetParams(*desc("Initial Condition"), "x=%lf", &x)) << "result of Cancel";
  EXPECT_EQ(0.5, x) << "x after Cancel";
  Point corner{0, 0};
  ASSERT_TRUE(ReadPreference(kDataDialogCorner, &corner)) << "expected DataDialogCorner saved after Cancel, found none";
  // The saved corner must equal the left and top of the dialog's content region as it stands after
  // the call.
  Rect r = content();
  EXPECT_EQ(r.left, corner.h) << "saved corner, horizontal";
  EXPECT_EQ(r.top, corner.v) << "saved corner, vertical";
}

// What typing a text into one field stores, for each kind of field.
struct StoreCase {
  // result is what GetParams must return and expected the stored value, compared as a double
  // whatever the type of the field.
  const char* name;
  const char* format;
  std::string typed;
  short result;
  double expected;  // the variable afterwards
};

// Each case types one text into the single field, presses OK and reads back the variable of the
// field's type. A %d field keeps the low 16 bits: 70000 is 65536 + 4464, so 4464, and 40000 -
// 65536 gives -25536. A number beyond 32 bits first saturates to 2147483647, whose low 16 bits are
// all ones, so -1.
TEST_F(ParameterDialogTest, TypedTextsAreStoredByTheFieldsRules) {
  const std::string digits300(300, '1');
  const std::vector<StoreCase> cases = {
      {"%d plain", "n =%d", "12", 1, 12},
      {"%d negative", "n =%d", "-1", 1, -1},
      {"%d 70000 keeps the low 16 bits", "n =%d", "70000", 1, 4464},
      {"%d 40000 keeps the low 16 bits", "n =%d", "40000", 1, -25536},
      {"%d at the top of 16 bits", "n =%d", "32767", 1, 32767},
      {"%d at the bottom of 16 bits", "n =%d", "-32768", 1, -32768},
      {"%d one past the top", "n =%d", "32768", 1, -32768},
      {"%d beyond 32 bits saturates first", "n =%d", "5000000000", 1, -1},
      {"%ld at the top of 32 bits", "t =%ld", "2147483647", 1, 2147483647.0},
      {"%ld at the bottom of 32 bits", "t =%ld", "-2147483648", 1, -2147483648.0},
      {"%ld beyond 32 bits saturates", "t =%ld", "3000000000", 1, 2147483647.0},
      {"%ld below 32 bits saturates", "t =%ld", "-3000000000", 1, -2147483648.0},
      {"%lf plain", "x=%lf", "0.125", 1, 0.125},
      {"%lf exponent form", "x=%lf", "2.5e-6", 1, 2.5e-6},
      {"%lf huge but finite", "x=%lf", "1e300", 1, 1e300},
      {"%lf beyond the double range", "x=%lf", "1e400", 0, 7},
      {"%lf nan", "x=%lf", "nan", 0, 7},
      {"%lf inf", "x=%lf", "inf", 0, 7},
      {"%lf empty", "x=%lf", "", 0, 7},
      {"%lf letters", "x=%lf", "abc", 0, 7},
      {"%lf bytes outside ASCII", "x=%lf", "\xB5\x8E", 0, 7},
      {"%lf a text of 300 digits is read as its first 255", "x=%lf", digits300, 1, 1.1111111111111111e254},
      {"%f within the float range", "x=%f", "0.5", 1, 0.5},
      {"%f beyond the float range is refused", "x=%f", "1e300", 0, 7},
  };
  for (const StoreCase& c : cases) {
    // Every variable starts at 7, so a refused text shows as the 7 in the expected column.
    short n16 = 7;
    SInt32 n32 = 7;
    float f = 7;
    double d = 7;
    Str255 s;
    setPascal(s, c.typed);
    short result;
    {
      WhileWaiting person;
      person.then([&] {
        if (!dialogOpen()) return false;
        // The bytes go in through SetControlData with their exact size, so the 300-digit text
        // reaches the field whole and the dialog itself must cut it to 255 digits, which read as
        // 1.11…×10^254.
        SetControlData(control(3), kControlEntireControl, kControlEditTextTextTag, Size(c.typed.size()),
                       c.typed.data());
        return true;
      });
      person.then(press(1));
      std::string format = c.format;
      // The conversion in the format decides which variable GetParams gets: %ld an SInt32, %d a
      // short, %lf a double, and otherwise a float.
      if (format.find("%ld") != std::string::npos) result = GetParams(*desc(c.name), c.format, &n32);
      else if (format.find("%d") != std::string::npos) result = GetParams(*desc(c.name), c.format, &n16);
      else if (format.find("%lf") != std::string::npos) result = GetParams(*desc(c.name), c.format, &d);
      else result = GetParams(*desc(c.name), c.format, &f);
      // finished is checked inside the block, while person still holds its steps.
      EXPECT_TRUE(person.finished()) << c.name << ": expected the dialog to take every step";
    }
    // The stored value is read back from the same variable that was passed, chosen by the same
    // tests on the format.
    double found = std::string(c.format).find("%ld") != std::string::npos ? double(n32)
                   : std::string(c.format).find("%d") != std::string::npos ? double(n16)
                   : std::string(c.format).find("%lf") != std::string::npos ? d
                                                                              : double(f);
    EXPECT_EQ(c.result, result) << c.name << ": result (typed \"" << c.typed.substr(0, 20) << "\")";
    // Values of 1e200 and above are compared within a relative 1e-12, so the 255 ones read as a
    // double need not match the literal to the last bit; smaller values, and zero, must match
    // exactly.
    if (c.expected == 0 || std::fabs(c.expected) < 1e200) {
      EXPECT_EQ(c.expected, found) << c.name << ": stored value";
    } else {
      EXPECT_NEAR(c.expected, found, std::fabs(c.expected) * 1e-12) << c.name << ": stored value";
    }
    WindowRef sheet = sheetOnDialog();
    // A refused text puts the read error up as a sheet on the dialog, which stays visible behind
    // it until the sheet's OK is pressed; then both are gone.
    if (c.result == 0) {
      ASSERT_NE(nullptr, sheet) << c.name << ": expected the read error on the dialog, found no sheet";
      EXPECT_EQ(READERR, sheetMessage(sheet)) << c.name << ": sheet message";
      EXPECT_TRUE(IsWindowVisible(ParameterDialog())) << c.name << ": the dialog stays behind the sheet";
      dismissSheets();
      EXPECT_FALSE(IsWindowVisible(ParameterDialog())) << c.name << ": dismissing the sheet hides the dialog";
    } else {
      EXPECT_EQ(nullptr, sheet) << c.name << ": expected no sheet after a good number";
    }
  }
}

// Four fields where the second is not a number. The expectations trace the rule: xmn, typed as
// 0.1, stays -0.05 and xmx keeps 1.05, while ymn and ymx take -2 and 3.
TEST_F(ParameterDialogTest, AFailedFieldStopsTheFieldsBeforeItNotThoseAfter) {
  double xmn = -0.05, xmx = 1.05, ymn = -0.05, ymx = 1.05;
  WhileWaiting person;
  person.then(fill(0, "0.1")).then(fill(1, "not a number")).then(fill(2, "-2")).then(fill(3, "3")).then(press(1));
  EXPECT_EQ(0, GetParams(*desc("Choose Window Bounds"), "xmn=%lf xmx=%lf ymn=%lf ymx=%lf", &xmn, &xmx, &ymn, &ymx))
      << "result with a bad xmx";
  EXPECT_EQ(-0.05, xmn) << "xmn, before the failed field, keeps its value";
  EXPECT_EQ(1.05, xmx) << "xmx, the failed field, keeps its value";
  EXPECT_EQ(-2, ymn) << "ymn, after the failed field, is stored";
  EXPECT_EQ(3, ymx) << "ymx, after the failed field, is stored";
  ASSERT_NE(nullptr, sheetOnDialog()) << "expected the read error sheet, found none";
  EXPECT_EQ(READERR, sheetMessage(sheetOnDialog())) << "sheet message";
  // The sheet is the window right in front of the dialog in the window order.
  EXPECT_EQ(ParameterDialog(), GetNextWindow(sheetOnDialog())) << "the sheet lies just in front of the dialog";

  // The next call fills the fields again from its arguments.
  dismissSheets();
  // The second call's xmx field shows 1.05, the argument's value, not the text typed into that
  // field before.
  std::string shown;
  WhileWaiting again;
  again.then(look([&] { shown = textOf(4); })).then(press(2));
  GetParams(*desc("Choose Window Bounds"), "xmn=%lf xmx=%lf ymn=%lf ymx=%lf", &xmn, &xmx, &ymn, &ymx);
  EXPECT_EQ("1.05", shown) << "the xmx field of the next call";
}

// Heights are read inside the dialog and each call is then cancelled. From four rows to one the
// content loses 75 pixels, 25 a row, and from one to seven it gains 150, six rows of 25; OK moves
// with the bottom by the same 75.
TEST_F(ParameterDialogTest, TheWindowShrinksAndGrowsWithTheRows) {
  double a = 1, b = 2, c = 3, d = 4;
  int fourRows = 0, oneRow = 0;
  std::vector<bool> shownAfterOne;
  Rect okFour{}, okOne{};
  {
    WhileWaiting person;
    person.then(look([&] {
      fourRows = content().bottom - content().top;
      GetControlBounds(control(1), &okFour);
    }));
    person.then(press(2));
    GetParams(*desc("four"), "a=%lf b=%lf c=%lf d=%lf", &a, &b, &c, &d);
  }
  {
    WhileWaiting person;
    person.then(look([&] {
      oneRow = content().bottom - content().top;
      GetControlBounds(control(1), &okOne);
      // Ids 3 to 9 are pushed in order, so entry j stands for row j.
      for (short id = 3; id <= 9; ++id) shownAfterOne.push_back(IsControlVisible(control(id)));
    }));
    person.then(press(2));
    GetParams(*desc("one"), "a=%lf", &a);
  }
  EXPECT_EQ(75, fourRows - oneRow) << "content height lost from four rows to one";
  EXPECT_EQ(75, okFour.top - okOne.top) << "the OK button follows the bottom edge";
  ASSERT_EQ(7u, shownAfterOne.size());
  EXPECT_TRUE(shownAfterOne[0]) << "row 0 shown";
  for (size_t j = 1; j < 7; ++j) EXPECT_FALSE(shownAfterOne[j]) << "row " << j << " hidden after a one-row call";
  // The OK control must still have a Qt widget behind it after the resizes.
  QWidget* ok = tb::controlWidget(control(1));
  ASSERT_NE(nullptr, ok);
  WhileWaiting person;
  int sevenRows = 0;
  person.then(look([&] { sevenRows = content().bottom - content().top; })).then(press(2));
  short s[7] = {};
  GetParams(*desc("seven"), "%d%d%d%d%d%d%d", &s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &s[6]);
  EXPECT_EQ(150, sevenRows - oneRow) << "content height gained from one row to seven";
}

// The call passes two arguments for four conversions, the %s buffer and the %m value. The %s row
// shows the string, the %c row is empty, the %m row's field is hidden while the arrows show its
// value, and %b brings up the colour button.
TEST_F(ParameterDialogTest, StringCharSymmetryAndColourFields) {
  Str255 name;
  setPascal(name, "orbit");
  SInt32 symmetry = 3;
  std::string rowZero, rowOne;
  bool colourShown = false, arrowsShown = false, symmetryRowShown = true;
  SInt16 arrowsValue = 0;
  WhileWaiting person;
  person.then(look([&] {
    rowZero = textOf(3);
    rowOne = textOf(4);
    colourShown = IsControlVisible(control(10));
    arrowsShown = IsControlVisible(control(11));
    arrowsValue = GetControlValue(control(11));
    symmetryRowShown = IsControlVisible(control(5));
  }));
  person.then(fill(0, "renamed"));
  person.then([&] {
    if (!dialogOpen()) return false;
    auto* spin = qobject_cast<QAbstractSpinBox*>(tb::controlWidget(control(11)));
    if (spin == nullptr) return false;
    spin->stepBy(2);  // a person clicks the up arrow twice
    return true;
  });
  person.then(press(1));
  EXPECT_EQ(1, GetParams(*desc("mixed"), "name %s c%c sym%m%b", name, &symmetry)) << "result";
  EXPECT_EQ("orbit", rowZero) << "the %s field shows the string";
  EXPECT_EQ("", rowOne) << "the %c field shows nothing";
  EXPECT_TRUE(colourShown) << "the colour button with %b";
  EXPECT_TRUE(arrowsShown) << "the symmetry control with a non-zero %m";
  EXPECT_EQ(3, arrowsValue) << "the symmetry control's value";
  EXPECT_FALSE(symmetryRowShown) << "the %m row itself";
  EXPECT_EQ("renamed", pascalText(name)) << "the %s buffer after OK";
  // stepBy(2) from 3 leaves the arrows at 5, and OK writes that into symmetry.
  EXPECT_EQ(5, symmetry) << "the %m value after two clicks up";

  // Without %b and with %m 0 neither control shows.
  SInt32 zero = 0;
  double x = 1;
  WhileWaiting plain;
  plain.then(look([&] {
    colourShown = IsControlVisible(control(10));
    arrowsShown = IsControlVisible(control(11));
  }));
  plain.then(press(2));
  // Only what is visible while this call runs matters here, so it is cancelled.
  GetParams(*desc("plain"), "x=%lf sym%m", &x, &zero);
  EXPECT_FALSE(colourShown) << "the colour button without %b";
  EXPECT_FALSE(arrowsShown) << "the symmetry control with %m 0";
}

// The choice is in row 2: its label is control 15, and the pop-up, control 20, takes the place of
// the row's field, control 5, which is hidden. The stored value counts items from 0 and the
// pop-up's value from 1, so shows 1 opens at value 2, "the tongues", and choosing item 1 stores 0.
TEST_F(ParameterDialogTest, AChoiceIsAPopUpInItsRowAndStoresTheItemChosen) {
  Str255 pattern;
  setPascal(pattern, "AB");
  SInt32 steps = 7;
  SInt16 shows = 1;
  std::string label, shown, rowZero;
  bool popupShown = false, fieldShown = true, sameRow = false;
  SInt16 popupValue = 0;
  WhileWaiting person;
  person.then(look([&] {
    label = textOf(15);
    rowZero = textOf(3);
    popupShown = IsControlVisible(control(20));
    fieldShown = IsControlVisible(control(5));
    popupValue = GetControlValue(control(20));
    shown = tb::controlText(control(20));
    Rect popup, field;
    GetControlBounds(control(20), &popup);
    GetControlBounds(control(5), &field);
    // Same row means the same top, left and right as the hidden field.
    sameRow = popup.top == field.top && popup.left == field.left && popup.right == field.right;
  }));
  person.then([] { return dialogOpen() && tb::chooseControlItem(control(20), 1); });
  person.then(press(1));
  EXPECT_EQ(1, GetParams(*desc("plane"), "pattern=%s steps=%ld shows=%{the exponents|the tongues}", pattern, &steps,
                         &shows))
      << "result of OK";
  EXPECT_TRUE(person.finished()) << "expected the dialog to take every step";
  EXPECT_EQ(" shows=", label) << "the choice's label";
  EXPECT_EQ("AB", rowZero) << "the other rows as ever";
  EXPECT_TRUE(popupShown) << "expected the pop-up button shown for the choice";
  EXPECT_FALSE(fieldShown) << "expected the choice's row without its text field";
  EXPECT_TRUE(sameRow) << "expected the pop-up button in the place of the row's field";
  EXPECT_EQ(2, popupValue) << "expected the second item chosen as the dialog opens";
  EXPECT_EQ("the tongues", shown) << "expected the pop-up to show the item chosen";
  EXPECT_EQ(0, shows) << "expected the first item, from 0, after choosing it";
  EXPECT_EQ(7, steps) << "the other fields keep their values";

  // Cancel stores nothing; a dialog without a choice shows no pop-up and
  // the row's field again.
  shows = 1;
  WhileWaiting cancel;
  cancel.then([] { return dialogOpen() && tb::chooseControlItem(control(20), 1); });
  cancel.then(press(2));
  // Cancel stores nothing, so shows stays 1 although item 1 was chosen.
  EXPECT_EQ(0, GetParams(*desc("plane"), "pattern=%s steps=%ld shows=%{a|b}", pattern, &steps, &shows));
  EXPECT_EQ(1, shows) << "expected Cancel to keep the choice";
  double a = 0, b = 0, c = 0;
  WhileWaiting plain;
  plain.then(look([&] {
    popupShown = IsControlVisible(control(20));
    fieldShown = IsControlVisible(control(5));
  }));
  plain.then(press(2));
  // A later call with no choice must hide the pop-up and show row 2's field again.
  GetParams(*desc("three"), "a=%lf b=%lf c=%lf", &a, &b, &c);
  EXPECT_FALSE(popupShown) << "expected no pop-up button without a choice";
  EXPECT_TRUE(fieldShown) << "expected the third row's field back";
}

// The first field opens selected, so the typed 3, . and 1 replace 3.5 with 3.1; Tab moves the
// focus to control 4 and selects its text, so 4 replaces 1; Return then presses OK and returns 1.
TEST_F(ParameterDialogTest, ReturnEscapeAndTabWorkAsInAnyDialog) {
  double mu = 3.5;
  short n = 1;
  ControlRef focusAfterTab = nullptr;
  // Return presses OK: typing replaces the selected first field.
  {
    WhileWaiting person;
    person.then(key(0x14, '3'))            // 3
        .then(key(0x2F, '.'))              // .
        .then(key(0x12, '1'))              // 1
        .then(key(kVK_Tab, '\t'))
        .then(look([&] { GetKeyboardFocus(ParameterDialog(), &focusAfterTab); }))
        .then(key(0x15, '4'))
        .then(key(kVK_Return, '\r'));
    EXPECT_EQ(1, GetParams(*desc("Input \xB5 and n"), "\xB5 =%lf n =%d", &mu, &n)) << "Return presses OK";
    EXPECT_TRUE(person.finished()) << "expected the dialog to take every key";
  }
  EXPECT_EQ(control(4), focusAfterTab) << "Tab moves the focus to the second field";
  EXPECT_EQ(3.1, mu) << "typed over the selected first field";
  EXPECT_EQ(4, n) << "typed over the second field, selected by Tab";
  // Escape presses Cancel.
  {
    WhileWaiting person;
    // The 9 typed before Escape is never stored: Cancel returns 0 and mu stays 3.1.
    person.then(key(0x14, '9')).then(key(kVK_Escape, 0x1B));
    EXPECT_EQ(0, GetParams(*desc("Input \xB5 and n"), "\xB5 =%lf n =%d", &mu, &n)) << "Escape presses Cancel";
  }
  EXPECT_EQ(3.1, mu) << "mu after Escape";
  // Command-period presses Cancel too; Shift-Tab goes backwards, wrapping.
  {
    WhileWaiting person;
    // With two fields, Shift-Tab from the first wraps to the last, control 4; the period key with
    // cmdKey then cancels.
    person.then(key(kVK_Tab, '\t', shiftKey))
        .then(look([&] { GetKeyboardFocus(ParameterDialog(), &focusAfterTab); }))
        .then(key(0x2F, '.', cmdKey));
    EXPECT_EQ(0, GetParams(*desc("Input \xB5 and n"), "\xB5 =%lf n =%d", &mu, &n)) << "Command-period cancels";
  }
  EXPECT_EQ(control(4), focusAfterTab) << "Shift-Tab from the first field wraps to the last";
}

// Qt key presses are sent straight to the QLineEdit behind field 3, not through the layer's raw
// input; the test expects the 7 to replace 0.5 and Return to press OK.
TEST_F(ParameterDialogTest, KeysTypedIntoTheFieldWidgetReachTheDialog) {
  double x = 0.5;
  WhileWaiting person;
  person.then([&] {
    if (!dialogOpen()) return false;
    auto* edit = qobject_cast<QLineEdit*>(tb::controlWidget(control(3)));
    if (edit == nullptr) return false;
    QKeyEvent type(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7");
    QCoreApplication::sendEvent(edit, &type);  // replaces the selected text
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &enter);
    return true;
  });
  EXPECT_EQ(1, GetParams(*desc("Initial Condition"), "x=%lf", &x)) << "Return in the field presses OK";
  EXPECT_EQ(7, x) << "x typed into the field widget";
}

// Tab goes to the first field's widget and Escape to the second's, each as a Qt key press; the
// focus read between them shows Tab moved it to control 4, and a result of 0 shows Escape pressed
// Cancel.
TEST_F(ParameterDialogTest, WidgetKeysEscapeAndTabActOnTheDialog) {
  double a = 1, b = 2;
  ControlRef focus = nullptr;
  WhileWaiting person;
  person.then([&] {
    if (!dialogOpen()) return false;
    auto* edit = qobject_cast<QLineEdit*>(tb::controlWidget(control(3)));
    if (edit == nullptr) return false;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &tab);
    GetKeyboardFocus(ParameterDialog(), &focus);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(tb::controlWidget(control(4)), &escape);
    return true;
  });
  EXPECT_EQ(0, GetParams(*desc("two"), "a=%lf b=%lf", &a, &b)) << "Escape in a field presses Cancel";
  EXPECT_EQ(control(4), focus) << "Tab in the first field focuses the second";
}

// The first call ends with the read error sheet still up. The second call opens with the dialog
// under that sheet, so its only step answers the sheet; the call then returns 0, x keeps 0.5, the
// dialog is hidden and no modal window remains.
TEST_F(ParameterDialogTest, ACallWhileTheReadErrorIsUpEndsWithTheSheet) {
  double x = 0.5;
  {
    WhileWaiting person;
    person.then(fill(0, "?")).then(press(1));
    ASSERT_EQ(0, GetParams(*desc("Initial Condition"), "x=%lf", &x)) << "a bad number";
  }
  ASSERT_NE(nullptr, sheetOnDialog()) << "the read error is up";
  // The program asks again before the person answered the sheet: the
  // dialog can only be answered through the sheet, which hides it.
  WhileWaiting person;
  person.then([&] {
    if (!dialogOpen()) return false;
    ControlRef ok = nullptr;
    GetWindowDefaultButton(sheetOnDialog(), &ok);
    return tb::clickControl(ok);
  });
  EXPECT_EQ(0, GetParams(*desc("Initial Condition"), "x=%lf", &x)) << "result when the sheet hid the dialog";
  EXPECT_TRUE(person.finished()) << "expected the person's step to run";
  EXPECT_EQ(0.5, x) << "x untouched";
  EXPECT_FALSE(IsWindowVisible(ParameterDialog())) << "the dialog is hidden";
  EXPECT_EQ(nullptr, tb::modalWindow()) << "no modal loop left running";
}

// For each of four keys a fresh read error is raised, and the key is sent where Qt sends a
// person's key, to the main window's focused widget or the window itself. Each must close the
// sheet and hide the dialog with it.
TEST_F(ParameterDialogTest, TheReadErrorSheetTakesTheKeysFromTheFocusedField) {
  struct QtKey {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
  };
  const std::vector<QtKey> keys = {
      {"Return", Qt::Key_Return, Qt::NoModifier},
      {"Enter", Qt::Key_Enter, Qt::KeypadModifier},
      {"Escape", Qt::Key_Escape, Qt::NoModifier},
      {"Command-period", Qt::Key_Period, Qt::ControlModifier},
  };
  for (const QtKey& k : keys) {
    double x = 0.5;
    {
      WhileWaiting person;
      person.then(fill(0, "?")).then(press(1));
      ASSERT_EQ(0, GetParams(*desc("Initial Condition"), "x=%lf", &x)) << k.name << ": a bad number";
    }
    ASSERT_NE(nullptr, sheetOnDialog()) << k.name << ": expected the read error on the dialog, found no sheet";
    // A key goes to the application window's focus widget, or to the window
    // itself when it has none, as Qt delivers a person's key.
    QWidget* window = applicationWindow();
    ASSERT_NE(nullptr, window) << k.name << ": expected the application window, found none";
    QWidget* target = window->focusWidget();
    if (target == nullptr) target = window;
    // Only Command-period carries a text, "."; the other keys are sent with an empty text.
    QKeyEvent event(QEvent::KeyPress, k.key, k.modifiers, k.key == Qt::Key_Period ? "." : "");
    QCoreApplication::sendEvent(target, &event);
    EventRecord record;
    // Twenty rounds of GetNextEvent and a front-end pump let the key be taken from the queue and
    // handled before the checks.
    for (int i = 0; i < 20; ++i) {
      GetNextEvent(everyEvent, &record);
      tb::frontend().pump(0);
    }
    EXPECT_EQ(nullptr, sheetOnDialog()) << k.name << ": expected the key to press the sheet's OK, found the sheet up";
    EXPECT_FALSE(IsWindowVisible(ParameterDialog())) << k.name << ": expected the dialog hidden with the sheet";
  }
}

// A format with no conversion gets the FORMERR message through modalMessage instead of the dialog;
// the call returns 0 and x keeps 0.5. ParameterDialog may still be null when no earlier call made
// the dialog, hence the guard.
TEST_F(ParameterDialogTest, AFormatWithoutConversionsTouchesNothing) {
  double x = 0.5;
  short result = -1;
  std::string message = modalMessage([&] { result = GetParams(*desc("bad"), "no conversion here", &x); });
  EXPECT_EQ(0, result) << "result of a format without %";
  EXPECT_EQ(FORMERR, message) << "message";
  EXPECT_EQ(0.5, x) << "the argument is untouched";
  if (ParameterDialog() != nullptr) {
    EXPECT_FALSE(IsWindowVisible(ParameterDialog())) << "no dialog is shown";
  }
}

// Each case writes a corner and builds the dialog afresh. The cases show a corner on the screen's
// top or left edge is used, while one on its right or bottom edge, or outside, is not; then the
// dialog stays at its place from the nib, which lies on the screen.
TEST_F(ParameterDialogTest, TheSavedCornerIsUsedOnlyOnTheAvailableScreen) {
  struct CornerCase {
    const char* name;
    Point saved;  // v, h
    bool used;
  };
  const Rect screen = ScreenBounds();
  const std::vector<CornerCase> cases = {
      {"inside", Point{200, 150}, true},
      {"at the top-left corner", Point{screen.top, screen.left}, true},
      {"under the menu bar", Point{short(screen.top - 1), 100}, false},
      {"left of the screen", Point{200, -5}, false},
      {"on the right edge", Point{200, screen.right}, false},
      {"on the bottom edge", Point{screen.bottom, 100}, false},
      {"far away", Point{30000, 30000}, false},
  };
  for (const CornerCase& c : cases) {
    ASSERT_TRUE(WritePreference(kDataDialogCorner, c.saved)) << c.name << ": writing the corner";
    // Disposing the old dialog makes OpenDataDialog build a new one and place it afresh from the
    // stored corner.
    if (WindowRef old = ParameterDialog()) DisposeWindow(old);
    int height = 0;
    OpenDataDialog(height);
    ASSERT_NE(nullptr, ParameterDialog()) << c.name << ": the dialog from the nib";
    // 280 is the content height of the dialog as loaded, before any call sizes it.
    EXPECT_EQ(280, height) << c.name << ": content height as loaded";
    Rect r = content();
    if (c.used) {
      EXPECT_EQ(c.saved.h, r.left) << c.name << ": left at the saved corner";
      EXPECT_EQ(c.saved.v, r.top) << c.name << ": top at the saved corner";
    } else {
      EXPECT_TRUE(r.left != c.saved.h || r.top != c.saved.v) << c.name << ": expected the nib's place, found the saved corner";
      EXPECT_TRUE(PtInRect(Point{r.top, r.left}, &screen)) << c.name << ": the nib's place is on the screen";
    }
  }
}

// KeepOnScreen moves a frame by the least amount needed and never resizes it. Over the right edge
// by 238, left 900 becomes 662; over the bottom by 83, top 700 becomes 617. A frame wider than the
// screen is pinned to the left, 0 to 1200, and a taller one to the top, 22 to 822, so top and left
// win over bottom and right.
TEST(KeepOnScreen, MovesTheFrameInByAsLittleAsItTakes) {
  struct FitCase {
    const char* name;
    Rect frame;     // top, left, bottom, right
    Rect expected;
  };
  // A 1024 by 768 desktop whose top 22 pixels are the menu bar.
  const Rect screen{22, 0, 748, 1024};
  const std::vector<FitCase> cases = {
      {"inside", Rect{100, 100, 231, 462}, Rect{100, 100, 231, 462}},
      {"touching every edge", Rect{22, 0, 748, 1024}, Rect{22, 0, 748, 1024}},
      {"over the right edge", Rect{100, 900, 231, 1262}, Rect{100, 662, 231, 1024}},
      {"over the bottom edge", Rect{700, 100, 831, 462}, Rect{617, 100, 748, 462}},
      {"over the bottom-right corner", Rect{650, 1000, 781, 1362}, Rect{617, 662, 748, 1024}},
      {"under the menu bar", Rect{0, 100, 131, 462}, Rect{22, 100, 153, 462}},
      {"left of the screen", Rect{100, -50, 231, 312}, Rect{100, 0, 231, 362}},
      {"wider than the screen", Rect{100, 300, 231, 1500}, Rect{100, 0, 231, 1200}},
      {"taller than the screen", Rect{300, 100, 1100, 462}, Rect{22, 100, 822, 462}},
      {"larger than the screen, far off", Rect{-500, 2000, 1500, 4000}, Rect{22, 0, 2022, 2000}},
  };
  for (const FitCase& c : cases) {
    Rect r = KeepOnScreen(c.frame, screen);
    EXPECT_TRUE(EqualRect(&r, &c.expected))
        << c.name << ": expected (t " << c.expected.top << ", l " << c.expected.left << ", b " << c.expected.bottom
        << ", r " << c.expected.right << "), found (t " << r.top << ", l " << r.left << ", b " << r.bottom << ", r "
        << r.right << ")";
  }
}

// When the old content bottom lies less than 20 pixels above the screen's bottom, the content is
// raised so that its new height ends 20 above it, and the frame is then kept on the screen. On the
// 458-high desktop a 130-high dialog goes to 458 - 20 - 130 = 308 and a 280-high one to 158.
TEST(PlaceDialog, RaisesTheContentAboveTheBottomThenKeepsTheFrameOnScreen) {
  // The layer's frame: a 22-pixel title bar over a 1-pixel border.
  auto frameOf = [](Point topLeft, short width, short h) {
    // The frame is the content plus 23 pixels above and 1 on every other side, so a 360-wide
    // content gives a 362-wide frame.
    return Rect{short(topLeft.v - 23), short(topLeft.h - 1), short(topLeft.v + h + 1), short(topLeft.h + width + 1)};
  };
  struct PlaceCase {
    const char* name;
    short desktopWidth, desktopHeight;  // menu bar (22) included
    Rect content;                       // before sizing: top, left, bottom, right
    short h;                            // the sized content's height
    Point expected;                     // v, h
  };
  // Tracing two cases: content 360 wide at the right of a 633-wide desktop gets left 633 - 1 - 360
  // = 272. Growing from an old bottom of 730, 38 above 768, raises nothing; the 280-high frame
  // would end at 881, so it is moved up to end at 768, giving a content top of 768 - 1 - 280 =
  // 487.
  const std::vector<PlaceCase> cases = {
      {"a 633x458 desktop, the corner 632 457", 633, 458, Rect{457, 632, 737, 992}, 130, Point{308, 272}},
      {"the same corner, a seven-row dialog", 633, 458, Rect{457, 632, 737, 992}, 280, Point{158, 272}},
      {"well inside", 1024, 768, Rect{100, 100, 230, 460}, 130, Point{100, 100}},
      {"old bottom 20 above the screen's", 1024, 768, Rect{618, 100, 748, 460}, 130, Point{618, 100}},
      {"old bottom 19 above the screen's", 1024, 768, Rect{619, 100, 749, 460}, 130, Point{618, 100}},
      {"shrinking, low on the screen", 1024, 768, Rect{450, 100, 730, 460}, 130, Point{450, 100}},
      {"growing past the bottom from a place that had room", 1024, 768, Rect{600, 100, 730, 460}, 280,
       Point{487, 100}},
      {"over the bottom-right corner of a large desktop's corner", 1024, 768, Rect{700, 900, 830, 1260}, 130,
       Point{618, 663}},
      {"left of the screen", 1024, 768, Rect{100, -50, 230, 310}, 130, Point{100, 1}},
      {"title bar under the menu bar", 1024, 768, Rect{30, 100, 160, 460}, 130, Point{45, 100}},
      {"taller than the screen", 640, 240, Rect{100, 50, 380, 410}, 280, Point{45, 50}},
  };
  for (const PlaceCase& c : cases) {
    // The screen is the desktop less the 22-pixel menu bar; in the last case the raise gives a top
    // of -60 and the frame is then pinned under the menu bar, 22 + 23 = 45.
    const Rect screen{22, 0, c.desktopHeight, c.desktopWidth};
    const short width = short(c.content.right - c.content.left);
    const Rect frame = frameOf(Point{c.content.top, c.content.left}, width, c.h);
    const Point p = PlaceDialog(c.content, c.h, frame, screen);
    EXPECT_TRUE(p.v == c.expected.v && p.h == c.expected.h)
        << c.name << ": expected the content's top-left at (" << c.expected.h << ", " << c.expected.v << "), found ("
        << p.h << ", " << p.v << ")";
  }
}

// Corners near the right and bottom edges, as a larger desktop might have saved; after a call the
// whole frame, title bar and OK button included, must lie on this screen.
TEST_F(ParameterDialogTest, ACornerFromALargerDesktopKeepsTheWholeDialogOnScreen) {
  const Rect screen = ScreenBounds();
  struct CornerCase {
    const char* name;
    Point saved;  // v, h
  };
  const std::vector<CornerCase> cases = {
      {"near the right edge", Point{200, short(screen.right - 100)}},
      {"near the bottom-right corner", Point{short(screen.bottom - 30), short(screen.right - 5)}},
      {"just below the menu bar", Point{screen.top, 300}},
  };
  double x = 0.5;
  if (ParameterDialog() == nullptr) {  // the first call of a run makes the dialog and learns its height
    WhileWaiting person;
    person.then(press(2));
    GetParams(*desc("Initial Condition"), "x=%lf", &x);
  }
  for (const CornerCase& c : cases) {
    ASSERT_TRUE(WritePreference(kDataDialogCorner, c.saved)) << c.name << ": writing the corner";
    // Disposing and reopening stands for a new run: the dialog is rebuilt at the saved corner and
    // then sized and placed by the GetParams call that follows.
    DisposeWindow(ParameterDialog());
    int height = 0;
    OpenDataDialog(height);  // a new run's dialog, placed at the saved corner
    Rect frame{};
    {
      WhileWaiting person;
      // The structure region is read, so the title bar and border count in the checks.
      person.then(look([&] { GetWindowBounds(ParameterDialog(), kWindowStructureRgn, &frame); })).then(press(2));
      GetParams(*desc("Initial Condition"), "x=%lf", &x);
    }
    EXPECT_GE(frame.left, screen.left) << c.name << ": left of the frame on the screen";
    EXPECT_GE(frame.top, screen.top) << c.name << ": top of the frame (the title bar) below the menu bar";
    EXPECT_LE(frame.right, screen.right) << c.name << ": right of the frame, with OK, on the screen";
    EXPECT_LE(frame.bottom, screen.bottom) << c.name << ": bottom of the frame, with OK, on the screen";
  }
}

// A one-row dialog is moved so its content top is 140 pixels above the screen's bottom; the
// seven-row call that follows must keep its content bottom at least 20 pixels above the screen's
// bottom and its left edge at 100.
TEST_F(ParameterDialogTest, TheDialogIsKeptAboveTheBottomOfTheScreen) {
  short s[7] = {};
  double x = 0;
  // A one-row dialog placed low, then a seven-row call.
  {
    WhileWaiting person;
    person.then([&] {
      if (!dialogOpen()) return false;
      // MoveWindow takes the content's new left and top in that order; false leaves the window's
      // place in the window order alone.
      MoveWindow(ParameterDialog(), 100, short(ScreenBounds().bottom - 140), false);
      return true;
    });
    person.then(press(2));
    GetParams(*desc("one"), "x=%lf", &x);
  }
  Rect seen{};
  WhileWaiting person;
  person.then(look([&] { seen = content(); })).then(press(2));
  GetParams(*desc("seven"), "%d%d%d%d%d%d%d", &s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &s[6]);
  EXPECT_LE(seen.bottom + 20, ScreenBounds().bottom) << "bottom of the seven-row dialog, 20 pixels above the screen's";
  EXPECT_EQ(100, seen.left) << "the left edge stays";
}

}  // namespace
