/*
 * Runs a WebSocket client connection with libwebsockets on its own network thread and reports its
 * events to a Delegate on the engine thread. init() parses the URL, builds a shared Connection
 * holding the protocol list, and starts the thread. The thread creates an lws context, connects,
 * and services it until the connection finishes or a stop is requested. onEvent() handles the
 * library's callbacks on that thread: it tracks state, gathers message fragments, writes queued
 * messages and posts open, message, failure and close events. On the engine thread, send() and
 * closeAsync() put work under the Connection's mutex and wake the service loop; the destructor
 * clears owner, requests a stop and joins the thread.
 */
#include "engine/network/WebSocket.h"

#include <libwebsockets.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/UrlForLog.h"

namespace engine {
namespace network {

namespace {

// lws_write needs writable room before the payload, so each message is stored with that room
// already in place.
struct Outgoing {
    std::vector<unsigned char> bytes;  // LWS_PRE bytes of room, then the payload
    bool binary = false;
};

}  // namespace

// Everything the network thread works with. The engine thread reaches it
// through the few fields under `mutex`; `owner` is read and cleared on the
// engine thread only.
struct WebSocket::Connection : std::enable_shared_from_this<WebSocket::Connection> {
    // Engine thread only.
    WebSocket* owner = nullptr;

    // Set before the thread starts, then read-only.
    std::string address;
    std::string path;
    std::string host;
    std::string caFile;
    int port = 0;
    bool secure = false;
    std::vector<std::string> protocolNames;
    // Each entry's name points into protocolNames, so neither vector may change once the thread
    // starts. The list ends with an all-zero entry.
    std::vector<lws_protocols> protocols;
    std::string protocolHeader;  // offered protocols, comma-separated
    EngineThreadPost* post = nullptr;

    // Written on the network thread, and read by getReadyState() and queue() on the engine thread.
    std::atomic<State> state{State::CONNECTING};

    std::mutex mutex;
    // Set by the network thread once created and cleared before it is destroyed. wake() reads it
    // under the mutex, so it never signals a destroyed context.
    lws_context* context = nullptr;
    std::deque<Outgoing> outgoing;
    // Set once by closeAsync(). The writable handler closes the connection only after the outgoing
    // queue is empty.
    bool closeRequested = false;
    // Set by the destructor and checked by the service loop on every turn.
    bool stopRequested = false;

    // Network thread only.
    lws* wsi = nullptr;
    // Set by the first close or error event. It ends the service loop and keeps a second close
    // from being delivered.
    bool finished = false;
    // Fragments collected until a message is complete.
    std::vector<char> incoming;
    // Taken from the server's reply headers before the connection is established, and reported
    // with onOpen.
    std::string selectedProtocol;

    std::thread thread;

    // Engine thread: calls into the owner when it still exists. (A nested
    // class may call the owner's private deliveries.)
    void deliverOpen(const std::string& protocol) {
        if (owner) owner->deliverOpen(protocol);
    }
    void deliverMessage(const std::shared_ptr<std::vector<char>>& bytes, bool binary) {
        if (owner) owner->deliverMessage(bytes, binary);
    }
    // owner is tested again because the delegate's onError may destroy the WebSocket, and its
    // destructor clears owner.
    void deliverFailure() {
        if (owner) owner->deliverError(ErrorCode::CONNECTION_FAILURE);
        if (owner) owner->deliverClose();
    }
    void deliverClose() {
        if (owner) owner->deliverClose();
    }

    // lws_cancel_service interrupts lws_service from another thread. It raises
    // LWS_CALLBACK_EVENT_WAIT_CANCELLED on the network thread.
    void wake() {
        std::lock_guard<std::mutex> lock(mutex);
        if (context) lws_cancel_service(context);
    }
};

namespace {

using Connection = WebSocket::Connection;

// Only errors from the library are logged, set once per process.
void quietLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] { lws_set_log_level(LLL_ERR, nullptr); });
}

// Locked because the engine thread changes both fields.
bool wantsWrite(Connection* connection) {
    std::lock_guard<std::mutex> lock(connection->mutex);
    return !connection->outgoing.empty() || connection->closeRequested;
}

int onEvent(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length);

}  // namespace

WebSocket::WebSocket() = default;

// Clearing owner first makes every delivery still queued on the engine thread do nothing. The join
// waits for the loop to see the stop request and destroy its context.
WebSocket::~WebSocket() {
    if (!_connection) return;
    _connection->owner = nullptr;
    {
        std::lock_guard<std::mutex> lock(_connection->mutex);
        _connection->stopRequested = true;
    }
    _connection->wake();
    if (_connection->thread.joinable()) _connection->thread.join();
}

// Starts no thread. State is CLOSED at once, and setting _connection makes a later init() return
// false.
bool WebSocket::failWithoutConnecting(const std::shared_ptr<Connection>& connection) {
    // The delegate hears of it as of any failed connection: the error, then
    // the close, in a later frame (its handlers may not be set yet).
    connection->state = State::CLOSED;
    connection->owner = this;
    connection->post = &_post;
    _connection = connection;
    _post.post([connection] { connection->deliverFailure(); });
    return false;
}

// Returns false when already initialised or when the URL cannot be used. True only means the
// thread started; the outcome arrives through the delegate.
bool WebSocket::init(Delegate& delegate, const std::string& url, const std::vector<std::string>* protocols,
                     const std::string& caFilePath) {
    if (_connection) return false;
    _delegate = &delegate;
    _url = url;
    quietLibraryLog();

    auto connection = std::make_shared<Connection>();
    // lws_parse_uri writes into the buffer and returns pointers into it, so they are copied into
    // strings before the buffer goes.
    std::vector<char> buffer(url.begin(), url.end());
    buffer.push_back('\0');
    const char* scheme = nullptr;
    const char* address = nullptr;
    const char* path = nullptr;
    int port = 0;
    // Also rejects a URL whose host is empty.
    if (lws_parse_uri(buffer.data(), &scheme, &address, &port, &path) != 0 || !*address) {
        log("WebSocket::init() - cannot use the URL \"%s\"", urlForLog(url).c_str());
        return failWithoutConnecting(connection);
    }
    if (std::strcmp(scheme, "ws") == 0) {
        connection->secure = false;
    } else if (std::strcmp(scheme, "wss") == 0) {
        connection->secure = true;
    } else {
        log("WebSocket::init() - \"%s\" is not a ws:// or wss:// URL", urlForLog(url).c_str());
        return failWithoutConnecting(connection);
    }
    connection->address = address;
    connection->port = port;
    // A leading slash is added when absent: "chat" becomes "/chat", and an empty path becomes "/".
    connection->path = path[0] == '/' ? std::string(path) : std::string("/") + path;
    connection->host = address;
    connection->caFile = caFilePath;
    if (protocols) {
        for (const auto& name : *protocols) {
            if (name.empty()) continue;
            connection->protocolNames.push_back(name);
            // For {"chat", "", "v2"} the header is "chat, v2"; empty names are skipped.
            if (!connection->protocolHeader.empty()) connection->protocolHeader += ", ";
            connection->protocolHeader += name;
        }
    }
    // The library matches the server's chosen protocol against the
    // context's list: one entry per offered name, all with one callback.
    if (connection->protocolNames.empty()) connection->protocolNames.push_back("default");
    for (const auto& name : connection->protocolNames) {
        lws_protocols entry{};
        entry.name = name.c_str();
        entry.callback = onEvent;
        connection->protocols.push_back(entry);
    }
    // The all-zero entry ends the list for the library.
    connection->protocols.push_back(lws_protocols{});
    connection->owner = this;
    connection->post = &_post;
    _connection = connection;

    // The thread holds the shared_ptr, so the Connection lives until the thread ends, even after
    // the WebSocket is gone.
    connection->thread = std::thread([connection] {
        Connection* raw = connection.get();
        lws_context_creation_info info{};
        // Client only: the context listens on no port.
        info.port = CONTEXT_PORT_NO_LISTEN;
        info.protocols = raw->protocols.data();
        info.gid = -1;
        info.uid = -1;
        // Lets onEvent recover the Connection through lws_context_user.
        info.user = raw;
        if (raw->secure) {
            info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
            if (!raw->caFile.empty()) info.client_ssl_ca_filepath = raw->caFile.c_str();
        }
        lws_context* context = lws_create_context(&info);
        if (!context) {
            raw->state = State::CLOSED;
            raw->post->post([connection] {
                Connection* raw = connection.get();
                raw->deliverFailure();
            });
            return;
        }
        {
            std::lock_guard<std::mutex> lock(raw->mutex);
            // Published under the mutex so wake() can reach it from the engine thread.
            raw->context = context;
        }
        lws_client_connect_info connect{};
        connect.context = context;
        connect.address = raw->address.c_str();
        connect.port = raw->port;
        connect.ssl_connection = raw->secure ? LCCSCF_USE_SSL : 0;
        connect.path = raw->path.c_str();
        connect.host = raw->host.c_str();
        connect.origin = raw->host.c_str();
        connect.protocol = raw->protocolHeader.empty() ? nullptr : raw->protocolHeader.c_str();
        // Binds the client to the first entry of the context's protocol list.
        connect.local_protocol_name = raw->protocols[0].name;
        connect.ietf_version_or_minus_one = -1;
        // The library stores the connection's handle here. onEvent compares it with the wsi of
        // close events.
        connect.pwsi = &raw->wsi;
        // The connect may fail synchronously after the error callback has already set finished.
        // Checking finished avoids a second failure report.
        if (!lws_client_connect_via_info(&connect) && !raw->finished) {
            raw->finished = true;
            raw->state = State::CLOSED;
            raw->post->post([connection] {
                Connection* raw = connection.get();
                raw->deliverFailure();
            });
        }
        // lws_service waits for events; wake() interrupts it so the stop flag is seen promptly.
        while (!raw->finished) {
            {
                std::lock_guard<std::mutex> lock(raw->mutex);
                if (raw->stopRequested) break;
            }
            lws_service(context, 0);
        }
        {
            // Cleared before destruction so a concurrent wake() no longer uses the context.
            std::lock_guard<std::mutex> lock(raw->mutex);
            raw->context = nullptr;
        }
        lws_context_destroy(context);
    });
    return true;
}

namespace {

// Called by libwebsockets on the network thread for every event of the context.
int onEvent(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length) {
    lws_context* context = lws_get_context(wsi);
    auto* connection = context ? static_cast<Connection*>(lws_context_user(context)) : nullptr;
    if (!connection) return 0;
    // Deliveries keep the connection alive until they have run; the
    // WebSocket clears `owner` (on the engine thread, where they run) before
    // it goes.
    std::shared_ptr<Connection> raw = connection->shared_from_this();
    switch (reason) {
        case LWS_CALLBACK_CLIENT_FILTER_PRE_ESTABLISH: {
            // The server's answer headers are still at hand here.
            char selected[256] = "";
            // A failed header copy leaves an empty protocol name.
            if (lws_hdr_copy(wsi, selected, sizeof selected, WSI_TOKEN_PROTOCOL) < 0) selected[0] = '\0';
            connection->selectedProtocol = selected;
            break;
        }
        case LWS_CALLBACK_CLIENT_ESTABLISHED: {
            connection->state = WebSocket::State::OPEN;
            std::string protocol = connection->selectedProtocol;
            connection->post->post([raw, protocol] {
                raw->deliverOpen(protocol);
            });
            // A close requested while connecting is acted on as soon as the connection opens.
            if (wantsWrite(connection)) lws_callback_on_writable(wsi);
            break;
        }
        case LWS_CALLBACK_CLIENT_CONNECTION_ERROR: {
            // The first error report wins. Later events for this connection are ignored.
            if (connection->finished) break;
            connection->finished = true;
            connection->wsi = nullptr;
            connection->state = WebSocket::State::CLOSED;
            // The library may pass error text in `in`; it is copied before the buffer goes.
            std::string reasonText = in && length ? std::string(static_cast<const char*>(in), length) : "";
            connection->post->post([raw, reasonText] {
                if (!raw->owner) return;
                log("WebSocket - connection to \"%s\" failed: %s", urlForLog(raw->owner->getUrl()).c_str(),
                    reasonText.c_str());
                raw->deliverFailure();
            });
            break;
        }
        case LWS_CALLBACK_CLIENT_RECEIVE: {
            const char* bytes = static_cast<const char*>(in);
            // Example: a message sent in three fragments is appended three times and delivered
            // once, after the final fragment with no payload left.
            if (bytes && length) connection->incoming.insert(connection->incoming.end(), bytes, bytes + length);
            if (lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0) {
                auto message = std::make_shared<std::vector<char>>();
                // The swap also empties `incoming` for the next message.
                message->swap(connection->incoming);
                bool binary = lws_frame_is_binary(wsi) != 0;
                connection->post->post([raw, message, binary] {
                    raw->deliverMessage(message, binary);
                });
            }
            break;
        }
        // Writes one queued message per callback and asks for another callback while more remains.
        case LWS_CALLBACK_CLIENT_WRITEABLE: {
            Outgoing message;
            bool more = false;
            {
                std::lock_guard<std::mutex> lock(connection->mutex);
                if (connection->outgoing.empty()) {
                    if (connection->closeRequested) {
                        connection->state = WebSocket::State::CLOSING;
                        lws_close_reason(wsi, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
                        // Returning -1 makes the library close the connection, using the reason
                        // set just above.
                        return -1;
                    }
                    break;
                }
                message = std::move(connection->outgoing.front());
                connection->outgoing.pop_front();
                more = !connection->outgoing.empty() || connection->closeRequested;
            }
            size_t payload = message.bytes.size() - LWS_PRE;
            int written = lws_write(wsi, message.bytes.data() + LWS_PRE, payload,
                                    message.binary ? LWS_WRITE_BINARY : LWS_WRITE_TEXT);
            // A short or failed write is treated as fatal, and -1 closes the connection.
            if (written < static_cast<int>(payload)) return -1;
            if (more) lws_callback_on_writable(wsi);
            break;
        }
        case LWS_CALLBACK_EVENT_WAIT_CANCELLED:
            // Raised by wake(). Nothing is written before the connection is established; the
            // ESTABLISHED case handles what was requested earlier.
            if (connection->wsi && connection->state != WebSocket::State::CONNECTING && wantsWrite(connection)) {
                lws_callback_on_writable(connection->wsi);
            }
            break;
        case LWS_CALLBACK_CLIENT_CLOSED:
        case LWS_CALLBACK_WSI_DESTROY:
            // Both events may arrive for one connection. Only the first one for the current wsi
            // reports the close.
            if (wsi != connection->wsi || connection->finished) break;
            connection->finished = true;
            connection->wsi = nullptr;
            connection->state = WebSocket::State::CLOSED;
            connection->post->post([raw] {
                raw->deliverClose();
            });
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace

void WebSocket::send(const std::string& message) { queue(message.data(), message.size(), false); }

void WebSocket::send(const unsigned char* binaryMessage, unsigned int length) {
    queue(reinterpret_cast<const char*>(binaryMessage), length, true);
}

// Messages are accepted only while OPEN. Bytes are copied, so the caller's buffer may be reused at
// once.
void WebSocket::queue(const char* bytes, size_t length, bool binary) {
    if (!_connection || getReadyState() != State::OPEN) {
        log("WebSocket::send() - the connection is not open");
        return;
    }
    Outgoing message;
    message.bytes.resize(LWS_PRE + length);
    if (length) std::memcpy(message.bytes.data() + LWS_PRE, bytes, length);
    message.binary = binary;
    {
        std::lock_guard<std::mutex> lock(_connection->mutex);
        _connection->outgoing.push_back(std::move(message));
    }
    _connection->wake();
}

void WebSocket::closeAsync() {
    if (!_connection) return;
    {
        std::lock_guard<std::mutex> lock(_connection->mutex);
        // Repeated calls do nothing.
        if (_connection->closeRequested) return;
        _connection->closeRequested = true;
    }
    // A connection still CONNECTING keeps that state. It closes once it opens.
    if (_connection->state == State::OPEN) _connection->state = State::CLOSING;
    _connection->wake();
}

WebSocket::State WebSocket::getReadyState() const {
    return _connection ? _connection->state.load() : State::CLOSED;
}

void WebSocket::deliverOpen(const std::string& protocol) {
    _protocol = protocol;
    if (_delegate) _delegate->onOpen(this);
}

// data.bytes points into the shared vector and stays valid only during onMessage.
void WebSocket::deliverMessage(const std::shared_ptr<std::vector<char>>& bytes, bool binary) {
    if (!_delegate) return;
    Data data;
    data.bytes = bytes->data();
    data.len = static_cast<ssize_t>(bytes->size());
    data.isBinary = binary;
    _delegate->onMessage(this, data);
}

void WebSocket::deliverError(ErrorCode error) {
    if (_delegate) _delegate->onError(this, error);
}

void WebSocket::deliverClose() {
    // The close is reported at most once, whatever path leads here.
    if (_closeDelivered) return;
    _closeDelivered = true;
    if (_delegate) _delegate->onClose(this);
}

}  // namespace network
}  // namespace engine
