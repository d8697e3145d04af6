// A parsed nib file, and the readers of nibs and of resource file lines.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "../Frontend.h"

struct NibMenuBar {
  std::vector<tb::MenuModel> menus;
};

struct NibWindow {
  std::string name;
  std::string title;  // Mac Roman
  int width = 200;
  int height = 100;
  bool plain = false;  // no title bar
  RGBColor background{65535, 65535, 65535};
  std::vector<std::vector<std::string>> extra;  // lines for the window's controls
};

// A window's control line (resources/README.md), read when the window is made.
struct NibControl {
  OSType signature = 0;
  SInt32 id = 0;
  std::string kind;  // button, edittext, statictext or arrows
  std::string text;  // UTF-8
  Rect bounds{0, 0, 0, 0};
  SInt32 minimum = 0, maximum = 100, value = 0;
  UInt32 command = 0;
  bool bottom = false, isDefault = false, isCancel = false, hidden = false, right = false;
};

struct NibRecord {
  std::map<std::string, NibMenuBar> menuBars;
  std::map<std::string, NibWindow> windows;
};

// A resource of the application's resource file (Resources.h).
struct ResourceEntry {
  OSType type = 0;
  short id = 0;
  std::string bytes;
};

namespace tb {
// Where the resource files are: the folder VANTOR_RESOURCES names, else the
// ones compiled into the program (":/vantor").
std::string resourceDirectory();
// The whole of a resource file (a name such as "Vantor.nib"); false when it
// cannot be read.
bool readResourceFile(const std::string& fileName, std::string& out);
// Splits a line of a resource file into words; "quoted text" is one word
// and # starts a comment.
std::vector<std::string> resourceWords(const std::string& line);
// Reads a word that is a whole decimal number from low to high.
bool resourceNumber(const std::string& word, long low, long high, long& value);
// Reads the text of a nib; false when a line does not read.
bool parseNib(const std::string& text, NibRecord& nib);
// Reads a control line of a window; false when it does not read.
bool parseNibControl(const std::vector<std::string>& words, NibControl& control);
// Reads a line of the resource file, split into words; false when it does not read.
bool parseResourceLine(const std::vector<std::string>& words, ResourceEntry& entry);
}
