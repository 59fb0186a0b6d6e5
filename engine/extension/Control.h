#pragma once
// The extension kit's control, as far as the script bindings use it.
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
    /// Reports each event of the mask to the script engine, lowest bit first.
    void sendActionsForControlEvents(int controlEvents);
};

}  // namespace extension
}  // namespace engine
