// The command line of `vantor render`: what to draw, how large, where to
// write it. Every value is checked; a bad one gives one line naming the
// option and what is wrong with it.
// Leaves out: drawing and writing (rendercommand.cpp).
#pragma once

#include <string>
#include <vector>

#include "render.h"

struct RenderRequest {
  PlotSettings settings;
  int width = 700;
  int height = 700;
  std::string picturePath;  // -o; empty for none
  std::string dataPath;     // --data; empty for none
  int tileIndex = 1;        // --tile I/N: band I (from 1) of N
  int tileCount = 1;
  PictureStyle style;  // --dpi, --scale-lines
  bool styleGiven = false;
  bool help = false;
  // A description to start from instead of a new plot's: a picture's
  // (--from) or a session window's (--session, --window from 1).
  std::string fromPath;
  std::string sessionPath;
  int window = 0;  // 0: not given
  bool sizeGiven = false;
  bool typeGiven = false;
};

// Words of a command line: a whole word as a double; UTF-8 to the Mac Roman
// formulas are held in (false when a character has none) and back.
bool readDouble(const std::string& word, double& value);
bool macRomanOf(const std::string& utf8, std::string& out);
std::string utf8Of(const std::string& macRoman);

// Reads the arguments that follow `render`. False with the message to print
// when they are not a valid request.
bool parseRenderArgs(const std::vector<std::string>& args, RenderRequest& request, std::string& error);

// Puts the request's settings over a description read from a picture or a
// session: the plot type and plane kind given bring their standard view
// unless --bounds is given too. False with the message when a setting does
// not fit the description (--omega of a map without omega, ...).
bool applySettingsTo(const RenderRequest& request, core::PlotDescription& description, std::string& error);

// The usage text of `vantor render`, with every option.
const char* renderUsage();

// The rows [first, first + count) of a picture `height` rows high that
// band `index` (from 1) of `count` covers.
void tileRows(int height, int index, int count, int& first, int& rows);
