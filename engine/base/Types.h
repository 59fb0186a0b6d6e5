/*
 * Colours in three forms: 3 bytes, 4 bytes and 4 floats in 0..1, with explicit conversions between
 * them. Byte to float divides by 255, and float to byte clamps then truncates through unitToByte.
 * It also holds the GL blend factors as numbers and BlendFunc source/destination pairs. The
 * constants are defined in MathTypes.cpp.
 */
#pragma once
// Colours and blend functions.
#include <cstdint>

namespace engine {

struct Color4B;
struct Color4F;

struct Color3B {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    Color3B() = default;
    Color3B(uint8_t rr, uint8_t gg, uint8_t bb) : r(rr), g(gg), b(bb) {}
    // Drops the alpha and keeps r, g and b unchanged.
    explicit Color3B(const Color4B& c);

    bool operator==(const Color3B& c) const { return r == c.r && g == c.g && b == c.b; }
    bool operator!=(const Color3B& c) const { return !(*this == c); }

    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B RED;
    static const Color3B GREEN;
    static const Color3B BLUE;
};

struct Color4B {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    Color4B() = default;
    Color4B(uint8_t rr, uint8_t gg, uint8_t bb, uint8_t aa) : r(rr), g(gg), b(bb), a(aa) {}
    // Alpha defaults to 255, which is opaque.
    explicit Color4B(const Color3B& c, uint8_t aa = 255) : r(c.r), g(c.g), b(c.b), a(aa) {}
    /// Each component scaled from 0..1 to 0..255.
    explicit Color4B(const Color4F& c);

    bool operator==(const Color4B& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const Color4B& c) const { return !(*this == c); }

    static const Color4B WHITE;
    static const Color4B BLACK;
};

struct Color4F {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    Color4F() = default;
    Color4F(float rr, float gg, float bb, float aa) : r(rr), g(gg), b(bb), a(aa) {}
    // Each byte is divided by 255: 255 gives 1.0 and 128 gives about 0.502.
    explicit Color4F(const Color3B& c, float aa = 1.0f) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(aa) {}
    explicit Color4F(const Color4B& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

    // Exact float comparison, so colours that differ only by rounding are unequal.
    bool operator==(const Color4F& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const Color4F& c) const { return !(*this == c); }

    static const Color4F WHITE;
    static const Color4F BLACK;
};

inline Color3B::Color3B(const Color4B& c) : r(c.r), g(c.g), b(c.b) {}
namespace detail {
// 0..1 to 0..255; values outside the range are clamped (a float outside a
// byte's range must not be cast directly).
inline uint8_t unitToByte(float v) {
    // The negated test sends zero, negatives and NaN to 0.
    if (!(v > 0.0f)) return 0;  // also NaN
    if (v >= 1.0f) return 255;
    // The result is truncated, not rounded: 0.5 gives 127 (127.5), so a byte to float to byte
    // round trip can drop by one.
    return static_cast<uint8_t>(v * 255.0f);
}
}  // namespace detail

// Example: Color4F(1, 0.5, -2, 3) becomes (255, 127, 0, 255).
inline Color4B::Color4B(const Color4F& c)
    : r(detail::unitToByte(c.r)), g(detail::unitToByte(c.g)), b(detail::unitToByte(c.b)), a(detail::unitToByte(c.a)) {}

// The GL blend factors as plain numbers, so that this header needs no GL header.
enum : unsigned int {
    // These numbers equal the OpenGL enum values of the same names, so they can be passed straight
    // to glBlendFunc.
    kGLZero = 0,
    kGLOne = 1,
    kGLSrcColor = 0x0300,
    kGLOneMinusSrcColor = 0x0301,
    kGLSrcAlpha = 0x0302,
    kGLOneMinusSrcAlpha = 0x0303,
    kGLDstAlpha = 0x0304,
    kGLOneMinusDstAlpha = 0x0305,
    kGLDstColor = 0x0306,
    kGLOneMinusDstColor = 0x0307,
};

struct BlendFunc {
    // The default pair (one, zero) is the same as DISABLE.
    unsigned int src = kGLOne;
    unsigned int dst = kGLZero;

    bool operator==(const BlendFunc& b) const { return src == b.src && dst == b.dst; }
    bool operator!=(const BlendFunc& b) const { return !(*this == b); }

    /// {GL_ONE, GL_ZERO}: blending off.
    static const BlendFunc DISABLE;
    /// {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}: premultiplied alpha.
    static const BlendFunc ALPHA_PREMULTIPLIED;
    /// {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}: straight alpha.
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    /// {GL_SRC_ALPHA, GL_ONE}.
    static const BlendFunc ADDITIVE;
};

}  // namespace engine
