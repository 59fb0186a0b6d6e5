#pragma once
// Crash dumps of the client. At entry the platform's crash handler is
// installed; a crash then writes a dump into "log/error/" below the engine's
// writable path, named
//     (first user info)(second user info)(configuration name)(YYYYmmddHHMMSS).dmp
// so that dumps collected from players can be told apart. The handler itself
// may not allocate, so the name (all but the time) is composed here, ahead of
// time, and composed again whenever one of its parts changes. The folder is
// never created: without it no dump is written and the crash goes on as usual.
#include <string>

/// Installs the crash handler, prepares the dump name from the current parts
/// and has it prepared again whenever the scripts change the user infos
/// (setCrashUserInfo, src/multi-window/extand/CrashUserInfo.h). False when
/// the handler could not be installed.
bool installCrashFilter();

/// Composes the dump name again from the current writable path, user infos
/// and configuration name (call after the path or the name changed).
void refreshCrashDumpPath();

/// The folder of the dumps: the writable path followed by "log/error/".
std::string crashDumpFolder(const std::string& writablePath);
/// "(first)(second)(name)" with every part made safe as a file name: path
/// separators and control characters become "_", so that no part can move the
/// dump out of its folder; the whole is cut (at a character boundary) so that
/// the time part still fits into one file name.
std::string crashDumpIdentity(const std::string& first, const std::string& second, const std::string& name);
/// What the handler is given: folder + identity (the time is appended on crash).
std::string crashDumpPathPrefix(const std::string& writablePath, const std::string& first, const std::string& second,
                                const std::string& name);
