#pragma once
// The picture of a render target as a texture of its own, so that it stays
// when the target is drawn into again or goes.
namespace engine {
class RenderTexture;
class Texture2D;
}  // namespace engine

namespace engine {
namespace extension {

/// An autoreleased texture of what `target` holds now (top row first, as
/// image files have it); null when its pixels cannot be read.
engine::Texture2D* textureOfTarget(engine::RenderTexture* target);

/// A texture of a render target's picture that is kept from one copy to the
/// next. Copying again while the size stays re-specifies its pixels on the
/// GPU (a frame buffer kept on it takes the target's pixels) instead of
/// reading them back into a new texture; the pixels are those textureOfTarget
/// gives. Engine thread only; the GL context must be current when it goes.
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
    /// `otherHolders` that the caller knows of; its sampling parameters are
    /// then set back to a new texture's. Otherwise it is a new texture, and
    /// the old one is let go. Null when the target's pixels cannot be read.
    engine::Texture2D* copy(engine::RenderTexture* target, unsigned int otherHolders = 0);
    /// Lets the kept texture go (its holders keep it) and deletes the frame
    /// buffer on it.
    void release();
    engine::Texture2D* texture() const { return _texture; }

private:
    bool reusable(engine::RenderTexture* target, unsigned int otherHolders) const;

    engine::Texture2D* _texture = nullptr;  // retained
    unsigned int _framebuffer = 0;         // draws into _texture
};

}  // namespace extension
}  // namespace engine
