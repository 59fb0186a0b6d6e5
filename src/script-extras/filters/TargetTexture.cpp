#include "src/script-extras/filters/TargetTexture.h"

#include <GL/gl.h>

#include <new>

#include "engine/image/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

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

Texture2D* TargetPicture::texture() const { return _picture ? _picture->getTexture() : nullptr; }

bool TargetPicture::reusable(RenderTexture* target, unsigned int otherHolders) const {
    Texture2D* kept = texture();
    // A texture that someone else holds shows their picture: it is not ours
    // to draw over. Mipmaps would keep the old picture's smaller levels.
    return kept && _picture->getWidth() == target->getWidth() && _picture->getHeight() == target->getHeight() &&
           !kept->hasMipmaps() && kept->getReferenceCount() <= _ownHolds + otherHolders;
}

Texture2D* TargetPicture::copy(RenderTexture* target, unsigned int otherHolders) {
    if (!target || !target->getTexture()) return nullptr;
    // A texture made from an image takes the default alpha format; the copy
    // keeps the target's RGBA8888, so any other format is made as before.
    if (Texture2D::getDefaultAlphaPixelFormat() != PixelFormat::RGBA8888) {
        release();
        return textureOfTarget(target);
    }
    if (reusable(target, otherHolders)) {
        // Sampled as a new texture is, whatever was set on this one.
        Texture2D* kept = texture();
        kept->setAntiAliasTexParameters();
        kept->setTexParameters({GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE});
    } else {
        release();
        _picture = RenderTexture::create(target->getWidth(), target->getHeight());
        if (!_picture) return textureOfTarget(target);
        _picture->retain();
        _ownHolds = _picture->getTexture()->getReferenceCount();
    }
    Texture2D* source = target->getTexture();
    if (!_copier || _copier->getTexture() != source) {
        if (_copier) _copier->release();
        // The target's texture as it lies in GL, bottom row at v = 0, drawn
        // unflipped: its bottom row lands on the copy's top row, as an image
        // has it. Each texel is taken whole (nearest) and replaces what was
        // there (no blending), so the copy holds the target's bytes.
        _copier = Sprite::createWithTexture(source);
        if (!_copier) {
            release();
            return textureOfTarget(target);
        }
        _copier->retain();
        _copier->setAnchorPoint(Vec2(0.0f, 0.0f));
        _copier->setBlendFunc(BlendFunc::DISABLE);
        source->setAliasTexParameters();
    }
    _picture->begin();
    _copier->visit();
    _picture->end();
    return _picture->getTexture();
}

void TargetPicture::release() {
    if (_copier) _copier->release();
    _copier = nullptr;
    if (_picture) _picture->release();
    _picture = nullptr;
    _ownHolds = 0;
}

}  // namespace extension
}  // namespace engine
