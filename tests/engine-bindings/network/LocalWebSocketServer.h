#pragma once
// A small WebSocket server on 127.0.0.1 (port 0) for the WebSocket tests.
// It answers the opening handshake (choosing the first protocol offered),
// records every message it receives and echoes it with the same opcode. A
// few text commands make it send something else instead:
//   "empty-text"   an empty text message
//   "empty-binary" an empty binary message
//   "bytes"        the binary message {0, 255}
//   "bye"          a close frame, then it drops the connection
// Stopping closes every connection.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct WsMessage {
    int opcode = 0;  // 1 text, 2 binary
    std::string payload;
};

class LocalWebSocketServer {
public:
    LocalWebSocketServer();
    ~LocalWebSocketServer();
    LocalWebSocketServer(const LocalWebSocketServer&) = delete;
    LocalWebSocketServer& operator=(const LocalWebSocketServer&) = delete;

    int port() const { return _port; }
    /// "ws://127.0.0.1:<port><path>".
    std::string url(const std::string& path = "/") const;
    std::vector<WsMessage> messages() const;
    /// The Sec-WebSocket-Protocol header of the last handshake ("" when none).
    std::string offeredProtocols() const;
    /// The request target of the last handshake.
    std::string lastPath() const;

private:
    void acceptLoop();
    void serve(int fd);
    bool readSome(int fd, std::string* buffer);

    int _listenFd = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::thread _acceptThread;
    mutable std::mutex _mutex;
    std::vector<std::thread> _connections;
    std::vector<WsMessage> _messages;
    std::string _offeredProtocols;
    std::string _lastPath;
};

}  // namespace testing_support
