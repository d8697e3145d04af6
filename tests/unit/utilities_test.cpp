// The toolkit helpers: the key map test, the usable screen, showing windows
// and the length-prefixed string copies.
#include "common/utilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "toolbox/internal/WidgetControls.h"
#include "toolbox/internal/WindowRecord.h"
#include "toolbox/internal/EventQueue.h"
#include "unit/keys.h"
#include "unit/resource_folder.h"
#include "unit/while_waiting.h"

namespace {

// Reads a length-prefixed string: the count sits in byte 0 and the text follows it, so a zero
// count gives the empty string.
std::string pascalText(ConstStr255Param p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// Writes text as a length-prefixed string. The count must fit the first byte, so every caller
// passes at most 255 bytes.
void setPascal(StringPtr p, const std::string& text) {
  p[0] = static_cast<unsigned char>(text.size());
  std::memcpy(p + 1, text.data(), text.size());
}

// For each code the test presses that key, checks that it reads as down, checks that its two
// neighbours stay up, then releases it. Worked placements: 0x40 is bit 0 of byte 8, and 0x7F is
// bit 7 of byte 15, the last bit of the 16-byte map.
TEST(IsPressed, ReadsBitKMod8OfByteKDiv8) {
  // Codes at the edges of bytes and of the map, and the two the cancel poll
  // reads (period 0x2F: bit 7 of byte 5; Command 0x37: bit 7 of byte 6).
  const std::vector<unsigned char> codes = {0x00, 0x07, 0x08, 0x2F, 0x37, 0x40, 0x7F};
  for (unsigned char code : codes) {
    HeldKeys keys;
    // Command is also pressed with the cmdKey modifier, so the held key and the modifier state
    // agree.
    keys.press(code, code == kVK_Command ? cmdKey : 0);
    EXPECT_EQ(1, isPressed(code)) << "key 0x" << std::hex << int(code) << " held down";
    // The codes one below and one above show that no neighbouring bit in the same byte or the next
    // byte is read.
    for (int other : {code - 1, code + 1}) {
      // 0x00 has no lower neighbour and 0x7F no upper one inside the 128-key map, so -1 and 128
      // are skipped.
      if (other < 0 || other > 127) continue;
      EXPECT_EQ(0, isPressed(static_cast<unsigned short>(other)))
          << "key 0x" << std::hex << other << " while only 0x" << int(code) << " is held";
    }
    keys.release(code);
    EXPECT_EQ(0, isPressed(code)) << "key 0x" << std::hex << int(code) << " after its release";
  }
}

TEST(IsPressed, CodesBeyondTheMapAreNeverDown) {
  HeldKeys keys;
  keys.press(0x00);  // bit 0 of byte 0: what a wrapped index would hit
  // 128 taken modulo 128 is 0, so a lookup that wrapped instead of rejecting would report the held
  // key 0x00 as down.
  for (unsigned short code : {128, 200, 0xFFFF}) {
    EXPECT_EQ(0, isPressed(code)) << "key code " << code << " lies beyond the 128-key map";
  }
}

// The expected rectangle is the whole 1024 x 768 desktop minus a strip at the top as tall as the
// menu bar.
TEST(ScreenBounds, IsTheDesktopBelowTheMenuBar) {
  const Rect r = ScreenBounds();
  EXPECT_EQ(GetMBarHeight(), r.top) << "top of the usable area";
  EXPECT_EQ(0, r.left) << "left of the usable area";
  EXPECT_EQ(768, r.bottom) << "bottom of the 1024 x 768 test desktop";
  EXPECT_EQ(1024, r.right) << "right of the 1024 x 768 test desktop";
}

// Show must both reveal a hidden window and raise it. The third call checks that raising also
// happens when the window is already visible.
TEST(Show, MakesVisibleAndFrontmost) {
  const Rect a{100, 100, 200, 200}, b{150, 150, 250, 250};
  WindowRef first = nullptr, second = nullptr;
  ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &a, &first));
  ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &b, &second));

  Show(first);
  EXPECT_TRUE(IsWindowVisible(first)) << "a hidden window after Show";
  Show(second);
  EXPECT_EQ(second, FrontWindow()) << "front window after showing the second";
  Show(first);
  EXPECT_EQ(first, FrontWindow()) << "Show on a visible window brings it to the front";
  EXPECT_TRUE(IsWindowVisible(second)) << "the other window stays visible";

  DisposeWindow(first);
  DisposeWindow(second);
  // Clears every event the window calls left pending, so none of them reach a later test.
  FlushEvents(everyEvent, 0);
}

// Both a nib that does not exist and a window name missing from an existing nib must give nullptr
// rather than a partial window.
TEST(OpenWindowFromNib, MissingNibOrWindowGivesNone) {
  EXPECT_EQ(nullptr, OpenWindowFromNib(CFSTR("NoSuchNib"), CFSTR("Splash"))) << "window from a missing nib";
  EXPECT_EQ(nullptr, OpenWindowFromNib(CFSTR("Vantor"), CFSTR("NoSuchWindow"))) << "missing window of a nib";
}

// One append case: the destination's starting text, the text appended to it, and the expected
// result.
struct AppendCase {
  const char* name;
  std::string destination;
  std::string source;
  std::string expected;
};

// Argument order is source first, destination second, for both the copy and the append.
TEST(PascalStrings, LengthCopyAndAppend) {
  Str255 s, d;
  setPascal(s, "Vantor");
  EXPECT_EQ(6, pStrLength(s)) << "length byte of \"Vantor\"";
  pStrCopy(s, d);
  EXPECT_EQ("Vantor", pascalText(d)) << "copy of \"Vantor\"";

  // The last three cases test the 255-byte limit. 250 + 5 = 255 fits whole. With 250 + 7 only the
  // first 5 source bytes fit. A destination already holding 255 bytes takes nothing.
  const std::vector<AppendCase> cases = {
      {"plain append", "map ", "logistic", "map logistic"},
      {"empty source", "map", "", "map"},
      {"empty destination", "", "tent", "tent"},
      {"sum of 255 fits exactly", std::string(250, 'a'), "bcdef", std::string(250, 'a') + "bcdef"},
      {"sum beyond 255 is cut at 255", std::string(250, 'a'), "bcdefgh", std::string(250, 'a') + "bcdef"},
      {"full destination stays", std::string(255, 'a'), "x", std::string(255, 'a')},
  };
  for (const AppendCase& c : cases) {
    Str255 src, dst;
    setPascal(src, c.source);
    setPascal(dst, c.destination);
    pStrAppend(src, dst);
    EXPECT_EQ(c.expected, pascalText(dst)) << c.name;
  }
}

// The destination starts inside the source, so the copy must behave as an overlapping move and
// still leave "abcde" with its count at buffer + 1.
TEST(PascalStrings, CopyMayOverlap) {
  // Copy a string one byte further into its own buffer.
  unsigned char buffer[16] = {5, 'a', 'b', 'c', 'd', 'e'};
  pStrCopy(buffer, buffer + 1);
  EXPECT_EQ("abcde", pascalText(buffer + 1)) << "overlapping copy";
}

// Covers the empty string, a single character and a longer string with a space.
TEST(CStrings, LengthAndCopy) {
  const std::vector<std::string> texts = {"", "x", "Window Bounds"};
  for (const std::string& text : texts) {
    EXPECT_EQ(int(text.size()), cStrLength(text.c_str())) << "length of \"" << text << "\"";
    char copy[32];
    // The copy buffer is filled with '#' first, so a missing terminator shows up as stray '#'
    // characters instead of a lucky zero.
    std::memset(copy, '#', sizeof copy);
    cStrCopy(text.c_str(), copy);
    EXPECT_EQ(text, std::string(copy)) << "copy of \"" << text << "\"";
    // Checks the terminator directly at index size, where the copy must have written it.
    EXPECT_EQ('\0', copy[text.size()]) << "terminator of the copy of \"" << text << "\"";
  }
}


// ---- Controls by ID

// A nib window with two fields and a button, made for these tests.
class NibControls : public testing::Test {
 protected:
  // Opens the parameter window from the Common nib before each test. Its controls are looked up by
  // ID under the signature the failure messages call Kelp.
  void SetUp() override {
    dialog_ = OpenWindowFromNib(CFSTR("Common"), CFSTR("Parameters"));
    ASSERT_NE(nullptr, dialog_) << "the parameter dialog from the nib Common";
  }
  // Disposes of the dialog and drops any events its controls posted, so later tests see an empty
  // queue.
  void TearDown() override {
    DisposeWindow(dialog_);
    FlushEvents(everyEvent, 0);
  }
  WindowRef dialog_ = nullptr;
};

TEST_F(NibControls, EveryControlOfTheDialogIsFoundByItsId) {
  // IDs 1, 2 and 10 must be buttons, 11 the little arrows and 12 the static text.
  const std::vector<std::pair<short, tb::WidgetKind>> expected = {
      {1, tb::WidgetKind::Button},       {2, tb::WidgetKind::Button},      {10, tb::WidgetKind::Button},
      {11, tb::WidgetKind::LittleArrows}, {12, tb::WidgetKind::StaticText},
  };
  for (auto [id, kind] : expected) {
    ControlRef c = GetWindowControlRef(dialog_, id);
    ASSERT_NE(nullptr, c) << "control Kelp " << id;
    EXPECT_EQ(int(kind), int(tb::widgetKind(c))) << "kind of control Kelp " << id;
  }
  // Seven rows pair edit field 3 + row with label 13 + row, giving fields 3 to 9 and labels 13 to
  // 19.
  for (short row = 0; row < 7; ++row) {
    ControlRef field = GetWindowControlRef(dialog_, short(row + 3)), label = GetWindowControlRef(dialog_, short(row + 13));
    ASSERT_NE(nullptr, field) << "field of row " << row;
    ASSERT_NE(nullptr, label) << "label of row " << row;
    EXPECT_EQ(int(tb::WidgetKind::EditText), int(tb::widgetKind(field))) << "field of row " << row;
    Rect f, l;
    GetControlBounds(field, &f);
    GetControlBounds(label, &l);
    // Rows are 25 pixels apart from a first top of 12, so row 0 starts at 12 and row 6 at 12 + 150
    // = 162.
    EXPECT_EQ(12 + 25 * row, f.top) << "top of row " << row << " (rows 25 pixels apart)";
    EXPECT_EQ(f.top, l.top) << "label and field of row " << row << " on one line";
  }
  EXPECT_EQ(nullptr, GetWindowControlRef(dialog_, 99)) << "an id that is not there";
  // ID 1 exists under the dialog's own signature, so errUnknownControl here shows that a lookup
  // matches the signature as well as the ID.
  ControlID other{FOUR_CHAR_CODE("Xelp"), 1};
  ControlRef c = nullptr;
  EXPECT_EQ(errUnknownControl, GetControlByID(dialog_, &other, &c)) << "another signature";
}

// Each case writes a Pascal string into field 3 and reads it back. The high bytes must pass
// through unchanged, and 255 bytes must come back whole.
TEST_F(NibControls, PascalTextsGoInAndComeOutCutAt255) {
  struct TextCase {
    const char* name;
    std::string text;
    std::string expected;
  };
  const std::vector<TextCase> cases = {
      {"empty", "", ""},
      {"plain", "0.5", "0.5"},
      {"Mac Roman bytes", "\xB5\xBD\xB9", "\xB5\xBD\xB9"},
      {"255 bytes", std::string(255, 'x'), std::string(255, 'x')},
  };
  for (const TextCase& c : cases) {
    Str255 in, out;
    setPascal(in, c.text);
    SetControlPString(dialog_, 3, in);
    GetControlPString(dialog_, 3, out);
    EXPECT_EQ(c.expected, pascalText(out)) << c.name;
  }
  // A field holding 300 bytes gives its first 255.
  std::string long300;
  // Builds 300 bytes cycling through a to z, so any cut point shows in the content as well as in
  // the length.
  for (int i = 0; i < 300; ++i) long300 += char('a' + i % 26);
  ControlRef field = GetWindowControlRef(dialog_, 3);
  // The text is set through the control data directly, bypassing the 255-byte Pascal setter, so
  // the field can hold more than a Str255.
  ASSERT_EQ(noErr, SetControlData(field, kControlEntireControl, kControlEditTextTextTag, Size(long300.size()), long300.data()));
  Str255 out;
  GetControlPString(dialog_, 3, out);
  // Reading into a Str255 keeps only the first 255 of the 300 bytes.
  EXPECT_EQ(long300.substr(0, 255), pascalText(out)) << "a 300-byte field read into a Str255";
  Size size = 0;
  GetControlDataSize(field, kControlEntireControl, kControlEditTextTextTag, &size);
  // The read is cut short, but the field itself is left holding all 300 bytes.
  EXPECT_EQ(300, size) << "the field keeps all 300 bytes";

  // A control that is not there: nothing set, the empty string read.
  Str255 before;
  setPascal(before, "unchanged");
  // ID 99 is not in the dialog, so the set must do nothing and must not fail.
  SetControlPString(dialog_, 99, before);
  // "stale" is preloaded so the check can show that the read of a missing control really wrote the
  // empty string.
  setPascal(out, "stale");
  GetControlPString(dialog_, 99, out);
  EXPECT_EQ("", pascalText(out)) << "text of a missing control";
  // Text set from a CFString on the static text must read back through the Pascal getter.
  SetControlCFString(dialog_, 12, CFSTR("Choose Window Bounds"));
  GetControlPString(dialog_, 12, out);
  EXPECT_EQ("Choose Window Bounds", pascalText(out)) << "a static text set from a CFString";
}

// Focusing field 4 must also select its whole text. "3.5699456" has 9 characters, so the selection
// runs from 0 to 9.
TEST_F(NibControls, SelectEditTextControlSelectsAllAndFocuses) {
  Str255 text;
  setPascal(text, "3.5699456");
  SetControlPString(dialog_, 4, text);
  SelectEditTextControl(dialog_, 4);
  ControlRef focus = nullptr;
  GetKeyboardFocus(dialog_, &focus);
  EXPECT_EQ(GetWindowControlRef(dialog_, 4), focus) << "the focused field";
  // Starts at -1, -1 so that a read that writes nothing cannot pass as a selection starting at 0.
  ControlEditTextSelectionRec selection{-1, -1};
  GetControlData(focus, kControlEntireControl, kControlEditTextSelectionTag, sizeof selection, &selection, nullptr);
  EXPECT_EQ(0, selection.selStart) << "selection start";
  EXPECT_EQ(9, selection.selEnd) << "selection end: the whole text";
}

// ---- Sheets and alerts

class Alerts : public testing::Test {
 protected:
  // Each test starts with one visible document window to attach sheets to.
  void SetUp() override {
    const Rect r{200, 200, 400, 600};
    ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &r, &parent_));
    ShowWindow(parent_);
  }
  // Walks over a copy of the window list, so disposing of sheets inside the loop does not change
  // the sequence being walked. Sheets are disposed of before their parent.
  void TearDown() override {
    for (WindowRecord* w : std::vector<WindowRecord*>(tb::windowManager().windows)) {
      if (tb::isSheet(w)) DisposeWindow(w);
    }
    DisposeWindow(parent_);
    FlushEvents(everyEvent, 0);
  }
  // The sheet currently attached to the fixture's parent window, or nullptr when there is none.
  WindowRef sheet() const { return tb::attachedSheet(parent_); }
  // The text of the sheet's first static-text control, which is the alert message. It is empty if
  // the sheet has no static text.
  static std::string message(WindowRef sheet) {
    for (ControlRef c : tb::widgetControls(sheet)) {
      if (tb::widgetKind(c) == tb::WidgetKind::StaticText) return tb::controlText(c);
    }
    return {};
  }
  // Presses a sheet button and lets the event loop deliver the hit.
  static bool pressSheet(WindowRef sheet, bool cancel) {
    // Picks the Cancel button or the default button. The click fails, and false is returned, when
    // the sheet has no such button.
    ControlRef button = nullptr;
    if (cancel) GetWindowCancelButton(sheet, &button);
    else GetWindowDefaultButton(sheet, &button);
    if (!tb::clickControl(button)) return false;
    // A single pump delivers the click to the sheet's handler, so the sheet has been answered by
    // the time this returns.
    tb::frontend().pump(0);
    return true;
  }
  WindowRef parent_ = nullptr;
};

TEST_F(Alerts, SheetAlertReturnsAtOnceAndItsCloseFlagDecidesTheParent) {
  // Runs once with the close flag set and once with it clear.
  for (bool close : {true, false}) {
    // Shows the parent again at the start of each pass, because the pass with the close flag set
    // ends with the parent hidden.
    ShowWindow(parent_);
    SheetAlert(kAlertStopAlert, close, parent_, CFSTR("Error reading data (bad format?). Please try again"));
    WindowRef s = sheet();
    ASSERT_NE(nullptr, s) << "close " << close << ": expected a sheet on the parent, found none";
    EXPECT_EQ("Error reading data (bad format?). Please try again", message(s)) << "close " << close;
    Rect sc, pc;
    GetWindowBounds(s, kWindowContentRgn, &sc);
    GetWindowBounds(parent_, kWindowContentRgn, &pc);
    EXPECT_EQ(pc.top, sc.top) << "close " << close << ": the sheet hangs from the parent's content top";
    EXPECT_EQ(parent_, GetNextWindow(s)) << "close " << close << ": the sheet lies just in front of its parent";
    // The parent follows no input while the sheet is up, and moves with it.
    MoveWindow(parent_, 150, 250, false);
    GetWindowBounds(s, kWindowContentRgn, &sc);
    EXPECT_EQ(250, sc.top) << "close " << close << ": the sheet follows its moved parent";
    ASSERT_TRUE(pressSheet(s, false)) << "close " << close << ": pressing OK";
    EXPECT_EQ(nullptr, sheet()) << "close " << close << ": the sheet is gone after OK";
    // The parent is hidden after OK exactly when the close flag was set.
    EXPECT_EQ(bool(close), !IsWindowVisible(parent_)) << "close " << close << ": the parent hidden exactly when asked";
  }
}

// Two sheets are up on two different parents at once. Each one must apply its own close flag when
// answered, not the other's.
TEST_F(Alerts, TwoSheetsKeepTheirOwnCloseFlags) {
  WindowRef other = nullptr;
  const Rect r{250, 650, 400, 900};
  ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &r, &other));
  ShowWindow(other);
  SheetAlert(kAlertNoteAlert, true, parent_, CFSTR("first"));
  SheetAlert(kAlertNoteAlert, false, other, CFSTR("second"));
  WindowRef first = sheet();
  ASSERT_NE(nullptr, first);
  ASSERT_TRUE(pressSheet(first, false));
  EXPECT_FALSE(IsWindowVisible(parent_)) << "the first sheet's parent, whose flag was set, is hidden";
  WindowRef second = tb::attachedSheet(other);
  ASSERT_NE(nullptr, second);
  ASSERT_TRUE(pressSheet(second, false));
  EXPECT_TRUE(IsWindowVisible(other)) << "the second sheet's parent, whose flag was clear, stays";
  DisposeWindow(other);
}

// pushed starts at 1 and must stay 1 until a button is pressed. Then OK leaves it at 1 and Cancel
// writes 0.
TEST_F(Alerts, NoteAlertWithCancelTellsWhichButton) {
  for (bool cancel : {false, true}) {
    int pushed = 1;
    NoteAlertWithCancel(parent_, CFSTR("Really?"), &pushed);
    WindowRef s = sheet();
    ASSERT_NE(nullptr, s) << "cancel " << cancel;
    EXPECT_EQ(1, pushed) << "cancel " << cancel << ": nothing is told before a press";
    ASSERT_TRUE(pressSheet(s, cancel)) << "cancel " << cancel;
    EXPECT_EQ(cancel ? 0 : 1, pushed) << "cancel " << cancel << ": the int behind buttonPushed";
    EXPECT_EQ(nullptr, sheet()) << "cancel " << cancel << ": the sheet is gone";
    EXPECT_TRUE(IsWindowVisible(parent_)) << "cancel " << cancel << ": the parent stays";
  }
}

// The keys of a sheet's buttons, as a keyboard or a script brings them to
// the layer's queue.
struct SheetKey {
  const char* name;
  unsigned char keyCode;
  unsigned char charCode;
  EventModifiers modifiers;
  bool pressesCancel;  // on a sheet with a Cancel button; OK otherwise
};
// Return and Enter press OK. Escape and Command-period press Cancel where there is one.
const std::vector<SheetKey> kSheetKeys = {
    {"Return", kVK_Return, '\r', 0, false},
    {"Enter", 0x4C, 0x03, 0, false},
    {"Escape", kVK_Escape, 0x1B, 0, true},
    {"Command-period", kVK_ANSI_Period, '.', cmdKey, true},
};

// Posts a key press and lets the event loop take what is pending; returns
// the key events that reached the program.
int keyEventsAfter(const SheetKey& k) {
  // Posts the key as raw input, the same path a real keyboard takes, not as a ready-made event.
  tb::RawInput in;
  in.kind = tb::InputKind::KeyDown;
  in.keyCode = k.keyCode;
  in.charCode = k.charCode;
  in.modifiers = k.modifiers;
  tb::postInput(in);
  int keys = 0;
  EventRecord event;
  // Twenty rounds of taking an event and pumping give the posted key time to pass through the
  // layer. Every keyDown or autoKey that reaches the program is counted, so 0 means the sheet
  // consumed the key.
  for (int i = 0; i < 20; ++i) {
    if (GetNextEvent(everyEvent, &event) && (event.what == keyDown || event.what == autoKey)) ++keys;
    tb::frontend().pump(0);
  }
  return keys;
}

// Each key goes first to a stop sheet and then to a note sheet on the same parent.
TEST_F(Alerts, TheFrontSheetAnswersTheKeysOfAnAlert) {
  for (const SheetKey& k : kSheetKeys) {
    // The stop sheet has OK alone: every key presses it.
    ShowWindow(parent_);
    SheetAlert(kAlertStopAlert, true, parent_, CFSTR("Error reading data (bad format?). Please try again"));
    ASSERT_NE(nullptr, sheet()) << k.name << ": expected the stop sheet, found none";
    EXPECT_EQ(0, keyEventsAfter(k)) << k.name << ": expected the sheet to take the key, found it passed to the program";
    EXPECT_EQ(nullptr, sheet()) << k.name << ": expected the stop sheet closed by its OK, found it still up";
    EXPECT_FALSE(IsWindowVisible(parent_)) << k.name << ": expected OK to hide the parent, found it shown";
    // With Cancel, Escape and Command-period press Cancel.
    ShowWindow(parent_);
    // Preset to 1 so that 0 can only come from Cancel.
    int pushed = 1;
    NoteAlertWithCancel(parent_, CFSTR("Really?"), &pushed);
    ASSERT_NE(nullptr, sheet()) << k.name << ": expected the note sheet, found none";
    EXPECT_EQ(0, keyEventsAfter(k)) << k.name << ": expected the note sheet to take the key";
    EXPECT_EQ(nullptr, sheet()) << k.name << ": expected the note sheet closed, found it still up";
    EXPECT_EQ(k.pressesCancel ? 0 : 1, pushed) << k.name << ": expected " << (k.pressesCancel ? "Cancel" : "OK")
                                               << " pressed (0 for Cancel), found buttonPushed " << pushed;
  }
}

// When another window is selected in front, a sheet must not take the keys, so Return reaches the
// program as exactly one key event.
TEST_F(Alerts, ASheetBehindAnotherWindowLeavesTheKeysToTheProgram) {
  SheetAlert(kAlertStopAlert, false, parent_, CFSTR("Behind"));
  ASSERT_NE(nullptr, sheet()) << "expected the sheet, found none";
  WindowRef front = nullptr;
  const Rect r{100, 700, 300, 900};
  ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &r, &front));
  ShowWindow(front);
  SelectWindow(front);
  EXPECT_EQ(1, keyEventsAfter(kSheetKeys[0])) << "expected Return to reach the program when another window is in front";
  EXPECT_NE(nullptr, sheet()) << "expected the sheet behind to stay up";
  DisposeWindow(front);
  // Answered, the sheet releases what its handler holds.
  ASSERT_TRUE(pressSheet(sheet(), false)) << "expected the sheet's OK to press, found no button";
}

// With no parent, or with a hidden parent, each alert is expected to run modally. The message it
// shows is compared with the expected text.
TEST_F(Alerts, WithoutAParentTheAlertsAreModal) {
  EXPECT_EQ("Stopped", modalMessage([] { StopAlert(nullptr, CFSTR("Stopped")); })) << "StopAlert without a parent";
  EXPECT_EQ("Careful", modalMessage([] { CautionAlert(nullptr, CFSTR("Careful")); })) << "CautionAlert without a parent";
  EXPECT_EQ("Nowhere", modalMessage([] { SheetAlert(kAlertStopAlert, true, nullptr, CFSTR("Nowhere")); }))
      << "SheetAlert without a parent";
  HideWindow(parent_);
  EXPECT_EQ("Hidden", modalMessage([&] { SheetAlert(kAlertStopAlert, false, parent_, CFSTR("Hidden")); }))
      << "SheetAlert on a hidden parent";
  EXPECT_EQ("Advice", modalMessage([] { Advise(CFSTR("Advice")); })) << "Advise";
  // The number is written after the text with one space between them, giving "Code -36".
  EXPECT_EQ("Code -36", modalMessage([] { StopAlertWithNumber(nullptr, CFSTR("Code"), -36); }))
      << "StopAlertWithNumber";
}

// Error codes listed here get their own messages; -33, -34 and -41 share the disk-full text. Any
// code not listed, shown here with -43 and 0, gets the general opening message. Every message ends
// with the code.
TEST_F(Alerts, FileErrorAlertMessages) {
  const std::vector<std::pair<OSErr, std::string>> cases = {
      {-33, "Disk is full. -33"},
      {-34, "Disk is full. -34"},
      {-41, "Disk is full. -41"},
      {-45, "File or Directory is Locked. -45"},
      {-47, "Can't Open File. It is busy. -47"},
      {-48, "Duplicate File Name Error. -48"},
      {-49, "File is Already Open, perhaps in another Application? -49"},
      {-54, "Unable to Open File. -54"},
      {-61, "Unable to Write to File. -61"},
      {-1300, "File cannot be found. -1300"},
      {-1301, "File already exists. -1301"},
      {-43, "There has been an error opening this file. Error # -43"},
      {0, "There has been an error opening this file. Error # 0"},
  };
  for (const auto& [err, expected] : cases) {
    // A structured binding cannot be captured by a C++17 lambda, so err is copied into an
    // init-capture.
    EXPECT_EQ(expected, modalMessage([err = err] { FileErrorAlert(err); })) << "FileErrorAlert(" << err << ")";
  }
}

// ---- Processes and the cursor

TEST(FindProcess, FindsThisApplicationAndNoFinder) {
  // Preset to a value that FindProcess must overwrite. SameProcess then confirms that the value
  // written is this process's.
  ProcessSerialNumber psn{9, 9};
  EXPECT_EQ(noErr, FindProcess(FOUR_CHAR_CODE("Vntr"), FOUR_CHAR_CODE("APPL"), &psn)) << "this application";
  ProcessSerialNumber current;
  GetCurrentProcess(&current);
  Boolean same = false;
  SameProcess(&psn, &current, &same);
  EXPECT_TRUE(same) << "the serial number found is this process's";
  // No Finder runs beside the tests, so both codes looking for it must fail with procNotFound. A
  // match needs both codes, so the right creator with the wrong type also fails.
  EXPECT_EQ(procNotFound, FindProcess(FOUR_CHAR_CODE("MACS"), FOUR_CHAR_CODE("FNDR"), &psn)) << "the Finder";
  EXPECT_EQ(procNotFound, FindProcess(FOUR_CHAR_CODE("Vntr"), FOUR_CHAR_CODE("FNDR"), &psn)) << "right creator, wrong type";
  EXPECT_EQ("I can't contact the Finder.", modalMessage([] { BringFinderToFront(); })) << "BringFinderToFront";
}

// The virtual clock makes the tick count exact. A new frame needs more than 30 ticks since the
// last one, so 10 and then 30 ticks show nothing and 31 ticks show the next frame.
TEST(AnimateCursor, AdvancesAtMostOnceEvery30Ticks) {
  tb::useVirtualClock(true);
  // Advancing 100 ticks first gives the first call enough elapsed time to draw a frame.
  tb::advanceVirtualTicks(100);
  AnimateCursor(kThemeWatchCursor);
  UInt32 first = tb::lastAnimationStep();
  EXPECT_EQ(kThemeWatchCursor, tb::lastAnimatedCursor()) << "the animated cursor";
  tb::advanceVirtualTicks(10);
  AnimateCursor(kThemeWatchCursor);
  EXPECT_EQ(first, tb::lastAnimationStep()) << "a second call 10 ticks later shows no new frame";
  tb::advanceVirtualTicks(20);
  AnimateCursor(kThemeWatchCursor);
  EXPECT_EQ(first, tb::lastAnimationStep()) << "30 ticks after the last frame is not more than 30";
  tb::advanceVirtualTicks(1);
  AnimateCursor(kThemeWatchCursor);
  EXPECT_EQ(first + 1, tb::lastAnimationStep()) << "31 ticks after the last frame: the next frame";
  // Switches back to the real clock, so later tests do not run on virtual ticks.
  tb::useVirtualClock(false);
}

// ---- The version and the about box

using VersionTest = ResourceFolder;

// Checks that the shipped information file and the shipped resource both carry the build's
// VANTOR_VERSION.
TEST_F(VersionTest, TheShippedVersionIsTheProjects) {
  Str255 version;
  ASSERT_EQ(noErr, GetVersionString(version)) << "version from the shipped information file";
  EXPECT_EQ(VANTOR_VERSION, pascalText(version)) << "CFBundleVersion of resources/Info.conf against the project's version";
  // The resource fallback carries the same version.
  Handle vers = Get1IndResource(FOUR_CHAR_CODE("vers"), 1);
  ASSERT_NE(nullptr, vers) << "the shipped 'vers' resource";
  const auto* bytes = reinterpret_cast<const unsigned char*>(*vers);
  // In the vers resource, 4 bytes and then 2 bytes come before the short version's Pascal string.
  // Its count is byte 6 and its text starts at byte 7.
  EXPECT_EQ(VANTOR_VERSION, std::string(reinterpret_cast<const char*>(bytes + 7), bytes[6]))
      << "short version of resources/Vantor.rsrc against the project's version";
  ReleaseResource(vers);
}

TEST_F(VersionTest, BundleFirstThenResourceThenNothing) {
  struct VersionCase {
    const char* name;
    std::optional<std::string> info;
    std::optional<std::string> rsrc;
    OSStatus result;
    std::string expected;
  };
  // The information file's version is used first and the resource second. Either one is cut at 19
  // characters. Among several resources, the first in the file wins, here ID 5 before ID 2. Every
  // failure returns -1 and leaves the string untouched.
  const std::vector<VersionCase> cases = {
      {"bundle version", "CFBundleVersion = \"2.5.1\"\n", "vers 1 hex 00000000 hex 0000 pstring \"9.9\"\n", noErr,
       "2.5.1"},
      {"19 characters are drawn whole", "CFBundleVersion = \"1234567890123456789\"\n", std::nullopt, noErr,
       "1234567890123456789"},
      {"a longer version is cut at 19", "CFBundleVersion = \"1234567890123456789012345\"\n", std::nullopt, noErr,
       "1234567890123456789"},
      {"no version key: the resource", "CFBundleName = \"Vantor\"\n", "vers 1 hex 00000000 hex 0000 pstring \"9.9\"\n",
       noErr, "9.9"},
      {"a version that is no string: the resource", "CFBundleVersion = 3\n",
       "vers 1 hex 00000000 hex 0000 pstring \"9.8\"\n", noErr, "9.8"},
      {"no information file: the resource", std::nullopt, "vers 1 hex 00000000 hex 0000 pstring \"9.7 beta\"\n",
       noErr, "9.7 beta"},
      {"a long resource string is cut at 19", std::nullopt,
       "vers 1 hex 00000000 hex 0000 pstring \"abcdefghijklmnopqrstuvwxyz\"\n", noErr, "abcdefghijklmnopqrs"},
      {"a truncated resource", std::nullopt, "vers 1 hex 000000\n", -1, "untouched"},
      {"hex bytes with signs", std::nullopt, "vers 1 hex -1-1-1-1 hex 0000 pstring \"9.6\"\n", -1, "untouched"},
      {"hex bytes with spaces", std::nullopt, "vers 1 hex \" 1 1 1 1\" hex 0000 pstring \"9.6\"\n", -1, "untouched"},
      {"an ID beyond a short", std::nullopt, "vers 70000 hex 00000000 hex 0000 pstring \"9.6\"\n", -1, "untouched"},
      {"the first of two resources", std::nullopt,
       "vers 5 hex 00000000 hex 0000 pstring \"first\"\nvers 2 hex 00000000 hex 0000 pstring \"second\"\n", noErr,
       "first"},
      {"neither", std::nullopt, std::nullopt, -1, "untouched"},
      {"a damaged information file and no resources", "CFBundleVersion = = \n", std::nullopt, -1, "untouched"},
  };
  for (const VersionCase& c : cases) {
    // Both files are removed before each case, so a case sees only the files it writes.
    std::filesystem::remove(dir_ + "/Info.conf");
    std::filesystem::remove(dir_ + "/Vantor.rsrc");
    if (c.info) write("Info.conf", *c.info);
    if (c.rsrc) write("Vantor.rsrc", *c.rsrc);
    // Switches to the folder after writing, so the case's own files are the ones read.
    useFolder();
    Str255 version;
    // Preset to "untouched" so the failing cases can show the string was left as it was.
    setPascal(version, "untouched");
    EXPECT_EQ(c.result, GetVersionString(version)) << c.name << ": result";
    EXPECT_EQ(c.expected, pascalText(version)) << c.name << ": version";
  }
}

TEST(AboutBox, ShowsTheVersionInWhiteUntilAClick) {
  WindowRef seen = nullptr;
  bool whiteText = false;
  WhileWaiting person;
  // The first step returns false until a modal, untitled window is in front. It then scans that
  // window's image for a pure white pixel at x 10 to 59, y 85 to 104, and stops at the first one
  // found.
  person.then([&] {
    WindowRef front = FrontWindow();
    if (front == nullptr || front->title != "" || tb::modalWindow() != front) return false;
    seen = front;
    const QImage& image = front->port.image;
    for (int y = 85; y < 105 && !whiteText; ++y) {
      for (int x = 10; x < 60 && !whiteText; ++x) whiteText = image.pixelColor(x, y) == QColor(255, 255, 255);
    }
    return true;
  });
  // Posts a space, which must leave the box open. The next step checks this by finding the window
  // still alive.
  person.then([&] {
    tb::RawInput key;  // keys do nothing
    key.kind = tb::InputKind::KeyDown;
    key.keyCode = kVK_Space;
    key.charCode = ' ';
    tb::postInput(key);
    return true;
  });
  // Clicks anywhere in the box, posting a press and then a release.
  person.then([&] {
    if (!tb::isAlive(seen)) return false;
    tb::RawInput click;
    click.kind = tb::InputKind::MouseDown;
    click.where = Point{300, 300};
    tb::postInput(click);
    click.kind = tb::InputKind::MouseUp;
    tb::postInput(click);
    return true;
  });
  DoAboutBox();
  // All three steps must have run before DoAboutBox returned, which shows that the box waited for
  // the click.
  EXPECT_TRUE(person.finished()) << "expected the about box to wait for the click";
  ASSERT_NE(nullptr, seen) << "expected the splash window in front, found none";
  EXPECT_TRUE(whiteText) << "expected white version text 100 pixels below the top, found none";
  EXPECT_FALSE(tb::isAlive(seen)) << "the about window is disposed of after the click";
  EXPECT_EQ(nullptr, tb::modalWindow()) << "no modal window after the about box";
  FlushEvents(everyEvent, 0);
}

// A key with no button comes first and must leave the box open. Then each alert key from
// kSheetKeys must close it.
TEST(AboutBox, ClosesOnTheKeysOfAnAlert) {
  for (const SheetKey& k : kSheetKeys) {
    WindowRef seen = nullptr;
    WhileWaiting person;
    person.then([&] {
      WindowRef front = FrontWindow();
      if (front == nullptr || tb::modalWindow() != front) return false;
      seen = front;
      tb::RawInput in;  // a key of no button first: it does nothing
      in.kind = tb::InputKind::KeyDown;
      in.keyCode = 0x00;
      in.charCode = 'a';
      tb::postInput(in);
      return true;
    });
    person.then([&] {
      if (!tb::isAlive(seen)) return false;
      tb::RawInput in;
      in.kind = tb::InputKind::KeyDown;
      in.keyCode = k.keyCode;
      in.charCode = k.charCode;
      in.modifiers = k.modifiers;
      tb::postInput(in);
      return true;
    });
    DoAboutBox();
    EXPECT_TRUE(person.finished()) << k.name << ": expected the about box open until the key, found it closed before";
    EXPECT_FALSE(tb::isAlive(seen)) << k.name << ": expected the about window disposed of after the key";
    EXPECT_EQ(nullptr, tb::modalWindow()) << k.name << ": expected no modal window after the about box";
    FlushEvents(everyEvent, 0);
  }
}

}  // namespace
