#pragma once
// A GL window on a private X server, for as long as the object lives: the
// view that a GL test suite draws in and reads back. Made in
// SetUpTestSuite, deleted in TearDownTestSuite.
#include <string>

#include "tests/support/XvfbDisplay.h"

namespace engine {
class GLViewImpl;
}

namespace testing_support {

/// The engine's GL view in a new window on the current DISPLAY, `width` x
/// `height` frame points shown at `zoom`, retained; null when no GL window
/// could be made. Every test view is made here and ended by closeGLView.
engine::GLViewImpl* openGLView(const std::string& name, int width, int height, float zoom = 1.0f);
/// Ends the view's window and releases it (nothing for null).
void closeGLView(engine::GLViewImpl* view);

class PrivateGLWindow {
public:
    PrivateGLWindow(const std::string& name, int width, int height, const std::string& screen = "320x240x24");
    ~PrivateGLWindow();
    PrivateGLWindow(const PrivateGLWindow&) = delete;
    PrivateGLWindow& operator=(const PrivateGLWindow&) = delete;

    /// Null when no GL window could be made.
    engine::GLViewImpl* view() const { return _view; }

private:
    XvfbDisplay _display;
    engine::GLViewImpl* _view = nullptr;
};

}  // namespace testing_support
