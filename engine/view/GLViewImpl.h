#pragma once
// The engine's window: a GLFW window on X11 with a GL 2.1 compatibility
// context whose functions GLEW loads. Input reaches the window's procedure
// (WindowProcedure.h) as messages: key presses, dropped files; closing asks
// the application; iconifying sends it to the background and back.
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

    GLFWwindow* getWindow() const { return _mainWindow; }

private:
    GLViewImpl() = default;
    bool initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor, bool resizable);

    GLFWwindow* _mainWindow = nullptr;
    NativeWindow _nativeWindow = 0;
    bool _ended = false;
};

}  // namespace engine
