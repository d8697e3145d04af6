// The plot windows as a session (core/session.h): opened from a session
// file or a picture that carries its plot, saved beside and renamed, the
// application window's title naming it and marking unsaved changes, the
// question whether to save them before they would go, and the recent
// sessions of File > Open Recent.
// Leaves out: the text form (core/session.h), the log, which no session
// holds.
#pragma once

#include <string>

#include "core/session.h"

// The visible plot windows, front to back, with their frames.
core::Session currentSession();

// After start-up: the present windows are the unchanged state.
void startSessions();
// After each event: the title follows the windows.
void noteSessionChanges();

// File > Open Session…, Save Session, Save Session As… and an item of
// Open Recent (from 1).
void openSessionCommand();
void saveSessionCommand();
void saveSessionAsCommand();
void openRecentSession(int item);

// Opens a session file, or a PNG picture as a one-window session, in place
// of the plot windows, without asking; an alert names the file and the
// problem when it cannot, and nothing changes. True when it opened.
bool openSessionFile(const std::string& path);

// Asks whether to save unsaved changes (Save, Don't Save, Cancel) and
// saves them if asked: true when the windows may go.
bool mayDiscardSession();

// Open Recent's items, brought up to date with the files still there.
void setupRecentMenu();
void updateRecentMenu();
