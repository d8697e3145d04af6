// The event loop, the cursor, the cancel poll, mouse and keyboard handling.
#pragma once

#include "../toolbox/Carbon.h"

extern RgnHandle cursorRgn;
extern int gScaleOn;
extern double gDelta;

[[noreturn]] void eventLoop();
// Whether the event loop runs, which takes the news of work beside it.
bool eventLoopRunning();
// Hands one event record to its handler; the loop's body.
void dispatchEvent(EventRecord& theEvent);
void DoOSEvent(EventRecord& theEvent);
void MaintainCursor(Point where);
void MakeGlobalRegion(RgnHandle theR, WindowPtr theW);
// Command-period held now, or pressed (however briefly) since the last
// forgetUserCancel: once seen, a press keeps answering true, so that every
// level of a long computation stops.
Boolean userCancel();
// Starts afresh: a press seen, and one carried to a redraw, are forgotten.
void forgetUserCancel();
// A command that Command-period stopped asks for a redraw, which the event
// loop runs later: the same press stops that redraw too, unless input that
// begins another command comes first.
void carryUserCancelToRedraw();
// A long computation begins: a press seen by an earlier one is not its own,
// except one carried to the redraw this is.
void beginUserCancel();
// The splash's pauses: each waits its ticks unless a click or a key ends
// the splash, as a person skipping it expects; after that none waits.
// False when the pause did not wait its whole time.
class SplashPauses {
 public:
  bool pause(UInt32 ticks);

 private:
  bool ended_ = false;
};

void mouseDownEvent(EventRecord& theEvent);
void keyDownEvent(char key);
