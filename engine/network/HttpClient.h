#pragma once
// The engine's HTTP client over libcurl. Each request runs on a worker thread
// of its own; the response reaches the request's callback on the engine
// thread, at the next frame.
#include <memory>

#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

namespace engine {
namespace network {

class HttpClient {
public:
    /// The one client; created on first use. Engine thread.
    static HttpClient* getInstance();
    /// Stops the transfers under way (their callbacks never run) and waits
    /// for their threads.
    static void destroyInstance();

    /// Starts the request now. The request is read here, so the caller may
    /// change or send it again at once; it stays retained until its response
    /// has been delivered. Engine thread.
    void sendImmediate(HttpRequest* request);

    /// Seconds allowed to connect, and for the whole transfer.
    static const long kConnectTimeoutSeconds = 30;
    static const long kTransferTimeoutSeconds = 60;

    struct Workers;

private:
    HttpClient();
    ~HttpClient();

    std::shared_ptr<Workers> _workers;
};

}  // namespace network
}  // namespace engine
