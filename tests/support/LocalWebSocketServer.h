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
#include <mutex>
#include <string>
#include <vector>

#include "support/LoopbackServer.h"

namespace testing_support {

struct WsMessage {
    int opcode = 0;  // 1 text, 2 binary
    std::string payload;
};

class LocalWebSocketServer {
public:
    LocalWebSocketServer() = default;
    LocalWebSocketServer(const LocalWebSocketServer&) = delete;
    LocalWebSocketServer& operator=(const LocalWebSocketServer&) = delete;

    int port() const { return _server.port(); }
    /// "ws://127.0.0.1:<port><path>".
    std::string url(const std::string& path = "/") const;
    std::vector<WsMessage> messages() const;
    /// The Sec-WebSocket-Protocol header of the last handshake ("" when none).
    std::string offeredProtocols() const;
    /// The request target of the last handshake.
    std::string lastPath() const;

private:
    void serve(int fd);

    mutable std::mutex _mutex;
    std::vector<WsMessage> _messages;
    std::string _offeredProtocols;
    std::string _lastPath;
    LoopbackServer _server{"test WebSocket server", [this](int fd) { serve(fd); }};  // last: it goes first
};

}  // namespace testing_support
