/*
 * Converts runs of tightly packed pixels by reading each source pixel into an unpacked RGBA value
 * and packing that value into the target layout. read fills in the channels the source lacks
 * (opaque alpha, and grey copied to red, green and blue). write drops or narrows whatever the
 * target has no room for. Byte sizes come from bitsPerPixelOf.
 */
#include "engine/image/PixelConversion.h"

#include <cstdint>
#include <cstring>

namespace engine {
namespace {

struct RGBA {
    unsigned r, g, b, a;
};

bool readable(PixelFormat f) {
    return f == PixelFormat::I8 || f == PixelFormat::AI88 || f == PixelFormat::RGB888 || f == PixelFormat::RGBA8888 ||
           f == PixelFormat::BGRA8888;
}

inline RGBA read(const unsigned char* p, PixelFormat f) {
    switch (f) {
        case PixelFormat::I8: return {p[0], p[0], p[0], 255};
        case PixelFormat::AI88: return {p[0], p[0], p[0], p[1]};
        case PixelFormat::RGB888: return {p[0], p[1], p[2], 255};
        case PixelFormat::BGRA8888: return {p[2], p[1], p[0], p[3]};
        default: return {p[0], p[1], p[2], p[3]};
    }
}

// Integer weights per thousand, with 500 added to round to the nearest value. Pure red gives (255
// * 299 + 500) / 1000 = 76; white gives 255.
inline unsigned luminance(const RGBA& c) { return (c.r * 299 + c.g * 587 + c.b * 114 + 500) / 1000; }

inline void put16(unsigned char* p, unsigned v) {
    const uint16_t value = static_cast<uint16_t>(v);
    std::memcpy(p, &value, 2);  // GL reads 16-bit pixels in the machine's order
}

inline void write(unsigned char* p, PixelFormat f, const RGBA& c) {
    switch (f) {
        case PixelFormat::RGBA8888:
            p[0] = static_cast<unsigned char>(c.r);
            p[1] = static_cast<unsigned char>(c.g);
            p[2] = static_cast<unsigned char>(c.b);
            p[3] = static_cast<unsigned char>(c.a);
            break;
        case PixelFormat::BGRA8888:
            p[0] = static_cast<unsigned char>(c.b);
            p[1] = static_cast<unsigned char>(c.g);
            p[2] = static_cast<unsigned char>(c.r);
            p[3] = static_cast<unsigned char>(c.a);
            break;
        case PixelFormat::RGB888:
            p[0] = static_cast<unsigned char>(c.r);
            p[1] = static_cast<unsigned char>(c.g);
            p[2] = static_cast<unsigned char>(c.b);
            break;
        // Keeps the top bits of each channel. For example, r 255, g 128, b 0 gives (31 << 11) |
        // (32 << 5) = 0xFC00.
        case PixelFormat::RGB565: put16(p, ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3)); break;
        case PixelFormat::RGBA4444:
            put16(p, ((c.r >> 4) << 12) | ((c.g >> 4) << 8) | ((c.b >> 4) << 4) | (c.a >> 4));
            break;
        case PixelFormat::RGB5A1:
            // An alpha of 128 or more sets the single alpha bit.
            put16(p, ((c.r >> 3) << 11) | ((c.g >> 3) << 6) | ((c.b >> 3) << 1) | (c.a >= 128 ? 1 : 0));
            break;
        case PixelFormat::A8: p[0] = static_cast<unsigned char>(c.a); break;
        case PixelFormat::I8: p[0] = static_cast<unsigned char>(luminance(c)); break;
        case PixelFormat::AI88:
            p[0] = static_cast<unsigned char>(luminance(c));
            p[1] = static_cast<unsigned char>(c.a);
            break;
        default: break;
    }
}

int bytesOf(PixelFormat f) { return bitsPerPixelOf(f) / 8; }

}  // namespace

bool convertPixels(const unsigned char* source, size_t count, PixelFormat from, PixelFormat to,
                   std::vector<unsigned char>* out) {
    const int fromBytes = bytesOf(from);
    const int toBytes = bytesOf(to);
    // AUTO and NONE have a size of zero, so a target of either is refused here, before out is
    // touched.
    if (!readable(from) || toBytes == 0 || !out) return false;
    out->resize(count * toBytes);
    // Same layout: a plain copy, since fromBytes equals toBytes. A count of zero leaves out empty
    // and still succeeds.
    if (from == to) {
        if (count) std::memcpy(out->data(), source, count * toBytes);
        return true;
    }
    unsigned char* target = out->data();
    for (size_t i = 0; i < count; ++i) write(target + i * toBytes, to, read(source + i * fromBytes, from));
    return true;
}

}  // namespace engine
