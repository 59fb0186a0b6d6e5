/*
 * Parses one HTTP/1.1 request from each connection that LoopbackServer hands to serve(), records
 * it, asks the handler for a reply and writes it with Content-Length and Connection: close, so a
 * connection carries one exchange. Reads go through the server's readSome, which gives up when the
 * peer goes or the server stops. Stalled and trickled replies hold the connection in a polling
 * loop that ends the same ways. The recorded requests sit under the mutex because serve runs on
 * connection threads while the test calls requests().
 */
#include "support/LocalHttpServer.h"

#include <poll.h>
#include <sys/socket.h>

#include <cctype>
#include <cstdlib>

namespace testing_support {
namespace {

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

const char* reasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 302: return "Found";
        case 404: return "Not Found";
        default: return "Status";
    }
}

}  // namespace

LocalHttpServer::LocalHttpServer(Handler handler) : _handler(std::move(handler)) {}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_server.port()) + path;
}

std::vector<HttpRecord> LocalHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _records;
}

// Reads until the request is complete, the peer goes or the server stops.
bool LocalHttpServer::readRequest(int fd, HttpRecord* record) {
    std::string data;
    auto readMore = [&] { return _server.readSome(fd, &data); };
    size_t headerEnd;
    // readSome appends to data, so the blank line is searched for again over the whole buffer
    // after each read.
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        if (!readMore()) return false;
    }
    const std::string head = data.substr(0, headerEnd);
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t space1 = requestLine.find(' ');
    const size_t space2 = requestLine.find(' ', space1 + 1);
    // For "GET /a HTTP/1.1", method is "GET" and target "/a".
    record->method = requestLine.substr(0, space1);
    record->target = requestLine.substr(space1 + 1, space2 - space1 - 1);
    size_t position = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (position < head.size()) {
        size_t end = head.find("\r\n", position);
        if (end == std::string::npos) end = head.size();
        const std::string line = head.substr(position, end - position);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            // "Content-Length:  5" is stored as content-length, "5". A repeated name keeps its
            // last value, and a line with no colon is dropped.
            record->headers[lower(line.substr(0, colon))] = value;
        }
        position = end + 2;
    }
    // The interim reply goes out before any body is read, because a client that sends this header
    // waits for it before sending the body.
    if (lower(record->header("expect")) == "100-continue") sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");

    // rest is rebuilt from data after every read, since readMore grows data and not rest.
    std::string rest = data.substr(headerEnd + 4);
    if (lower(record->header("transfer-encoding")) == "chunked") {
        // Chunk sizes in hex, each chunk followed by CRLF, a zero chunk at the end.
        size_t at = 0;
        for (;;) {
            size_t sizeEnd;
            while ((sizeEnd = rest.find("\r\n", at)) == std::string::npos) {
                if (!readMore()) return false;
                rest = data.substr(headerEnd + 4);
            }
            // For "5\r\nhello\r\n0\r\n\r\n": size 5, wait for sizeEnd+2+5+2 bytes, append "hello"
            // and move at past its CRLF. The zero chunk then needs its own CRLF before the loop
            // stops.
            const size_t size = std::strtoul(rest.substr(at, sizeEnd - at).c_str(), nullptr, 16);
            while (rest.size() < sizeEnd + 2 + size + 2) {
                if (!readMore()) return false;
                rest = data.substr(headerEnd + 4);
            }
            if (size == 0) break;
            record->body += rest.substr(sizeEnd + 2, size);
            at = sizeEnd + 2 + size + 2;
        }
        return true;
    }
    // With no Content-Length header, strtoul of an empty string gives 0 and the body is empty.
    const size_t length = std::strtoul(record->header("content-length").c_str(), nullptr, 10);
    while (rest.size() < length) {
        if (!readMore()) return false;
        rest = data.substr(headerEnd + 4);
    }
    record->body = rest.substr(0, length);
    return true;
}

void LocalHttpServer::serve(int fd) {
    HttpRecord record;
    if (!readRequest(fd, &record)) return;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Recorded before the handler runs, so a test sees the request even while a stalled reply
        // is still open.
        _records.push_back(record);
    }
    HttpReply reply = _handler(record);
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
    for (const auto& header : reply.headers) head += header.first + ": " + header.second + "\r\n";
    // A stalled or trickled body is announced long and never finished.
    const size_t endlessLength = 1 << 20;
    const bool endless = reply.stall || reply.trickle;
    head += "Content-Length: " + std::to_string(endless ? endlessLength : reply.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!sendAll(fd, head)) return;
    if (reply.stall || reply.trickle) {
        // Hold the connection (sending a few bytes now and then when
        // trickling) until the client closes it or the server stops.
        while (!_server.stopping()) {
            pollfd entry{fd, POLLIN, 0};
            // A readable socket whose recv gives 0 or an error means the client closed. The 10 ms
            // poll bounds how late a stop is seen and paces the 16-byte trickle.
            if (::poll(&entry, 1, 10) > 0) {
                char byte;
                if (::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0) return;
            }
            if (reply.trickle && !sendAll(fd, std::string(16, 'x'))) return;
        }
        return;
    }
    sendAll(fd, reply.body);
}

}  // namespace testing_support
