#include "engine/view/GLView.h"

namespace engine {

namespace {
GLContextAttrs g_contextAttrs;
}

void GLView::setGLContextAttrs(GLContextAttrs& attrs) { g_contextAttrs = attrs; }

GLContextAttrs GLView::getGLContextAttrs() { return g_contextAttrs; }

}  // namespace engine
