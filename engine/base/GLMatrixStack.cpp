/*
 * One function-local vector serves every call; it is created on first use holding a single
 * identity. Each call works on its last element, and pop refuses to remove the bottom one, so
 * back() always exists.
 */
#include "engine/base/GLMatrixStack.h"

#include <vector>

namespace engine {

namespace {
std::vector<Mat4>& stack() {
    static std::vector<Mat4> matrices(1, Mat4::IDENTITY);
    return matrices;
}
}  // namespace

void kmGLPushMatrix() { stack().push_back(stack().back()); }

void kmGLPopMatrix() {
    if (stack().size() > 1) stack().pop_back();
}

void kmGLTranslatef(float x, float y, float z) { stack().back().translate(x, y, z); }

void kmGLLoadMatrix(const Mat4* matrix) {
    if (matrix) stack().back() = *matrix;
}

const Mat4& kmGLCurrentMatrix() { return stack().back(); }

size_t kmGLStackDepth() { return stack().size(); }

void kmGLResetMatrixStack() { stack().assign(1, Mat4::IDENTITY); }

}  // namespace engine
