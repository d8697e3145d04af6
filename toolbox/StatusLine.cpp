// The status line: the layer keeps nothing of it, the front end shows it.
#include "StatusLine.h"

#include <string>

#include "Frontend.h"

void SetStatusText(const char* utf8) { tb::frontend().setStatusText(utf8 != nullptr ? utf8 : ""); }

void ShowStatusMessage(const char* utf8) { tb::frontend().showStatusMessage(utf8 != nullptr ? utf8 : ""); }
