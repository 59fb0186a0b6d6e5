/*
 * Keeps commands in a vector, one per name, and runs a typed line by matching its first word
 * against each command in order.
 */
#include "engine/base/Console.h"

namespace engine {

Console* Console::create() {
    auto* console = new Console();
    console->autorelease();
    return console;
}

void Console::addCommand(const Command& cmd) {
    for (Command& existing : _commands) {
        if (existing.name == cmd.name) {
            existing = cmd;
            return;
        }
    }
    _commands.push_back(cmd);
}

// Only spaces separate words, so "  help   all" gives name "help" and args "all", while a tab
// stays part of the name. A named command with no callback still counts as run.
bool Console::runCommand(int fd, const std::string& line) {
    size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) return false;
    size_t end = line.find(' ', start);
    std::string name = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string args;
    if (end != std::string::npos) {
        size_t argsStart = line.find_first_not_of(' ', end);
        if (argsStart != std::string::npos) args = line.substr(argsStart);
    }
    for (const Command& command : _commands) {
        if (command.name != name) continue;
        if (command.callback) command.callback(fd, args);
        return true;
    }
    return false;
}

}  // namespace engine
