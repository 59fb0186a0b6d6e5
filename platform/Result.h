#pragma once
// Outcome of a platform call that can fail: the layer never logs, it returns
// what went wrong and lets the caller decide how to report it.
#include <string>

namespace platform {

struct Error {
    int code = 0;             ///< errno-style number, 0 when none applies
    std::string message;      ///< what failed, for the caller's log line

    explicit operator bool() const { return code != 0 || !message.empty(); }
};

/// Builds an Error from errno (or `code`) with a "what: strerror" message.
Error systemError(const std::string& what, int code);

}  // namespace platform
