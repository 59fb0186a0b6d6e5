/*
 * A column-major 4x4 float matrix. In this * mat the right-hand matrix acts on a vector first, so
 * translate and scale post-multiply and work in the matrix's own local space. Inverse and
 * determinant share one set of 2x2 minors. decompose splits a matrix into column lengths, a
 * rotation and the translation column.
 */
#include "engine/base/Mat4.h"

#include <cmath>
#include <cstring>

#include "engine/base/Quaternion.h"

namespace engine {

namespace {
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Aggregate initialisation fills the remaining fifteen floats with zero.
const float kZero[16] = {0};
}  // namespace

const Mat4 Mat4::IDENTITY(kIdentity);
const Mat4 Mat4::ZERO(kZero);

Mat4::Mat4() { setIdentity(); }

Mat4::Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
           float m32, float m33, float m34, float m41, float m42, float m43, float m44) {
    // Row order is transposed into column storage: m12 goes to m[4], and m14 goes to m[12], the x
    // translation.
    const float rows[16] = {m11, m21, m31, m41, m12, m22, m32, m42, m13, m23, m33, m43, m14, m24, m34, m44};
    set(rows);
}

Mat4::Mat4(const float* mat) { set(mat); }

void Mat4::set(const float* mat) { std::memcpy(m, mat, sizeof(m)); }
void Mat4::setIdentity() { set(kIdentity); }
void Mat4::setZero() { set(kZero); }
bool Mat4::isIdentity() const { return std::memcmp(m, kIdentity, sizeof(m)) == 0; }

bool Mat4::operator==(const Mat4& mat) const {
    for (int i = 0; i < 16; ++i)
        if (m[i] != mat.m[i]) return false;
    return true;
}

namespace {
// 2x2 minors of the first two and last two columns; the inverse and the
// determinant are built from them.
struct Minors {
    float a0, a1, a2, a3, a4, a5, b0, b1, b2, b3, b4, b5;
    // a0..a5 pair rows of columns 0 and 1, and b0..b5 the complementary rows of columns 2 and 3.
    // det sums their signed products, a Laplace expansion over the two column blocks.
    explicit Minors(const float* m)
        : a0(m[0] * m[5] - m[1] * m[4]), a1(m[0] * m[6] - m[2] * m[4]), a2(m[0] * m[7] - m[3] * m[4]),
          a3(m[1] * m[6] - m[2] * m[5]), a4(m[1] * m[7] - m[3] * m[5]), a5(m[2] * m[7] - m[3] * m[6]),
          b0(m[8] * m[13] - m[9] * m[12]), b1(m[8] * m[14] - m[10] * m[12]), b2(m[8] * m[15] - m[11] * m[12]),
          b3(m[9] * m[14] - m[10] * m[13]), b4(m[9] * m[15] - m[11] * m[13]), b5(m[10] * m[15] - m[11] * m[14]) {}
    float det() const { return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0; }
};
}  // namespace

float Mat4::determinant() const { return Minors(m).det(); }

bool Mat4::inverse() {
    const Minors n(m);
    const float det = n.det();
    // A scale of 0 on any axis gives det 0, so such a matrix is refused and left untouched.
    if (std::fabs(det) <= 2e-37f) return false;

    // Every entry is gathered in inv before m is written, since the formulas read m's original
    // values.
    float inv[16];
    inv[0] = m[5] * n.b5 - m[6] * n.b4 + m[7] * n.b3;
    inv[1] = -m[1] * n.b5 + m[2] * n.b4 - m[3] * n.b3;
    inv[2] = m[13] * n.a5 - m[14] * n.a4 + m[15] * n.a3;
    inv[3] = -m[9] * n.a5 + m[10] * n.a4 - m[11] * n.a3;
    inv[4] = -m[4] * n.b5 + m[6] * n.b2 - m[7] * n.b1;
    inv[5] = m[0] * n.b5 - m[2] * n.b2 + m[3] * n.b1;
    inv[6] = -m[12] * n.a5 + m[14] * n.a2 - m[15] * n.a1;
    inv[7] = m[8] * n.a5 - m[10] * n.a2 + m[11] * n.a1;
    inv[8] = m[4] * n.b4 - m[5] * n.b2 + m[7] * n.b0;
    inv[9] = -m[0] * n.b4 + m[1] * n.b2 - m[3] * n.b0;
    inv[10] = m[12] * n.a4 - m[13] * n.a2 + m[15] * n.a0;
    inv[11] = -m[8] * n.a4 + m[9] * n.a2 - m[11] * n.a0;
    inv[12] = -m[4] * n.b3 + m[5] * n.b1 - m[6] * n.b0;
    inv[13] = m[0] * n.b3 - m[1] * n.b1 + m[2] * n.b0;
    inv[14] = -m[12] * n.a3 + m[13] * n.a1 - m[14] * n.a0;
    inv[15] = m[8] * n.a3 - m[9] * n.a1 + m[10] * n.a0;

    // The adjugate over det: for scale(2, 2, 2), det is 8 and the diagonal becomes 0.5, 0.5, 0.5,
    // 1.
    const float scale = 1.0f / det;
    for (int i = 0; i < 16; ++i) m[i] = inv[i] * scale;
    return true;
}

Mat4 Mat4::getInversed() const {
    Mat4 r(*this);
    r.inverse();
    return r;
}

void Mat4::multiply(const Mat4& m1, const Mat4& m2, Mat4* dst) {
    float out[16];
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            // Result row r, column c is m1's row r (m[r], m[4+r], m[8+r], m[12+r]) dotted with
            // m2's column c.
            out[c * 4 + r] = m1.m[r] * m2.m[c * 4] + m1.m[4 + r] * m2.m[c * 4 + 1] + m1.m[8 + r] * m2.m[c * 4 + 2] +
                             m1.m[12 + r] * m2.m[c * 4 + 3];
        }
    }
    dst->set(out);  // dst may be m1 or m2
}

void Mat4::multiply(const Mat4& mat) { multiply(*this, mat, this); }

// For the identity, translate(1, 2, 3) stores 1, 2, 3 in m[12..14]. After scale(2, 2, 2), the same
// call stores 2, 4, 6, because the existing matrix scales the offset.
void Mat4::translate(float x, float y, float z) {
    Mat4 t;
    createTranslation(x, y, z, &t);
    multiply(t);
}

void Mat4::scale(float x, float y, float z) {
    Mat4 s;
    createScale(x, y, z, &s);
    multiply(s);
}

void Mat4::createTranslation(float x, float y, float z, Mat4* dst) {
    dst->setIdentity();
    dst->m[12] = x;
    dst->m[13] = y;
    dst->m[14] = z;
}

void Mat4::createScale(float x, float y, float z, Mat4* dst) {
    dst->setIdentity();
    dst->m[0] = x;
    dst->m[5] = y;
    dst->m[10] = z;
}

void Mat4::createRotation(const Quaternion& q, Mat4* dst) {
    // The doubled products are formed once. out lists columns, so out[1] = xy + wz is row 1,
    // column 0. The quaternion is used as given, without normalising.
    const float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    const float out[16] = {1.0f - yy - zz, xy + wz, xz - wy, 0.0f,  //
                           xy - wz, 1.0f - xx - zz, yz + wx, 0.0f,  //
                           xz + wy, yz - wx, 1.0f - xx - yy, 0.0f,  //
                           0.0f, 0.0f, 0.0f, 1.0f};
    dst->set(out);
}

void Mat4::createRotation(const Vec3& axis, float angle, Mat4* dst) {
    createRotation(Quaternion(axis, angle), dst);
}

void Mat4::createRotationZ(float angle, Mat4* dst) {
    dst->setIdentity();
    // Column 0 becomes (c, s) and column 1 becomes (-s, c), so a positive angle turns x toward y:
    // pi/2 takes (1, 0) to (0, 1).
    const float c = std::cos(angle), s = std::sin(angle);
    dst->m[0] = c;
    dst->m[1] = s;
    dst->m[4] = -s;
    dst->m[5] = c;
}

void Mat4::getTranslation(Vec3* translation) const { translation->set(m[12], m[13], m[14]); }

bool Mat4::decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const {
    if (translation) getTranslation(translation);
    if (!scale && !rotation) return true;

    Vec3 xaxis(m[0], m[1], m[2]);
    Vec3 yaxis(m[4], m[5], m[6]);
    Vec3 zaxis(m[8], m[9], m[10]);
    float sx = xaxis.length();
    float sy = yaxis.length();
    float sz = zaxis.length();
    // A mirrored basis: put the reflection on z.
    if (determinant() < 0.0f) sz = -sz;
    if (scale) scale->set(sx, sy, sz);
    if (!rotation) return true;

    const float tolerance = 2e-37f;
    // The scale is already written when this returns false.
    if (std::fabs(sx) < tolerance || std::fabs(sy) < tolerance || std::fabs(sz) < tolerance) return false;

    Mat4 r;
    const float basis[16] = {xaxis.x / sx, xaxis.y / sx, xaxis.z / sx, 0, yaxis.x / sy, yaxis.y / sy, yaxis.z / sy, 0,
                             zaxis.x / sz, zaxis.y / sz, zaxis.z / sz, 0, 0, 0, 0, 1};
    r.set(basis);
    Quaternion::createFromRotationMatrix(r, rotation);
    return true;
}

void Mat4::transformVector(float x, float y, float z, float w, Vec3* dst) const {
    // w = 0 drops the translation m[12..14], treating the input as a direction. The fourth row is
    // not computed, so nothing is divided by w.
    dst->set(x * m[0] + y * m[4] + z * m[8] + w * m[12], x * m[1] + y * m[5] + z * m[9] + w * m[13],
             x * m[2] + y * m[6] + z * m[10] + w * m[14]);
}

void Mat4::transformVector(const Vec4& v, Vec4* dst) const {
    const float x = v.x, y = v.y, z = v.z, w = v.w;
    dst->set(x * m[0] + y * m[4] + z * m[8] + w * m[12], x * m[1] + y * m[5] + z * m[9] + w * m[13],
             x * m[2] + y * m[6] + z * m[10] + w * m[14], x * m[3] + y * m[7] + z * m[11] + w * m[15]);
}

}  // namespace engine
