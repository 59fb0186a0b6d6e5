/*
 * Asks the platform layer for windows: this process's GL view window, a visible top-level window
 * whose room-id property matches, and the number of top-level windows with the instance marker,
 * which it caches for vantoreInstanceCount to read.
 */
#include "src/multi-window/manager/ManagerWindows.h"

#include "engine/scene/Director.h"
#include "engine/view/GLView.h"

namespace {
// Written only by countVantoreInstances, so reads before the first count give 0.
int s_instanceCount = 0;
}

platform::WindowId gameWindow() {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    return view ? static_cast<platform::WindowId>(view->getNativeWindow()) : 0;
}

platform::WindowId findWindowByRoom(int roomId) {
    if (roomId == 0 || !platform::hasDisplay()) return 0;
    for (platform::WindowId window : platform::topLevelWindows()) {
        if (!platform::isWindowVisible(window)) continue;
        const int value = platform::getWindowProperty(window, kRoomIdProperty);
        if (value != 0 && value == roomId) return window;
    }
    return 0;
}

int countVantoreInstances() {
    // Reset before the display test, so with no display the cached count also becomes 0.
    s_instanceCount = 0;
    if (!platform::hasDisplay()) return 0;
    for (platform::WindowId window : platform::topLevelWindows()) {
        if (platform::getWindowProperty(window, kInstanceMarkerProperty) == kInstanceMarkerValue) ++s_instanceCount;
    }
    return s_instanceCount;
}

int vantoreInstanceCount() { return s_instanceCount; }
