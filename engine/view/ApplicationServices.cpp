// Application: the language the user reads and the opening of addresses,
// through the platform layer.
#include <cctype>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/base/UrlForLog.h"
#include "engine/view/Application.h"
#include "platform/Process.h"
#include "platform/SystemInfo.h"

namespace engine {

namespace {

// One row of the language table: a lower-case code and the engine's language value for it.
struct LanguageCode {
    const char* code;
    LanguageType type;
};

// getCurrentLanguage searches this in order; a code missing here falls back to ENGLISH there.
const LanguageCode kLanguages[] = {
    {"en", LanguageType::ENGLISH},    {"zh", LanguageType::CHINESE},   {"fr", LanguageType::FRENCH},
    {"it", LanguageType::ITALIAN},    {"de", LanguageType::GERMAN},    {"es", LanguageType::SPANISH},
    {"nl", LanguageType::DUTCH},      {"ru", LanguageType::RUSSIAN},   {"ko", LanguageType::KOREAN},
    {"ja", LanguageType::JAPANESE},   {"hu", LanguageType::HUNGARIAN}, {"pt", LanguageType::PORTUGUESE},
    {"ar", LanguageType::ARABIC},     {"nb", LanguageType::NORWEGIAN}, {"pl", LanguageType::POLISH},
    {"tr", LanguageType::TURKISH},    {"uk", LanguageType::UKRAINIAN}, {"ro", LanguageType::ROMANIAN},
    {"bg", LanguageType::BULGARIAN},
};

// The language part of "zh-CN" ("zh"), lower case; "en" when there is none.
std::string languagePart() {
    std::string tag = platform::uiLanguage();
    // find gives npos when there is no '-', and substr(0, npos) takes the whole tag, so "pt-BR"
    // gives "pt" and "fr" stays "fr"; a tag that starts with '-' gives "" and so "en".
    std::string code = tag.substr(0, tag.find('-'));
    // Cast to unsigned char first, because std::tolower is undefined for negative values other
    // than EOF.
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return code.empty() ? "en" : code;
}

// The opener program found in PATH ("" when there is none).
std::string findInPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    // When PATH is unset, only these two folders are searched.
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The <= keeps an empty last segment after a trailing ':' in the loop. Empty segments are
    // skipped, e.g. "/a::/b" checks "/a" and "/b".
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!folder.empty()) {
            std::string candidate = folder + "/" + program;
            // The file must be executable by this process, and the first folder that has one wins.
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return std::string();
}

// Web and mail addresses only: other schemes (files, programs) are not the
// scripts' to open, and no address may smuggle in control characters.
bool isOpenableAddress(const std::string& url) {
    // Checked before the scheme, so an allowed prefix cannot carry a newline or other control
    // byte.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F) return false;
    auto startsWith = [&url](const char* scheme) {
        return url.compare(0, std::char_traits<char>::length(scheme), scheme) == 0;
    };
    return startsWith("http://") || startsWith("https://") || startsWith("mailto:");
}

}  // namespace

LanguageType Application::getCurrentLanguage() const {
    std::string code = languagePart();
    // "no" and "nn" also mean NORWEGIAN, besides "nb" in the table.
    if (code == "no" || code == "nn") return LanguageType::NORWEGIAN;
    for (const LanguageCode& language : kLanguages)
        if (code == language.code) return language.type;
    return LanguageType::ENGLISH;
}

// Not mapped through the table, so a language the engine has no value for still reports its own
// code, e.g. "sv".
std::string Application::getCurrentLanguageCode() const { return languagePart(); }

bool Application::openURL(const std::string& url) {
    if (!isOpenableAddress(url)) {
        log("Application::openURL() - not a web or mail address: %s", urlForLog(url).c_str());
        return false;
    }
    // Searched on every call, so a change to PATH takes effect at the next open.
    std::string opener = findInPath("xdg-open");
    if (opener.empty()) {
        log("Application::openURL() - no xdg-open to open %s", urlForLog(url).c_str());
        return false;
    }
    platform::Error error;
    // The address is one argument of its own, with "xdg-open" as the program name. True means only
    // that the process started, not that the address was opened.
    if (platform::Process::spawnDetached(opener, {"xdg-open", url}, &error) == 0) {
        log("Application::openURL() - cannot start %s", opener.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
