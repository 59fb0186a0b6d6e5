#pragma once
// How long a test may wait. A test waits for its event with a deadline of
// seconds, far beyond what the event takes on a quiet machine, so that a
// busy one (other builds, the parallel suite, busy loops beside it) does not
// fail it. Code built with a sanitizer runs several times slower, so its
// deadlines, and the short timings tests inject in place of real ones,
// stretch by one factor.
//
// The factor is 1 in a normal build. The build sets CLIENT_TEST_TIME_SCALE
// for sanitized tests (tests/support/CMakeLists.txt); the environment
// variable of the same name overrides either (a number >= 1), for a machine
// slower than any the factor was chosen for.
#include <chrono>
#include <cstdlib>

#ifndef CLIENT_TEST_TIME_SCALE
#define CLIENT_TEST_TIME_SCALE 1
#endif

namespace testing_support {
// Each file has its own copy: test support built once for every test is
// linked into the ThreadSanitizer variants too, which set another factor.
namespace {

/// The factor by which deadlines and injected timings stretch.
inline double timeScale() {
    static const double scale = [] {
        if (const char* text = std::getenv("CLIENT_TEST_TIME_SCALE")) {
            const double value = std::strtod(text, nullptr);
            if (value >= 1) return value;
        }
        return static_cast<double>(CLIENT_TEST_TIME_SCALE);
    }();
    return scale;
}

/// True in a build whose tests run sanitized (work is scaled down there).
inline bool sanitizedBuild() { return CLIENT_TEST_TIME_SCALE > 1; }

/// `ms` stretched by the factor.
inline int scaledMs(int ms) { return static_cast<int>(ms * timeScale()); }
inline double scaledSeconds(double seconds) { return seconds * timeScale(); }
inline std::chrono::milliseconds scaled(std::chrono::milliseconds ms) {
    return std::chrono::milliseconds(scaledMs(static_cast<int>(ms.count())));
}

/// Seconds by which a test may see an event that a real-time clock drives
/// (a sound's end, a timer) later than it is due: the threads that run the
/// clock and the frames are held back on a loaded machine, longer in a
/// sanitized build. A bound of "due + lateness()" still tells a late event
/// from a missed or repeated one, whose error is a whole period.
inline double lateness() { return scaledSeconds(1.0); }

}  // namespace
}  // namespace testing_support
