#pragma once
// The GL window a drawing benchmark draws into, when there is an X display
// (run under xvfb-run); without one the benchmark runs without drawing or
// skips its drawn cases.
#include <cstdlib>

#include "engine/scene/Director.h"
#include "engine/view/GLViewImpl.h"

namespace bench_support {

/// A window of `width` x `height` made the director's view and kept (the
/// caller releases it when it ends the view); null without an X display or
/// when no window could be made.
inline engine::GLViewImpl* openBenchWindow(const char* title, float width, float height) {
    if (!std::getenv("DISPLAY")) return nullptr;
    engine::GLViewImpl* view = engine::GLViewImpl::createWithRect(title, engine::Rect(0, 0, width, height));
    if (!view) return nullptr;
    view->retain();
    engine::Director::getInstance()->setOpenGLView(view);
    return view;
}

}  // namespace bench_support
