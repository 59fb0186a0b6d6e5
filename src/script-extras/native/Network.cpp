/*
 * Gives fixed answers for connectivity on this platform: each check logs that it is unsupported
 * and returns a constant. createHTTPRequest builds and starts a real request.
 */
#include "src/script-extras/native/Network.h"

#include "engine/base/Log.h"
#include "src/script-extras/http/HTTPRequest.h"

namespace engine {
namespace extra {

bool Network::isLocalWiFiAvailable() {
    engine::log("Network::isLocalWiFiAvailable() - not support this platform.");
    return true;
}

bool Network::isInternetConnectionAvailable() {
    engine::log("Network::isInternetConnectionAvailable() - not support this platform.");
    return true;
}

bool Network::isHostNameReachable(const char*) {
    engine::log("Network::isHostNameReachable() - not support this platform.");
    return true;
}

int Network::getInternetConnectionStatus() {
    engine::log("Network::getInternetConnectionStatus() - not support this platform.");
    // The status is NotReachable, unlike the three checks above, which all answer true.
    return static_cast<int>(NetworkStatus::NotReachable);
}

HTTPRequest* Network::createHTTPRequest(int listener, const char* url, int method) {
    HTTPRequest* request = HTTPRequest::createWithUrl(listener, url, method);
    // The request is started here, before the caller gets it back.
    request->start();
    return request;
}

}  // namespace extra
}  // namespace engine
