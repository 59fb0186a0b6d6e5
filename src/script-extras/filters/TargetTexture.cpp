#include "src/script-extras/filters/TargetTexture.h"

#include <new>

#include "engine/image/Image.h"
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

}  // namespace extension
}  // namespace engine
