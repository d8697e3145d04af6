// The status line at the bottom of the application window: what the mouse
// points at, and short messages. Texts are UTF-8 (the line shows λ, which
// Mac Roman lacks).
#pragma once

// What lies under the mouse; an empty text clears it. Setting the text it
// shows already costs nothing.
void SetStatusText(const char* utf8);
// A short message beside it, shown for a few seconds or until the next one.
void ShowStatusMessage(const char* utf8);
// The progress of background work beside them: the fraction done, from 0
// to 1, shown in percent; a negative fraction hides it.
void SetStatusProgress(double fraction);
