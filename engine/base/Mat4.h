#pragma once
// A 4x4 float matrix stored column by column (m[12], m[13], m[14] hold the
// translation), as GL expects it.
#include "engine/base/Vec3.h"
#include "engine/base/Vec4.h"

namespace engine {

class Quaternion;

class Mat4 {
public:
    float m[16];

    /// The identity.
    Mat4();
    /// Sixteen values in row order (m11 m12 m13 m14 is the first row).
    Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31, float m32,
         float m33, float m34, float m41, float m42, float m43, float m44);
    /// Sixteen values in storage (column) order.
    explicit Mat4(const float* mat);

    void set(const float* mat);
    void setIdentity();
    void setZero();
    bool isIdentity() const;

    float determinant() const;
    /// Inverts in place. A singular matrix is left as it is and false returned.
    bool inverse();
    /// The inverse; a singular matrix comes back unchanged.
    Mat4 getInversed() const;

    /// this = this * mat
    void multiply(const Mat4& mat);
    static void multiply(const Mat4& m1, const Mat4& m2, Mat4* dst);
    Mat4 operator*(const Mat4& mat) const {
        Mat4 r;
        multiply(*this, mat, &r);
        return r;
    }
    Mat4& operator*=(const Mat4& mat) {
        multiply(mat);
        return *this;
    }
    bool operator==(const Mat4& mat) const;
    bool operator!=(const Mat4& mat) const { return !(*this == mat); }

    /// this = this * translation(x, y, z)
    void translate(float x, float y, float z);
    void translate(const Vec3& t) { translate(t.x, t.y, t.z); }
    /// this = this * scale(x, y, z)
    void scale(float x, float y, float z);

    static void createTranslation(float x, float y, float z, Mat4* dst);
    static void createTranslation(const Vec3& t, Mat4* dst) { createTranslation(t.x, t.y, t.z, dst); }
    static void createScale(float x, float y, float z, Mat4* dst);
    static void createRotation(const Quaternion& q, Mat4* dst);
    /// Rotation by `angle` radians about `axis` (normalised here).
    static void createRotation(const Vec3& axis, float angle, Mat4* dst);
    static void createRotationZ(float angle, Mat4* dst);

    /// Splits an affine matrix into scale, rotation and translation; each
    /// pointer may be null. False (and the rotation untouched) when a scale
    /// component is zero, so no rotation can be derived.
    bool decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const;
    void getTranslation(Vec3* translation) const;

    /// dst = this * (x, y, z, w), the result's x, y, z.
    void transformVector(float x, float y, float z, float w, Vec3* dst) const;
    /// v = this * v
    void transformVector(Vec4* v) const { transformVector(*v, v); }
    void transformVector(const Vec4& v, Vec4* dst) const;
    Vec4 operator*(const Vec4& v) const {
        Vec4 r;
        transformVector(v, &r);
        return r;
    }
    /// The point (w = 1) transformed.
    void transformPoint(Vec3* p) const { transformVector(p->x, p->y, p->z, 1.0f, p); }

    static const Mat4 IDENTITY;
    static const Mat4 ZERO;
};

}  // namespace engine
