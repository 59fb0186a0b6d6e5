#pragma once
// A process of another local user, for tests of what the host does with
// local peers that are not its own. It is forked from the test (construct it
// before the test starts threads), drops to an unprivileged user at once and
// then does what the test asks over a pipe: hold connections to a port, or
// listen on one, counting what it receives; or try to read a file. Changing
// user needs root; when the test does not run as root, available() is false
// and the test skips.
//
//   StrangerProcess stranger;
//   if (!stranger.available()) GTEST_SKIP() << "needs root to play another user";
//   ASSERT_TRUE(stranger.listen(port));
//   ... the host connects ...
//   EXPECT_EQ(0, stranger.tally()->bytes);
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/ChildProcess.h"

namespace testing_support {

class StrangerProcess {
public:
    /// The user it runs as ("nobody").
    static constexpr uid_t kUid = 65534;

    StrangerProcess();
    ~StrangerProcess();
    StrangerProcess(const StrangerProcess&) = delete;
    StrangerProcess& operator=(const StrangerProcess&) = delete;

    /// True when it runs as kUid.
    bool available() const { return _available; }

    /// Keeps `count` connections to 127.0.0.1:port, each saying what a table
    /// says (a heartbeat, a login, a message) as soon as it is made and a
    /// heartbeat every 200 ms after; a connection that is closed is made
    /// again. True once every connection was attempted.
    bool hold(int port, int count);
    /// Listens on 127.0.0.1:port (reusing the address of a process that just
    /// died) and accepts every connection. True once listening.
    bool listen(int port);

    /// Tries to read `path` as this other user would: a file's first byte,
    /// a folder's list of names. 0 when it could; else the errno that
    /// refused it (EACCES for a file or folder it may not read); nullopt
    /// when the stranger did not answer.
    std::optional<int> readError(const std::string& path);

    struct Tally {
        long connections = 0;  // connections made (hold) or accepted (listen)
        long bytes = 0;        // bytes received on all of them
    };
    /// What it has met so far.
    std::optional<Tally> tally();

private:
    std::optional<std::string> ask(const std::string& command);

    bool _available = false;
    int _commands = -1;  // write end
    int _replies = -1;   // read end
    ChildProcess _child;
};

}  // namespace testing_support
