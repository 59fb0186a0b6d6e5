/*
 * Multiplies colour bytes by their alpha in place, for pixels of two or four channels with alpha
 * last; any other channel count leaves the pixels unchanged.
 */
#include "engine/image/Premultiply.h"

namespace engine {
namespace {

// c * a / 255, rounded to nearest, without a division.
inline unsigned char multiplyByAlpha(unsigned c, unsigned a) {
    unsigned t = c * a + 128;
    // Adding t >> 8 before the last shift stands in for dividing by 255. For example, c 200 and a
    // 100 give t 20128, and (20128 + 78) >> 8 is 78, which is 20000 / 255 rounded.
    return static_cast<unsigned char>((t + (t >> 8)) >> 8);
}

}  // namespace

void premultiplyAlpha(unsigned char* pixels, size_t count, int channels) {
    if (channels == 4) {
        for (size_t i = 0; i < count; ++i, pixels += 4) {
            const unsigned a = pixels[3];
            // Alpha 255 would give back each colour unchanged, so opaque pixels are skipped.
            if (a == 255) continue;
            pixels[0] = multiplyByAlpha(pixels[0], a);
            pixels[1] = multiplyByAlpha(pixels[1], a);
            pixels[2] = multiplyByAlpha(pixels[2], a);
        }
    } else if (channels == 2) {
        for (size_t i = 0; i < count; ++i, pixels += 2) pixels[0] = multiplyByAlpha(pixels[0], pixels[1]);
    }
}

}  // namespace engine
