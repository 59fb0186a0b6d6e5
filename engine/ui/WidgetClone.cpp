// Copies of widgets (the list views' item models).
#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

// Makes a deep copy of a widget on a fresh instance of the same kind, in three steps: the
// properties every widget has, then the ones of its own kind, then copies of its child widgets,
// each made by this same clone. When createCloneInstance gives null, clone returns null and copies
// nothing.
Widget* Widget::clone() {
    Widget* copy = createCloneInstance();
    if (!copy) return nullptr;
    copy->copyProperties(this);
    copy->copySpecialProperties(this);
    copy->copyClonedWidgetChildren(this);
    return copy;
}

// The copy takes the model's own layout parameter object, not a copy of it, so a later change to
// its margin or gravity reaches both widgets. The listeners are copied too, so the copy reports to
// the same handlers, with itself as the sender.
void Widget::copyProperties(Widget* model) {
    setName(model->getName());
    setTag(model->getTag());
    setAnchorPoint(model->getAnchorPoint());
    setContentSize(model->getContentSize());
    setPosition(model->getPosition());
    setScale(model->getScaleX(), model->getScaleY());
    setRotationSkewX(model->getRotationSkewX());
    setRotationSkewY(model->getRotationSkewY());
    setVisible(model->isVisible());
    setLocalZOrder(model->getLocalZOrder());
    setCascadeColorEnabled(model->isCascadeColorEnabled());
    setCascadeOpacityEnabled(model->isCascadeOpacityEnabled());
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    ignoreContentAdaptWithSize(model->isIgnoreContentAdaptWithSize());
    setTouchEnabled(model->isTouchEnabled());
    setSwallowTouches(model->isSwallowTouches());
    setPropagateTouchEvents(model->isPropagateTouchEvents());
    setFocusEnabled(model->isFocusEnabled());
    setEnabled(model->isEnabled());
    setLayoutParameter(model->getLayoutParameter());
    _touchEventCallback = model->_touchEventCallback;
    _clickEventCallback = model->_clickEventCallback;
}

// Only children that are widgets are copied; other nodes are skipped. A child whose clone gives
// null is left out, and the others keep their z order and name.
void Widget::copyClonedWidgetChildren(Widget* model) {
    for (Node* child : model->getChildren()) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (!widget) continue;
        if (Widget* copy = widget->clone()) addChild(copy, widget->getLocalZOrder(), widget->getName());
    }
}

}  // namespace ui
}  // namespace engine
