#pragma once
// The engine's window: a GLFW window on X11 with a GL 2.1 compatibility
// context whose functions GLEW loads.
//
// Input: the left mouse button is touch 0 (began on press inside the drawn
// area, moved while it is held, ended on release, cancelled when the window
// loses the focus); every button, move and wheel turn is also an EventMouse;
// keys are EventKeyboard events (a held key repeats as pressed); typed text,
// backspace and enter go to the text-input dispatcher (IMEDispatcher.h).
// The window's procedure (WindowProcedure.h) gets key presses, dropped files
// and requests for the context menu (right button released, or F10); closing
// asks the application; iconifying sends it to the background and back.
#include <string>
#include <vector>

#include "engine/view/GLView.h"

struct GLFWwindow;

namespace engine {

class GLViewImpl : public GLView {
public:
    /// A window of `rect`'s size times `frameZoomFactor` with the context
    /// attributes set before; null (logged) when no window can be made, for
    /// example without a display.
    static GLViewImpl* createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor = 1.0f,
                                      bool resizable = false);

    ~GLViewImpl() override;

    void end() override;
    bool isOpenGLReady() override { return _mainWindow != nullptr; }
    void swapBuffers() override;
    void pollEvents() override;
    void waitEvents(double seconds) override;
    bool windowShouldClose() override;
    NativeWindow getNativeWindow() const override { return _nativeWindow; }
    void setCursorVisible(bool visible) override;
    /// Resizes the window to the frame size times the factor.
    void setFrameZoomFactor(float zoomFactor) override;

    /// The window's left and top on the screen.
    void getWindowPosition(int* x, int* y) const;
    void setWindowPosition(int x, int y);

    /// A drop of files on the window: one WM_DROPFILES to the window's
    /// procedure when it accepts files (called by GLFW's drop callback).
    void handleDrop(const std::vector<std::string>& paths);
    /// A key press: WM_KEYDOWN with the key's virtual code, for the keys that have one.
    void handleKeyPress(int glfwKey);
    /// The window manager's close request: the application decides.
    void handleCloseRequest();

    // Input from GLFW's callbacks; points in window pixels.
    void handleMouseButton(int button, bool pressed);
    void handleCursorMove(double windowX, double windowY);
    void handleScroll(double offsetX, double offsetY);
    void handleKey(int glfwKey, int action);
    void handleChar(unsigned int codepoint);
    void handleFocus(bool focused);

    GLFWwindow* getWindow() const { return _mainWindow; }

    /// Moves on with every GL context a view makes: what was made in an
    /// earlier context (textures, programs) is gone with it. A window
    /// address cannot tell, as a new window may get the old one's.
    static unsigned long getContextSerial();

private:
    GLViewImpl() = default;
    bool initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor, bool resizable);

    /// Gives the event the cursor's place (and where its way started, a
    /// press starting a new way) and dispatches it.
    void dispatchMouseEvent(EventMouse& event, bool startsWay = false);
    /// Asks the window's procedure for the context menu at the cursor (on
    /// the window when the cursor is outside it).
    void requestContextMenu();
    void sendPendingContextMenu();

    GLFWwindow* _mainWindow = nullptr;
    NativeWindow _nativeWindow = 0;
    bool _ended = false;
    // The window's size in pixels at the last swap.
    int _swappedWidth = -1;
    int _swappedHeight = -1;

    // The cursor in frame coordinates, the button held (-1: none) and
    // whether the left button's touch is down.
    float _mouseX = 0.0f;
    float _mouseY = 0.0f;
    int _mouseButton = -1;
    bool _captured = false;
    // What the mouse events tell of the cursor's way: where it was at the
    // last event, and where the latest press began (GL, then view points).
    bool _mouseSeen = false;
    Vec2 _previousMouse;
    Vec2 _previousMouseInView;
    Vec2 _mouseStart;
    Vec2 _mouseStartInView;
    // Asked for from a callback, sent once GLFW has returned: the menu runs
    // its own event loop.
    bool _contextMenuPending = false;
    int _contextMenuX = 0;
    int _contextMenuY = 0;
};

}  // namespace engine
