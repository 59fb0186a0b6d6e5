#pragma once
// A progress bar: the part of its image up to the percentage shows, growing
// from the left end (or from the right end). It takes the image's size;
// with size adaptation off (as the stretchable mode sets it) the image is
// stretched to the size set for the widget.
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"

namespace engine {

class ProgressTimer;

namespace ui {

class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& textureName, float percentage = 0);
    static LoadingBar* create(const std::string& textureName, TextureResType texType, float percentage = 0);
    bool init() override;

    /// A name that cannot be loaded leaves the bar without an image.
    void loadTexture(const std::string& texture, TextureResType texType = TextureResType::LOCAL);
    /// 0 to 100; values past the ends are cut.
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    /// The end the bar grows from.
    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    void setContentSize(const Size& size) override;
    /// The node that draws the shown part (null without an image).
    ProgressTimer* getVirtualRenderer() const { return _bar; }

protected:
    LoadingBar() = default;
    void layOut();

    RefPtr<ProgressTimer> _bar;  // a child, held as well
    float _percent = 0;
    Direction _direction = Direction::LEFT;
    bool _scale9Enabled = false;
    Size _customSize;
};

}  // namespace ui
}  // namespace engine
