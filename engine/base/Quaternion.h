#pragma once
// A rotation quaternion (x, y, z imaginary, w real).
#include "engine/base/Vec3.h"

namespace engine {

class Mat4;

class Quaternion {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    Quaternion() = default;
    Quaternion(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
    /// Rotation by `angle` radians about `axis` (normalised here).
    Quaternion(const Vec3& axis, float angle) { createFromAxisAngle(axis, angle, this); }

    void set(float xx, float yy, float zz, float ww) { x = xx; y = yy; z = zz; w = ww; }
    bool isIdentity() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 1.0f; }
    void normalize();

    static void createFromAxisAngle(const Vec3& axis, float angle, Quaternion* dst);
    /// The rotation of a pure rotation matrix (orthonormal upper 3x3).
    static void createFromRotationMatrix(const Mat4& m, Quaternion* dst);

    static const Quaternion IDENTITY;
};

}  // namespace engine
