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

/// How a design resolution is fitted into the frame (the window).
enum class ResolutionPolicy {
    /// Stretched to the whole frame; the aspect ratio may change.
    EXACT_FIT,
    /// Scaled evenly to cover the whole frame; the overflow is cut off.
    NO_BORDER,
    /// Scaled evenly to show the whole design, with borders where the frame
    /// has another aspect ratio.
    SHOW_ALL,
    /// The design height fills the frame; the width becomes what the frame's
    /// aspect ratio gives.
    FIXED_HEIGHT,
    /// The design width fills the frame; the height follows the aspect ratio.
    FIXED_WIDTH,
    /// No design resolution: one point per frame pixel.
    UNKNOWN,
};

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
    /// Shows or hides the mouse cursor while it is over the window (a view
    /// without a window has none).
    virtual void setCursorVisible(bool visible) { _cursorVisible = visible; }
    bool isCursorVisible() const { return _cursorVisible; }

    // Sizes and coordinates. The frame is the window's content in points;
    // the window is the frame times the frame zoom factor, in pixels. The
    // design resolution is the size scripts lay their scene out in: the
    // director's window size. Its policy decides the scale from design
    // points to frame points and the viewport, the rectangle of the frame
    // that shows the design (centred; borders around it for SHOW_ALL).
    //
    // Input: a point in window pixels (origin top-left, as X11 and GLFW
    // report it) becomes a GL point of the scene (design points, origin
    // bottom-left) with convertWindowToGL; for a touch id the view's touch
    // handling takes the UI point ((x / zoom - viewport.x) / scaleX,
    // (y / zoom - viewport.y) / scaleY) and Director::convertToGL flips it.

    const Size& getFrameSize() const { return _frameSize; }
    /// A new frame size (the window's own size is not changed here); the
    /// design resolution is fitted again.
    virtual void setFrameSize(float width, float height);
    virtual void setFrameZoomFactor(float zoomFactor);
    float getFrameZoomFactor() const { return _frameZoomFactor; }

    /// Lays the scene out in `width` x `height` points fitted by `policy`
    /// (ignored for a size that is not positive or the UNKNOWN policy).
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    /// The design size (the frame size while none was set).
    Size getDesignResolutionSize() const;
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }
    /// The part of the design that the frame shows, in design points: all
    /// of it, or less under NO_BORDER.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Rect getVisibleRect() const;
    /// Frame points per design point.
    float getScaleX() const { return fitted() ? _scaleX : 1.0f; }
    float getScaleY() const { return fitted() ? _scaleY : 1.0f; }
    /// The viewport in frame points.
    Rect getViewPortRect() const;
    /// Points the GL viewport at a rectangle of the design (design points).
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    /// The GL viewport that shows the whole design, in window pixels
    /// (origin bottom-left, as glViewport takes it).
    Rect getViewportInPixels() const;
    /// A window point (pixels, origin top-left) in the scene's GL
    /// coordinates (design points, origin bottom-left).
    Vec2 convertWindowToGL(const Vec2& windowPoint) const;
    /// The other way: a GL point of the scene in window pixels (origin top-left).
    Vec2 convertGLToWindow(const Vec2& glPoint) const;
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

    /// Fits the design resolution into the frame again and tells the director.
    void updateDesignResolutionSize();
    /// Whether a design resolution is in force (else the frame is the design).
    bool fitted() const { return _resolutionPolicy != ResolutionPolicy::UNKNOWN; }

    Size _frameSize;
    float _frameZoomFactor = 1.0f;
    Size _designResolutionSize;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNKNOWN;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    Rect _viewPortRect;
    std::string _viewName;
    bool _cursorVisible = true;
    /// Kept by the input handling of the window (retained).
    std::vector<Touch*> _touches;

private:
    void finishTouches(EventTouch::EventCode code, int num, const intptr_t ids[], const float xs[], const float ys[]);
};

}  // namespace engine
