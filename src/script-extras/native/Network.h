#pragma once
// Connectivity queries for scripts (this platform cannot tell, so they answer
// "available" and say so in the log) and the one-call HTTP request.
#include <string>

namespace engine {
namespace extra {

class HTTPRequest;

/// Values of the network-status constants.
enum class NetworkStatus : int { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

class Network {
public:
    static bool isLocalWiFiAvailable();
    static bool isInternetConnectionAvailable();
    static bool isHostNameReachable(const char* hostName);
    static int getInternetConnectionStatus();
    /// Creates the request and starts it.
    static HTTPRequest* createHTTPRequest(int listener, const char* url, int method);
};

}  // namespace extra
}  // namespace engine
