// The last ten sessions opened or saved, newest first, as paths (UTF-8) in
// the preference store under RecentSessions.
#pragma once

#include <string>
#include <vector>

inline constexpr size_t kRecentSessions = 10;

// The stored paths; entries that are not texts are skipped.
std::vector<std::string> recentSessions();
// Puts the path first, drops an older entry of it and keeps ten.
void rememberSession(const std::string& path);
// Keeps the list without the entries whose file is gone; the list kept.
std::vector<std::string> dropMissingSessions();
