/*
 * Formats printf-style text into a std::string and passes each line to the current sink, or to
 * stderr when none is set.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

}  // namespace

std::string formatStringV(const char* format, va_list args) {
    if (!format) return std::string();
    va_list copy;
    // Measuring consumes a va_list, so the first vsnprintf gets a copy and args stays fresh for
    // the write.
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0) return std::string();
    std::string out(static_cast<size_t>(needed), '\0');
    // The extra byte holds vsnprintf's terminating zero, in the slot std::string keeps past its
    // contents.
    std::vsnprintf(&out[0], out.size() + 1, format, args);
    return out;
}

std::string formatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = formatStringV(format, args);
    va_end(args);
    return s;
}

void logv(const char* format, va_list args) {
    std::string line = formatStringV(format, args);
    LogSink sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        // The sink is copied under the lock and called outside it, so a sink that itself logs or
        // calls setLogSink does not block on the mutex.
        sink = currentSink();
    }
    if (sink) {
        sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logv(format, args);
    va_end(args);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace engine
