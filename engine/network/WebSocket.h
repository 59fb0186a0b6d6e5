#pragma once
// The engine's WebSocket client over libwebsockets. The connection runs on a
// network thread of its own; the delegate is called on the engine thread, at
// the next frame, and never after the WebSocket is destroyed.
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "engine/network/EngineThreadPost.h"

namespace engine {
namespace network {

class WebSocket {
public:
    enum class State { CONNECTING = 0, OPEN = 1, CLOSING = 2, CLOSED = 3 };
    enum class ErrorCode { TIME_OUT = 0, CONNECTION_FAILURE = 1, UNKNOWN = 2 };

    /// One received message.
    struct Data {
        char* bytes = nullptr;
        ssize_t len = 0;
        ssize_t issued = 0;
        bool isBinary = false;
        void* ext = nullptr;
    };

    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void onOpen(WebSocket* ws) = 0;
        virtual void onMessage(WebSocket* ws, const Data& data) = 0;
        /// Once per connection, last of its calls.
        virtual void onClose(WebSocket* ws) = 0;
        /// A failed connection reports its error, then closes.
        virtual void onError(WebSocket* ws, const ErrorCode& error) = 0;
    };

    /// Engine thread.
    WebSocket();
    /// Drops the connection at once (without further delegate calls) and
    /// waits for the network thread.
    virtual ~WebSocket();

    /// Starts connecting to a "ws://" or "wss://" URL, offering `protocols`
    /// (none when null); `caFilePath` names the certificate authorities that
    /// a "wss://" server is checked against (the system's when empty). False
    /// for a URL it cannot use or a second init.
    bool init(Delegate& delegate, const std::string& url, const std::vector<std::string>* protocols = nullptr,
              const std::string& caFilePath = "");

    /// Queues a text message.
    void send(const std::string& message);
    /// Queues a binary message of `length` bytes.
    void send(const unsigned char* binaryMessage, unsigned int length);
    /// Asks the network thread to close the connection; onClose follows.
    void closeAsync();

    State getReadyState() const;
    const std::string& getUrl() const { return _url; }
    /// The protocol the server selected ("" before the connection opens or when none).
    const std::string& getProtocol() const { return _protocol; }

    struct Connection;

private:
    void queue(const char* bytes, size_t length, bool binary);
    void deliverOpen(const std::string& protocol);
    void deliverMessage(const std::shared_ptr<std::vector<char>>& bytes, bool binary);
    void deliverError(ErrorCode error);
    /// An init that cannot connect: the connection ends closed and the
    /// delegate gets the error and the close. Returns false.
    bool failWithoutConnecting(const std::shared_ptr<Connection>& connection);
    void deliverClose();

    Delegate* _delegate = nullptr;
    std::string _url;
    std::string _protocol;
    bool _closeDelivered = false;
    EngineThreadPost _post;
    std::shared_ptr<Connection> _connection;
};

}  // namespace network
}  // namespace engine
