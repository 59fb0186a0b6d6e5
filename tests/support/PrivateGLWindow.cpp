/*
 * Opens the engine's GL view on a private X display. The constructor starts the display, points
 * DISPLAY at it and opens a retained view there. The destructor body ends and releases the view
 * before the display member is destroyed.
 */
#include "tests/support/PrivateGLWindow.h"

#include <cstdlib>

#include "engine/view/GLViewImpl.h"

namespace testing_support {

engine::GLViewImpl* openGLView(const std::string& name, int width, int height, float zoom) {
    engine::GLViewImpl* view = engine::GLViewImpl::createWithRect(
        name, engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), zoom);
    if (view) view->retain();
    return view;
}

void closeGLView(engine::GLViewImpl* view) {
    if (!view) return;
    view->end();
    view->release();
}

PrivateGLWindow::PrivateGLWindow(const std::string& name, int width, int height, const std::string& screen)
    : _display(screen) {
    // Sets DISPLAY for the whole process, so the view, and any later X client of this process,
    // connects to this server.
    setenv("DISPLAY", _display.name().c_str(), 1);
    _view = openGLView(name, width, height);
}

PrivateGLWindow::~PrivateGLWindow() { closeGLView(_view); }

}  // namespace testing_support
