#pragma once
// The extension kit's control, as far as the script bindings use it.
#include "engine/events/Event.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Node.h"

namespace engine {
namespace extension {

class Control : public Node {
public:
    /// Bits of a control event mask.
    enum class EventType : int {
        TOUCH_DOWN = 1 << 0,
        DRAG_INSIDE = 1 << 1,
        DRAG_OUTSIDE = 1 << 2,
        DRAG_ENTER = 1 << 3,
        DRAG_EXIT = 1 << 4,
        TOUCH_UP_INSIDE = 1 << 5,
        TOUCH_UP_OUTSIDE = 1 << 6,
        TOUCH_CANCEL = 1 << 7,
        VALUE_CHANGED = 1 << 8,
    };
    static Control* create();
    bool init() override;
    /// Reports each event of the mask to the script engine, lowest bit first.
    void sendActionsForControlEvents(int controlEvents);

    // Touches: a press inside an enabled, visible control highlights it
    // (touch down) and keeps the touch from the listeners behind it; moves
    // report dragging inside, outside, entering and leaving; the release
    // reports touch up inside or outside; a cancelled touch reports cancel.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    virtual void setHighlighted(bool highlighted) { _highlighted = highlighted; }
    bool isHighlighted() const { return _highlighted; }
    virtual void setSelected(bool selected) { _selected = selected; }
    bool isSelected() const { return _selected; }
    /// Whether the touch lies on the control.
    virtual bool isTouchInside(Touch* touch);

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

protected:
    Control() = default;

    bool _enabled = true;
    bool _highlighted = false;
    bool _selected = false;
};

}  // namespace extension
}  // namespace engine
