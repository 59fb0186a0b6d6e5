#pragma once
// The picture of a render target as a texture of its own, so that it stays
// when the target is drawn into again or goes.
namespace engine {
class RenderTexture;
class Sprite;
class Texture2D;
}  // namespace engine

namespace engine {
namespace extension {

/// An autoreleased texture of what `target` holds now (top row first, as
/// image files have it); null when its pixels cannot be read.
engine::Texture2D* textureOfTarget(engine::RenderTexture* target);

/// A texture of a render target's picture that is kept from one copy to the
/// next: the texture of a render target of its own, into which each copy
/// draws the target's texture upside down, texel for texel, on the GPU. Its
/// rows and pixels are those of textureOfTarget's texture, without reading
/// them back or making a texture each time. The copied target's texture is
/// sampled nearest from then on. Engine thread only; the GL context must be
/// current when it goes.
class TargetPicture {
public:
    TargetPicture() = default;
    ~TargetPicture() { release(); }
    TargetPicture(const TargetPicture&) = delete;
    TargetPicture& operator=(const TargetPicture&) = delete;

    /// A texture holding what `target` holds now, top row first, held by
    /// this object until the next copy or release (callers that keep it
    /// retain it). It is the texture of the last copy when that has the
    /// target's size, no mipmaps and no holders but this object and
    /// `otherHolders` that the caller knows of; its sampling is then set
    /// back to a new texture's. Otherwise it is a new texture, and the old
    /// one is let go. Null when the target's pixels cannot be read.
    engine::Texture2D* copy(engine::RenderTexture* target, unsigned int otherHolders = 0);
    /// Lets the kept texture go (its other holders keep it) with the render
    /// target it belongs to.
    void release();
    engine::Texture2D* texture() const;

private:
    bool reusable(engine::RenderTexture* target, unsigned int otherHolders) const;

    engine::RenderTexture* _picture = nullptr;  // retained; its texture is the copy
    unsigned int _ownHolds = 0;                 // holds on that texture within _picture
    engine::Sprite* _copier = nullptr;          // retained; draws a target's texture into _picture
};

}  // namespace extension
}  // namespace engine
