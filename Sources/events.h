// The event loop, the cursor, the cancel poll, mouse and keyboard handling.
#pragma once

#include "../toolbox/Carbon.h"

extern RgnHandle cursorRgn;
extern int gScaleOn;
extern double gDelta;

[[noreturn]] void eventLoop();
// Hands one event record to its handler; the loop's body.
void dispatchEvent(EventRecord& theEvent);
void DoOSEvent(EventRecord& theEvent);
void MaintainCursor(Point where);
void MakeGlobalRegion(RgnHandle theR, WindowPtr theW);
// Command-period held now, or pressed (however briefly) since the last
// forgetUserCancel: once seen, a press keeps answering true, so that every
// level of a long computation stops.
Boolean userCancel();
// Starts afresh: the event loop calls it before each event it handles, and
// each long computation as it begins.
void forgetUserCancel();
void mouseDownEvent(EventRecord& theEvent);
void keyDownEvent(char key);
