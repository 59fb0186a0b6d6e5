#pragma once
// The two strings the scripts give about the player (through
// LuaExtand:setUserInfo) for the names of crash dumps. They live here, below
// the application shell, which reads them: the crash handler may not
// allocate, so the shell installs a listener that prepares the dump path
// again whenever the strings change.
#include <functional>
#include <string>
#include <utility>

/// Stores both strings (process-wide), then runs the listener, if any.
void setCrashUserInfo(const std::string& first, const std::string& second);

/// The strings stored last; two empty strings until the first call.
std::pair<std::string, std::string> crashUserInfo();

/// Replaces the function run after every change (an empty one removes it).
/// It runs on the thread that changed the strings, without any lock held, so
/// it may read them back with crashUserInfo().
void setCrashUserInfoListener(std::function<void()> listener);
