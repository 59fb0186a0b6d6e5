#pragma once
// URLs in log lines. A URL may carry secrets: a token in its query or
// fragment, a user name and password before its host. Logs name only where
// a request goes: the scheme, the host and port and the path.
#include <string>

namespace engine {

/// The URL without its query, its fragment and the user information of its
/// authority ("https://u:p@host:8/a?t=1#x" gives "https://host:8/a").
std::string urlForLog(const std::string& url);

}  // namespace engine
