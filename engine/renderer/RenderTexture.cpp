/*
 * A render target keeps an RGBA pixel copy in memory alongside a texture it creates empty. begin
 * and end only toggle the drawing flag. newImage copies those rows, optionally flipped, into a new
 * Image.
 */
#include "engine/renderer/RenderTexture.h"

#include <cstring>

#include "engine/image/Image.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* target = new RenderTexture();
    target->_texture = new Texture2D();
    target->_texture->initWithData(nullptr, width, height);
    // Zeroed, so a new target reads as transparent black: a 2×3 target holds 24 bytes.
    target->_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    target->_width = width;
    target->_height = height;
    target->autorelease();
    return target;
}

RenderTexture::~RenderTexture() {
    if (_texture) _texture->release();
}

void RenderTexture::begin() { _drawing = true; }

void RenderTexture::end() { _drawing = false; }

Image* RenderTexture::newImage(bool flipImage) const {
    const size_t row = static_cast<size_t>(_width) * 4;
    std::vector<unsigned char> rows(_pixels.size());
    for (int y = 0; y < _height; ++y) {
        // With flipping and a height of 4, output row 0 comes from stored row 3, turning bottom-up
        // rows into top-down ones.
        int from = flipImage ? _height - 1 - y : y;
        std::memcpy(rows.data() + row * y, _pixels.data() + row * from, row);
    }
    auto* image = new Image();
    image->initWithRawData(rows.data(), _width, _height);
    return image;
}

}  // namespace engine
