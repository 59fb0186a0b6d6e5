#pragma once
// A progress bar: the part of its image up to the percentage shows, growing
// from the left end (or from the right end). It takes the image's size;
// with size adaptation off the image is stretched to the size set for the
// widget. With nine-slice on (which turns size adaptation off) the whole
// image is sliced at its cap insets and drawn as long as the percentage of
// the bar: its rounded ends keep their shape at any percentage.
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
    /// The stretched middle of the image when sliced (zero: its middle third).
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    void setContentSize(const Size& size) override;
    Size getCustomSize() const override { return _customSize; }
    /// The node that draws the shown part: the progress timer, or the sliced
    /// image with nine-slice on (null without an image).
    Node* getVirtualRenderer() override;
    /// The image's own size (zero without one).
    Size getVirtualRendererSize() const override;

protected:
    LoadingBar() = default;
    void layOut();
    Widget* createCloneInstance() override { return LoadingBar::create(); }
    void copySpecialProperties(Widget* model) override;

    RefPtr<ProgressTimer> _bar;  // a child, held as well
    RefPtr<Scale9Sprite> _slicedBar;  // a child, held as well
    ImageSource _source;
    Rect _capInsets;
    float _percent = 0;
    Direction _direction = Direction::LEFT;
    bool _scale9Enabled = false;
    Size _customSize;
};

}  // namespace ui
}  // namespace engine
