#pragma once
// A GL view without a window: a fixed frame size and nothing to draw on, for
// tests that need the director's window size and coordinate conversions.
// Tests derive from it to add what they need (touches, a native window id).
#include "engine/view/GLView.h"

namespace testing_support {

class FixedSizeView : public engine::GLView {
public:
    FixedSizeView(float width = 0, float height = 0) { _frameSize = engine::Size(width, height); }
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void pollEvents() override {}
    bool windowShouldClose() override { return false; }
};

}  // namespace testing_support
