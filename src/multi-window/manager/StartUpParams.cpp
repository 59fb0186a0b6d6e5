/*
 * Builds and reads the single comma-joined key:value argument that a main process passes to a
 * table sub-process. The main side formats the pairs with formatStartUpParams and builds argv with
 * subProcessArguments. The sub-process reads them back with parseStartUpParams, which takes its
 * own arguments from /proc/self/cmdline unless setProcessCommandLine has stored an override.
 */
#include "src/multi-window/manager/StartUpParams.h"

#include <fstream>
#include <iterator>

namespace {

// Empty means no override, so processCommandLine reads the kernel's argument list instead.
std::string s_commandLineOverride;

// Always returns at least one part: "" gives {""} and "a," gives {"a", ""}.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        if (end == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

StartUpParams parseStartUpParams(const std::string& commandLine) {
    StartUpParams params;
    if (commandLine.empty()) return params;
    for (const std::string& word : split(commandLine, ' ')) {
        if (word.find(',') == std::string::npos) continue;
        for (const std::string& piece : split(word, ',')) {
            const auto colon = piece.find(':');
            if (colon == std::string::npos) continue;
            params.emplace(piece.substr(0, colon), piece.substr(colon + 1));
        }
    }
    return params;
}

StartUpParams parseStartUpParams() { return parseStartUpParams(processCommandLine()); }

std::string processCommandLine() {
    if (!s_commandLineOverride.empty()) return s_commandLineOverride;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The list is NUL-separated and ends with a NUL, so splitting leaves an empty last part, which
    // is popped next. Index 0, the program path, is skipped.
    std::vector<std::string> args = split(raw, '\0');
    if (!raw.empty() && raw.back() == '\0') args.pop_back();
    std::string line;
    for (size_t i = 1; i < args.size(); ++i) {
        if (i > 1) line += ' ';
        line += args[i];
    }
    return line;
}

void setProcessCommandLine(const std::string& commandLine) { s_commandLineOverride = commandLine; }

std::string formatStartUpParams(const std::string& ip, int port, int flag, const StartUpParams& table) {
    std::string line = "ip:" + ip + ",port:" + std::to_string(port) + ",flag:" + std::to_string(flag);
    for (const auto& entry : table) line += "," + entry.first + ":" + entry.second;
    return line;
}

std::string subProcessDebugLogPath(const std::string& mainPath, int uId) {
    const std::string insert = "_" + std::to_string(uId);
    // With "debug.log" (9 characters), at is 5, so uId 7 gives "debug" + "_7" + ".log". A path
    // shorter than four characters gets the insert at the front: "a.b" gives "_7a.b".
    const size_t at = mainPath.size() >= 4 ? mainPath.size() - 4 : 0;
    return mainPath.substr(0, at) + insert + mainPath.substr(at);
}

std::vector<std::string> subProcessArguments(const std::string& program, const std::string& params,
                                             const std::string& debugLogPath) {
    std::vector<std::string> argv{program, params};
    if (!debugLogPath.empty()) {
        argv.push_back("-write-debug-log");
        argv.push_back(debugLogPath);
    }
    return argv;
}
