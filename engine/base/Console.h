#pragma once
// The engine's debug console: named commands that a connected client runs
// by typing "<name> <arguments>". Command callbacks run on the engine thread.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Console : public Ref {
public:
    struct Command {
        std::string name;
        std::string help;
        /// The client's socket and the text after the command's name.
        std::function<void(int fd, const std::string& args)> callback;
    };

    /// Autoreleased.
    static Console* create();

    /// Adds a command; one of the same name is replaced.
    void addCommand(const Command& cmd);
    const std::vector<Command>& getCommands() const { return _commands; }

    /// Runs the line a client on `fd` typed. False when no command has its name.
    bool runCommand(int fd, const std::string& line);

private:
    std::vector<Command> _commands;
};

}  // namespace engine
