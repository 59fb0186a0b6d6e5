#pragma once
// Counts the frames a window shows, as the X server sees them: every time a
// program puts a new picture into the window (a GL buffer swap, a copy), the
// server reports the damaged region through the DAMAGE extension. One report
// (a run of damage events, the last one marked as such) is one frame shown.
// The counter has its own connection, so it sees what any program draws.
//
//   ShownFrames frames(display, window);   // throws without DAMAGE
//   frames.waitQuiet(300ms, 10s);          // nothing new for 300 ms
//   const int before = frames.count();
//   ...                                    // make a change
//   frames.waitQuiet(500ms, 10s);
//   EXPECT_EQ(frames.count() - before, 1);
#include <chrono>
#include <string>

typedef struct _XDisplay Display;

namespace testing_support {

class ShownFrames {
public:
    ShownFrames(const std::string& displayName, unsigned long window);
    ~ShownFrames();
    ShownFrames(const ShownFrames&) = delete;
    ShownFrames& operator=(const ShownFrames&) = delete;

    /// Frames shown since the counter was made (reports that arrived so far).
    int count();
    /// Waits until the window shows no new frame for `quiet`; false when that
    /// does not happen before `timeout`.
    bool waitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout);
    /// Waits until `count()` reaches `frames`; false when `timeout` passes first.
    bool waitFor(int frames, std::chrono::milliseconds timeout);
    /// Frames shown during the next `span` (a measurement window, not a wait
    /// for something to happen).
    int countDuring(std::chrono::milliseconds span);

private:
    /// Reads the reports that arrived, waiting up to `wait` for the first one.
    void read(std::chrono::milliseconds wait);

    Display* _display = nullptr;
    unsigned long _damage = 0;
    int _eventBase = 0;
    int _frames = 0;
    std::chrono::steady_clock::time_point _lastFrame;
};

}  // namespace testing_support
