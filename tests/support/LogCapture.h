#pragma once
// Captures engine::log lines for the life of the object and restores the
// previous sink afterwards.
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace testing_support {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    /// True when a captured line equals `line` exactly.
    bool has(const std::string& line) const;
    /// True when a captured line contains `part`.
    bool contains(const std::string& part) const;
    void clear();

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
    engine::LogSink _previous;
};

}  // namespace testing_support
