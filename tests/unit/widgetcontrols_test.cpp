// Widget-backed controls, window event handlers and application-modal
// loops: widgets follow their controls and windows, control hits reach the
// handlers from the event loop, modal loops take the desktop's input.
#include "toolbox/WidgetControls.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "toolbox/Carbon.h"
#include "toolbox/internal/WidgetControls.h"
#include "toolbox/internal/WindowRecord.h"
#include "toolbox/Frontend.h"
#include "unit/while_waiting.h"

namespace {

// Each test gets a movable modal window, shown, with bounds top 100, left 100, bottom 300, right
// 400, so 300 pixels wide and 200 tall; helpers add fields and buttons to it.
class WidgetControlsTest : public testing::Test {
 protected:
  void SetUp() override {
    const Rect r{100, 100, 300, 400};
    ASSERT_EQ(noErr, CreateNewWindow(kMovableModalWindowClass, kWindowNoAttributes, &r, &window_));
    ShowWindow(window_);
  }
  void TearDown() override {
    DisposeWindow(window_);
    // Dropping queued events keeps a hit or raw input left by one test from reaching the next.
    FlushEvents(everyEvent, 0);
  }
  // Makes an edit text field 22 pixels tall, from x 10 to 200, at the given top; the text is read
  // as UTF-8, and the string is released once the control is created.
  ControlRef field(short top, const char* text = "") {
    Rect r{top, 10, short(top + 22), 200};
    ControlRef c = nullptr;
    CFStringRef s = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
    EXPECT_EQ(noErr, CreateEditUnicodeTextControl(window_, &r, s, false, nullptr, &c));
    CFRelease(s);
    return c;
  }
  ControlRef button(const Rect& r, CFStringRef title) {
    ControlRef c = nullptr;
    EXPECT_EQ(noErr, CreatePushButtonControl(window_, &r, title, &c));
    return c;
  }
  // The widget's rectangle is the control's bounds shifted by the window's content origin, with y
  // lessened by the menu bar's height; with content top 100, control top 20 and a 20-pixel menu
  // bar, y is 100.
  static QRect expectedGeometry(WindowRef w, ControlRef c) {
    Rect b;
    GetControlBounds(c, &b);
    return QRect(w->content.left + b.left, w->content.top + b.top - tb::frontend().menuBarHeight(), b.right - b.left,
                 b.bottom - b.top);
  }
  WindowRef window_ = nullptr;
};

// A field's widget must track its control's bounds through window and control moves, and hide or
// show with either the window or the control.
TEST_F(WidgetControlsTest, WidgetsFollowTheirControlAndWindow) {
  ControlRef c = field(20, "abc");
  QWidget* w = tb::controlWidget(c);
  ASSERT_NE(nullptr, w);
  EXPECT_EQ(expectedGeometry(window_, c), w->geometry()) << "widget over the control's bounds";
  EXPECT_FALSE(w->isHidden()) << "a visible control of a visible window";

  // Moves the window to left 300, top 250; the widget must move with it.
  MoveWindow(window_, 300, 250, false);
  EXPECT_EQ(expectedGeometry(window_, c), w->geometry()) << "after the window moved";
  // Moves the control to h 40, v 60 within the window.
  MoveControl(c, 40, 60);
  EXPECT_EQ(expectedGeometry(window_, c), w->geometry()) << "after the control moved";

  HideWindow(window_);
  EXPECT_TRUE(w->isHidden()) << "hidden with its window";
  ShowWindow(window_);
  EXPECT_FALSE(w->isHidden()) << "shown again with its window";
  // Hiding the control both hides the widget and clears the record's visibility.
  HideControl(c);
  EXPECT_TRUE(w->isHidden()) << "hidden with its control";
  EXPECT_FALSE(IsControlVisible(c)) << "the record says hidden";
  ShowControl(c);
  EXPECT_FALSE(w->isHidden()) << "shown with its control";
}

// Windows in front of a control's widget clip it with a mask, hide it when they cover it fully,
// and release it when they go.
TEST_F(WidgetControlsTest, WindowsInFrontClipTheWidget) {
  ControlRef c = field(20);
  QWidget* w = tb::controlWidget(c);
  ASSERT_NE(nullptr, w);
  // An empty Qt mask means the whole widget shows.
  EXPECT_TRUE(w->mask().isEmpty()) << "no window in front: no clipping";
  // A window over the right half of the field.
  Rect over{50, 200, 400, 600};
  WindowRef front = nullptr;
  ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &over, &front));
  ShowWindow(front);
  SelectWindow(front);
  QRegion mask = w->mask();
  EXPECT_FALSE(mask.isEmpty()) << "expected a clipping mask, found none";
  // Widget point (5, 5) lies near global x 115, left of the window in front.
  EXPECT_TRUE(mask.contains(QPoint(5, 5))) << "the uncovered left part shows";
  EXPECT_FALSE(mask.contains(QPoint(w->width() - 5, 5))) << "the covered right part is clipped";
  // A window over all of it hides it.
  MoveWindow(front, 50, 80, false);
  EXPECT_TRUE(w->isHidden()) << "a fully covered widget is hidden";
  // Disposing of the front window must undo both the hiding and the mask.
  DisposeWindow(front);
  EXPECT_FALSE(w->isHidden()) << "shown again when the window in front goes";
  EXPECT_TRUE(w->mask().isEmpty()) << "no clipping left";
}

// The bound button sits 40 pixels above the bottom of a 200-pixel content (160 to 200), so at
// height h its top must be h - 40, while an unbound button keeps top 10.
TEST_F(WidgetControlsTest, BottomBoundControlsKeepTheirDistanceToTheBottom) {
  Rect r{160, 10, 186, 90};
  ControlRef bound = button(r, CFSTR("OK"));
  ControlRef free = button(Rect{10, 10, 36, 90}, CFSTR("Top"));
  tb::bindToBottom(bound);
  // Shrinking, growing, then returning to the original 200; at 150 the bound top is 110, at 250 it
  // is 210.
  for (short height : {150, 250, 200}) {
    SizeWindow(window_, 300, height, false);
    Rect b, f;
    GetControlBounds(bound, &b);
    GetControlBounds(free, &f);
    EXPECT_EQ(height - 40, b.top) << "bound button's top at content height " << height;
    EXPECT_EQ(10, f.top) << "unbound button's top at content height " << height;
    // The bound button's widget must follow the new bounds as well.
    EXPECT_EQ(expectedGeometry(window_, bound), tb::controlWidget(bound)->geometry()) << "widget at height " << height;
  }
}

// Edit text data is given as Mac Roman bytes or as a CFString, and SetControlData refuses tags a
// control's kind lacks, wrong sizes and a null control without touching the text.
TEST_F(WidgetControlsTest, DataTagsByKind) {
  // In UTF-8 "µ=" is three bytes, since µ takes two.
  ControlRef f = field(20, "µ=");
  ControlRef b = button(Rect{60, 10, 86, 90}, CFSTR("OK"));
  Size size = 0;
  ASSERT_EQ(noErr, GetControlDataSize(f, kControlEntireControl, kControlEditTextTextTag, &size));
  EXPECT_EQ(2, size) << "a UTF-8 µ= is two Mac Roman bytes";
  char buffer[8] = {};
  Size actual = 0;
  // Only one byte of buffer is offered; the first byte is written and the full size of 2 is still
  // reported.
  EXPECT_EQ(noErr, GetControlData(f, kControlEntireControl, kControlEditTextTextTag, 1, buffer, &actual));
  EXPECT_EQ('\xB5', buffer[0]) << "the first byte, Mac Roman µ";
  EXPECT_EQ(2, actual) << "the whole size is told with a small buffer";

  CFStringRef out = nullptr;
  // The CFString tag hands back a string the caller owns, released once it has been read.
  ASSERT_EQ(noErr, GetControlData(f, kControlEntireControl, kControlEditTextCFStringTag, sizeof out, &out, nullptr));
  char utf8[16];
  CFStringGetCString(out, utf8, sizeof utf8, kCFStringEncodingUTF8);
  EXPECT_STREQ("µ=", utf8) << "the text as a CFString";
  CFRelease(out);

  // Each row names a call SetControlData must refuse and the status it must return.
  const struct {
    const char* name;
    ControlRef control;
    ResType tag;
    Size size;
    OSStatus expected;
  } cases[] = {
      {"text of a button", b, kControlEditTextTextTag, 2, errDataNotSupported},
      {"selection of a button", b, kControlEditTextSelectionTag, Size(sizeof(ControlEditTextSelectionRec)),
       errDataNotSupported},
      {"selection of the wrong size", f, kControlEditTextSelectionTag, 2, errDataSizeMismatch},
      {"an unknown tag", f, FOUR_CHAR_CODE("zzzz"), 2, errDataNotSupported},
      {"a negative size", f, kControlEditTextTextTag, -1, paramErr},
      {"no control", nullptr, kControlEditTextTextTag, 2, errUnknownControl},
  };
  for (const auto& c : cases) {
    // The data is "ab", so any case that wrongly went through would replace the field's text,
    // which the check after the loop would catch.
    char data[8] = {'a', 'b', 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(c.expected, SetControlData(c.control, kControlEntireControl, c.tag, c.size, data)) << c.name;
  }
  QLineEdit* edit = qobject_cast<QLineEdit*>(tb::controlWidget(f));
  ASSERT_NE(nullptr, edit);
  // The text set when the field was made survives every refused call.
  EXPECT_EQ(QString::fromUtf8("µ="), edit->text()) << "the widget keeps the text after refused calls";
}

// Focus moves among visible edit fields in creation order, wraps at both ends, can be taken away,
// and is refused by a button.
TEST_F(WidgetControlsTest, FocusMovesAmongVisibleFieldsAndWraps) {
  ControlRef a = field(10, "one"), b = field(40, "two"), c = field(70, "three");
  ControlRef focus = nullptr;
  ASSERT_EQ(noErr, SetKeyboardFocus(window_, a, kControlFocusNextPart));
  GetKeyboardFocus(window_, &focus);
  EXPECT_EQ(a, focus) << "focus given to the first field";
  // With the middle field hidden, Tab from the first must land on the third.
  HideControl(b);
  AdvanceKeyboardFocus(window_);
  GetKeyboardFocus(window_, &focus);
  EXPECT_EQ(c, focus) << "Tab skips a hidden field";
  // A field reached by Tab has all its text selected: "three" gives 0 to 5.
  ControlEditTextSelectionRec sel{};
  GetControlData(c, kControlEntireControl, kControlEditTextSelectionTag, sizeof sel, &sel, nullptr);
  EXPECT_EQ(0, sel.selStart) << "a field reached by Tab: selection start";
  EXPECT_EQ(5, sel.selEnd) << "a field reached by Tab: selection end";
  AdvanceKeyboardFocus(window_);
  GetKeyboardFocus(window_, &focus);
  EXPECT_EQ(a, focus) << "Tab from the last field wraps to the first";
  ReverseKeyboardFocus(window_);
  GetKeyboardFocus(window_, &focus);
  EXPECT_EQ(c, focus) << "Shift-Tab from the first field wraps to the last";
  // A null control with the no-part code clears the window's focus.
  SetKeyboardFocus(window_, nullptr, kControlFocusNoPart);
  GetKeyboardFocus(window_, &focus);
  EXPECT_EQ(nullptr, focus) << "the focus taken away";
  // this-> is needed because the local variable being declared already hides the member function
  // named button in its own initializer.
  ControlRef button = this->button(Rect{100, 10, 126, 90}, CFSTR("OK"));
  EXPECT_EQ(errCouldntSetFocus, SetKeyboardFocus(window_, button, kControlFocusNextPart)) << "a button takes no focus";
}

// ---- Handlers and modal loops

struct Hits {
  // Each handler call is logged as "name:command:part".
  std::vector<std::string> calls;
  // The status the handler returns; eventNotHandledErr passes the hit to the next older handler.
  OSStatus answer = noErr;
  std::string name;
};

// Control-hit handler that reads the hit control and its part, looks up the control's command ID,
// logs all three under the handler's name, and answers with the preset status.
OSStatus recordHit(EventHandlerCallRef, EventRef event, void* userData) {
  auto* hits = static_cast<Hits*>(userData);
  ControlRef control = nullptr;
  EXPECT_EQ(noErr, GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control, nullptr,
                                     &control));
  ControlPartCode part = 0;
  GetEventParameter(event, kEventParamControlPart, typeControlPartCode, nullptr, sizeof part, nullptr, &part);
  UInt32 command = 0;
  GetControlCommandID(control, &command);
  hits->calls.push_back(hits->name + ":" + std::to_string(command) + ":" + std::to_string(part));
  return hits->answer;
}

// Event spec for control hits, shared by the handler tests.
const EventTypeSpec kHit[] = {{kEventClassControl, kEventControlHit}};

// Hits are queued by clickControl and delivered only from the event loop, newest handler first; a
// handler answering eventNotHandledErr lets the next one run, while noErr stops the hit.
TEST_F(WidgetControlsTest, HitsReachTheNewestHandlerFirstFromTheEventLoop) {
  ControlRef ok = button(Rect{10, 10, 36, 90}, CFSTR("OK"));
  SetControlCommandID(ok, 7);
  // The newer handler starts by declining the hit, so both handlers should see the first click.
  Hits older{{}, noErr, "older"}, newer{{}, eventNotHandledErr, "newer"};
  std::vector<std::string> log;
  EventHandlerRef olderRef = nullptr, newerRef = nullptr;
  ASSERT_EQ(noErr, InstallWindowEventHandler(window_, recordHit, 1, kHit, &older, &olderRef));
  ASSERT_EQ(noErr, InstallWindowEventHandler(window_, recordHit, 1, kHit, &newer, &newerRef));
  ASSERT_TRUE(tb::clickControl(ok)) << "pressing a visible button";
  EXPECT_TRUE(older.calls.empty() && newer.calls.empty()) << "no handler runs inside the click itself";
  // Pumping the front end's event loop delivers the queued hit.
  tb::frontend().pump(0);
  ASSERT_EQ(1u, newer.calls.size()) << "the newest handler first";
  // Command 7 was set on the button; part 10 is the button part.
  EXPECT_EQ("newer:7:10", newer.calls[0]) << "event of the newest handler: command and button part";
  ASSERT_EQ(1u, older.calls.size()) << "a handler that did not handle it passes it on";

  // Once the newer handler answers noErr, the older one must not be called.
  newer.answer = noErr;
  tb::clickControl(ok);
  tb::frontend().pump(0);
  EXPECT_EQ(2u, newer.calls.size()) << "the newest handler's second call";
  EXPECT_EQ(1u, older.calls.size()) << "a handled hit goes no further";

  EXPECT_EQ(noErr, RemoveEventHandler(newerRef));
  // A second removal of the same handler reports it is not found.
  EXPECT_EQ(eventHandlerNotFoundErr, RemoveEventHandler(newerRef)) << "removing twice";
  tb::clickControl(ok);
  tb::frontend().pump(0);
  EXPECT_EQ(2u, newer.calls.size()) << "a removed handler is not called";
  EXPECT_EQ(2u, older.calls.size()) << "the remaining handler is";

  // A hidden button cannot be pressed, and clickControl reports this by returning false.
  HideControl(ok);
  EXPECT_FALSE(tb::clickControl(ok)) << "a hidden button cannot be pressed";
  RemoveEventHandler(olderRef);
}

// A pop-up button's combo box takes its items from the attached menu, converting Mac Roman to
// UTF-8, keeps its value between 1 and the item count, and queues a hit only for a person's
// choice.
TEST_F(WidgetControlsTest, APopUpButtonShowsItsMenusItemsAndReportsAChoice) {
  const Rect r{10, 10, 32, 200};
  ControlRef popup = nullptr;
  ASSERT_EQ(noErr, CreatePopupButtonControl(window_, &r, CFSTR(""), -12345, false, 0, 0, 0, &popup));
  auto* combo = qobject_cast<QComboBox*>(tb::controlWidget(popup));
  ASSERT_NE(nullptr, combo) << "expected a list widget for a pop-up button";
  EXPECT_EQ(0, combo->count()) << "expected no items before a menu gives them";
  EXPECT_FALSE(tb::chooseControlItem(popup, 1)) << "expected no choice among no items";

  MenuRef menu = NewMenu(0, nullptr);
  // Byte 0xB5 in the second item is Mac Roman µ, shown as UTF-8 C2 B5.
  for (const char* item : {"one", "two \xB5", "three"}) {
    Str255 text;
    CopyCStringToPascal(item, text);
    AppendMenuItemText(menu, text);
  }
  SetControlPopupMenuRef(popup, menu);
  EXPECT_EQ(menu, GetControlPopupMenuRef(popup)) << "expected the menu kept";
  ASSERT_EQ(3, combo->count()) << "expected the menu's three items";
  EXPECT_EQ("two \xC2\xB5", combo->itemText(1).toStdString()) << "expected the Mac Roman item shown in UTF-8";
  EXPECT_EQ(1, GetControlMinimum(popup)) << "expected items counted from 1";
  EXPECT_EQ(3, GetControlMaximum(popup)) << "expected as many values as items";
  // Value 3 is the third item, combo index 2, since values count from 1 and indices from 0.
  SetControlValue(popup, 3);
  EXPECT_EQ(2, combo->currentIndex()) << "expected the widget to show the record's item";
  EXPECT_EQ("three", tb::controlText(popup)) << "expected the chosen item's text";
  // A value of 9 beyond the three items is clamped to 3.
  SetControlValue(popup, 9);
  EXPECT_EQ(3, GetControlValue(popup)) << "expected the value kept within the items";

  Hits hits{{}, noErr, "popup"};
  EventHandlerRef ref = nullptr;
  ASSERT_EQ(noErr, InstallWindowEventHandler(window_, recordHit, 1, kHit, &hits, &ref));
  // A person's choice sets the value at once but its hit waits for the event loop.
  ASSERT_TRUE(tb::chooseControlItem(popup, 2)) << "expected the second item chosen";
  EXPECT_EQ(2, GetControlValue(popup)) << "expected the choice in the record at once";
  tb::frontend().pump(0);
  ASSERT_EQ(1u, hits.calls.size()) << "expected one hit from the event loop";
  // No command ID was set, so the command is 0; part 2 is the menu part.
  EXPECT_EQ("popup:0:2", hits.calls[0]) << "expected the hit in the menu part";
  // A value set by the program is not a hit and queues nothing.
  SetControlValue(popup, 1);
  tb::frontend().pump(0);
  EXPECT_EQ(1u, hits.calls.size()) << "expected no hit when the program sets the value";
  EXPECT_FALSE(tb::chooseControlItem(popup, 4)) << "expected no fourth item";
  HideControl(popup);
  EXPECT_FALSE(tb::chooseControlItem(popup, 1)) << "expected a hidden pop-up not chosen from";
  RemoveEventHandler(ref);
  DisposeControl(popup);
}

// Each call records the event's window and its attributes.
struct BoundsChanges {
  std::vector<std::pair<WindowRef, UInt32>> calls;
};

// Window bounds handler that checks the event carries a window and attributes and no control part,
// then records both.
OSStatus recordBoundsChange(EventHandlerCallRef, EventRef event, void* userData) {
  WindowRef window = nullptr;
  UInt32 attributes = 0;
  EXPECT_EQ(noErr, GetEventParameter(event, kEventParamDirectObject, typeWindowRef, nullptr, sizeof window, nullptr,
                                     &window));
  EXPECT_EQ(noErr, GetEventParameter(event, kEventParamAttributes, typeUInt32, nullptr, sizeof attributes, nullptr,
                                     &attributes));
  ControlPartCode part = 0;
  EXPECT_EQ(eventParameterNotFoundErr,
            GetEventParameter(event, kEventParamControlPart, typeControlPartCode, nullptr, sizeof part, nullptr, &part))
      << "a window event has no control part";
  static_cast<BoundsChanges*>(userData)->calls.emplace_back(window, attributes);
  return noErr;
}

// A bounds change is delivered at once, without pumping, only to handlers of the window it names
// and only to those installed for bounds changes.
TEST_F(WidgetControlsTest, BoundsChangesReachOnlyTheirWindowsHandlers) {
  const EventTypeSpec kBounds[] = {{kEventClassWindow, kEventWindowBoundsChanged}};
  WindowRef other = nullptr;
  Rect r{100, 100, 200, 200};
  ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &r, &other));
  BoundsChanges ours, theirs, hits;
  // No handler refs are kept: these handlers go with their windows, when other is disposed below
  // or window_ in TearDown.
  ASSERT_EQ(noErr, InstallWindowEventHandler(window_, recordBoundsChange, 1, kBounds, &ours, nullptr));
  ASSERT_EQ(noErr, InstallWindowEventHandler(other, recordBoundsChange, 1, kBounds, &theirs, nullptr));
  // A control-hit handler on the same window shows the event kind is filtered too.
  ASSERT_EQ(noErr, InstallWindowEventHandler(window_, recordHit, 1, kHit, &hits, nullptr));
  tb::dispatchBoundsChanged(window_, kWindowBoundsChangeSizeChanged | kWindowBoundsChangeOriginChanged);
  ASSERT_EQ(1u, ours.calls.size()) << "calls of the window's bounds handler";
  EXPECT_EQ(window_, ours.calls[0].first) << "the event's window";
  EXPECT_EQ(kWindowBoundsChangeSizeChanged | kWindowBoundsChangeOriginChanged, ours.calls[0].second)
      << "the event's attributes";
  EXPECT_TRUE(theirs.calls.empty()) << "another window's handler, expected no call, found " << theirs.calls.size();
  EXPECT_TRUE(hits.calls.empty()) << "a control-hit handler, expected no call, found " << hits.calls.size();
  // Disposing of a window takes its handlers with it.
  DisposeWindow(other);
  tb::dispatchBoundsChanged(window_, kWindowBoundsChangeOriginChanged);
  EXPECT_EQ(2u, ours.calls.size()) << "calls once the other window is gone";
  EXPECT_TRUE(theirs.calls.empty()) << "the disposed window's handler, expected no call";
}

// A hit queued for a control disposed before the event loop runs must reach no handler.
TEST_F(WidgetControlsTest, AHitOfADisposedControlIsDropped) {
  ControlRef ok = button(Rect{10, 10, 36, 90}, CFSTR("OK"));
  Hits hits{{}, noErr, "h"};
  EventHandlerRef ref = nullptr;
  InstallWindowEventHandler(window_, recordHit, 1, kHit, &hits, &ref);
  tb::clickControl(ok);
  DisposeControl(ok);
  tb::frontend().pump(0);
  EXPECT_TRUE(hits.calls.empty()) << "expected no call for a control gone before its hit was delivered";
  RemoveEventHandler(ref);
}

// Counts each hit and ends the modal loop of the window owning the hit control.
OSStatus quitOnHit(EventHandlerCallRef, EventRef event, void* userData) {
  ControlRef control = nullptr;
  GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control, nullptr, &control);
  *static_cast<int*>(userData) += 1;
  QuitAppModalLoopForWindow(GetControlOwner(control));
  return noErr;
}

// During RunAppModalLoopForWindow, clicks outside the window beep, keys go to the focused field,
// Enter presses the default button, and a quit request is deferred until after the loop.
TEST_F(WidgetControlsTest, TheModalLoopTakesTheDesktopsInput) {
  ControlRef ok = button(Rect{10, 10, 36, 90}, CFSTR("OK"));
  ControlRef cancel = button(Rect{10, 100, 36, 180}, CFSTR("Cancel"));
  ControlRef text = field(60, "0.5");
  SetWindowDefaultButton(window_, ok);
  SetWindowCancelButton(window_, cancel);
  SetKeyboardFocus(window_, text, kControlFocusNextPart);
  // Selection 1 to 3 of "0.5" covers ".5", so Delete removes it and leaves "0".
  ControlEditTextSelectionRec tail{1, 3};  // ".5"
  SetControlData(text, kControlEntireControl, kControlEditTextSelectionTag, sizeof tail, &tail);
  int quits = 0;
  EventHandlerRef ref = nullptr;
  InstallWindowEventHandler(window_, quitOnHit, 1, kHit, &quits, &ref);
  tb::FrontendAutomation* fe = tb::frontend().automation();
  // The beep count is read before the loop so a single beep can be told from earlier ones.
  int beeps = fe->beepCount();
  auto post = [](tb::InputKind kind, Point where, unsigned char keyCode = 0, unsigned char charCode = 0) {
    tb::RawInput in;
    in.kind = kind;
    in.where = where;
    in.keyCode = keyCode;
    in.charCode = charCode;
    tb::postInput(in);
  };
  // The step waits until window_ is the modal window, then posts the whole script at once and
  // returns true, so it runs only once.
  WhileWaiting person;
  person.then([&] {
    if (tb::modalWindow() != window_) return false;
    // Far outside the window, this click is refused with a beep.
    post(tb::InputKind::MouseDown, Point{600, 800});  // far from the window
    post(tb::InputKind::MouseUp, Point{600, 800});
    // A quit request during the loop is held back, not handled.
    post(tb::InputKind::Quit, Point{0, 0});
    post(tb::InputKind::KeyDown, Point{0, 0}, kVK_Delete, 8);
    // Typing 5 after the deletion makes "05".
    post(tb::InputKind::KeyDown, Point{0, 0}, 0x17, '5');
    // Enter presses the default button, whose hit runs quitOnHit, which ends the loop.
    post(tb::InputKind::KeyDown, Point{0, 0}, 0x4C, 3);  // Enter
    return true;
  });
  EXPECT_EQ(noErr, RunAppModalLoopForWindow(window_));
  EXPECT_EQ(1, quits) << "Enter pressed the default button once";
  EXPECT_EQ(beeps + 1, fe->beepCount()) << "a click outside the modal window beeps";
  EXPECT_EQ("05", tb::controlText(text)) << "Delete removed the selected \".5\" and 5 was typed";
  EXPECT_EQ(nullptr, tb::modalWindow()) << "no modal window after the loop";
  // The deferred quit must still be queued after the loop ends.
  ASSERT_TRUE(tb::hasInput()) << "the quit request waits for the event loop";
  tb::RawInput next;
  // Taking the quit out leaves the queue empty for the tests that follow.
  tb::takeInput(next);
  EXPECT_EQ(int(tb::InputKind::Quit), int(next.kind)) << "the deferred input";
  RemoveEventHandler(ref);
}

// Hiding its window ends a modal loop normally, and quitting a loop that no longer runs gives
// paramErr.
TEST_F(WidgetControlsTest, TheModalLoopEndsWhenItsWindowIsHidden) {
  WhileWaiting person;
  person.then([&] {
    if (tb::modalWindow() != window_) return false;
    HideWindow(window_);
    return true;
  });
  EXPECT_EQ(noErr, RunAppModalLoopForWindow(window_)) << "a loop on a window that went away";
  EXPECT_TRUE(person.finished());
  EXPECT_EQ(paramErr, QuitAppModalLoopForWindow(window_)) << "quitting a loop that is not running";
}

// ---- Nib control lines

class NibLines : public testing::Test {
 protected:
  // Points the resources environment variable at a fresh temporary folder so CreateNibReference
  // reads Test.nib from there, keeping the old value to restore.
  void SetUp() override {
    if (const char* old = std::getenv("VANTOR_RESOURCES")) saved_ = old;
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/vantor-nib-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    dir_ = pattern;
    setenv("VANTOR_RESOURCES", dir_.c_str(), 1);
  }
  void TearDown() override {
    // Restores the variable as it was, unsetting it if it was unset, and deletes the folder.
    if (saved_) setenv("VANTOR_RESOURCES", saved_->c_str(), 1);
    else unsetenv("VANTOR_RESOURCES");
    std::filesystem::remove_all(dir_);
  }
  // Writes a nib holding one window W, 200 by 100, with the given control line, and creates the
  // window from it; the first error, from opening the nib or from making the window, is returned.
  OSStatus windowFrom(const std::string& controlLine, WindowRef* out) {
    // The temporary stream is flushed and closed at the end of this statement, before the nib is
    // opened.
    std::ofstream(dir_ + "/Test.nib") << "window W\n  size 200 100\n  " << controlLine << "\nend\n";
    IBNibRef nib = nullptr;
    OSStatus err = CreateNibReference(CFSTR("Test"), &nib);
    if (err != noErr) return err;
    err = CreateWindowFromNib(nib, CFSTR("W"), out);
    // The nib reference is released whether or not the window was made; a created window does not
    // depend on it.
    DisposeNibReference(nib);
    return err;
  }
  std::string dir_;
  std::optional<std::string> saved_;
};

// Well-formed control lines of each kind make a window; any line that does not read (bad kind,
// signature, number, option or word count) makes window creation fail.
TEST_F(NibLines, ControlLinesMakeControlsOrRefuseTheWindow) {
  const struct {
    const char* name;
    const char* line;
    bool made;
  } cases[] = {
      {"a button", "control Kelp 1 button \"OK\" rect 10 10 30 80 default command \"ok  \"", true},
      {"a field", "control Kelp 3 edittext \"0.5\" rect 10 10 30 80", true},
      {"a label", "control Kelp 13 statictext \"x=\" rect 10 10 30 80 right", true},
      {"arrows", "control Kelp 11 arrows \"\" rect 10 10 30 80 min -5 max 5 value 2 hidden", true},
      {"a pop-up button", "control Kelp 20 popup \"\" rect 10 10 30 80 hidden", true},
      {"an unknown kind", "control Kelp 1 slider \"\" rect 10 10 30 80", false},
      {"a signature of three characters", "control Kel 1 button \"OK\" rect 10 10 30 80", false},
      {"no rect word", "control Kelp 1 button \"OK\" 10 10 30 80", false},
      {"a number that does not read", "control Kelp x button \"OK\" rect 10 10 30 80", false},
      {"an unknown option", "control Kelp 1 button \"OK\" rect 10 10 30 80 shiny", false},
      {"too few words", "control Kelp 1 button", false},
      {"a coordinate with letters after it", "control Kelp 1 button \"OK\" rect 10 10 30 80px", false},
      {"a coordinate beyond a short", "control Kelp 1 button \"OK\" rect 10 10 30 40000", false},
      {"an ID beyond 32 bits", "control Kelp 4294967297 button \"OK\" rect 10 10 30 80", false},
      {"a maximum in another notation", "control Kelp 11 arrows \"\" rect 10 10 30 80 max 1e3", false},
      {"a command of five characters", "control Kelp 1 button \"OK\" rect 10 10 30 80 command \"ok   \"", false},
  };
  // Each case writes its own nib, and any window made is disposed of.
  for (const auto& c : cases) {
    WindowRef w = nullptr;
    OSStatus err = windowFrom(c.line, &w);
    EXPECT_EQ(c.made, err == noErr) << c.name << ": expected " << (c.made ? "a window" : "a refusal") << ", found "
                                    << err;
    if (w != nullptr) DisposeWindow(w);
  }
  WindowRef w = nullptr;
  // The arrows line is read back to check that min, max, value and hidden reach the control.
  ASSERT_EQ(noErr, windowFrom("control Kelp 11 arrows \"\" rect 10 10 30 80 min -5 max 5 value 2 hidden", &w));
  // The signature and ID come from the line's Kelp 11.
  ControlID id{FOUR_CHAR_CODE("Kelp"), 11};
  ControlRef arrows = nullptr;
  ASSERT_EQ(noErr, GetControlByID(w, &id, &arrows));
  EXPECT_EQ(-5, GetControlMinimum(arrows)) << "minimum";
  EXPECT_EQ(5, GetControlMaximum(arrows)) << "maximum";
  EXPECT_EQ(2, GetControlValue(arrows)) << "value";
  EXPECT_FALSE(IsControlVisible(arrows)) << "hidden";
  DisposeWindow(w);
}

// The nib's own statements: numbers are whole decimals within their
// field's range, or the nib does not open.
TEST_F(NibLines, StatementsWithNumbersThatDoNotReadRefuseTheNib) {
  // Each row is a whole nib file and whether CreateNibReference must open it.
  const struct {
    const char* name;
    const char* nib;
    bool opens;
  } cases[] = {
      {"a well-formed nib",
       "menubar M\n menu 128 \"File\"\n item \"Quit\" key Q\n separator\nend\n"
       "window W\n size 200 100\n background 0 32768 65535\nend\n",
       true},
      {"a size with letters after it", "window W\n size 200px 100\nend\n", false},
      {"a size of nothing", "window W\n size 0 100\nend\n", false},
      {"a negative size", "window W\n size 200 -100\nend\n", false},
      {"a channel beyond 16 bits", "window W\n background 70000 0 0\nend\n", false},
      {"a negative channel", "window W\n background 0 -1 0\nend\n", false},
      {"a menu ID beyond a short", "menubar M\n menu 40000 \"File\"\nend\n", false},
      {"a menu ID in hex", "menubar M\n menu 0x80 \"File\"\nend\n", false},
      {"a command key of two characters", "menubar M\n menu 128 \"File\"\n item \"Quit\" key QQ\nend\n", false},
      {"a command key of nothing", "menubar M\n menu 128 \"File\"\n item \"Quit\" key \"\"\nend\n", false},
  };
  for (const auto& c : cases) {
    // Test.nib is rewritten for each case, replacing the previous one.
    std::ofstream(dir_ + "/Test.nib") << c.nib;
    IBNibRef nib = nullptr;
    const OSStatus err = CreateNibReference(CFSTR("Test"), &nib);
    EXPECT_EQ(c.opens, err == noErr) << c.name << ": expected " << (c.opens ? "the nib to open" : "a refusal")
                                     << ", found " << err;
    if (nib != nullptr) DisposeNibReference(nib);
  }
}

}  // namespace
