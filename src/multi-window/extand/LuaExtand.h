#pragma once
// LuaExtand: the native services the game's scripts call through the script
// class of the same name (lua_LuaExtand.h): system information, file-open
// dialogs, extraction of a zip archive, the player's identity for crash-dump
// names and a crash on request to test the crash handler.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Dialogs.h"

class LuaExtand {
public:
    LuaExtand() = delete;

    /// File-open dialog with the file types of `filterText` (pairs of display
    /// text and pattern, each ended by a zero byte); the chosen path, or ""
    /// when cancelled.
    static std::string selectFile(const std::string& filterText);
    /// File-open dialog for jpg and png images.
    static std::string selectPhone();

    /// The file types of a zero-separated filter text. The list ends at an
    /// empty text (the double zero) or at the end of the text; the last
    /// pattern needs no closing zero, a display text without a pattern is
    /// left out.
    static std::vector<platform::FileFilter> parseFileFilter(const std::string& filterText);

    /// Extracts every entry of the zip archive into `destination`, a folder
    /// path that ends with a separator (entry names are appended to it as
    /// they stand). Stops at the first entry it cannot extract, and refuses
    /// an entry whose path is absolute or climbs out with "..". True when
    /// every entry was extracted.
    static bool uncompressDir(const std::string& zipPath, const std::string& destination);
    /// False for an entry name that is absolute ("/", "\" or a drive letter
    /// first) or has a ".." component ("/" and "\" both separate).
    static bool isSafeZipEntryName(const std::string& name);

    /// {os_name, cpu_type}.
    static std::unordered_map<std::string, std::string> getCurOperatinSystemInfo();

    /// The two strings that name the player in crash dumps.
    static void setUserInfo(const std::string& first, const std::string& second);

    /// Crashes the process with an invalid memory access, on the calling
    /// thread or (inThread) on a thread of its own, in which case the call
    /// returns at once. Either way the crash handler writes its dump.
    static void debugCrash(bool inThread);
};
