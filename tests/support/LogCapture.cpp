/*
 * Puts its own sink into engine logging for the object's life and collects every line under a
 * mutex, so the sink can append while the test reads. It puts back the sink it replaced when
 * destroyed.
 */
#include "support/LogCapture.h"

namespace testing_support {

LogCapture::LogCapture() {
    // setLogSink returns the sink it replaced, which is kept for the destructor.
    _previous = engine::setLogSink([this](const std::string& line) {
        std::lock_guard<std::mutex> lock(_mutex);
        _lines.push_back(line);
    });
}

LogCapture::~LogCapture() { engine::setLogSink(std::move(_previous)); }

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _lines;
}

bool LogCapture::has(const std::string& line) const {
    std::lock_guard<std::mutex> lock(_mutex);
    for (const auto& l : _lines)
        if (l == line) return true;
    return false;
}

bool LogCapture::contains(const std::string& part) const {
    std::lock_guard<std::mutex> lock(_mutex);
    for (const auto& l : _lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _lines.clear();
}

}  // namespace testing_support
