#include "src/script-extras/filters/TargetTexture.h"

#include <GL/gl.h>

#include <new>

#include "engine/image/Image.h"
#include "engine/renderer/RenderBackend.h"
#include "engine/scene/RenderTexture.h"
#include "engine/renderer/Texture2D.h"

namespace engine {
namespace extension {

Texture2D* textureOfTarget(RenderTexture* target) {
    Image* image = target ? target->newImage(true) : nullptr;
    if (!image) return nullptr;
    auto* texture = new (std::nothrow) Texture2D();
    const bool ok = texture && texture->initWithImage(image);
    image->release();
    if (!ok) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

bool TargetPicture::reusable(RenderTexture* target, unsigned int otherHolders) const {
    // A texture that someone else holds shows their picture: it is not ours
    // to draw over. Mipmaps would keep the old picture's smaller levels.
    return _texture && _framebuffer && _texture->getPixelsWide() == target->getWidth() &&
           _texture->getPixelsHigh() == target->getHeight() && !_texture->hasMipmaps() &&
           _texture->getReferenceCount() <= 1 + otherHolders;
}

Texture2D* TargetPicture::copy(RenderTexture* target, unsigned int otherHolders) {
    if (!target) return nullptr;
    // A texture made from an image takes the default alpha format; a copy
    // on the GPU keeps the target's RGBA8888, so any other format is made
    // as before.
    if (Texture2D::getDefaultAlphaPixelFormat() != PixelFormat::RGBA8888) {
        release();
        return textureOfTarget(target);
    }
    if (reusable(target, otherHolders)) {
        // As a new texture samples, whatever was set on this one.
        _texture->setAntiAliasTexParameters();
        _texture->setTexParameters({GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE});
    } else {
        release();
        const int width = target->getWidth();
        const int height = target->getHeight();
        _texture = new (std::nothrow) Texture2D();
        if (!_texture) return textureOfTarget(target);
        unsigned int depthStencil = 0;
        if (_texture->initWithData(nullptr, 0, PixelFormat::RGBA8888, width, height,
                                   Size(static_cast<float>(width), static_cast<float>(height)))) {
            _framebuffer = renderBackend()->createFramebuffer(_texture->getName(), width, height, false, &depthStencil);
        }
        if (!_framebuffer) {
            release();
            return textureOfTarget(target);
        }
    }
    if (!target->copyContentTo(_framebuffer, true)) {
        release();
        return textureOfTarget(target);
    }
    // The target's pixels are premultiplied, as its image says of them.
    _texture->setPremultipliedAlpha(true);
    return _texture;
}

void TargetPicture::release() {
    if (_framebuffer) renderBackend()->deleteFramebuffer(_framebuffer, 0);
    _framebuffer = 0;
    if (_texture) _texture->release();
    _texture = nullptr;
}

}  // namespace extension
}  // namespace engine
