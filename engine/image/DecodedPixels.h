#pragma once
// What the image codecs hand back: pixels in a malloc buffer (the receiver
// frees it), rows from the top, tightly packed.
#include <cstddef>

#include "engine/image/PixelFormat.h"

namespace engine {

struct DecodedPixels {
    unsigned char* pixels = nullptr;
    size_t size = 0;
    int width = 0;
    int height = 0;
    /// RGBA8888, RGB888, AI88 or I8.
    PixelFormat format = PixelFormat::NONE;
};

/// The largest width or height a codec accepts: a header that claims more is
/// refused before any pixel memory is taken.
constexpr int kMaxImageSide = 16384;

/// Bytes per pixel of the formats the codecs produce.
inline int channelsOf(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA8888: return 4;
        case PixelFormat::RGB888: return 3;
        case PixelFormat::AI88: return 2;
        case PixelFormat::I8: return 1;
        default: return 0;
    }
}

}  // namespace engine
