/*
 * Drives a GLFW window with a GL context as the engine's view. initWithRect starts GLFW with the
 * first window and creates the window from the shared context attributes. It then loads GLEW and
 * the default programs, installs static callbacks that find the view again through the window's
 * user pointer, and registers the X11 window with the window-message layer. Each input callback
 * first asks the director for a redraw and then calls a handle* method. Those methods turn the
 * input into engine events: the left mouse button also acts as touch id 0, keys become both native
 * messages and EventKeyboard, and characters go to the IME. A context menu is only marked during
 * input; pollEvents and waitEvents send it after GLFW has dispatched its callbacks. g_windowCount
 * ties glfwInit and glfwTerminate to the number of live views.
 */
#include "engine/view/GLViewImpl.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/IMEDispatcher.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/scene/Director.h"
#include "engine/text/SystemFonts.h"
#include "engine/view/Application.h"
#include "engine/view/KeyCodeMap.h"
#include "platform/Utf8.h"

// GLFW's native-access header also pulls in the RandR headers; the one call
// needed is declared here (an X11 Window is an XID, an unsigned long).
extern "C" unsigned long glfwGetX11Window(GLFWwindow* window);

namespace engine {

namespace {

// A window side in pixels, or 0 when no display can show it (not a number,
// under one pixel, or past the 32767 pixels an X11 window may have).
int windowSide(float pixels) { return pixels >= 1 && pixels <= 32767 ? static_cast<int>(pixels) : 0; }

// Windows alive: GLFW is set up with the first and shut down after the last,
// so a later window connects to the display that is current then.
int g_windowCount = 0;
// Raised once for each window created with success and read through getContextSerial, so a value
// differs from every value read before a newer window existed.
unsigned long g_contextSerial = 0;

// Logs every GLFW error; a null description is logged as empty.
void onGLFWError(int code, const char* description) {
    log("GLFW error %d: %s", code, description ? description : "");
}

// Only valid once initWithRect has stored the view with glfwSetWindowUserPointer, which happens
// before any callback is installed.
GLViewImpl* viewOf(GLFWwindow* window) { return static_cast<GLViewImpl*>(glfwGetWindowUserPointer(window)); }

// The engine's own handling of its window's messages: none of them needs any.
intptr_t engineWindowProc(NativeWindow, unsigned, uintptr_t, intptr_t) { return 0; }

// F1-F12, A-Z and 0-9 map by their offset in each range, e.g. GLFW_KEY_C gives 'A' + 2 = 'C'. The
// five keys in the switch get fixed codes, and every other key gives 0, which handleKeyPress does
// not send.
unsigned virtualKeyOf(int key) {
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12) return VK_F1 + static_cast<unsigned>(key - GLFW_KEY_F1);
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) return 'A' + static_cast<unsigned>(key - GLFW_KEY_A);
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) return '0' + static_cast<unsigned>(key - GLFW_KEY_0);
    switch (key) {
        case GLFW_KEY_ESCAPE: return 0x1B;
        case GLFW_KEY_ENTER: return 0x0D;
        case GLFW_KEY_SPACE: return 0x20;
        case GLFW_KEY_BACKSPACE: return 0x08;
        case GLFW_KEY_TAB: return 0x09;
    }
    return 0;
}

// What arrives at the window may change what it should show, and an expose,
// a new size or a focus change may have taken the shown picture away: the
// director draws the next frame whatever it holds.
void redraw(GLFWwindow* window) {
    Director* director = Director::getInstance();
    if (director->getOpenGLView() == viewOf(window)) director->requestRedraw();
}

// handleKeyPress runs only on press and repeat, while handleKey sees every action, releases
// included.
void onKey(GLFWwindow* window, int key, int, int action, int) {
    redraw(window);
    if (action == GLFW_PRESS || action == GLFW_REPEAT) viewOf(window)->handleKeyPress(key);
    viewOf(window)->handleKey(key, action);
}

void onChar(GLFWwindow* window, unsigned int codepoint) {
    redraw(window);
    viewOf(window)->handleChar(codepoint);
}

void onMouseButton(GLFWwindow* window, int button, int action, int) {
    redraw(window);
    // Only GLFW_PRESS counts as pressed, so any other action is handled as a release.
    viewOf(window)->handleMouseButton(button, action == GLFW_PRESS);
}

void onCursorPos(GLFWwindow* window, double x, double y) {
    redraw(window);
    viewOf(window)->handleCursorMove(x, y);
}

void onScroll(GLFWwindow* window, double x, double y) {
    redraw(window);
    viewOf(window)->handleScroll(x, y);
}

void onFocus(GLFWwindow* window, int focused) {
    redraw(window);
    viewOf(window)->handleFocus(focused == GLFW_TRUE);
}

// Refresh and framebuffer-size events only ask for a redraw; swapBuffers reads the new size
// itself.
void onRefresh(GLFWwindow* window) { redraw(window); }

void onFramebufferSize(GLFWwindow* window, int, int) { redraw(window); }

void onDrop(GLFWwindow* window, int count, const char** paths) {
    redraw(window);
    std::vector<std::string> list;
    // The paths are copied into strings before they are handed on, so the handler does not depend
    // on GLFW's array.
    for (int i = 0; i < count; ++i) list.emplace_back(paths[i]);
    viewOf(window)->handleDrop(list);
}

// No redraw here; handleCloseRequest may still cancel the close.
void onClose(GLFWwindow* window) { viewOf(window)->handleCloseRequest(); }

void onIconify(GLFWwindow*, int iconified) {
    Application* app = Application::getInstance();
    // Without an application the iconify change is dropped.
    if (!app) return;
    if (iconified)
        app->applicationDidEnterBackground();
    else
        app->applicationWillEnterForeground();
}

}  // namespace

GLViewImpl* GLViewImpl::createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor,
                                       bool resizable) {
    auto* view = new GLViewImpl();
    // On failure the view is deleted at once (it was never autoreleased), and the destructor
    // undoes whatever initWithRect got done.
    if (!view->initWithRect(viewName, rect, frameZoomFactor, resizable)) {
        delete view;
        return nullptr;
    }
    // Autoreleased on success, so a caller that keeps the view must retain it.
    view->autorelease();
    return view;
}

bool GLViewImpl::initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor, bool resizable) {
    glfwSetErrorCallback(onGLFWError);
    // GLFW starts only when no window exists; later windows reuse it.
    if (g_windowCount == 0 && !glfwInit()) {
        log("GLViewImpl::initWithRect() - cannot reach a display");
        return false;
    }

    _viewName = viewName;
    // Goes through GLView::setFrameSize, so the design resolution is fitted again at once.
    setFrameSize(rect.size.width, rect.size.height);
    // A zoom that is not positive falls back to 1.
    _frameZoomFactor = frameZoomFactor > 0 ? frameZoomFactor : 1.0f;

    // Making the window and its GL context (loading the GL driver) takes
    // most of a start-up: the font configuration loads meanwhile.
    text::prepareSystemFonts();

    const GLContextAttrs attrs = getGLContextAttrs();
    // Resets hints that an earlier window may have left, then asks for an OpenGL 2.1 context with
    // the shared bit depths and sample count.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    glfwWindowHint(GLFW_RESIZABLE, resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_RED_BITS, attrs.redBits);
    glfwWindowHint(GLFW_GREEN_BITS, attrs.greenBits);
    glfwWindowHint(GLFW_BLUE_BITS, attrs.blueBits);
    glfwWindowHint(GLFW_ALPHA_BITS, attrs.alphaBits);
    glfwWindowHint(GLFW_DEPTH_BITS, attrs.depthBits);
    glfwWindowHint(GLFW_STENCIL_BITS, attrs.stencilBits);
    glfwWindowHint(GLFW_SAMPLES, attrs.multisamplingCount);

    // Window pixels are the frame times the zoom, e.g. 960x640 at 1.5 gives 1440x960; windowSide
    // turns a size no display can show into 0, and then no window is created.
    const int width = windowSide(_frameSize.width * _frameZoomFactor);
    const int height = windowSide(_frameSize.height * _frameZoomFactor);
    _mainWindow = width > 0 && height > 0 ? glfwCreateWindow(width, height, viewName.c_str(), nullptr, nullptr)
                                          : nullptr;
    if (!_mainWindow) {
        log("GLViewImpl::initWithRect() - cannot create a %dx%d window", width, height);
        // GLFW is shut down again only if this call was the one that started it.
        if (g_windowCount == 0) glfwTerminate();
        return false;
    }
    // Counted only once a window exists, so the decrement in the destructor matches it.
    ++g_windowCount;
    ++g_contextSerial;

    glfwMakeContextCurrent(_mainWindow);
    // glewExperimental is set before glewInit so that GLEW loads every entry point the driver
    // offers.
    glewExperimental = GL_TRUE;
    GLenum status = glewInit();
    if (status != GLEW_OK) {
        log("GLViewImpl::initWithRect() - GLEW: %s", reinterpret_cast<const char*>(glewGetErrorString(status)));
        return false;  // the destructor closes the window
    }
    glfwSwapInterval(0);  // the application's loop paces the frames
    // The engine's named programs exist from the view's first frame on.
    GLProgramCache::getInstance()->loadDefaultGLPrograms();

    // The user pointer is set before the callbacks so that viewOf in them always finds this view.
    glfwSetWindowUserPointer(_mainWindow, this);
    glfwSetKeyCallback(_mainWindow, onKey);
    glfwSetCharCallback(_mainWindow, onChar);
    glfwSetMouseButtonCallback(_mainWindow, onMouseButton);
    glfwSetCursorPosCallback(_mainWindow, onCursorPos);
    glfwSetScrollCallback(_mainWindow, onScroll);
    glfwSetWindowFocusCallback(_mainWindow, onFocus);
    glfwSetDropCallback(_mainWindow, onDrop);
    glfwSetWindowCloseCallback(_mainWindow, onClose);
    glfwSetWindowIconifyCallback(_mainWindow, onIconify);
    glfwSetWindowRefreshCallback(_mainWindow, onRefresh);
    glfwSetFramebufferSizeCallback(_mainWindow, onFramebufferSize);

    _nativeWindow = static_cast<NativeWindow>(glfwGetX11Window(_mainWindow));
    // Registered with the engine's own window procedure, which answers every message with 0.
    registerWindow(_nativeWindow, engineWindowProc);
    forwardLogToWindow(_nativeWindow);

    // The new window starts out cleared to opaque black before the first frame.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

unsigned long GLViewImpl::getContextSerial() { return g_contextSerial; }

GLViewImpl::~GLViewImpl() {
    // Without a window nothing was counted or registered, so nothing is undone.
    if (!_mainWindow) return;
    if (_nativeWindow != 0) {
        // The destroy message goes out while the window is still registered, before log forwarding
        // stops and the window is unregistered.
        sendWindowMessage(_nativeWindow, WM_DESTROY, 0, 0);
        stopLogForwarding(_nativeWindow);
        unregisterWindow(_nativeWindow);
    }
    glfwDestroyWindow(_mainWindow);
    _mainWindow = nullptr;
    // The last view to go shuts GLFW down, so a later window connects to the display afresh.
    if (--g_windowCount == 0) glfwTerminate();
}

void GLViewImpl::end() {
    // _ended keeps windowShouldClose true even when the GLFW flag is reset later, e.g. by
    // handleCloseRequest.
    _ended = true;
    if (_mainWindow) glfwSetWindowShouldClose(_mainWindow, GLFW_TRUE);
}

bool GLViewImpl::windowShouldClose() { return _ended || !_mainWindow || glfwWindowShouldClose(_mainWindow); }

void GLViewImpl::swapBuffers() {
    if (!_mainWindow) return;
    glfwSwapBuffers(_mainWindow);
    // The first frame shown at a new window size may have been drawn at the
    // old one (a GL driver can learn of the new size only at a swap), so the
    // next frame is drawn too.
    int width = 0, height = 0;
    glfwGetFramebufferSize(_mainWindow, &width, &height);
    // Compares with the framebuffer size at the previous swap; a change asks for one more frame
    // only when this is the director's view.
    if (width != _swappedWidth || height != _swappedHeight) {
        _swappedWidth = width;
        _swappedHeight = height;
        if (Director::getInstance()->getOpenGLView() == this) Director::getInstance()->requestRedraw();
    }
    // The next frame starts from a cleared buffer.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GLViewImpl::pollEvents() {
    // Pending context menus and the window log are handled after glfwPollEvents, so a menu asked
    // for inside a callback is sent in the same call, outside GLFW's dispatch.
    glfwPollEvents();
    sendPendingContextMenu();
    drainWindowLog();
}

void GLViewImpl::waitEvents(double seconds) {
    // A timeout that is not positive polls without waiting.
    if (seconds > 0)
        glfwWaitEventsTimeout(seconds);
    else
        glfwPollEvents();
    sendPendingContextMenu();
    drainWindowLog();
}

void GLViewImpl::setFrameZoomFactor(float zoomFactor) {
    // The negated test also rejects NaN.
    if (!(zoomFactor > 0)) return;
    const int width = windowSide(_frameSize.width * zoomFactor);
    const int height = windowSide(_frameSize.height * zoomFactor);
    // A rejected zoom changes neither the factor nor the window.
    if (width == 0 || height == 0) {
        log("GLViewImpl::setFrameZoomFactor() - a zoom of %g makes no window a display can show", zoomFactor);
        return;
    }
    // The factor is stored only after both window sides have passed the check.
    GLView::setFrameZoomFactor(zoomFactor);
    if (_mainWindow) glfwSetWindowSize(_mainWindow, width, height);
    if (Director::getInstance()->getOpenGLView() == this) Director::getInstance()->requestRedraw();
}

void GLViewImpl::getWindowPosition(int* x, int* y) const {
    int left = 0, top = 0;
    // With no window, both outputs are 0; null output pointers are allowed.
    if (_mainWindow) glfwGetWindowPos(_mainWindow, &left, &top);
    if (x) *x = left;
    if (y) *y = top;
}

void GLViewImpl::setWindowPosition(int x, int y) {
    if (_mainWindow) glfwSetWindowPos(_mainWindow, x, y);
}

void GLViewImpl::handleDrop(const std::vector<std::string>& paths) {
    // Dropped unless there is a native window, at least one path, and a window that accepts files.
    if (_nativeWindow == 0 || paths.empty() || !isAcceptingFiles(_nativeWindow)) return;
    DropFiles drop;
    drop.paths = paths;
    // The drop is passed by the address of a local, so it is only meaningful while
    // sendWindowMessage runs.
    sendWindowMessage(_nativeWindow, WM_DROPFILES, reinterpret_cast<uintptr_t>(&drop), 0);
}

void GLViewImpl::handleKeyPress(int glfwKey) {
    unsigned vk = virtualKeyOf(glfwKey);
    if (vk != 0 && _nativeWindow != 0) sendWindowMessage(_nativeWindow, WM_KEYDOWN, vk, 0);
}

void GLViewImpl::handleCloseRequest() {
    Application* app = Application::getInstance();
    // GLFW has already set the close flag when this runs; resetting it cancels the close whenever
    // the application refuses.
    if (_mainWindow && app && !app->windowShouldClose()) glfwSetWindowShouldClose(_mainWindow, GLFW_FALSE);
}

void GLViewImpl::setCursorVisible(bool visible) {
    GLView::setCursorVisible(visible);
    // The stored flag changes even without a window, and GLFW's cursor mode follows only when one
    // exists.
    if (_mainWindow) glfwSetInputMode(_mainWindow, GLFW_CURSOR, visible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
}

void GLViewImpl::dispatchMouseEvent(EventMouse& event, bool startsWay) {
    // The pointer goes from frame point to view point to GL point, and the event carries both the
    // view and the GL forms.
    const Vec2 view = frameToViewPoint(Vec2(_mouseX, _mouseY));
    const Vec2 gl = Director::getInstance()->convertToGL(view);
    // The start location is reset on a button press and on the first mouse event ever. That first
    // event also gets itself as its previous location.
    if (!_mouseSeen || startsWay) {
        _mouseStart = gl;
        _mouseStartInView = view;
    }
    if (!_mouseSeen) {
        _previousMouse = gl;
        _previousMouseInView = view;
        _mouseSeen = true;
    }
    event.setCursorPosition(gl.x, gl.y);
    event.setLocationInView(view.x, view.y);
    event.setPreviousLocation(_previousMouse, _previousMouseInView);
    event.setStartLocation(_mouseStart, _mouseStartInView);
    _previousMouse = gl;
    _previousMouseInView = view;
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void GLViewImpl::handleMouseButton(int button, bool pressed) {
    // The mouse drives touch id 0.
    const intptr_t id = 0;
    if (button == GLFW_MOUSE_BUTTON_LEFT) {
        const Vec2 frame(_mouseX, _mouseY);
        // A press starts a touch only inside the viewport and only when none is captured. A
        // release ends the captured touch wherever the pointer is.
        if (pressed && !_captured && isFramePointInViewport(frame)) {
            _captured = true;
            handleTouchesBegin(1, &id, &_mouseX, &_mouseY);
        } else if (!pressed && _captured) {
            _captured = false;
            handleTouchesEnd(1, &id, &_mouseX, &_mouseY);
        }
    }
    if (pressed) {
        _mouseButton = button;
        EventMouse event(EventMouse::MouseEventType::MOUSE_DOWN);
        event.setMouseButton(button);
        dispatchMouseEvent(event, true);
    } else {
        // Only the last pressed button is tracked; releasing it leaves -1, which moves then
        // report.
        if (_mouseButton == button) _mouseButton = -1;
        EventMouse event(EventMouse::MouseEventType::MOUSE_UP);
        event.setMouseButton(button);
        dispatchMouseEvent(event);
        // Releasing the right button asks for a context menu at the pointer.
        if (button == GLFW_MOUSE_BUTTON_RIGHT) requestContextMenu();
    }
}

void GLViewImpl::handleCursorMove(double windowX, double windowY) {
    // Window pixels become frame points, e.g. 300 at zoom 1.5 gives 200.
    _mouseX = static_cast<float>(windowX / _frameZoomFactor);
    _mouseY = static_cast<float>(windowY / _frameZoomFactor);
    // While captured, every move also moves touch 0.
    if (_captured) {
        const intptr_t id = 0;
        handleTouchesMove(1, &id, &_mouseX, &_mouseY);
    }
    EventMouse event(EventMouse::MouseEventType::MOUSE_MOVE);
    event.setMouseButton(_mouseButton);
    dispatchMouseEvent(event);
}

void GLViewImpl::handleScroll(double offsetX, double offsetY) {
    EventMouse event(EventMouse::MouseEventType::MOUSE_SCROLL);
    // A wheel turned away from the user scrolls up: a negative y.
    event.setScrollData(static_cast<float>(offsetX), -static_cast<float>(offsetY));
    dispatchMouseEvent(event);
}

void GLViewImpl::handleKey(int glfwKey, int action) {
    const bool pressed = action == GLFW_PRESS || action == GLFW_REPEAT;
    // With an IME delegate attached, Backspace deletes and Enter inserts a newline in the IME. The
    // keyboard event below is still dispatched.
    if (pressed && IMEDispatcher::sharedDispatcher()->isAnyDelegateAttachedWithIME()) {
        if (glfwKey == GLFW_KEY_BACKSPACE) IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
        if (glfwKey == GLFW_KEY_ENTER || glfwKey == GLFW_KEY_KP_ENTER)
            IMEDispatcher::sharedDispatcher()->dispatchInsertText("\n", 1);
    }
    // Only a first press of F10 asks for a context menu, not a repeat.
    if (action == GLFW_PRESS && glfwKey == GLFW_KEY_F10) requestContextMenu();
    EventKeyboard event(keyCodeFromGLFW(glfwKey), pressed);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void GLViewImpl::handleChar(unsigned int codepoint) {
    if (codepoint < 0x20 || codepoint == 0x7F) return;  // control keys come as keys
    const std::string text = platform::utf8FromCodepoint(codepoint);
    // A codepoint that gives no UTF-8 text is dropped.
    if (!text.empty()) IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), text.size());
}

void GLViewImpl::handleFocus(bool focused) {
    // Only losing focus while the mouse touch is captured does anything.
    if (focused || !_captured) return;
    // The release may never reach this window now: the touch cannot go on.
    _captured = false;
    const intptr_t id = 0;
    // Cancelled at the last known pointer position.
    handleTouchesCancel(1, &id, &_mouseX, &_mouseY);
}

void GLViewImpl::requestContextMenu() {
    int left = 0, top = 0, width = 0, height = 0;
    if (_mainWindow) {
        glfwGetWindowPos(_mainWindow, &left, &top);
        glfwGetWindowSize(_mainWindow, &width, &height);
    }
    // Back to window pixels; a point outside the window puts the menu at the window's top-left
    // corner.
    int x = static_cast<int>(_mouseX * _frameZoomFactor);
    int y = static_cast<int>(_mouseY * _frameZoomFactor);
    if (x < 0 || y < 0 || x >= width || y >= height) x = y = 0;
    _contextMenuPending = true;
    // Adding the window's position gives desktop coordinates.
    _contextMenuX = left + x;
    _contextMenuY = top + y;
}

void GLViewImpl::sendPendingContextMenu() {
    // Without a native window the request stays pending.
    if (!_contextMenuPending || _nativeWindow == 0) return;
    _contextMenuPending = false;
    // x fills the low 16 bits and y the high 16 bits, each cut to 16 bits, e.g. x 300 and y 200
    // give (200 << 16) | 300.
    const auto point = static_cast<intptr_t>((static_cast<uint32_t>(_contextMenuY & 0xFFFF) << 16) |
                                             static_cast<uint32_t>(_contextMenuX & 0xFFFF));
    sendWindowMessage(_nativeWindow, WM_CONTEXTMENU, _nativeWindow, point);
}

}  // namespace engine
