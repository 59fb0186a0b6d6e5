/*
 * Implements the base widget: touch handling, focus, the enabled and pressed look, sizing and
 * placing by fractions of the parent, and copying. setTouchEnabled registers a one-by-one listener
 * whose handlers call the virtual onTouch methods. onTouchBegan checks reachability, the widget's
 * own area and clipping ancestors, then highlights, takes focus, passes the touch to widget
 * ancestors through interceptTouchEvent and reports it. On release, the highlight decides between
 * ENDED and CANCELED. One focused widget is shared by all widgets through s_focused. clone runs
 * createCloneInstance, copyProperties (which calls each kind's copySpecialProperties) and then
 * copies the child widgets.
 */
#include "engine/ui/Widget.h"

#include <typeinfo>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/extension/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine {
namespace ui {

Widget* Widget::create() {
    auto* widget = new Widget();
    widget->init();
    widget->autorelease();
    return widget;
}

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // A widget's pictures and labels take its colour and opacity.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// A plain pointer holding no reference; the destructor clears it so it never points at a destroyed
// widget.
Widget* Widget::s_focused = nullptr;

Widget::~Widget() {
    if (s_focused == this) s_focused = nullptr;
    // Balances the retain taken in setTouchEnabled.
    if (_touchListener) _touchListener->release();
}

void Widget::requestFocus() {
    // Taking focus again sends no event.
    if (s_focused == this) return;
    Widget* lost = s_focused;
    // The new focus is set before dispatching, so handlers already see it.
    s_focused = this;
    // The listeners' handlers may let either widget go.
    RefPtr<Widget> keepLost(lost), keepGained(this);
    EventFocus event(lost, this);
    getEventDispatcher()->dispatchEvent(&event);
}

void Widget::setFocused(bool focused) {
    // Unlike requestFocus, this sends no focus event.
    if (focused)
        s_focused = this;
    else if (s_focused == this)
        s_focused = nullptr;
}

void Widget::emitTouchEvent(TouchEventType type) {
    retain();  // a handler may release the widget
    callWidgetCallback(_touchEventCallback, static_cast<Ref*>(this), type);
    // A click is reported only for ENDED, after the touch callback.
    if (type == TouchEventType::ENDED) callWidgetCallback(_clickEventCallback, static_cast<Ref*>(this));
    release();
}

void Widget::setTouchEnabled(bool enabled) {
    // The early return keeps a widget from ever having two listeners.
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (!enabled) {
        getEventDispatcher()->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
        return;
    }
    _touchListener = EventListenerTouchOneByOne::create();
    // This retain is balanced when touches are turned off or in the destructor.
    _touchListener->retain();
    _touchListener->setSwallowTouches(_swallowTouches);
    // The handlers go through the virtual methods, so subclasses such as TextField receive the
    // touches.
    _touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    _touchListener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    _touchListener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    _touchListener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    // The flag is also stored so that a listener made later uses it.
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

void Widget::setEnabled(bool enabled) {
    // Always refreshes the look; setHighlighted refreshes only on a change.
    _enabled = enabled;
    updateLook();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == _highlighted) return;
    _highlighted = highlighted;
    updateLook();
}

void Widget::updateLook() {
    // Disabled wins: a disabled widget that is highlighted still shows its disabled look.
    if (!_enabled)
        onPressStateChangedToDisabled();
    else if (_highlighted)
        onPressStateChangedToPressed();
    else
        onPressStateChangedToNormal();
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // The point is converted into the widget's own space, so anchor, scale and rotation are
    // allowed for when it is tested against the content rectangle.
    const Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(local);
}

Widget* Widget::getWidgetParent() const {
    for (Node* node = getParent(); node; node = node->getParent())
        if (auto* widget = dynamic_cast<Widget*>(node)) return widget;
    return nullptr;
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (Node* node = getParent(); node; node = node->getParent()) {
        if (auto* widget = dynamic_cast<Widget*>(node)) {
            // A point outside any clipping ancestor is refused, so a button scrolled half out of a
            // list cannot be pressed on its hidden half.
            if (widget->isClippingEnabled() && !widget->hitTest(worldPoint)) return false;
        } else if (auto* view = dynamic_cast<extension::ScrollView*>(node)) {
            // A table's cells may hold widgets too.
            if (view->isClippingToBounds() && !view->getViewRect().containsPoint(worldPoint)) return false;
        }
    }
    return true;
}

bool Widget::isReachable() const {
    // Non-widget ancestors block touches only by being invisible; widget ancestors block them also
    // by being disabled.
    if (!isVisible() || !_enabled) return false;
    for (Node* node = getParent(); node; node = node->getParent()) {
        if (!node->isVisible()) return false;
        auto* widget = dynamic_cast<Widget*>(node);
        if (widget && !widget->isEnabled()) return false;
    }
    return true;
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    // Reset for every touch; TextField reads this right after calling this method.
    _hitted = false;
    if (isReachable()) {
        _touchBeganPosition = touch->getLocation();
        _hitted = hitTest(_touchBeganPosition) && isClippingParentContainsPoint(_touchBeganPosition);
    }
    // Returning false leaves the touch unclaimed, so this widget receives no move or end for it.
    if (!_hitted) return false;
    setHighlighted(true);
    retain();  // handlers may let the widget go
    // Focus is taken before the BEGAN event, so handlers see the new focus.
    if (_focusEnabled) requestFocus();
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::BEGAN, touch);
    emitTouchEvent(TouchEventType::BEGAN);
    release();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    _touchMovePosition = touch->getLocation();
    // Dragging out of the widget removes the highlight, so letting go there becomes CANCELED;
    // dragging back in restores it.
    setHighlighted(hitTest(_touchMovePosition));
    retain();
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::MOVED, touch);
    emitTouchEvent(TouchEventType::MOVED);
    release();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    _touchEndPosition = touch->getLocation();
    retain();
    // A widget the touch lies in may take the highlight away (a scroll view that scrolled).
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::ENDED, touch);
    // The highlight is saved before it is cleared, because it decides ENDED or CANCELED.
    const bool highlighted = _highlighted;
    setHighlighted(false);
    if (highlighted)
        releaseUpEvent();
    else
        cancelUpEvent();
    release();
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    setHighlighted(false);
    retain();
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::CANCELED, touch);
    cancelUpEvent();
    release();
}

void Widget::releaseUpEvent() { emitTouchEvent(TouchEventType::ENDED); }

void Widget::cancelUpEvent() { emitTouchEvent(TouchEventType::CANCELED); }

void Widget::propagateTouchEvent(TouchEventType event, Touch* touch) {
    // The default interceptTouchEvent passes the event up with the original sender, so every
    // widget ancestor sees it and subclasses can act on it.
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, this, touch);
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, sender, touch);
}

// Size and position from the parent -----------------------------------------

void Widget::setSizeType(SizeType type) {
    _sizeType = type;
    updateSizeAndPosition();
}

void Widget::setSizePercent(const Vec2& percent) {
    _sizePercent = percent;
    updateSizeAndPosition();
}

void Widget::setPositionType(PositionType type) {
    _positionType = type;
    updateSizeAndPosition();
}

void Widget::setPositionPercent(const Vec2& percent) {
    _positionPercent = percent;
    updateSizeAndPosition();
}

void Widget::updateSizeAndPosition() {
    // Without a parent nothing happens; onEnter tries again once the widget is attached.
    if (_parent) updateSizeAndPosition(_parent->getContentSize());
}

void Widget::updateSizeAndPosition(const Size& parentSize) {
    if (_sizeType == SizeType::PERCENT) {
        // With a parent of 400×300 and a percent of (0.5, 0.25), the size is 200×75.
        const Size size(parentSize.width * _sizePercent.x, parentSize.height * _sizePercent.y);
        // The size is set only when it changes, which avoids re-laying out the children every
        // time.
        if (size.width != getCustomSize().width || size.height != getCustomSize().height) setContentSize(size);
    }
    if (_positionType == PositionType::PERCENT) {
        const Vec2 at(parentSize.width * _positionPercent.x, parentSize.height * _positionPercent.y);
        // A percent of (0.5, 0.5) in a 400×300 parent puts the position at (200, 150).
        if (at != _position) setPosition(at);
    }
}

void Widget::setContentSize(const Size& size) {
    Node::setContentSize(size);
    // Widgets sized or placed by fractions of this one follow it.
    Vector<Node*> children = _children;
    for (Node* child : children)
        if (auto* widget = dynamic_cast<Widget*>(child)) widget->updateSizeAndPosition(_contentSize);
}

void Widget::onEnter() {
    // The parent's size is known once the widget is attached, so percent sizes and positions are
    // settled here.
    updateSizeAndPosition();
    Node::onEnter();
}

// Copies ----------------------------------------------------------------------

Widget* Widget::clone() {
    Widget* copy = createCloneInstance();
    // Each subclass must override createCloneInstance. One that does not yields an object of
    // another type, which is refused here, and clone returns null.
    if (!copy || typeid(*copy) != typeid(*this)) {
        log("Widget: clone: this kind of widget (\"%s\") cannot be copied", getName().c_str());
        return nullptr;
    }
    copy->copyProperties(this);
    copy->copyClonedWidgetChildren(this);
    return copy;
}

void Widget::copyProperties(Widget* model) {
    setName(model->getName());
    setTag(model->getTag());
    setActionTag(model->_actionTag);
    setVisible(model->isVisible());
    setLocalZOrder(model->getLocalZOrder());
    setGlobalZOrder(model->getGlobalZOrder());
    setTouchEnabled(model->_touchEnabled);
    setSwallowTouches(model->_swallowTouches);
    setPropagateTouchEvents(model->_propagateTouchEvents);
    setFocusEnabled(model->_focusEnabled);
    setAnchorPoint(model->getAnchorPoint());
    ignoreAnchorPointForPosition(model->isIgnoreAnchorPointForPosition());
    setCascadeColorEnabled(model->isCascadeColorEnabled());
    setCascadeOpacityEnabled(model->isCascadeOpacityEnabled());
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    // Stored directly rather than through the setters, which would re-lay out the copy against a
    // parent it does not have yet.
    _sizeType = model->_sizeType;
    _sizePercent = model->_sizePercent;
    _positionType = model->_positionType;
    _positionPercent = model->_positionPercent;
    // The look and size of its own kind first: a size set before the
    // pictures are loaded would be taken back by them.
    copySpecialProperties(model);
    ignoreContentAdaptWithSize(model->_ignoreSize);
    const Size size = model->getCustomSize(), own = getCustomSize();
    // The copy ends with the model's custom size, even where its own pictures set another.
    if (size.width != own.width || size.height != own.height) setContentSize(size);
    setPosition(model->getPosition());
    setScale(model->getScaleX(), model->getScaleY());
    setRotationSkewX(model->getRotationSkewX());
    setRotationSkewY(model->getRotationSkewY());
    setSkewX(model->getSkewX());
    setSkewY(model->getSkewY());
    setEnabled(model->_enabled);
    // A copy always starts unpressed.
    setHighlighted(false);
    // The layout parameter is cloned rather than shared.
    if (LayoutParameter* parameter = model->getLayoutParameter()) setLayoutParameter(parameter->clone());
    _touchEventCallback = model->_touchEventCallback;
    _clickEventCallback = model->_clickEventCallback;
}

void Widget::copyClonedWidgetChildren(Widget* model) {
    Vector<Node*> children = model->getChildren();
    for (Node* child : children) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (!widget) continue;  // pictures and labels are made by the copy itself
        // A copied child keeps its order and name; a child whose clone fails is left out.
        if (Widget* copy = widget->clone()) addChild(copy, widget->getLocalZOrder(), widget->getName());
    }
}

// Images ----------------------------------------------------------------------

Scale9Sprite* Widget::makeSlicedImage(const std::string& name, TextureResType type) {
    // An empty name gives no image rather than a failed load.
    if (name.empty()) return nullptr;
    Scale9Sprite* image = type == TextureResType::PLIST ? Scale9Sprite::createWithSpriteFrameName(name)
                                                         : Scale9Sprite::create(name);
    if (image) image->setScale9Enabled(false);
    return image;
}

Node* Widget::makeImage(const std::string& name, TextureResType type) {
    if (name.empty()) return nullptr;
    return type == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
}

void Widget::centreImage(Node* image) const {
    if (!image) return;
    image->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Uses the current content size, so it must be called again after a resize.
    image->setPosition(_contentSize.width / 2, _contentSize.height / 2);
}

void Widget::scaleImage(Node* image, float scaleX, float scaleY) {
    if (image) image->setScale(scaleX, scaleY);
}

LayoutParameter* LayoutParameter::create() {
    auto* parameter = new LayoutParameter();
    parameter->autorelease();
    return parameter;
}

// Only the margin is copied; LinearLayoutParameter also copies its gravity, and
// RelativeLayoutParameter its alignment and names.
LayoutParameter* LayoutParameter::clone() const {
    LayoutParameter* copy = create();
    copy->_margin = _margin;
    return copy;
}

LinearLayoutParameter* LinearLayoutParameter::create() {
    auto* parameter = new LinearLayoutParameter();
    parameter->autorelease();
    return parameter;
}

LayoutParameter* LinearLayoutParameter::clone() const {
    LinearLayoutParameter* copy = create();
    copy->_margin = _margin;
    copy->_gravity = _gravity;
    return copy;
}

RelativeLayoutParameter* RelativeLayoutParameter::create() {
    auto* parameter = new RelativeLayoutParameter();
    parameter->autorelease();
    return parameter;
}

LayoutParameter* RelativeLayoutParameter::clone() const {
    RelativeLayoutParameter* copy = create();
    copy->_margin = _margin;
    copy->_align = _align;
    copy->_relativeName = _relativeName;
    copy->_relativeToWidgetName = _relativeToWidgetName;
    return copy;
}

}  // namespace ui
}  // namespace engine
