#pragma once
// Converts tightly packed pixels between the formats of PixelFormat.h.
#include <cstddef>
#include <vector>

#include "engine/image/PixelFormat.h"

namespace engine {

/// Converts `count` pixels of `from` (I8, AI88, RGB888 or RGBA8888) into
/// `to` (any format but AUTO and NONE). False for a pair it cannot convert.
/// Grey from colour is the luminance 0.299 R + 0.587 G + 0.114 B.
bool convertPixels(const unsigned char* source, size_t count, PixelFormat from, PixelFormat to,
                   std::vector<unsigned char>* out);

}  // namespace engine
