/*
 * Builds the path prefix handed to the platform crash handler from the writable path, two
 * user-info strings and the configuration name. The prefix is sent again whenever the user info
 * changes. The name parts are made file-name safe, and the identity is cut to leave room for the
 * handler's 20-byte time suffix.
 */
#include "src/app-shell/CrashDump.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "platform/CrashHandler.h"
#include "src/app-shell/ConfigJsonParser.h"
#include "src/multi-window/extand/CrashUserInfo.h"

namespace {

// A file name holds at most 255 bytes; the handler appends the time part,
// "(YYYYmmddHHMMSS).dmp", 20 of them.
constexpr std::size_t kMaxFileName = 255;
constexpr std::size_t kTimePartLength = 20;
// This leaves 235 bytes for the identity, so the identity plus the time part stays within 255.
constexpr std::size_t kMaxIdentity = kMaxFileName - kTimePartLength;

std::string safeNamePart(const std::string& part) {
    std::string out = part;
    for (char& c : out) {
        unsigned char u = static_cast<unsigned char>(c);
        // Path separators and control characters are replaced byte by byte. Bytes of 0x80 and up
        // pass, so UTF-8 names stay whole.
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) c = '_';
    }
    return out;
}

// Cuts UTF-8 text to at most `limit` bytes without splitting a character.
std::string cutAtCharacter(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

std::string crashDumpFolder(const std::string& writablePath) {
    if (!writablePath.empty() && writablePath.back() == '/') return writablePath + "log/error/";
    return writablePath + "/log/error/";
}

std::string crashDumpIdentity(const std::string& first, const std::string& second, const std::string& name) {
    std::string identity = "(" + safeNamePart(first) + ")(" + safeNamePart(second) + ")(" + safeNamePart(name) + ")";
    return cutAtCharacter(identity, kMaxIdentity);
}

std::string crashDumpPathPrefix(const std::string& writablePath, const std::string& first, const std::string& second,
                                const std::string& name) {
    return crashDumpFolder(writablePath) + crashDumpIdentity(first, second, name);
}

void refreshCrashDumpPath() {
    const std::pair<std::string, std::string> userInfo = crashUserInfo();
    std::string path = crashDumpPathPrefix(engine::FileUtils::getInstance()->getWritablePath(), userInfo.first,
                                           userInfo.second, ConfigJsonParser::getInstance()->name());
    if (!platform::setCrashDumpPath(path, true)) {
        // Too long for the handler: better no dump than one at a stale name.
        engine::log("crash dump path too long, dumps are off: %s", path.c_str());
        platform::setCrashDumpPath(std::string(), false);
    }
}

bool installCrashFilter() {
    bool installed = platform::installCrashHandler();
    // The listener is set before the first refresh, so any user-info change from then on composes
    // the path again. The refresh runs even when installing the handler failed.
    setCrashUserInfoListener(refreshCrashDumpPath);
    refreshCrashDumpPath();
    return installed;
}
