#pragma once
// The model-view matrix stack that old scripts drive through the kmGL calls.
// The top matrix is what the next draw uses; the stack never runs empty.
#include <cstddef>

#include "engine/base/Mat4.h"

namespace engine {

void kmGLPushMatrix();
/// Leaves the bottom matrix in place when nothing was pushed.
void kmGLPopMatrix();
/// top = top * translation(x, y, z)
void kmGLTranslatef(float x, float y, float z);
/// Replaces the top matrix.
void kmGLLoadMatrix(const Mat4* matrix);

/// The top of the stack and the number of matrices on it.
const Mat4& kmGLCurrentMatrix();
size_t kmGLStackDepth();
/// Back to one identity matrix.
void kmGLResetMatrixStack();

}  // namespace engine
