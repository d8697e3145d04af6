// The formula dialog: the fields of a FormulaDefinition, the recent formulas
// picked with the little arrows, and an alert for whatever is wrong, after
// which the dialog stays open with the faulty field selected.
#include "formuladialog.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "../common/doubletostring.h"
#include "../common/utilities.h"
#include "formulahistory.h"
#include "formulamap.h"
#include "windows.h"

namespace {

// Control IDs of the nib's items. handleHit acts on kOK, kCancel and kRecentArrows; the arrows'
// value is an index into Session::entries.
enum {
  kOK = 1,
  kCancel = 2,
  kFormulaField = 3,
  kMuField = 4,
  kNuField = 5,
  kXLowField = 6,
  kXHighField = 7,
  kMuLowField = 8,
  kMuHighField = 9,
  kCriticalField = 10,
  kRecentArrows = 11,
  kRecentText = 21,
};

// Significant places used both when writing a number into a field and when reading it back.
constexpr short kPlaces = 13;
const EventTypeSpec kHits[] = {{kEventClassControl, kEventControlHit}};

// Made from the nib on the first run and kept, only hidden, between runs.
WindowRef dialog = nullptr;

// Passed to handleHit as its userData. ok tells the loop in runFormulaDialog whether OK or Cancel
// ended the modal loop.
struct Session {
  std::vector<FormulaDefinition> entries;  // 0: as the dialog opened; then the recent ones
  bool ok = false;
};

// Asks for the text's size, reads into a buffer of that size, then trims to the bytes actually
// returned, clamped to 0..size. A missing control or a failed size query gives an empty string.
std::string fieldText(short id) {
  ControlRef c = GetWindowControlRef(dialog, id);
  Size size = 0;
  if (c == nullptr || GetControlDataSize(c, kControlEntireControl, kControlEditTextTextTag, &size) != noErr) return {};
  std::string text(size_t(std::max<Size>(size, 0)), '\0');
  Size got = 0;
  GetControlData(c, kControlEntireControl, kControlEditTextTextTag, Size(text.size()), text.data(), &got);
  text.resize(size_t(std::clamp<Size>(got, 0, Size(text.size()))));
  return text;
}

void setFieldText(short id, const std::string& text) {
  if (ControlRef c = GetWindowControlRef(dialog, id))
    SetControlData(c, kControlEntireControl, kControlEditTextTextTag, Size(text.size()), text.data());
}

void setNumber(short id, double v) {
  Str255 text;
  // Zero reads as 0 rather than in the exponent form of tiny numbers.
  if (v == 0) CopyCStringToPascal("0", text);
  else ConvertDoubleToString(v, text, kPlaces);
  SetControlPString(dialog, id, text);
}

void fill(const FormulaDefinition& s) {
  setFieldText(kFormulaField, s.text);
  setNumber(kMuField, s.mu);
  setNumber(kNuField, s.nu);
  setNumber(kXLowField, s.xLow);
  setNumber(kXHighField, s.xHigh);
  setNumber(kMuLowField, s.muLow);
  setNumber(kMuHighField, s.muHigh);
  setFieldText(kCriticalField, s.critical);
}

// count leaves out entry 0. With three kept formulas and index 2, this shows "2 of 3: " followed
// by that formula. The text is cut to 255 characters to fit a Pascal string.
void showRecent(const Session& session, int index) {
  const int count = int(session.entries.size()) - 1;
  std::string text;
  if (count == 0) text = "none kept yet";
  else if (index == 0) text = "as opened (" + std::to_string(count) + " kept)";
  else text = std::to_string(index) + " of " + std::to_string(count) + ": " + session.entries[size_t(index)].text;
  Str255 p;
  CopyCStringToPascal(text.substr(0, 255).c_str(), p);
  SetControlPString(dialog, kRecentText, p);
}

// OK and Cancel both end the modal loop; ok records which one did. The arrows' value is clamped to
// the entries (0..3 for four entries) and that entry replaces whatever is in the fields. Other
// controls return eventNotHandledErr, so they keep their default handling.
OSStatus handleHit(EventHandlerCallRef, EventRef event, void* userData) {
  auto* session = static_cast<Session*>(userData);
  ControlRef hit = nullptr;
  GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof hit, nullptr, &hit);
  ControlID id{0, 0};
  if (GetControlID(hit, &id) != noErr) return eventNotHandledErr;
  switch (id.id) {
    case kOK:
    case kCancel:
      session->ok = id.id == kOK;
      QuitAppModalLoopForWindow(dialog);
      return noErr;
    case kRecentArrows: {
      const int index = std::clamp<int>(GetControlValue(hit), 0, int(session->entries.size()) - 1);
      fill(session->entries[size_t(index)]);
      showRecent(*session, index);
      return noErr;
    }
    default:
      return eventNotHandledErr;
  }
}

// Reads the number of a field; false with the message when it is not one.
bool readNumber(short id, const char* label, double& out, std::string& message) {
  Str255 text;
  GetControlPString(dialog, id, text);
  // Only a result of 1 counts as a number. Anything else builds the message from the field's own
  // text.
  if (ConvertStringToDouble(text, &out, kPlaces) == 1) return true;
  char c[256];
  CopyPascalStringToC(text, c);
  message = std::string(label) + " '" + c + "' is not a number.";
  return false;
}

// The definition the fields hold; false with the message and the field at fault.
bool readDefinition(FormulaDefinition& s, std::string& message, short& field) {
  s.text = fieldText(kFormulaField);
  s.critical = fieldText(kCriticalField);
  // Spaces around a critical point mean none as the empty field does.
  if (s.critical.find_first_not_of(" \t") == std::string::npos) s.critical.clear();
  // The fields are read in this order, so only the first one that is not a number is reported and
  // selected.
  const struct {
    short id;
    const char* label;
    double* value;
  } numbers[] = {{kMuField, "\xB5 =", &s.mu},         {kNuField, "nu =", &s.nu},
                 {kXLowField, "x low =", &s.xLow},    {kXHighField, "x high =", &s.xHigh},
                 {kMuLowField, "\xB5 low =", &s.muLow}, {kMuHighField, "\xB5 high =", &s.muHigh}};
  for (const auto& n : numbers) {
    if (!readNumber(n.id, n.label, *n.value, message)) {
      field = n.id;
      return false;
    }
  }
  // Maps the part that checkFormulaDefinition blames to the field to select. A mu range error
  // selects the low field, a number error the mu field, and any other part the x low field.
  DefinitionPart part = DefinitionPart::none;
  if (checkFormulaDefinition(s, message, &part)) return true;
  field = part == DefinitionPart::formula    ? kFormulaField
          : part == DefinitionPart::critical ? kCriticalField
          : part == DefinitionPart::muRange  ? kMuLowField
          : part == DefinitionPart::number   ? kMuField
                                       : kXLowField;
  return false;
}

// The message's first line is the error; the lines after it (the formula
// and a caret under the column) are shown in a fixed-width font.
void stopAlert(const std::string& message) {
  // Without a line break, the whole message is the error and there is no explanation.
  const size_t lineEnd = message.find('\n');
  const std::string error = message.substr(0, lineEnd);
  const std::string where = lineEnd == std::string::npos ? std::string() : message.substr(lineEnd + 1);
  CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, error.c_str(), kCFStringEncodingMacRoman);
  CFStringRef explanation =
      where.empty() ? nullptr : CFStringCreateWithCString(kCFAllocatorDefault, where.c_str(), kCFStringEncodingMacRoman);
  // The alert is shown only when its main text could be made. The explanation is released on its
  // own, since it may exist even when the text does not.
  if (text != nullptr) {
    AlertStdCFStringAlertParamRec params;
    GetStandardAlertDefaultParams(&params, 1);
    params.flags |= kStdAlertFixedWidthExplanation;
    DialogRef alert = nullptr;
    if (CreateStandardAlert(kAlertStopAlert, text, explanation, &params, &alert) == noErr) {
      DialogItemIndex item = 0;
      RunStandardAlert(alert, nullptr, &item);
    }
    CFRelease(text);
  }
  if (explanation != nullptr) CFRelease(explanation);
}

// A plot that already runs a formula opens on its own definition with the present mu. Otherwise
// the newest recent formula is used, or the default text with the struct's default numbers.
FormulaDefinition openingDefinition(PlotData& plot, const std::vector<FormulaDefinition>& recent) {
  if (plot.mapNumber() == kFormulaFamily) return static_cast<formulaMap*>(plot.map())->definition();
  FormulaDefinition s;
  if (!recent.empty()) s = recent.front();
  else s.text = "mu*x*(1-x)";
  return s;
}

}  // namespace

WindowRef FormulaDialog() { return dialog; }

// Asks for an update rather than drawing now, so the redraw comes through the event loop.
void applyFormula(PlotData& plot, const FormulaDefinition& definition) {
  plot.setMap(new formulaMap(definition), kFormulaFamily);
  requestUpdate(plot.window());
}

bool runFormulaDialog(PlotData& plot) {
  if (dialog == nullptr) dialog = OpenWindowFromNib(CFSTR(AppName), CFSTR("Formula"));
  if (dialog == nullptr) return false;
  Session session;
  std::vector<FormulaDefinition> recent = recentFormulas();
  session.entries.push_back(openingDefinition(plot, recent));
  session.entries.insert(session.entries.end(), recent.begin(), recent.end());
  fill(session.entries.front());
  if (ControlRef arrows = GetWindowControlRef(dialog, kRecentArrows)) {
    // Entry 0 is the opening definition, so with nothing kept the arrows' range is 0 to 0.
    SetControlMaximum(arrows, SInt16(session.entries.size() - 1));
    SetControlValue(arrows, 0);
  }
  showRecent(session, 0);

  GrafPtr savedPort;
  GetPort(&savedPort);
  SetPortWindowPort(dialog);
  EventHandlerRef handler = nullptr;
  // The handler points at the stack's session; it is removed below, before session goes out of
  // scope.
  InstallWindowEventHandler(dialog, NewEventHandlerUPP(handleHit), 1, kHits, &session, &handler);
  SelectEditTextControl(dialog, kFormulaField);
  SetThemeCursor(kThemeArrowCursor);
  Show(dialog);
  FormulaDefinition definition;
  bool applied = false;
  // Each OK reads and checks the fields. A fault shows the alert, selects the faulty field and
  // runs the modal loop again; Cancel leaves with applied false.
  for (;;) {
    // Reset on each pass, so a loop ended by anything other than OK counts as a cancel.
    session.ok = false;
    RunAppModalLoopForWindow(dialog);
    if (!session.ok) break;
    std::string message;
    short field = kFormulaField;
    if (readDefinition(definition, message, field)) {
      applied = true;
      break;
    }
    stopAlert(message);
    // The window may have gone while the alert was up (a quit).
    if (dialog == nullptr || !IsWindowVisible(dialog)) break;
    SelectEditTextControl(dialog, field);
  }
  // The handler is removed, the dialog hidden and the port restored before the plot changes. The
  // formula is remembered only once it has been applied.
  RemoveEventHandler(handler);
  HideWindow(dialog);
  SetPort(savedPort);
  if (!applied) return false;
  applyFormula(plot, definition);
  rememberFormula(definition);
  return true;
}
