// The parameter dialog: a modal dialog generated from a printf-like format.
#pragma once

#include <string>
#include <vector>

#include "../core/doubledouble.h"
#include "../toolbox/Carbon.h"

#define FORMERR "Bad Format in GetParams call! Contact the programmer."
#define READERR "Error reading data (bad format?). Please try again"
#define kDataDialogCorner CFSTR("DataDialogCorner")

// The dialog holds at most this many rows; rows are this far apart.
enum { kMaxFields = 7, kRowPitch = 25 };

// Form codes of the conversions.
enum {
  kFormNone = 0,      // an unknown conversion: a row, no argument
  kFormShort = 1,     // %d: 16-bit integer
  kFormLong = 2,      // %ld: 32-bit integer
  kFormFloat = 3,     // %e %f %g: float
  kFormDouble = 4,    // %le %lf %lg: double
  kFormChar = 5,      // %c: a row, no argument
  kFormString = 6,    // %s: Str255
  kFormSymmetry = 7,  // %m: 32-bit integer shown by the symmetry control
  kFormColor = 8,     // %b: the colour button, no argument
  kFormChoice = 9,    // %{A|B|...}: 16-bit integer, the chosen item from 0
  kFormDeep = 10,     // %w: DeepNumber, a double or a double-double
};

// A %w field's number. With digits 0 a double (low part 0) shows as %lf
// shows it; otherwise the field shows that many significant digits (34 for
// a double-double given 0). A text of more than 17 digits, or "hi+lo", reads
// as a double-double; a text left as it was shown keeps the value.
struct DeepNumber {
  core::DD value;
  int digits = 0;
};

// Shows one labelled field per conversion of formStr, filled from the
// pointers that follow, and stores the edited values back through them.
// Returns 1 when the user confirmed and every number was read, 0 otherwise.
short GetParams(ConstStr255Param descStr, const char* formStr, ...);

// Fills the label and the form code of each conversion; returns how many
// there are. Parsing stops after kMaxFields conversions.
short ParseFormat(const char* formStr, Str255* text, short* form);

// The items of the format's first choice (%{A|B}), in order; none when it
// has no choice. A choice's row shows a pop-up button of these items, and
// the dialog has one.
std::vector<std::string> ChoiceItems(const char* formStr);

// The window frame moved in, by as little as it takes, so that it lies
// wholly on the screen; a frame larger than the screen keeps its top-left
// corner on it.
Rect KeepOnScreen(const Rect& frame, const Rect& screen);

// Where the content's top-left goes once the dialog is sized to height h:
// content is the content rectangle before sizing, frame the whole window
// (frame and title bar) after it, both in global coordinates. A dialog whose
// old bottom comes within 20 pixels of the screen's bottom is raised so that
// the sized content ends 20 pixels above it; then the frame is moved onto
// the screen only where it still leaves it.
Point PlaceDialog(const Rect& content, short h, const Rect& frame, const Rect& screen);

// Creates the dialog, puts it at the remembered corner when that lies on
// the usable screen, and sets height to its content height. GetParams then
// moves the sized dialog wholly onto the screen.
void OpenDataDialog(int& height);

// The dialog's control-hit handler; userData is the call's ParamRecord.
OSStatus ParameterEventHandler(EventHandlerCallRef myHandler, EventRef event, void* userData);

short isDigit(char c);

// What the handler reports back to GetParams.
struct ParamRecord {
  SInt16 saveStuff;     // 1 OK, 0 Cancel
  SInt16 symmetryItem;  // the symmetry control's last value
};

// The dialog window, once made (for tests and automation).
WindowRef ParameterDialog();
