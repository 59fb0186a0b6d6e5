#include "tests/support/PrivateGLWindow.h"

#include <cstdlib>

#include "engine/view/GLViewImpl.h"

namespace testing_support {

PrivateGLWindow::PrivateGLWindow(const std::string& name, int width, int height, const std::string& screen)
    : _display(screen) {
    setenv("DISPLAY", _display.name().c_str(), 1);
    _view = engine::GLViewImpl::createWithRect(name, engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
    if (_view) _view->retain();
}

PrivateGLWindow::~PrivateGLWindow() {
    if (!_view) return;
    _view->end();
    _view->release();
}

}  // namespace testing_support
