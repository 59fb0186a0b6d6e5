#pragma once
// A layout: the widget that holds other widgets. It may fill its rectangle
// with a colour, a gradient or an image (under its children; the image at
// its own size in the middle, or sliced at its cap insets and drawn over
// the whole rectangle), place its widgets (below), and clip its children to
// its rectangle. Its anchor point is its bottom-left corner.
//
// Placing: the absolute type leaves the widgets where they are. The
// vertical type stacks them downwards from the top and the horizontal type
// rightwards from the left, in the order they were added, each with its
// layout parameter's margins around it and put across the direction by its
// linear gravity (left, right or centred; top, bottom or centred). The
// relative type puts each widget by its relative parameter: at a corner, an
// edge's middle or the middle of the layout, or beside (above, below, left
// or right of, aligned at an edge or centred) the widget whose relative name
// it names, with its margins; a widget beside one that is not there stays
// where it is.
//
// Clipping: with the scissor type the children are cut to the rectangle's
// box on the screen; with the stencil type (the default) to the rectangle
// itself, turned or skewed with the layout. A layout that is neither turned
// nor skewed clips with the scissor either way (the same pixels; it also
// clips inside render targets that have no stencil buffer).
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/renderer/Clipping.h"
#include "engine/ui/Widget.h"

namespace engine {

namespace ui {

class Layout : public Widget {
public:
    enum class Type { ABSOLUTE, VERTICAL, HORIZONTAL, RELATIVE };
    enum class ClippingType { STENCIL, SCISSOR };
    enum class BackGroundColorType { NONE, SOLID, GRADIENT };

    static Layout* create();
    bool init() override;

    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return _color; }
    /// The gradient's colours, from start to end along the vector.
    void setBackGroundColor(const Color3B& start, const Color3B& end);
    const Color3B& getBackGroundStartColor() const { return _startColor; }
    const Color3B& getBackGroundEndColor() const { return _endColor; }
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return _colorOpacity; }
    /// The gradient's direction ((0, -1), top to bottom, by default).
    void setBackGroundColorVector(const Vec2& vector);
    const Vec2& getBackGroundColorVector() const { return _colorVector; }

    /// An image in the middle of the layout, under its children.
    void setBackGroundImage(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void removeBackGroundImage();
    /// The image's own size (zero without one).
    Size getBackGroundImageTextureSize() const;
    /// Slices the image at its cap insets and draws it over the whole layout.
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return _imageScale9Enabled; }
    void setBackGroundImageCapInsets(const Rect& capInsets);
    const Rect& getBackGroundImageCapInsets() const { return _imageCapInsets; }
    /// The image's colour and opacity (white and opaque by default).
    void setBackGroundImageColor(const Color3B& color);
    const Color3B& getBackGroundImageColor() const { return _imageColor; }
    void setBackGroundImageOpacity(uint8_t opacity);
    uint8_t getBackGroundImageOpacity() const { return _imageOpacity; }
    /// The image's node (null without one).
    Scale9Sprite* getBackGroundImage() const { return _imageBackground; }

    void setClippingEnabled(bool enabled) {
        _clippingEnabled = enabled;
        markSceneChanged();
    }
    bool isClippingEnabled() const override { return _clippingEnabled; }
    void setClippingType(ClippingType type) {
        _clippingType = type;
        markSceneChanged();
    }
    ClippingType getClippingType() const { return _clippingType; }

    /// How the child widgets are placed (above).
    void setLayoutType(Type type) {
        _layoutType = type;
        markSceneChanged();
    }
    Type getLayoutType() const { return _layoutType; }
    /// Places the child widgets now (they are placed before each drawing anyway).
    void forceDoLayout();
    void requestDoLayout() { forceDoLayout(); }

    void setContentSize(const Size& size) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    Layout() = default;
    ~Layout() override;
    Widget* createCloneInstance() override { return Layout::create(); }
    void copySpecialProperties(Widget* model) override;

private:
    void updateColorBackground();
    void placeImageBackground();
    void doLinearLayout(bool vertical);
    void doRelativeLayout();

    bool _clippingEnabled = false;
    ClippingType _clippingType = ClippingType::STENCIL;
    Type _layoutType = Type::ABSOLUTE;

    BackGroundColorType _colorType = BackGroundColorType::NONE;
    Color3B _color = Color3B::WHITE;
    Color3B _startColor = Color3B::WHITE;
    Color3B _endColor = Color3B::WHITE;
    uint8_t _colorOpacity = 255;
    Vec2 _colorVector = Vec2(0, -1);
    // Drawn in the layout's place, no children of it.
    RefPtr<Node> _colorBackground;  // a LayerColor or LayerGradient
    RefPtr<Scale9Sprite> _imageBackground;
    ImageSource _imageSource;
    bool _imageScale9Enabled = false;
    Rect _imageCapInsets;
    Color3B _imageColor = Color3B::WHITE;
    uint8_t _imageOpacity = 255;

    ScissorClip _scissorClip;
    StencilClip _stencilClip;
};

}  // namespace ui
}  // namespace engine
