/*
 * Rotation quaternions: the identity constant, in-place normalisation, and two builders that write
 * into a quaternion the caller provides, one from an axis and angle and one from the upper 3x3 of
 * a Mat4.
 */
#include "engine/base/Quaternion.h"

#include <cmath>

#include "engine/base/Mat4.h"

namespace engine {

const Quaternion Quaternion::IDENTITY(0.0f, 0.0f, 0.0f, 1.0f);

void Quaternion::normalize() {
    float n = x * x + y * y + z * z + w * w;
    // A zero quaternion cannot be scaled, and a squared length of exactly 1 needs no work.
    if (n == 1.0f || n == 0.0f) return;
    n = 1.0f / std::sqrt(n);
    x *= n; y *= n; z *= n; w *= n;
}

void Quaternion::createFromAxisAngle(const Vec3& axis, float angle, Quaternion* dst) {
    Vec3 n(axis);
    n.normalize();
    // The half angle is used, so pi about z gives (0, 0, 1, about 0).
    float half = angle * 0.5f;
    float s = std::sin(half);
    dst->set(n.x * s, n.y * s, n.z * s, std::cos(half));
}

void Quaternion::createFromRotationMatrix(const Mat4& mat, Quaternion* dst) {
    // R(row, col) = m[col * 4 + row].
    const float* m = mat.m;
    // The matrix is read column-major, as the comment above states.
    const float r00 = m[0], r10 = m[1], r20 = m[2];
    const float r01 = m[4], r11 = m[5], r21 = m[6];
    const float r02 = m[8], r12 = m[9], r22 = m[10];
    const float trace = r00 + r11 + r22;
    // When the trace is positive, w is large and s is safe to divide by. Identity: trace 3, s =
    // 0.25, w = 1, and x, y, z are 0.
    if (trace > 0.0f) {
        float s = 0.5f / std::sqrt(trace + 1.0f);
        dst->set((r21 - r12) * s, (r02 - r20) * s, (r10 - r01) * s, 0.25f / s);
    } else if (r00 > r11 && r00 > r22) {
        float s = 2.0f * std::sqrt(1.0f + r00 - r11 - r22);
        dst->set(0.25f * s, (r01 + r10) / s, (r02 + r20) / s, (r21 - r12) / s);
    } else if (r11 > r22) {
        float s = 2.0f * std::sqrt(1.0f + r11 - r00 - r22);
        dst->set((r01 + r10) / s, 0.25f * s, (r12 + r21) / s, (r02 - r20) / s);
    } else {
        float s = 2.0f * std::sqrt(1.0f + r22 - r00 - r11);
        dst->set((r02 + r20) / s, (r12 + r21) / s, 0.25f * s, (r10 - r01) / s);
    }
}

}  // namespace engine
