#pragma once
// The listening half of the tests' local servers: a socket on 127.0.0.1
// (port 0, so parallel tests never collide), a thread that accepts, and a
// thread per connection that runs the owner's `serve`. The destructor stops
// accepting, waits for every connection's thread and closes the socket.
//
// An owner keeps its LoopbackServer as its last member: it goes first, so no
// connection thread outlives what `serve` uses.
//
//   class EchoServer {
//       std::vector<std::string> _seen;
//       LoopbackServer _server{"echo", [this](int fd) { ... }};
//   };
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

/// Sends every byte (no SIGPIPE); false when the peer has gone.
bool sendAll(int fd, const std::string& bytes);

class LoopbackServer {
public:
    using Serve = std::function<void(int fd)>;

    /// Throws when it cannot listen; `what` names the server in that error.
    LoopbackServer(const std::string& what, Serve serve);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return _port; }
    /// True once the server is going: serving loops end then.
    bool stopping() const { return _stopping; }
    /// Appends what arrives on `fd`; false when the peer goes or the server stops.
    bool readSome(int fd, std::string* buffer) const;

private:
    void acceptLoop();

    Serve _serve;
    int _listenFd = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::mutex _mutex;
    std::vector<std::thread> _connections;
    std::thread _acceptThread;
};

}  // namespace testing_support
