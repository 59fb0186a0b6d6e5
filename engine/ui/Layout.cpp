#include "engine/ui/Layout.h"

#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace ui {

namespace {

// Whether the transform keeps a rectangle an upright rectangle on the target
// (no turn, no skew, no depth).
bool keepsUpright(const Mat4& m) {
    return m.m[1] == 0 && m.m[4] == 0 && m.m[2] == 0 && m.m[6] == 0 && m.m[3] == 0 && m.m[7] == 0;
}

void placeAt(Node* node, const Vec2& position) {
    if (node->getPosition() != position) node->setPosition(position);
}

}  // namespace

Layout* Layout::create() {
    auto* layout = new Layout();
    layout->init();
    layout->autorelease();
    return layout;
}

Layout::~Layout() = default;

bool Layout::init() {
    if (!Widget::init()) return false;
    // Layouts are placed by their bottom-left corner.
    setAnchorPoint(Vec2(0, 0));
    return true;
}

// --- background --------------------------------------------------------------

void Layout::setBackGroundColorType(BackGroundColorType type) {
    if (type == _colorType) return;
    _colorType = type;
    _colorBackground = nullptr;
    if (type == BackGroundColorType::SOLID) {
        _colorBackground = LayerColor::create();
    } else if (type == BackGroundColorType::GRADIENT) {
        _colorBackground = LayerGradient::create();
    }
    updateColorBackground();
}

void Layout::setBackGroundColor(const Color3B& color) {
    _color = color;
    updateColorBackground();
}

void Layout::setBackGroundColor(const Color3B& start, const Color3B& end) {
    _startColor = start;
    _endColor = end;
    updateColorBackground();
}

void Layout::setBackGroundColorOpacity(uint8_t opacity) {
    _colorOpacity = opacity;
    updateColorBackground();
}

void Layout::setBackGroundColorVector(const Vec2& vector) {
    _colorVector = vector;
    updateColorBackground();
}

void Layout::updateColorBackground() {
    if (!_colorBackground) return;
    _colorBackground->setContentSize(_contentSize);
    if (auto* gradient = dynamic_cast<LayerGradient*>(_colorBackground.get())) {
        gradient->setStartColor(_startColor);
        gradient->setEndColor(_endColor);
        gradient->setStartOpacity(_colorOpacity);
        gradient->setEndOpacity(_colorOpacity);
        gradient->setVector(_colorVector);
    } else {
        _colorBackground->setColor(_color);
        _colorBackground->setOpacity(_colorOpacity);
    }
}

void Layout::setBackGroundImage(const std::string& file, TextureResType type) {
    _imageBackground = makeImage(file, type);
    placeImageBackground();
}

void Layout::removeBackGroundImage() { _imageBackground = nullptr; }

Size Layout::getBackGroundImageTextureSize() const {
    return _imageBackground ? _imageBackground->getContentSize() : Size();
}

void Layout::placeImageBackground() {
    if (_imageBackground) centreImage(_imageBackground);
}

void Layout::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    updateColorBackground();
    placeImageBackground();
}

// --- placing the widgets -----------------------------------------------------

void Layout::forceDoLayout() {
    if (_layoutType != Type::VERTICAL && _layoutType != Type::HORIZONTAL) return;
    const bool vertical = _layoutType == Type::VERTICAL;
    float along = vertical ? _contentSize.height : 0.0f;  // the top (or left) edge of the next widget
    for (Node* child : _children) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (!widget) continue;
        const LayoutParameter* parameter = widget->getLayoutParameter();
        const Margin margin = parameter ? parameter->getMargin() : Margin();
        const Size& size = widget->getContentSize();
        const Vec2& anchor = widget->getAnchorPoint();
        if (vertical) {
            // Down from the top, at the left edge.
            const float top = along - margin.top;
            placeAt(widget, Vec2(margin.left + anchor.x * size.width, top - (1.0f - anchor.y) * size.height));
            along = top - size.height - margin.bottom;
        } else {
            // Right from the left, at the top edge.
            const float left = along + margin.left;
            placeAt(widget, Vec2(left + anchor.x * size.width,
                                 _contentSize.height - margin.top - (1.0f - anchor.y) * size.height));
            along = left + size.width + margin.right;
        }
    }
}

// --- drawing -----------------------------------------------------------------

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    forceDoLayout();
    Mat4 modelView;
    Mat4::multiply(parentTransform, getNodeToParentTransform(), &modelView);
    const bool scissor = _clippingEnabled && (_clippingType == ClippingType::SCISSOR || keepsUpright(modelView));
    const bool stencil = _clippingEnabled && !scissor;
    if (scissor) _scissorClip.begin(renderer, _globalZOrder, modelView, _contentSize, this);
    if (stencil) {
        _stencilClip.begin(renderer, _globalZOrder, false, this);
        _stencilClip.shapeRect(renderer, _globalZOrder, modelView, _contentSize, this);
        _stencilClip.clip(renderer, _globalZOrder, this);
    }
    // The background lies under every child.
    if (_colorBackground) _colorBackground->visit(renderer, modelView, parentFlags);
    if (_imageBackground) _imageBackground->visit(renderer, modelView, parentFlags);
    Widget::visit(renderer, parentTransform, parentFlags);
    if (scissor) _scissorClip.end(renderer, _globalZOrder, this);
    if (stencil) _stencilClip.end(renderer, _globalZOrder, this);
}

}  // namespace ui
}  // namespace engine
