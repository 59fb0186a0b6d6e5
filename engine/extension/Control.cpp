/*
 * Gives a node button-like touch handling. A touch listener bound to the node turns a touch's
 * begin, moves, end and cancel into highlight changes and control event masks.
 * sendActionsForControlEvents then passes each set bit to the script engine as an event of its
 * own. The enabled, visibility and bounds checks in onTouchBegan decide whether the control takes
 * a touch at all.
 */
#include "engine/extension/Control.h"

#include "engine/base/ScriptSupport.h"
#include "engine/events/EventDispatcher.h"

namespace engine {
namespace extension {

Control* Control::create() {
    auto* control = new Control();
    control->init();
    control->autorelease();
    return control;
}

bool Control::init() {
    if (!Node::init()) return false;
    // A centred anchor lets the position name the control's middle, while hit tests still use the
    // content rectangle from the local origin.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    auto* listener = EventListenerTouchOneByOne::create();
    // Swallowing keeps an accepted touch from reaching the listeners behind the control.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void Control::setEnabled(bool enabled) {
    _enabled = enabled;
    // A disabled control is never left highlighted.
    if (!enabled) _highlighted = false;
}

bool Control::isTouchInside(Touch* touch) {
    if (!touch) return false;  // a script may ask with nil
    // The touch is tested in the control's own space, from (0,0) to its content size, so the
    // position and scale of the control and its parents are taken into account.
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(local);
}

bool Control::onTouchBegan(Touch* touch, Event*) {
    if (!isTouchInside(touch) || !_enabled || !isVisible()) return false;
    // A control under a hidden ancestor is not drawn, so it takes no touch either.
    for (Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent())
        if (!ancestor->isVisible()) return false;
    setHighlighted(true);
    sendActionsForControlEvents(static_cast<int>(EventType::TOUCH_DOWN));
    return true;
}

void Control::onTouchMoved(Touch* touch, Event*) {
    if (!_enabled) return;
    const bool inside = isTouchInside(touch);
    EventType type;
    // The highlight remembers whether the last position was inside. Inside after inside is drag
    // inside, and inside after outside is drag enter. The reverse pairs are drag exit and drag
    // outside.
    if (inside) {
        type = _highlighted ? EventType::DRAG_INSIDE : EventType::DRAG_ENTER;
    } else {
        type = _highlighted ? EventType::DRAG_EXIT : EventType::DRAG_OUTSIDE;
    }
    setHighlighted(inside);
    sendActionsForControlEvents(static_cast<int>(type));
}

void Control::onTouchEnded(Touch* touch, Event*) {
    // The end is reported without the enabled test, as inside or outside by where the touch lifts.
    setHighlighted(false);
    sendActionsForControlEvents(
        static_cast<int>(isTouchInside(touch) ? EventType::TOUCH_UP_INSIDE : EventType::TOUCH_UP_OUTSIDE));
}

void Control::onTouchCancelled(Touch*, Event*) {
    setHighlighted(false);
    sendActionsForControlEvents(static_cast<int>(EventType::TOUCH_CANCEL));
}

void Control::sendActionsForControlEvents(int controlEvents) {
    retain();  // a handler may release the control
    // Bits 0 to 8 cover the nine EventType values; for example a mask of 0x21 sends TOUCH_DOWN (1)
    // and then TOUCH_UP_INSIDE (32).
    for (int bit = 0; bit <= 8; ++bit) {
        if ((controlEvents & (1 << bit)) == 0) continue;
        ScriptEngineProtocol* scriptEngine = ScriptEngineManager::getInstance()->getScriptEngine();
        // Without a script engine nothing is sent.
        if (!scriptEngine) break;
        int action = 1 << bit;
        // The event carries this control and the address of the single bit, which lives only for
        // this step of the loop.
        BasicScriptEventData data(this, &action);
        ScriptEvent event(kControlEvent, &data);
        scriptEngine->sendEvent(&event);
    }
    release();
}

}  // namespace extension
}  // namespace engine
