#pragma once
// The engine's debug console: named commands that a connected client runs
// by typing "<name> <arguments>" and a newline. listenOnTCP opens it on a
// loopback port; connections are served on the engine thread, once per
// frame, so command callbacks (and the scripts they call) run there.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Scheduler;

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
    ~Console() override;

    /// Adds a command; one of the same name is replaced.
    void addCommand(const Command& cmd);
    const std::vector<Command>& getCommands() const { return _commands; }

    /// Runs the line a client on `fd` typed. False when no command has its name.
    bool runCommand(int fd, const std::string& line);

    /// Listens on 127.0.0.1:`port` (0 picks a free port); false when the
    /// port cannot be opened. "help" lists the commands.
    bool listenOnTCP(int port);
    /// The port it listens on (0 when it does not).
    int getListeningPort() const { return _port; }
    /// Closes the port and every connection.
    void stop();
    /// Accepts waiting clients and runs the lines they sent (the engine
    /// thread, once per frame while listening).
    void poll();

private:
    struct Client {
        int fd = -1;
        std::string pending;  // bytes after the last complete line
    };
    void serveLine(int fd, const std::string& line);

    std::vector<Command> _commands;
    std::vector<Client> _clients;
    int _listenFd = -1;
    int _port = 0;
    Scheduler* _scheduler = nullptr;  // retained while listening
};

}  // namespace engine
