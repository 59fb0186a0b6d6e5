#include "engine/base/UrlForLog.h"

#include <algorithm>

namespace engine {

std::string urlForLog(const std::string& url) {
    std::string out = url.substr(0, url.find_first_of("?#"));
    // The authority follows "scheme://"; without a scheme (libcurl guesses
    // one) it is the start of the text. User information ends at its last '@'.
    const size_t scheme = out.find("://");
    const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t end = std::min(out.find('/', start), out.size());
    if (end > start) {
        const size_t at = out.rfind('@', end - 1);
        if (at != std::string::npos && at >= start) out.erase(start, at + 1 - start);
    }
    return out;
}

}  // namespace engine
