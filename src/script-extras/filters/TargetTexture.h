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

}  // namespace extension
}  // namespace engine
