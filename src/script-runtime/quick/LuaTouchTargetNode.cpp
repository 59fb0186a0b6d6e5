/*
 * Holds one target of the current gesture: it retains the touch state for its own lifetime and
 * copies the state's mode at creation, so a later setTouchMode on the state leaves this target's
 * mode as it was.
 */
#include "src/script-runtime/quick/LuaTouchTargetNode.h"

#include "engine/events/Touch.h"
#include "src/script-runtime/quick/LuaEventNode.h"

namespace engine {

LuaTouchTargetNode* LuaTouchTargetNode::create(LuaEventNode* luaNode) {
    auto* target = new LuaTouchTargetNode(luaNode);
    target->autorelease();
    return target;
}

LuaTouchTargetNode::LuaTouchTargetNode(LuaEventNode* luaNode)
    : _luaNode(luaNode), _touchMode(luaNode->getTouchMode()) {
    _luaNode->retain();
}

LuaTouchTargetNode::~LuaTouchTargetNode() { _luaNode->release(); }

Touch* LuaTouchTargetNode::findTouch(const std::vector<Touch*>& touches) const {
    for (Touch* touch : touches) {
        // Null entries are skipped; the followed id stays 0 until setTouchId is called.
        if (touch && touch->getId() == _touchId) return touch;
    }
    return nullptr;
}

}  // namespace engine
