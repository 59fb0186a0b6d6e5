/*
 * Counts complete DAMAGE reports on one window over its own X connection. The constructor throws
 * away the window's first report. read is the only place that takes events: it counts a frame only
 * for a damage event whose `more` flag is clear, and stores the time in _lastFrame. count,
 * waitQuiet, waitFor and countDuring are built on read with different waits.
 */
#include "support/ShownFrames.h"

#include <poll.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <stdexcept>

namespace testing_support {

using Clock = std::chrono::steady_clock;

ShownFrames::ShownFrames(const std::string& displayName, unsigned long window) {
    _display = XOpenDisplay(displayName.c_str());
    if (!_display) throw std::runtime_error("ShownFrames: cannot open display " + displayName);
    int errorBase = 0;
    // The display is closed before throwing because the destructor does not run for a constructor
    // that throws.
    if (!XDamageQueryExtension(_display, &_eventBase, &errorBase)) {
        XCloseDisplay(_display);
        throw std::runtime_error("ShownFrames: the server has no DAMAGE extension");
    }
    // Raw rectangles: a report for every drawing, not only the first one
    // since the damage was last cleared.
    _damage = XDamageCreate(_display, window, XDamageReportRawRectangles);
    // XSync waits until the server has handled the create, so its first report is queued before
    // the loop below empties the queue.
    XSync(_display, False);
    // A new damage object first reports the whole window as it is: that is
    // no frame.
    XEvent event;
    while (XPending(_display)) XNextEvent(_display, &event);
    _lastFrame = Clock::now();
}

ShownFrames::~ShownFrames() {
    if (_damage) XDamageDestroy(_display, _damage);
    XCloseDisplay(_display);
}

// Waits on the connection's socket only when nothing is queued yet. It then takes every queued
// event, skipping other event kinds and damage events that continue a report.
void ShownFrames::read(std::chrono::milliseconds wait) {
    if (!XPending(_display)) {
        pollfd fd{ConnectionNumber(_display), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(wait.count()));
    }
    while (XPending(_display)) {
        XEvent event;
        XNextEvent(_display, &event);
        if (event.type != _eventBase + XDamageNotify) continue;
        const auto* damage = reinterpret_cast<const XDamageNotifyEvent*>(&event);
        if (damage->more) continue;  // the report goes on
        ++_frames;
        _lastFrame = Clock::now();
    }
}

int ShownFrames::count() {
    read(std::chrono::milliseconds(0));
    return _frames;
}

bool ShownFrames::waitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    _lastFrame = std::max(_lastFrame, Clock::now() - quiet);
    read(std::chrono::milliseconds(0));
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now - _lastFrame >= quiet) return true;
        if (now > deadline) return false;
        // Sleeps until the quiet span would end, plus 1 ms so truncation to milliseconds does not
        // wake it early. A frame in the meantime moves _lastFrame, and the span starts again.
        // Example: last frame 100 ms ago with quiet 300 ms waits about 201 ms.
        read(std::chrono::duration_cast<std::chrono::milliseconds>(_lastFrame + quiet - now) +
             std::chrono::milliseconds(1));
    }
}

bool ShownFrames::waitFor(int frames, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        read(std::chrono::milliseconds(0));
        if (_frames >= frames) return true;
        const Clock::time_point now = Clock::now();
        if (now > deadline) return false;
        // read returns after the first batch of events, not at the deadline, so the loop checks
        // the count again.
        read(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) + std::chrono::milliseconds(1));
        if (_frames >= frames) return true;
    }
}

// Keeps reading until the span ends, since read returns early whenever events arrive; the
// difference of two count() calls is the result.
int ShownFrames::countDuring(std::chrono::milliseconds span) {
    const int before = count();
    const Clock::time_point end = Clock::now() + span;
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now())
        read(std::chrono::duration_cast<std::chrono::milliseconds>(end - now) + std::chrono::milliseconds(1));
    return count() - before;
}

}  // namespace testing_support
