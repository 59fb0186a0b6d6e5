#pragma once
// A filter without a program: it renders a picture weighted by the alpha of
// a mask image (a file or a sprite frame) and gives the result to the sprite
// as its texture.
#include <string>

#include "src/script-extras/filters/Filter.h"

namespace engine {
namespace extension {

class MaskFilter : public Filter {
public:
    /// Autoreleased; the mask name unset, an image file name, or a frame name.
    static MaskFilter* create();
    static MaskFilter* create(const std::string& maskImage);
    static MaskFilter* createWithSpriteFrameName(const std::string& maskFrameName);

    void setParameter(const std::string& maskName) { _maskName = maskName; }
    /// Whether the mask name is a sprite-frame name (else an image file).
    void setIsSpriteFrame(bool isSpriteFrame) { _isSpriteFrame = isSpriteFrame; }
    const std::string& getMaskName() const { return _maskName; }
    bool isSpriteFrame() const { return _isSpriteFrame; }

    /// Renders the masked picture and makes it the sprite's texture.
    void initSprite(FilteredSprite* sprite) override;

private:
    std::string _maskName;
    bool _isSpriteFrame = false;
};

}  // namespace extension
}  // namespace engine
