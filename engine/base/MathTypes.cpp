// Constants and the out-of-line operations of the small math and colour types.
#include <algorithm>

#include "engine/base/AffineTransform.h"
#include "engine/base/Geometry.h"
#include "engine/base/Mat4.h"
#include "engine/base/Types.h"
#include "engine/base/Vec2.h"
#include "engine/base/Vec3.h"
#include "engine/base/Vec4.h"

namespace engine {

const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ONE(1.0f, 1.0f);
const Vec3 Vec3::ZERO(0.0f, 0.0f, 0.0f);
const Vec3 Vec3::ONE(1.0f, 1.0f, 1.0f);
const Vec4 Vec4::ZERO(0.0f, 0.0f, 0.0f, 0.0f);
const Size Size::ZERO(0.0f, 0.0f);
const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);
const AffineTransform AffineTransform::IDENTITY = AffineTransformMake(1, 0, 0, 1, 0, 0);

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4F Color4F::WHITE(1, 1, 1, 1);
const Color4F Color4F::BLACK(0, 0, 0, 1);

const BlendFunc BlendFunc::DISABLE = {kGLOne, kGLZero};
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED = {kGLOne, kGLOneMinusSrcAlpha};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED = {kGLSrcAlpha, kGLOneMinusSrcAlpha};
const BlendFunc BlendFunc::ADDITIVE = {kGLSrcAlpha, kGLOne};

// S and T are positions along the two infinite lines, so the result is true even when they fall
// outside 0..1. Either pointer may be null to skip that output. Example: A(0,0), B(2,0), C(1,-1),
// D(1,1) give S = T = 0.5, which is the point (1,0).
bool Vec2::isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* S, float* T) {
    // A + S*r = C + T*s with r = B - A, s = D - C, q = C - A:
    // S = (q x s) / (r x s), T = (q x r) / (r x s).
    const Vec2 r = B - A;
    const Vec2 s = D - C;
    const float denom = r.cross(s);
    if (denom == 0.0f) return false;  // parallel, coincident or a degenerate line
    const Vec2 q = C - A;
    if (S) *S = q.cross(s) / denom;
    if (T) *T = q.cross(r) / denom;
    return true;
}

// The smallest rectangle covering both. For example, spans of x 0..2 and 1..4 give x 0 with width
// 4.
Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX());
    float minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX());
    float maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Axis-aligned bounds of the rectangle after the transform, found by transforming its four corners
// at z = 0.
Rect transformedBox(const Mat4& m, float minX, float minY, float maxX, float maxY) {
    float left = 0, right = 0, bottom = 0, top = 0;
    for (int i = 0; i < 4; ++i) {
        // The bits of i pick the corners: 0 is (minX,minY), 1 is (maxX,minY), 2 is (minX,maxY) and
        // 3 is (maxX,maxY).
        Vec3 p(i & 1 ? maxX : minX, i & 2 ? maxY : minY, 0.0f);
        m.transformPoint(&p);
        // The first corner seeds all four extremes, so the zero starting values never take part in
        // the result.
        if (i == 0 || p.x < left) left = p.x;
        if (i == 0 || p.x > right) right = p.x;
        if (i == 0 || p.y < bottom) bottom = p.y;
        if (i == 0 || p.y > top) top = p.y;
    }
    return Rect(left, bottom, right - left, top - bottom);
}

}  // namespace engine
