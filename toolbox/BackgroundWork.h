// Background work: the program's long computations on threads of its own
// beside the event loop. The layer counts the pieces of work running, wakes
// the event loop's wait when one has news, and can hold their workers at
// their next check-in, for a script that wants a computation kept in
// progress while it acts.
//
// WakeUpEventLoop and CheckInBackgroundWork are the only calls of the layer
// that a thread other than the main one may make.
#pragma once

#include <atomic>
#include <functional>

// Main thread: a piece of background work began, or ended with all its
// news taken. WaitNextEvent sleeps until woken while work runs.
void BeginBackgroundWork();
void EndBackgroundWork();
int BackgroundWorkCount();

// Any thread: there is news for the program; the event loop's wait ends
// soon and WaitNextEvent returns (a null event when nothing else came).
void WakeUpEventLoop();
// Main thread: whether news came since the last call, which takes it.
bool TakeBackgroundNews();
// Main thread: news waits to be taken; the event loop does not sleep.
bool BackgroundNewsPending();
// Main thread: what draws the news while a menu is pulled down, which the
// menu's wait calls while news waits; it leaves the news for the event
// loop to take too.
void SetMenuNewsHandler(std::function<void()> handler);
void HandleNewsInMenu();

// A worker's check-in: waits while the work is held, until it is released
// or `stop` turns true.
void CheckInBackgroundWork(const std::atomic<bool>& stop);
// Main thread, after setting a stop flag: held workers look at it.
void WakeHeldBackgroundWork();

// Holds every worker at its next check-in (a computation begun later at its
// first), or lets them go on.
void HoldBackgroundWork(bool hold);
bool BackgroundWorkHeld();
// Work runs and is not held: its end will wake the event loop.
bool BackgroundWorkAwaited();
