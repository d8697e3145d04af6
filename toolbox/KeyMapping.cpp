/*
 * Translates Qt key events into the Mac key records and modifier masks the toolbox layer hands to
 * programs, and converts modifier masks back. macKeyFor first looks the Qt key up in a fixed table
 * of keys whose codes do not come from their text. For other keys it picks a character from the
 * letter key, the typed text or the Qt key value, and keyCodeForChar then derives the virtual key
 * code from that character. macModifiersFor and qtModifiersFor are exact inverses over the four
 * modifiers they handle, so a mask survives a round trip.
 */
#include "internal/KeyMapping.h"

#include "Events.h"
#include "TextUtils.h"

namespace tb {

namespace {

// One table row: the Qt key it matches, the Mac virtual key code to report, and the character
// code, which is 0 for pure modifier keys.
struct KeyRow {
  int qtKey;
  unsigned char keyCode;
  unsigned char charCode;
};

// Keys whose character does not come from the key's text.
const KeyRow kSpecialKeys[] = {
    {Qt::Key_Left, kVK_LeftArrow, 0x1C},   {Qt::Key_Right, kVK_RightArrow, 0x1D},
    {Qt::Key_Up, kVK_UpArrow, 0x1E},       {Qt::Key_Down, kVK_DownArrow, 0x1F},
    {Qt::Key_Return, kVK_Return, 0x0D},    {Qt::Key_Enter, 0x4C, 0x03},
    {Qt::Key_Tab, kVK_Tab, 0x09},          {Qt::Key_Backtab, kVK_Tab, 0x09},
    {Qt::Key_Escape, kVK_Escape, 0x1B},    {Qt::Key_Backspace, kVK_Delete, 0x08},
    {Qt::Key_Delete, 0x75, 0x7F},          {Qt::Key_Home, 0x73, 0x01},
    {Qt::Key_End, 0x77, 0x04},             {Qt::Key_PageUp, 0x74, 0x0B},
    {Qt::Key_PageDown, 0x79, 0x0C},        {Qt::Key_Space, kVK_Space, 0x20},
    {Qt::Key_Control, kVK_Command, 0},     {Qt::Key_Shift, kVK_Shift, 0},
    {Qt::Key_Alt, kVK_Option, 0},          {Qt::Key_Meta, kVK_Control, 0},
    {Qt::Key_CapsLock, kVK_CapsLock, 0},
    // Function keys all bring the one function-key character.
    {Qt::Key_F1, kVK_F1, kFunctionKeyCharCode},   {Qt::Key_F2, kVK_F2, kFunctionKeyCharCode},
    {Qt::Key_F3, kVK_F3, kFunctionKeyCharCode},   {Qt::Key_F4, kVK_F4, kFunctionKeyCharCode},
    {Qt::Key_F5, kVK_F5, kFunctionKeyCharCode},   {Qt::Key_F6, kVK_F6, kFunctionKeyCharCode},
    {Qt::Key_F7, kVK_F7, kFunctionKeyCharCode},   {Qt::Key_F8, kVK_F8, kFunctionKeyCharCode},
    {Qt::Key_F9, kVK_F9, kFunctionKeyCharCode},   {Qt::Key_F10, kVK_F10, kFunctionKeyCharCode},
    {Qt::Key_F11, kVK_F11, kFunctionKeyCharCode}, {Qt::Key_F12, kVK_F12, kFunctionKeyCharCode},
};

// Mac virtual key codes of the ANSI keyboard by character.
unsigned char keyCodeForChar(char c) {
  static const char* const kLayout =
      "asdfhgzxcv\0bqweryt123465=97-80]ou[ip\0lj'k;\\,/nm.\0 `";
  // Lowercasing first gives a shifted letter the same key code as its unshifted form.
  c = char(std::tolower(static_cast<unsigned char>(c)));
  // A character's position in the layout string is its key code; the embedded zero bytes are holes
  // that the c != 0 test keeps from matching.
  for (int i = 0; i < 51; ++i) {
    if (kLayout[i] == c && c != 0) return static_cast<unsigned char>(i);
  }
  // 0xFF is the result for a character that has no key.
  return 0xFF;
}

}  // namespace

// The fixed table wins over the text, so Return or a function key yields its table codes whatever
// text Qt attached. Otherwise the character comes from the first branch that applies, and the key
// code is derived only when a character was found. For Qt::Key_C, 'c' is produced, or 'C' when
// shift is set.
MacKey macKeyFor(int qtKey, const QString& text, bool shift) {
  for (const KeyRow& row : kSpecialKeys) {
    if (row.qtKey == qtKey) return MacKey{row.charCode, row.keyCode};
  }
  // When no branch supplies a character, the key keeps its default-constructed codes.
  MacKey key;
  // With Ctrl held the text is a control character: take the key instead.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
    key.charCode = static_cast<unsigned char>((shift ? 'A' : 'a') + (qtKey - Qt::Key_A));
  } else if (!text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F) {
    // Only the first character is converted, and an empty conversion result leaves charCode 0.
    std::string roman = utf8ToMacRoman(text.left(1).toStdString());
    key.charCode = roman.empty() ? 0 : static_cast<unsigned char>(roman[0]);
  } else if (qtKey >= 0x20 && qtKey < 0x7F) {
    key.charCode = static_cast<unsigned char>(qtKey);
  }
  if (key.charCode != 0) key.keyCode = keyCodeForChar(char(key.charCode));
  return key;
}

// Ctrl maps to Command and Meta to Control, which mirrors the Control and Command rows of the key
// table.
unsigned short macModifiersFor(Qt::KeyboardModifiers modifiers) {
  unsigned short m = 0;
  if (modifiers & Qt::ControlModifier) m |= cmdKey;  // Command is Ctrl
  if (modifiers & Qt::ShiftModifier) m |= shiftKey;
  if (modifiers & Qt::AltModifier) m |= optionKey;
  if (modifiers & Qt::MetaModifier) m |= controlKey;
  return m;
}

Qt::KeyboardModifiers qtModifiersFor(unsigned short macModifiers) {
  Qt::KeyboardModifiers m;
  if (macModifiers & cmdKey) m |= Qt::ControlModifier;
  if (macModifiers & shiftKey) m |= Qt::ShiftModifier;
  if (macModifiers & optionKey) m |= Qt::AltModifier;
  if (macModifiers & controlKey) m |= Qt::MetaModifier;
  return m;
}

}  // namespace tb
