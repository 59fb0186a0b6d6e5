#include "src/multi-window/extand/LuaExtand.h"

#include <cstdint>
#include <system_error>
#include <thread>

#include "engine/base/Log.h"
#include "platform/SystemInfo.h"
#include "src/multi-window/extand/CrashUserInfo.h"
#include "src/multi-window/extand/OperatingSystemName.h"

namespace {

std::string openFile(const std::vector<platform::FileFilter>& filters) {
    // No owner window: the dialog stands on its own, like the game's other
    // native boxes.
    std::vector<std::string> chosen = platform::showOpenFileDialog(0, "", "", filters, false);
    return chosen.empty() ? std::string() : chosen.front();
}

// Read through a volatile so that the compiler cannot see the null pointer
// and must emit a real store: the crash is a genuine invalid access (SIGSEGV
// at address 0), exactly what the crash handler must cope with.
volatile std::uintptr_t g_crashAddress = 0;

// The undefined-behaviour sanitizer would stop the store before it faults.
__attribute__((no_sanitize_undefined)) void crashNow() {
    *reinterpret_cast<volatile int*>(g_crashAddress) = 0;
}

}  // namespace

std::string LuaExtand::selectFile(const std::string& filterText) {
    return openFile(parseFileFilter(filterText));
}

std::string LuaExtand::selectPhone() {
    return openFile({{"image files（*.jpg;*.png）", "*.jpg;*.png"}});
}

std::vector<platform::FileFilter> LuaExtand::parseFileFilter(const std::string& filterText) {
    // Every read is bounded by the text's length: a script's text need not end
    // with the two zero bytes a native filter list has.
    std::vector<platform::FileFilter> filters;
    std::size_t pos = 0;
    while (pos < filterText.size()) {
        const std::size_t descriptionEnd = filterText.find('\0', pos);
        if (descriptionEnd == std::string::npos || descriptionEnd == pos) break;
        const std::size_t patternStart = descriptionEnd + 1;
        std::size_t patternEnd = filterText.find('\0', patternStart);
        if (patternEnd == std::string::npos) patternEnd = filterText.size();
        if (patternEnd == patternStart) break;
        filters.push_back({filterText.substr(pos, descriptionEnd - pos),
                           filterText.substr(patternStart, patternEnd - patternStart)});
        pos = patternEnd + 1;
    }
    return filters;
}

std::unordered_map<std::string, std::string> LuaExtand::getCurOperatinSystemInfo() {
    return {{"os_name", currentOperatingSystemName()}, {"cpu_type", platform::cpuBrand()}};
}

void LuaExtand::setUserInfo(const std::string& first, const std::string& second) {
    setCrashUserInfo(first, second);
}

void LuaExtand::debugCrash(bool inThread) {
    if (!inThread) {
        engine::log("debugCrash");
        crashNow();
        return;
    }
    try {
        std::thread([] {
            engine::log("debugCrash in thread");
            crashNow();
        }).detach();
    } catch (const std::system_error& error) {
        // The test asked for a crash: without a thread to crash on, the
        // calling thread takes it.
        engine::log("debugCrash: can not start the crash thread (%s), crashing here", error.what());
        crashNow();
    }
}
