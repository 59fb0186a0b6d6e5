/*
 * Implements the container widget: background nodes it draws itself, placement of its child
 * widgets at every visit, and clipping. Colour and image settings are first stored in fields, then
 * pushed into the background nodes by updateColorBackground and placeImageBackground. Because of
 * this they can be set in any order and survive a node being recreated. visit places the children,
 * opens a scissor or stencil clip, draws the colour and then the image background, lets
 * Widget::visit draw the children, and closes the clip. Cloning copies the stored settings and
 * rebuilds both nodes from them.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <vector>

#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace ui {

namespace {

// Whether the transform keeps a rectangle an upright rectangle on the target
// (no turn, no skew, no depth).
bool keepsUpright(const Mat4& m) {
    // The comparisons are exact: a nonzero value in any of these six entries, however small, sends
    // clipping to the stencil path. Entries outside these six are not checked.
    return m.m[1] == 0 && m.m[4] == 0 && m.m[2] == 0 && m.m[6] == 0 && m.m[3] == 0 && m.m[7] == 0;
}

void placeAt(Node* node, const Vec2& position) {
    // setPosition is called only when the position differs, so a layout pass that changes nothing
    // sets no positions.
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
    // Choosing the current type again keeps the existing node. A new type discards the old node
    // and makes a fresh one, or none for NONE.
    if (type == _colorType) return;
    _colorType = type;
    markSceneChanged();
    _colorBackground = nullptr;
    if (type == BackGroundColorType::SOLID) {
        _colorBackground = LayerColor::create();
    } else if (type == BackGroundColorType::GRADIENT) {
        _colorBackground = LayerGradient::create();
    }
    // Pushes the colours, opacity and vector that are already stored into the new node, so values
    // set before the type was chosen still take effect.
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
    // With type NONE there is no node. The setters still store their values for a later change of
    // type.
    if (!_colorBackground) return;
    _colorBackground->setContentSize(_contentSize);
    // A gradient takes the start and end colours and uses one opacity for both ends. A solid layer
    // takes only _color.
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
    // Replaces any previous image. A file that fails to load leaves no image and clears the
    // recorded source, so a clone loads nothing either.
    _imageBackground = makeSlicedImage(file, type);
    _imageSource = _imageBackground ? ImageSource{file, type} : ImageSource{};
    markSceneChanged();
    if (_imageBackground) {
        // Reapplies the stored insets, colour and opacity, so settings made before this call carry
        // over to the new image.
        _imageBackground->setCapInsets(_imageCapInsets);
        _imageBackground->setColor(_imageColor);
        _imageBackground->setOpacity(_imageOpacity);
    }
    placeImageBackground();
}

void Layout::removeBackGroundImage() {
    // The scene is marked only when there was an image to take away.
    if (_imageBackground) markSceneChanged();
    _imageBackground = nullptr;
    _imageSource = ImageSource{};
}

Size Layout::getBackGroundImageTextureSize() const {
    return _imageBackground ? _imageBackground->getOriginalSize() : Size();
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    _imageScale9Enabled = enabled;
    placeImageBackground();
}

void Layout::setBackGroundImageCapInsets(const Rect& capInsets) {
    _imageCapInsets = capInsets;
    if (_imageBackground) _imageBackground->setCapInsets(capInsets);
}

void Layout::setBackGroundImageColor(const Color3B& color) {
    _imageColor = color;
    if (_imageBackground) _imageBackground->setColor(color);
}

void Layout::setBackGroundImageOpacity(uint8_t opacity) {
    _imageOpacity = opacity;
    if (_imageBackground) _imageBackground->setOpacity(opacity);
}

void Layout::placeImageBackground() {
    if (!_imageBackground) return;
    centreImage(_imageBackground);
    _imageBackground->setScale9Enabled(_imageScale9Enabled);
    // Nine-slice stretches the image over the whole layout. Otherwise it keeps its own size: a
    // 50x50 image in a 200x100 layout is drawn at 50x50.
    _imageBackground->setPreferredSize(_imageScale9Enabled ? _contentSize : _imageBackground->getOriginalSize());
}

void Layout::setContentSize(const Size& size) {
    // Both backgrounds follow the new size at once. The children are placed only on the next
    // forceDoLayout.
    Widget::setContentSize(size);
    updateColorBackground();
    placeImageBackground();
}

// --- placing the widgets -----------------------------------------------------

void Layout::forceDoLayout() {
    // ABSOLUTE matches neither test, so its children are never moved.
    if (_layoutType == Type::VERTICAL || _layoutType == Type::HORIZONTAL)
        doLinearLayout(_layoutType == Type::VERTICAL);
    else if (_layoutType == Type::RELATIVE)
        doRelativeLayout();
}

void Layout::doLinearLayout(bool vertical) {
    using Gravity = LinearLayoutParameter::LinearGravity;
    // A vertical run starts at the top edge and counts down; a horizontal run starts at x = 0 and
    // counts up.
    float along = vertical ? _contentSize.height : 0.0f;  // the top (or left) edge of the next widget
    for (Node* child : _children) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (!widget) continue;
        const LayoutParameter* parameter = widget->getLayoutParameter();
        const Margin margin = parameter ? parameter->getMargin() : Margin();
        const auto* linear = dynamic_cast<const LinearLayoutParameter*>(parameter);
        const Gravity gravity = linear ? linear->getGravity() : Gravity::NONE;
        // The bounding box includes scale, so spacing follows the drawn size. The anchor turns
        // edge positions into the position setPosition expects.
        const Size size = widget->getBoundingBox().size;
        const Vec2& anchor = widget->getAnchorPoint();
        if (vertical) {
            // Down from the top; across: left (with its left margin), right
            // (with its right margin) or centred.
            const float top = along - margin.top;
            // Any gravity other than RIGHT or CENTER_HORIZONTAL lands at the left. For example,
            // width 200, margin.left 10, and a widget 40 wide with anchor x 0.5 gives x = 10 + 20
            // = 30.
            float x = margin.left + anchor.x * size.width;
            if (gravity == Gravity::RIGHT)
                x = _contentSize.width - margin.right - (1.0f - anchor.x) * size.width;
            else if (gravity == Gravity::CENTER_HORIZONTAL)
                x = (_contentSize.width + margin.left - margin.right) / 2 - (0.5f - anchor.x) * size.width;
            placeAt(widget, Vec2(x, top - (1.0f - anchor.y) * size.height));
            // The next widget adds its own top margin on its turn, so the margins of neighbours
            // add up. For example, height 300, a widget 50 high with top margin 10, bottom margin
            // 5 and anchor y 0.5: top = 290, y = 265, and the next top is 235.
            along = top - size.height - margin.bottom;
        } else {
            // Right from the left; across: top, bottom or centred.
            const float left = along + margin.left;
            // Any gravity other than BOTTOM or CENTER_VERTICAL lands at the top.
            float y = _contentSize.height - margin.top - (1.0f - anchor.y) * size.height;
            if (gravity == Gravity::BOTTOM)
                y = margin.bottom + anchor.y * size.height;
            else if (gravity == Gravity::CENTER_VERTICAL)
                y = (_contentSize.height + margin.bottom - margin.top) / 2 - (0.5f - anchor.y) * size.height;
            placeAt(widget, Vec2(left + anchor.x * size.width, y));
            // The next left edge lies past this widget's width and its right margin.
            along = left + size.width + margin.right;
        }
    }
}

void Layout::doRelativeLayout() {
    using Align = RelativeLayoutParameter::RelativeAlign;
    // The widgets to place, and the relative names they answer to.
    std::vector<Widget*> pending;
    // Only Widget children are placed; other nodes are ignored by both layout kinds.
    for (Node* child : _children)
        if (auto* widget = dynamic_cast<Widget*>(child)) pending.push_back(widget);
    auto relativeOf = [](Widget* widget) {
        return dynamic_cast<const RelativeLayoutParameter*>(widget->getLayoutParameter());
    };
    // Returns the first widget child whose relative parameter carries the name. An empty name
    // never matches.
    auto named = [&](const std::string& name) -> Widget* {
        if (name.empty()) return nullptr;
        for (Node* child : _children) {
            auto* widget = dynamic_cast<Widget*>(child);
            const RelativeLayoutParameter* parameter = widget ? relativeOf(widget) : nullptr;
            if (parameter && parameter->getRelativeName() == name) return widget;
        }
        return nullptr;
    };
    std::vector<Widget*> placed;
    // placed holds only widgets put during this pass; a position from an earlier frame does not
    // count as placed.
    auto isPlaced = [&](Widget* widget) { return std::find(placed.begin(), placed.end(), widget) != placed.end(); };
    const float width = _contentSize.width, height = _contentSize.height;
    // Each round places every widget whose neighbour is placed; a round that
    // places none leaves the rest (a missing neighbour, or a ring of them).
    bool progress = true;
    while (!pending.empty() && progress) {
        progress = false;
        for (auto it = pending.begin(); it != pending.end();) {
            Widget* widget = *it;
            const RelativeLayoutParameter* parameter = relativeOf(widget);
            const Align align = parameter ? parameter->getAlign() : Align::NONE;
            Widget* beside = nullptr;
            // This relies on the enum order: every value from LOCATION_ABOVE_LEFTALIGN upward is a
            // beside-a-neighbour kind.
            if (align >= Align::LOCATION_ABOVE_LEFTALIGN) {
                beside = named(parameter->getRelativeToWidgetName());
                // The widget is dropped without moving and counts as progress. It is never added
                // to placed, so widgets beside it wait until a round makes no progress and then
                // stay where they are.
                if (!beside || beside == widget) {
                    it = pending.erase(it);  // nothing to place it beside: it stays
                    progress = true;
                    continue;
                }
                // The widget waits for a later round. For example, if B is beside A and A comes
                // later among the children, B is placed in the second round.
                if (!isPlaced(beside)) {
                    ++it;
                    continue;
                }
            }
            const Margin margin = parameter ? parameter->getMargin() : Margin();
            const Size size = widget->getBoundingBox().size;
            const Vec2& a = widget->getAnchorPoint();
            // Coordinates of the widget's edges' anchor positions.
            const float atLeft = a.x * size.width, atRight = width - (1.0f - a.x) * size.width;
            const float atCentreX = width / 2 - (0.5f - a.x) * size.width;
            const float atBottom = a.y * size.height, atTop = height - (1.0f - a.y) * size.height;
            const float atCentreY = height / 2 - (0.5f - a.y) * size.height;
            // The widget starts from its current position, so an unmatched align in the inner
            // switch leaves it in place.
            Vec2 at = widget->getPosition();
            switch (align) {
                // NONE, which is also the value for a widget without a relative parameter, is
                // treated as top-left.
                case Align::NONE:
                case Align::PARENT_TOP_LEFT: at = Vec2(atLeft + margin.left, atTop - margin.top); break;
                // On a centred axis the margins are ignored.
                case Align::PARENT_TOP_CENTER_HORIZONTAL: at = Vec2(atCentreX, atTop - margin.top); break;
                case Align::PARENT_TOP_RIGHT: at = Vec2(atRight - margin.right, atTop - margin.top); break;
                case Align::PARENT_LEFT_CENTER_VERTICAL: at = Vec2(atLeft + margin.left, atCentreY); break;
                case Align::CENTER_IN_PARENT: at = Vec2(atCentreX, atCentreY); break;
                case Align::PARENT_RIGHT_CENTER_VERTICAL: at = Vec2(atRight - margin.right, atCentreY); break;
                case Align::PARENT_LEFT_BOTTOM: at = Vec2(atLeft + margin.left, atBottom + margin.bottom); break;
                case Align::PARENT_BOTTOM_CENTER_HORIZONTAL: at = Vec2(atCentreX, atBottom + margin.bottom); break;
                case Align::PARENT_RIGHT_BOTTOM: at = Vec2(atRight - margin.right, atBottom + margin.bottom); break;
                default: {
                    // The neighbour was placed earlier in this pass, so its boundaries reflect its
                    // new position.
                    const float left = beside->getLeftBoundary(), right = beside->getRightBoundary();
                    const float bottom = beside->getBottomBoundary(), top = beside->getTopBoundary();
                    // The widget's anchor position for its left (bottom) edge at x (y).
                    auto fromLeft = [&](float x) { return x + a.x * size.width; };
                    auto fromRight = [&](float x) { return x - (1.0f - a.x) * size.width; };
                    auto fromBottom = [&](float y) { return y + a.y * size.height; };
                    auto fromTop = [&](float y) { return y - (1.0f - a.y) * size.height; };
                    const float centreX = (left + right) / 2 - (0.5f - a.x) * size.width;
                    const float centreY = (bottom + top) / 2 - (0.5f - a.y) * size.height;
                    switch (align) {
                        case Align::LOCATION_ABOVE_LEFTALIGN:
                            at = Vec2(fromLeft(left) + margin.left, fromBottom(top) + margin.bottom);
                            break;
                        case Align::LOCATION_ABOVE_CENTER: at = Vec2(centreX, fromBottom(top) + margin.bottom); break;
                        case Align::LOCATION_ABOVE_RIGHTALIGN:
                            at = Vec2(fromRight(right) - margin.right, fromBottom(top) + margin.bottom);
                            break;
                        case Align::LOCATION_LEFT_OF_TOPALIGN:
                            // When a widget is to the left of its neighbour, its right margin is
                            // the gap between them.
                            at = Vec2(fromRight(left) - margin.right, fromTop(top) - margin.top);
                            break;
                        case Align::LOCATION_LEFT_OF_CENTER: at = Vec2(fromRight(left) - margin.right, centreY); break;
                        case Align::LOCATION_LEFT_OF_BOTTOMALIGN:
                            at = Vec2(fromRight(left) - margin.right, fromBottom(bottom) + margin.bottom);
                            break;
                        case Align::LOCATION_RIGHT_OF_TOPALIGN:
                            at = Vec2(fromLeft(right) + margin.left, fromTop(top) - margin.top);
                            break;
                        case Align::LOCATION_RIGHT_OF_CENTER: at = Vec2(fromLeft(right) + margin.left, centreY); break;
                        case Align::LOCATION_RIGHT_OF_BOTTOMALIGN:
                            at = Vec2(fromLeft(right) + margin.left, fromBottom(bottom) + margin.bottom);
                            break;
                        case Align::LOCATION_BELOW_LEFTALIGN:
                            at = Vec2(fromLeft(left) + margin.left, fromTop(bottom) - margin.top);
                            break;
                        case Align::LOCATION_BELOW_CENTER: at = Vec2(centreX, fromTop(bottom) - margin.top); break;
                        case Align::LOCATION_BELOW_RIGHTALIGN:
                            at = Vec2(fromRight(right) - margin.right, fromTop(bottom) - margin.top);
                            break;
                        default: break;
                    }
                }
            }
            placeAt(widget, at);
            placed.push_back(widget);
            // The iterator moves on through erase, so the loop continues with the next pending
            // widget in the same round.
            it = pending.erase(it);
            progress = true;
        }
    }
}

// --- drawing -----------------------------------------------------------------

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // An invisible layout neither places nor draws its children.
    if (!_visible) return;
    // Children are placed before every drawing, so callers need not call forceDoLayout after
    // changes.
    forceDoLayout();
    Mat4 modelView;
    Mat4::multiply(parentTransform, getNodeToParentTransform(), &modelView);
    // The SCISSOR type always uses the scissor. The STENCIL type also uses it when keepsUpright
    // passes, so the stencil is used only for turned, skewed or projected layouts.
    const bool scissor = _clippingEnabled && (_clippingType == ClippingType::SCISSOR || keepsUpright(modelView));
    const bool stencil = _clippingEnabled && !scissor;
    if (scissor) _scissorClip.begin(renderer, _globalZOrder, modelView, _contentSize, this);
    if (stencil) {
        // The stencil clip needs three steps in this order: begin, draw the layout's rectangle as
        // the shape, then clip to it.
        _stencilClip.begin(renderer, _globalZOrder, false, this);
        _stencilClip.shapeRect(renderer, _globalZOrder, modelView, _contentSize, this);
        _stencilClip.clip(renderer, _globalZOrder, this);
    }
    // The background lies under every child.
    if (_colorBackground) _colorBackground->visit(renderer, modelView, parentFlags);
    // The image is drawn after the colour, so it lies over it.
    if (_imageBackground) _imageBackground->visit(renderer, modelView, parentFlags);
    // The children are drawn after both backgrounds, inside whichever clip is open.
    Widget::visit(renderer, parentTransform, parentFlags);
    // Each clip that was opened is closed after the children.
    if (scissor) _scissorClip.end(renderer, _globalZOrder, this);
    if (stencil) _stencilClip.end(renderer, _globalZOrder, this);
}

void Layout::copySpecialProperties(Widget* model) {
    auto* layout = dynamic_cast<Layout*>(model);
    if (!layout) return;
    // The type is set first because setBackGroundColorType makes the node that
    // updateColorBackground fills below.
    setBackGroundColorType(layout->_colorType);
    _color = layout->_color;
    _startColor = layout->_startColor;
    _endColor = layout->_endColor;
    _colorOpacity = layout->_colorOpacity;
    _colorVector = layout->_colorVector;
    updateColorBackground();
    _imageScale9Enabled = layout->_imageScale9Enabled;
    _imageCapInsets = layout->_imageCapInsets;
    _imageColor = layout->_imageColor;
    _imageOpacity = layout->_imageOpacity;
    // This comes after the image settings are copied, so setBackGroundImage applies them to the
    // reloaded image.
    setBackGroundImage(layout->_imageSource.name, layout->_imageSource.type);
    _clippingEnabled = layout->_clippingEnabled;
    _clippingType = layout->_clippingType;
    // These three are copied directly, without the markSceneChanged that their setters call.
    _layoutType = layout->_layoutType;
}

}  // namespace ui
}  // namespace engine
