/*
 * Keeps the process-wide list of touch states and hands out the one for a node, creating it on
 * demand. getParentEventNode asks without creating. Before a node is destroyed,
 * forgetDestroyedObject turns its touch off, detaches its state and drops it. removeLuaNode
 * releases the instance when the list empties, so no pointer to the manager may be used after a
 * removal.
 */
#include "src/script-runtime/quick/LuaNodeManager.h"

#include "engine/scene/Node.h"
#include "src/script-runtime/quick/LuaEventNode.h"

namespace engine {

namespace {
LuaNodeManager* s_nodeManager = nullptr;
}

LuaNodeManager* LuaNodeManager::getInstance() {
    if (!s_nodeManager) s_nodeManager = new LuaNodeManager();
    return s_nodeManager;
}

LuaNodeManager* LuaNodeManager::getInstanceIfCreated() { return s_nodeManager; }

void LuaNodeManager::forgetDestroyedObject(Ref* object) {
    if (!object) return;
    for (LuaEventNode* state : _luaNodes) {
        if (state->getNode() && static_cast<Ref*>(state->getNode()) == object) {
            // Touch is turned off while the node is still attached. This leaves the touch manager,
            // which then looks the state up by getRegisteredNode.
            state->setTouchEnabled(false);
            state->detachNode();
            removeLuaNode(state);  // may destroy this manager: return at once
            return;
        }
    }
}

LuaNodeManager::LuaNodeManager() { _luaNodes.reserve(100); }

LuaNodeManager::~LuaNodeManager() {
    if (s_nodeManager == this) s_nodeManager = nullptr;
}

LuaEventNode* LuaNodeManager::getLuaNodeByNode(Node* node, bool create) {
    // Detached states hold no node: null never names one.
    if (!node) return nullptr;
    for (LuaEventNode* state : _luaNodes) {
        if (state->getNode() == node) return state;
    }
    if (!create) return nullptr;
    LuaEventNode* state = LuaEventNode::create(node);
    _luaNodes.pushBack(state);
    return state;
}

void LuaNodeManager::removeLuaNode(LuaEventNode* luaNode) {
    _luaNodes.eraseObject(luaNode);
    if (_luaNodes.empty()) {
        s_nodeManager = nullptr;
        release();
    }
}

}  // namespace engine
