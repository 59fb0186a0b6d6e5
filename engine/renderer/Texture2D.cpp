#include "engine/renderer/Texture2D.h"

#include "engine/renderer/Image.h"

namespace engine {

Texture2D::~Texture2D() {
    if (_name) renderBackend()->deleteTexture(_name);
}

bool Texture2D::initWithData(const void* pixels, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (_name) renderBackend()->deleteTexture(_name);
    _name = renderBackend()->createTexture(width, height, pixels);
    _width = width;
    _height = height;
    return _name != 0;
}

bool Texture2D::initWithImage(const Image* image) {
    if (!image) return false;
    return initWithData(image->getData(), image->getWidth(), image->getHeight());
}

void Texture2D::setTexParameters(const TexParams& params) {
    if (_name) renderBackend()->texParameters(_name, params);
}

}  // namespace engine
