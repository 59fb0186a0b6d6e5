/*
 * Builds autoreleased sprite frames in one of two ways. One way wraps a texture, which the frame
 * retains. The other records a file name, and getTexture fetches that texture from TextureCache on
 * first call. setTexture keeps the retain count balanced, so the destructor only has to release
 * the last texture it kept. clone shares that texture and copies every geometry, anchor and
 * polygon field.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // An untrimmed frame has a zero offset and an original size equal to the rectangle's size; for
    // example, a 32x48 rect gives an originalSize of 32x48.
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame();
    frame->setTexture(texture);
    frame->_rect = rect;
    frame->_rotated = rotated;
    frame->_offset = offset;
    frame->_originalSize = originalSize;
    // The caller gets the frame without owning it, so anything that keeps it, such as the cache,
    // must retain it.
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    return create(filename, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    if (filename.empty()) return nullptr;
    auto* frame = new SpriteFrame();
    // No texture is loaded here; _texture stays null until getTexture is first called.
    frame->_textureFilename = filename;
    frame->_rect = rect;
    frame->_rotated = rotated;
    frame->_offset = offset;
    frame->_originalSize = originalSize;
    frame->autorelease();
    return frame;
}

SpriteFrame::~SpriteFrame() {
    if (_texture) _texture->release();
}

Texture2D* SpriteFrame::getTexture() {
    // The load is lazy: once setTexture stores the cache's result, later calls return it directly.
    // A load that yields null leaves _texture null, so the next call tries again.
    if (!_texture && !_textureFilename.empty()) setTexture(TextureCache::getInstance()->addImage(_textureFilename));
    return _texture;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    // Setting the texture already held returns at once, so the count is not touched at all.
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

SpriteFrame* SpriteFrame::clone() const {
    auto* copy = new SpriteFrame();
    copy->setTexture(_texture);
    copy->_textureFilename = _textureFilename;
    copy->_rect = _rect;
    copy->_rotated = _rotated;
    copy->_offset = _offset;
    copy->_originalSize = _originalSize;
    copy->_anchorPoint = _anchorPoint;
    copy->_hasAnchorPoint = _hasAnchorPoint;
    copy->_polygonInfo = _polygonInfo;
    copy->autorelease();
    return copy;
}

}  // namespace engine
