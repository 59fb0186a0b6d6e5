#pragma once
// A named part of a texture that sprites show: the texture (retained) and the
// rectangle of it, in pixels.
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    /// An autoreleased frame, or null for a null texture.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return _texture; }
    const Rect& getRect() const { return _rect; }

private:
    Texture2D* _texture = nullptr;
    Rect _rect;
};

}  // namespace engine
