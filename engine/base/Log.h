#pragma once
// The engine's one diagnostic channel. Lines go to a sink that the shell
// (debug log, console) or a test can replace; the default writes to stderr.
#include <cstdarg>
#include <functional>
#include <string>

namespace engine {

/// printf-style; the formatted text is never truncated.
void log(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void logv(const char* format, va_list args);

/// Formats like printf into a std::string, without a length limit.
std::string formatString(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
std::string formatStringV(const char* format, va_list args);

using LogSink = std::function<void(const std::string& line)>;

/// Replaces the sink; returns the previous one. An empty sink restores stderr.
LogSink setLogSink(LogSink sink);

}  // namespace engine
