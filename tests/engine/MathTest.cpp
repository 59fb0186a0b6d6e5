/*
 * Checks the engine's Mat4, Vec2, Vec3, Rect and colour code against results worked out by hand.
 * Each test builds its inputs directly, calls one engine routine and compares the outcome, using
 * small tolerances where float rounding enters. The table-driven tests loop over local Case arrays
 * and wrap each case in SCOPED_TRACE, so a failure names its case. expectMatNear is the shared
 * comparison for whole matrices. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Geometry.h"
#include "engine/base/Mat4.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Types.h"
#include "engine/base/Vec2.h"

namespace {

using engine::Mat4;
using engine::Quaternion;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Single-precision pi, so a rotation by kPi / 2 is not exact. That is why results of rotations are
// compared with EXPECT_NEAR instead of equality.
const float kPi = 3.14159265358979f;

// Compares all 16 floats in storage order and reports the flat index of any mismatch. Because
// storage is column-major, index = column * 4 + row; for example, index 12 is column 3, row 0.
void expectMatNear(const Mat4& actual, const Mat4& expected, float eps = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], eps) << "element " << i;
}

// The 16-argument constructor takes values in row order, as the matrix is written on paper, but m
// holds them by column. The translation written in the fourth column therefore lands at m[12],
// m[13] and m[14], where createTranslation also puts it.
TEST(Mat4, StorageIsColumnMajorWithRowOrderConstructor) {
    Mat4 t(1, 0, 0, 5,  //
           0, 1, 0, 6,  //
           0, 0, 1, 7,  //
           0, 0, 0, 1);
    EXPECT_EQ(t.m[12], 5.0f);
    EXPECT_EQ(t.m[13], 6.0f);
    EXPECT_EQ(t.m[14], 7.0f);
    Mat4 built;
    Mat4::createTranslation(5, 6, 7, &built);
    EXPECT_EQ(t, built);
}

// Each inverse below was worked out by hand. Checking m * inverse against IDENTITY as well catches
// an inverse that is close element by element but transposed or misordered.
TEST(Mat4, InverseMatchesHandComputedValues) {
    struct Case {
        const char* name;
        Mat4 m;
        Mat4 inverse;
    } cases[] = {
        {"shear between columns", Mat4(1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 3, 0, 0, 0, 1),
         Mat4(1, -2, 0, 0, 0, 1, 0, 0, 0, 0, 1, -3, 0, 0, 0, 1)},
        // [[4 7] [2 6]] has determinant 10 and inverse [[0.6 -0.7] [-0.2 0.4]].
        {"general 2x2 block", Mat4(4, 7, 0, 0, 2, 6, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
         Mat4(0.6f, -0.7f, 0, 0, -0.2f, 0.4f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
        // translate(1,2,3) * scale(2,4,8): the inverse scales by halves,
        // quarters and eighths and moves by -(1,2,3) scaled the same way.
        {"scale and translation", Mat4(2, 0, 0, 1, 0, 4, 0, 2, 0, 0, 8, 3, 0, 0, 0, 1),
         Mat4(0.5f, 0, 0, -0.5f, 0, 0.25f, 0, -0.5f, 0, 0, 0.125f, -0.375f, 0, 0, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectMatNear(c.m.getInversed(), c.inverse);
        expectMatNear(c.m * c.m.getInversed(), Mat4::IDENTITY);
    }
}

// Row 1 is twice row 0, so the determinant is 0. inverse() must report failure and leave the
// matrix as it was, and getInversed() must then return an unchanged copy.
TEST(Mat4, SingularMatrixIsLeftUnchanged) {
    Mat4 singular(1, 2, 0, 0, 2, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    Mat4 copy = singular;
    EXPECT_FALSE(copy.inverse());
    EXPECT_EQ(copy, singular);
    EXPECT_EQ(singular.getInversed(), singular);
}

// A quarter turn about z maps (x, y) to (-y, x).
TEST(Mat4, MultiplyTranslateAndTransform) {
    Mat4 rot;
    Mat4::createRotationZ(kPi / 2, &rot);
    // Column vectors: (1,0,0) turns to (0,1,0).
    Vec4 v = rot * Vec4(1, 0, 0, 0);
    EXPECT_NEAR(v.x, 0, 1e-6);
    EXPECT_NEAR(v.y, 1, 1e-6);

    // translate() multiplies on the right, so the origin goes first to (1, 2, 3) and is then
    // rotated to (-2, 1, 3).
    Mat4 m = rot;
    m.translate(Vec3(1, 2, 3));  // m = rot * T: the translation is rotated
    Vec3 p(0, 0, 0);
    m.transformPoint(&p);
    EXPECT_NEAR(p.x, -2, 1e-5);
    EXPECT_NEAR(p.y, 1, 1e-5);
    EXPECT_NEAR(p.z, 3, 1e-5);

    Vec3 dir;
    m.transformVector(1, 0, 0, 0, &dir);  // w = 0: no translation
    EXPECT_NEAR(dir.x, 0, 1e-6);
    EXPECT_NEAR(dir.y, 1, 1e-6);
}

// Three routes to the same rotation by pi/3 about z. The axis (0, 0, 2) must be normalised, and
// the quaternion holds sin and cos of half the angle, pi/6.
TEST(Mat4, RotationFromQuaternionAndAxisAgree) {
    Mat4 fromAxis, fromQuat, aboutZ;
    Mat4::createRotation(Vec3(0, 0, 2), kPi / 3, &fromAxis);  // axis is normalised
    Mat4::createRotation(Quaternion(0, 0, std::sin(kPi / 6), std::cos(kPi / 6)), &fromQuat);
    Mat4::createRotationZ(kPi / 3, &aboutZ);
    expectMatNear(fromAxis, aboutZ);
    expectMatNear(fromQuat, aboutZ);
}

// Each case builds m = T * R * S from known parts and expects decompose() to return those parts. h
// = sqrt(0.5) is sin and cos of pi/4, so (0, 0, h, h) is a quarter turn about z. In the mirrored
// case the negative determinant must come back as a negative z scale while the rotation stays the
// quarter turn.
TEST(Mat4, DecomposeGivesHandComputedParts) {
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* name;
        Vec3 scale;
        Quaternion rotation;
        Vec3 translation;
    } cases[] = {
        {"quarter turn about z", Vec3(2, 3, 4), Quaternion(0, 0, h, h), Vec3(5, 6, 7)},
        {"half turn about x (negative trace)", Vec3(1, 1, 1), Quaternion(1, 0, 0, 0), Vec3(0, 0, 0)},
        {"half turn about y", Vec3(1, 2, 1), Quaternion(0, 1, 0, 0), Vec3(-1, 0, 0)},
        {"half turn about z", Vec3(3, 1, 1), Quaternion(0, 0, 1, 0), Vec3(0, 0, 9)},
        {"mirrored: the reflection goes to z", Vec3(2, 3, -4), Quaternion(0, 0, h, h), Vec3(1, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mat4 t, r, s;
        Mat4::createTranslation(c.translation, &t);
        Mat4::createRotation(c.rotation, &r);
        Mat4::createScale(c.scale.x, c.scale.y, c.scale.z, &s);
        Mat4 m = t * r * s;

        Vec3 scale, translation;
        Quaternion rotation;
        ASSERT_TRUE(m.decompose(&scale, &rotation, &translation));
        EXPECT_NEAR(scale.x, c.scale.x, 1e-5);
        EXPECT_NEAR(scale.y, c.scale.y, 1e-5);
        EXPECT_NEAR(scale.z, c.scale.z, 1e-5);
        // q and -q are the same rotation.
        float sign = (rotation.w * c.rotation.w + rotation.x * c.rotation.x + rotation.y * c.rotation.y +
                      rotation.z * c.rotation.z) < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(sign * rotation.x, c.rotation.x, 1e-5);
        EXPECT_NEAR(sign * rotation.y, c.rotation.y, 1e-5);
        EXPECT_NEAR(sign * rotation.z, c.rotation.z, 1e-5);
        EXPECT_NEAR(sign * rotation.w, c.rotation.w, 1e-5);
        // In T * R * S the last column is exactly the translation, with no arithmetic on rotation
        // or scale, so a tighter tolerance is used here.
        EXPECT_NEAR(translation.x, c.translation.x, 1e-6);
        EXPECT_NEAR(translation.y, c.translation.y, 1e-6);
        EXPECT_NEAR(translation.z, c.translation.z, 1e-6);
    }
}

// The y scale is 0, so no rotation can be derived. A null output pointer means that part is
// skipped: asking only for the translation succeeds, while asking for the rotation fails. The
// scale is still written before that failure.
TEST(Mat4, DecomposeComputesOnlyTheChosenPartsAndRefusesZeroScale) {
    Mat4 m;
    Mat4::createScale(2, 0, 1, &m);
    m.m[12] = 4;
    Vec3 translation;
    EXPECT_TRUE(m.decompose(nullptr, nullptr, &translation));
    EXPECT_EQ(translation, Vec3(4, 0, 0));

    Vec3 scale;
    Quaternion rotation(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_FALSE(m.decompose(&scale, &rotation, nullptr));
    EXPECT_EQ(rotation.x, 0.1f);  // untouched when no rotation can be derived
    EXPECT_EQ(scale, Vec3(2, 0, 1));
}

// Here the output aliases the first input, so cross() must read all of a before writing. (1, 0, 0)
// x (0, 1, 0) = (0, 0, 1).
TEST(Vec3, CrossMayWriteIntoAnArgument) {
    Vec3 a(1, 0, 0), b(0, 1, 0);
    Vec3::cross(a, b, &a);
    EXPECT_EQ(a, Vec3(0, 0, 1));
}

// s is the position of the meeting point along A to B, and t its position along C to D, both as
// fractions of the segment. For A(0,0), B(1,0) and the vertical line through C(3,-1) and D(3,1),
// the lines meet at (3, 0), which gives s = 3 and t = 0.5.
TEST(Vec2, LineIntersection) {
    float s = -1, t = -1;
    // Diagonals of the unit square meet in the middle of both.
    EXPECT_TRUE(Vec2::isLineIntersect(Vec2(0, 0), Vec2(2, 2), Vec2(0, 2), Vec2(2, 0), &s, &t));
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_FLOAT_EQ(t, 0.5f);
    // Lines, not segments: the meeting point may lie beyond B.
    EXPECT_TRUE(Vec2::isLineIntersect(Vec2(0, 0), Vec2(1, 0), Vec2(3, -1), Vec2(3, 1), &s, &t));
    EXPECT_FLOAT_EQ(s, 3.0f);
    EXPECT_FLOAT_EQ(t, 0.5f);

    // Both are preset to 7 so the test can show that a failed call writes neither. The first
    // failing case has both directions (1, 1); the second has A equal to B.
    s = t = 7;
    EXPECT_FALSE(Vec2::isLineIntersect(Vec2(0, 0), Vec2(1, 1), Vec2(0, 1), Vec2(1, 2), &s, &t));  // parallel
    EXPECT_FALSE(Vec2::isLineIntersect(Vec2(0, 0), Vec2(0, 0), Vec2(0, 1), Vec2(1, 2), &s, &t));  // degenerate
    EXPECT_EQ(s, 7);
    EXPECT_EQ(t, 7);
}

// Rect(10, 20, 30, 40) is taken as origin (10, 20) with width 30 and height 40, so it spans x
// 10..40 and y 20..60 with both edges included. For the same reason, the zero rectangle contains
// its own corner.
TEST(Rect, ContainsPointIncludesEdges) {
    engine::Rect r(10, 20, 30, 40);
    EXPECT_TRUE(r.containsPoint(Vec2(10, 20)));
    EXPECT_TRUE(r.containsPoint(Vec2(40, 60)));
    EXPECT_FALSE(r.containsPoint(Vec2(40.01f, 30)));
    EXPECT_FALSE(r.containsPoint(Vec2(9.99f, 30)));
    EXPECT_TRUE(engine::Rect::ZERO.containsPoint(Vec2::ZERO));
}

}  // namespace

namespace {

// 1.5 clamps to 255 and -0.2 clamps to 0. 0.5 * 255 = 127.5, which gives 127. Going back, 51 / 255
// = 0.2.
TEST(Colour, FloatToByteConversionClamps) {
    engine::Color4B c(engine::Color4F(1.5f, -0.2f, 0.5f, 1.0f));
    EXPECT_EQ(c, engine::Color4B(255, 0, 127, 255));
    engine::Color4F back(engine::Color4B(255, 0, 51, 255));
    EXPECT_FLOAT_EQ(back.b, 0.2f);
}

}  // namespace
