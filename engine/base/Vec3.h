/*
 * A 3D float vector with cross product, length and in-place normalization; every operation reads
 * and writes the three public components directly.
 */
#pragma once
// A 3D vector of floats.
#include <cmath>

namespace engine {

class Vec3 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vec3() = default;
    Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}

    void set(float xx, float yy, float zz) { x = xx; y = yy; z = zz; }
    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }

    float lengthSquared() const { return x * x + y * y + z * z; }
    float length() const { return std::sqrt(lengthSquared()); }

    /// Replaces this vector by this × v.
    void cross(const Vec3& v) { cross(*this, v, this); }
    /// dst = v1 × v2; dst may alias either argument.
    static void cross(const Vec3& v1, const Vec3& v2, Vec3* dst) {
        // The three components are computed into locals before set writes dst, so dst may be v1 or
        // v2 without a half-updated input being read back.
        float cx = v1.y * v2.z - v1.z * v2.y;
        float cy = v1.z * v2.x - v1.x * v2.z;
        float cz = v1.x * v2.y - v1.y * v2.x;
        dst->set(cx, cy, cz);
    }
    void normalize() {
        float n = lengthSquared();
        // A zero vector is left as is, which avoids a division by zero, and a unit vector skips
        // the square root. Example: (3, 4, 0) gives n = 25, a scale of 1/5 and the result (0.6,
        // 0.8, 0).
        if (n == 1.0f || n == 0.0f) return;
        n = 1.0f / std::sqrt(n);
        x *= n; y *= n; z *= n;
    }

    Vec3 operator+(const Vec3& v) const { return Vec3(x + v.x, y + v.y, z + v.z); }
    Vec3 operator-(const Vec3& v) const { return Vec3(x - v.x, y - v.y, z - v.z); }
    Vec3 operator-() const { return Vec3(-x, -y, -z); }
    Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }
    Vec3& operator+=(const Vec3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    bool operator==(const Vec3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vec3& v) const { return !(*this == v); }

    static const Vec3 ZERO;
    static const Vec3 ONE;
};

}  // namespace engine
