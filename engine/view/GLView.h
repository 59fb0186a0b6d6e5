#pragma once
// The window the engine draws into. GLView is the part the director and the
// application's loop use; GLViewImpl (GLViewImpl.h) is the GLFW window.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/events/Event.h"
#include "engine/view/WindowProcedure.h"

namespace engine {

class Touch;

/// Bit depths and multisampling of the GL context the next window gets.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisamplingCount = 0;
};

class GLView : public Ref {
public:
    static void setGLContextAttrs(GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    /// Closes the window at the end of the frame loop.
    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    /// Handles the window's pending input and messages without waiting.
    virtual void pollEvents() = 0;
    /// Like pollEvents, but first waits up to `seconds` for input.
    virtual void waitEvents(double seconds) { pollEvents(); }
    /// True once the window is to close (the loop then ends).
    virtual bool windowShouldClose() = 0;

    /// The native window (0 when there is none).
    virtual NativeWindow getNativeWindow() const { return 0; }

    const Size& getFrameSize() const { return _frameSize; }
    virtual void setFrameZoomFactor(float zoomFactor) { _frameZoomFactor = zoomFactor; }
    float getFrameZoomFactor() const { return _frameZoomFactor; }
    const std::string& getViewName() const { return _viewName; }

    /// The touches that are down now, in the order they began.
    std::vector<Touch*> getAllTouches() const { return _touches; }

    // Touch input, points in frame coordinates (window pixels divided by the
    // frame zoom, origin top-left). Each call makes one EventTouch for the
    // listed touches and hands it to the director's event dispatcher. A
    // began of an id that is down already, and a move or end of an id that
    // is not down, are ignored.
    void handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[]);

    /// A frame point in the view's coordinates (the design resolution,
    /// origin top-left), where touches live.
    virtual Vec2 frameToViewPoint(const Vec2& framePoint) const;
    /// Whether a frame point lies on the drawn part of the frame.
    virtual bool isFramePointInViewport(const Vec2& framePoint) const;

protected:
    GLView() = default;
    ~GLView() override;

    Size _frameSize;
    float _frameZoomFactor = 1.0f;
    std::string _viewName;
    /// Kept by the input handling of the window (retained).
    std::vector<Touch*> _touches;

private:
    void finishTouches(EventTouch::EventCode code, int num, const intptr_t ids[], const float xs[], const float ys[]);
};

}  // namespace engine
