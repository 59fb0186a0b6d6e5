#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (port 0) for the request tests: one
// request per connection, answered by a handler, every request recorded.
// Replies can also stall (headers sent, then nothing) or trickle their body,
// to test cancelling and time-outs. Stopping closes every connection.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "support/LoopbackServer.h"

namespace testing_support {

struct HttpRecord {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers;  // lower-case names
    std::string body;

    std::string header(const std::string& lowerName) const {
        auto it = headers.find(lowerName);
        return it == headers.end() ? std::string() : it->second;
    }
};

struct HttpReply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    /// Send the status line and headers, then nothing until the client or the server goes.
    bool stall = false;
    /// Send a long body a few bytes at a time until the client or the server goes.
    bool trickle = false;
};

class LocalHttpServer {
public:
    using Handler = std::function<HttpReply(const HttpRecord&)>;

    explicit LocalHttpServer(Handler handler);
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return _server.port(); }
    /// "http://127.0.0.1:<port><path>".
    std::string url(const std::string& path) const;
    std::vector<HttpRecord> requests() const;

private:
    void serve(int fd);
    bool readRequest(int fd, HttpRecord* record);

    Handler _handler;
    mutable std::mutex _mutex;
    std::vector<HttpRecord> _records;
    LoopbackServer _server{"test HTTP server", [this](int fd) { serve(fd); }};  // last: it goes first
};

}  // namespace testing_support
