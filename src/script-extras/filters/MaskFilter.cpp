/*
 * Builds filters that combine a mask picture with a fixed frame off screen and hand the result to
 * a sprite as its texture. The creators only record the mask name and whether it is a sprite-frame
 * name. All the loading and rendering happens in initSprite, again on each call.
 */
#include "src/script-extras/filters/MaskFilter.h"

#include "engine/base/Log.h"
#include "engine/base/Types.h"
#include "engine/scene/RenderTexture.h"
#include "engine/renderer/Texture2D.h"
#include "src/script-extras/filters/FilteredSprite.h"
#include "src/script-extras/filters/TargetTexture.h"

namespace engine {
namespace extension {

namespace {
// The picture the mask is laid over: a frame the game puts into the frame cache.
const char* const kPictureFrameName = "helloworld.png";

// This uses plain new, so a failed allocation throws rather than yielding null.
MaskFilter* make(const std::string& name, bool isSpriteFrame) {
    auto* filter = new MaskFilter();
    filter->setParameter(name);
    filter->setIsSpriteFrame(isSpriteFrame);
    filter->autorelease();
    return filter;
}
}  // namespace

MaskFilter* MaskFilter::create() { return make(std::string(), false); }

MaskFilter* MaskFilter::create(const std::string& maskImage) { return make(maskImage, false); }

MaskFilter* MaskFilter::createWithSpriteFrameName(const std::string& maskFrameName) {
    return make(maskFrameName, true);
}

void MaskFilter::initSprite(FilteredSprite* sprite) {
    if (!sprite) return;
    Sprite* mask = _isSpriteFrame ? Sprite::createWithSpriteFrameName(_maskName) : Sprite::create(_maskName);
    Sprite* picture = Sprite::createWithSpriteFrameName(kPictureFrameName);
    // Without both pictures there is nothing to combine: the sprite keeps its look.
    if (!mask || !picture) {
        log("MaskFilter: cannot find the mask \"%s\" or the frame \"%s\"", _maskName.c_str(), kPictureFrameName);
        return;
    }
    mask->setAnchorPoint(Vec2(0.0f, 0.0f));
    mask->setPosition(Vec2(0.0f, 0.0f));
    picture->setAnchorPoint(Vec2(0.0f, 0.0f));
    picture->setPosition(Vec2(0.0f, 0.0f));
    // The mask is written as it is. The picture then replaces it, scaled by the mask's alpha now
    // in the target: where the mask alpha is 0.5, a picture texel of 1.0 becomes 0.5.
    mask->setBlendFunc(BlendFunc{kGLOne, kGLZero});
    picture->setBlendFunc(BlendFunc{kGLDstAlpha, kGLZero});

    // The target takes the picture's size, so any part of the mask beyond it is cut off.
    const Size& size = picture->getContentSize();
    RenderTexture* target = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!target) return;
    // The mask goes first because the picture's blending reads the alpha the mask left.
    target->begin();
    mask->visit();
    picture->visit();
    target->end();

    // If the pixels cannot be read back, the sprite keeps its current texture.
    if (Texture2D* texture = textureOfTarget(target)) sprite->setTexture(texture);
}

}  // namespace extension
}  // namespace engine
