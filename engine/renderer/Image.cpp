/*
 * Fills the image with width × height × 4 zero bytes, then copies that many bytes from `pixels`
 * when given. A size that is not positive leaves the image unchanged.
 */
#include "engine/renderer/Image.h"

#include <cstring>

namespace engine {

bool Image::initWithRawData(const unsigned char* pixels, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    _pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    if (pixels) std::memcpy(_pixels.data(), pixels, _pixels.size());
    _width = width;
    _height = height;
    return true;
}

}  // namespace engine
