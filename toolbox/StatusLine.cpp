// The status line: the layer keeps nothing of it, the front end shows it.
#include "StatusLine.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Frontend.h"

void SetStatusText(const char* utf8) { tb::frontend().setStatusText(utf8 != nullptr ? utf8 : ""); }

void ShowStatusMessage(const char* utf8) { tb::frontend().showStatusMessage(utf8 != nullptr ? utf8 : ""); }

void SetStatusProgress(double fraction) {
  // Whole percents, never 100 before the work is done.
  tb::frontend().setProgress(fraction < 0 ? -1 : int(std::floor(std::min(fraction, 1.0) * 100)));
}
