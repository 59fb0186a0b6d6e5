#pragma once
// A 2D point or vector of floats.

namespace engine {

class Vec2 {
public:
    float x = 0.0f;
    float y = 0.0f;

    Vec2() = default;
    Vec2(float xx, float yy) : x(xx), y(yy) {}

    void set(float xx, float yy) { x = xx; y = yy; }
    bool isZero() const { return x == 0.0f && y == 0.0f; }

    /// The z component of the 3D cross product of the two vectors.
    float cross(const Vec2& v) const { return x * v.y - y * v.x; }

    Vec2 operator+(const Vec2& v) const { return Vec2(x + v.x, y + v.y); }
    Vec2 operator-(const Vec2& v) const { return Vec2(x - v.x, y - v.y); }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
    Vec2& operator+=(const Vec2& v) { x += v.x; y += v.y; return *this; }
    Vec2& operator-=(const Vec2& v) { x -= v.x; y -= v.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vec2& v) const { return !(*this == v); }

    /// Whether the lines AB and CD intersect. On true, the intersection is
    /// A + S * (B - A) = C + T * (D - C). Parallel or coincident lines give
    /// false and leave S and T untouched.
    static bool isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* S = nullptr,
                                float* T = nullptr);

    static const Vec2 ZERO;
    static const Vec2 ONE;
};

inline Vec2 operator*(float s, const Vec2& v) { return v * s; }

typedef Vec2 Point;

}  // namespace engine
