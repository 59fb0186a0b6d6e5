/*
 * Runs one WebSocket session per LoopbackServer connection thread. serve reads the HTTP upgrade
 * request, stores its offered protocols and target, answers 101 with the accept key, then loops
 * over frames. Data frames are joined until one carries the fin bit, then recorded and echoed, or
 * answered as one of the text commands. Pings get pongs and a close gets a close. Every read goes
 * through readSome, so a departed peer or a stopping server ends serve. The test thread reads the
 * shared fields under the mutex.
 */
#include "support/LocalWebSocketServer.h"

#include <openssl/sha.h>

#include <cctype>
#include <cstdint>

namespace testing_support {
namespace {

// Each 3 bytes become 4 characters, with '=' for each byte a last group lacks. The single byte
// 0x4D gives group 0x4D0000, indices 19 and 16, so "TQ==". A 20-byte SHA-1 digest ends in a 2-byte
// group and gives 28 characters with one '='.
std::string base64(const unsigned char* bytes, size_t length) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < length; i += 3) {
        uint32_t group = bytes[i] << 16;
        if (i + 1 < length) group |= bytes[i + 1] << 8;
        if (i + 2 < length) group |= bytes[i + 2];
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += i + 1 < length ? alphabet[(group >> 6) & 63] : '=';
        out += i + 2 < length ? alphabet[group & 63] : '=';
    }
    return out;
}

// The handshake's accept value: the client's key with the protocol's fixed GUID appended, hashed
// with SHA-1, then base64-encoded.
std::string acceptKey(const std::string& key) {
    const std::string text = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return base64(digest, SHA_DIGEST_LENGTH);
}

std::string headerValue(const std::string& head, const std::string& name) {
    std::string lowerHead;
    for (char c : head) lowerHead += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The needle starts with CRLF, so it matches only a whole header name at a line start, never
    // the tail of a longer name or the request line.
    std::string needle = "\r\n";
    for (char c : name) needle += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    needle += ":";
    size_t at = lowerHead.find(needle);
    if (at == std::string::npos) return "";
    size_t start = at + needle.size();
    size_t end = head.find("\r\n", start);
    std::string value = head.substr(start, end - start);
    value.erase(0, value.find_first_not_of(' '));
    return value;
}

// Server frames go out as one frame with the fin bit set and no mask. A 300-byte payload gets
// length byte 126 and then 0x01 0x2C.
std::string frame(int opcode, const std::string& payload) {
    std::string out;
    out += static_cast<char>(0x80 | opcode);
    if (payload.size() < 126) {
        out += static_cast<char>(payload.size());
    } else {
        out += static_cast<char>(126);
        out += static_cast<char>((payload.size() >> 8) & 0xff);
        out += static_cast<char>(payload.size() & 0xff);
    }
    return out + payload;
}

}  // namespace

std::string LocalWebSocketServer::url(const std::string& path) const {
    return "ws://127.0.0.1:" + std::to_string(_server.port()) + path;
}

std::vector<WsMessage> LocalWebSocketServer::messages() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _messages;
}

std::string LocalWebSocketServer::offeredProtocols() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _offeredProtocols;
}

std::string LocalWebSocketServer::lastPath() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _lastPath;
}

void LocalWebSocketServer::serve(int fd) {
    std::string data;
    size_t headEnd;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        if (!_server.readSome(fd, &data)) return;
    }
    // The head keeps its last CRLF so headerValue finds the end of the final header line. Bytes
    // past the blank line stay in data as the start of the first frame.
    const std::string head = data.substr(0, headEnd + 2);
    data.erase(0, headEnd + 4);
    const std::string offered = headerValue(head, "Sec-WebSocket-Protocol");
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _offeredProtocols = offered;
        size_t space1 = head.find(' ');
        // The target is the text between the first two spaces of the request line.
        _lastPath = head.substr(space1 + 1, head.find(' ', space1 + 1) - space1 - 1);
    }
    std::string reply = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                        "Sec-WebSocket-Accept: " +
                        acceptKey(headerValue(head, "Sec-WebSocket-Key")) + "\r\n";
    // Of "chat, superchat", only "chat" is answered.
    if (!offered.empty()) reply += "Sec-WebSocket-Protocol: " + offered.substr(0, offered.find(',')) + "\r\n";
    if (!sendAll(fd, reply + "\r\n")) return;

    std::string message;
    int messageOpcode = 0;
    for (;;) {
        while (data.size() < 2) {
            if (!_server.readSome(fd, &data)) return;
        }
        const bool fin = (data[0] & 0x80) != 0;
        const int opcode = data[0] & 0x0f;
        const bool masked = (data[1] & 0x80) != 0;
        // A length of 126 or 127 means the real length follows in 2 or 8 bytes, and a mask adds a
        // 4-byte key. The whole header must arrive before the length is read from it.
        uint64_t length = data[1] & 0x7f;
        size_t header = 2;
        if (length == 126) header += 2;
        if (length == 127) header += 8;
        if (masked) header += 4;
        while (data.size() < header) {
            if (!_server.readSome(fd, &data)) return;
        }
        if (length == 126) length = (static_cast<unsigned char>(data[2]) << 8) | static_cast<unsigned char>(data[3]);
        if (length == 127) {
            length = 0;
            for (int i = 0; i < 8; ++i) length = (length << 8) | static_cast<unsigned char>(data[2 + i]);
        }
        while (data.size() < header + length) {
            if (!_server.readSome(fd, &data)) return;
        }
        std::string payload = data.substr(header, length);
        if (masked) {
            // The key sits just before the payload, and byte i is XORed with key byte i % 4.
            const std::string mask = data.substr(header - 4, 4);
            for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(payload[i] ^ mask[i % 4]);
        }
        data.erase(0, header + length);

        if (opcode == 8) {  // close: answer and go
            // Only the first two payload bytes of the peer's close, its status, are sent back.
            sendAll(fd, frame(8, payload.substr(0, 2)));
            return;
        }
        if (opcode == 9) {  // ping
            sendAll(fd, frame(10, payload));
            continue;
        }
        if (opcode == 10) continue;
        // Continuation frames (opcode 0) keep the first frame's opcode, so a fragmented text
        // message is recorded and echoed as text. Pings and pongs between fragments leave message
        // untouched.
        if (opcode != 0) messageOpcode = opcode;
        message += payload;
        if (!fin) continue;

        {
            std::lock_guard<std::mutex> lock(_mutex);
            _messages.push_back({messageOpcode, message});
        }
        bool sent;
        // Commands are matched only against a complete text message, after it has been recorded
        // like any other.
        if (messageOpcode == 1 && message == "empty-text") {
            sent = sendAll(fd, frame(1, ""));
        } else if (messageOpcode == 1 && message == "empty-binary") {
            sent = sendAll(fd, frame(2, ""));
        } else if (messageOpcode == 1 && message == "bytes") {
            sent = sendAll(fd, frame(2, std::string("\x00\xff", 2)));
        } else if (messageOpcode == 1 && message == "bye") {
            sendAll(fd, frame(8, "\x03\xe8"));
            return;
        } else {
            sent = sendAll(fd, frame(messageOpcode, message));
        }
        if (!sent) return;
        // Cleared only after a full message is handled, so the next frames start a new one.
        message.clear();
    }
}

}  // namespace testing_support
