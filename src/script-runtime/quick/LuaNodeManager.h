#pragma once
// The registry from node to its touch state: at most one LuaEventNode per
// node, kept (retained) from its creation until it is removed. Process-wide;
// the instance goes away with its last state. Engine thread only.
#include "engine/base/Ref.h"
#include "engine/base/Vector.h"

namespace engine {

class LuaEventNode;
class Node;

class LuaNodeManager : public Ref {
public:
    /// The instance, created (empty) on first use.
    static LuaNodeManager* getInstance();
    /// The instance when one exists; never makes one.
    static LuaNodeManager* getInstanceIfCreated();

    /// The state of `node` (searched in insertion order); with `create` a new
    /// one is made and kept when there is none, else null.
    LuaEventNode* getLuaNodeByNode(Node* node, bool create);
    /// Forgets the state (releasing it); the instance destroys itself when
    /// none is left, and the next getInstance makes a new one.
    void removeLuaNode(LuaEventNode* luaNode);
    /// Drops the state of an object that the engine is destroying: touches
    /// stop reaching it and the state forgets it, so no dispatch can reach the
    /// freed node. Compares pointers only (the object is half destroyed).
    void forgetDestroyedObject(Ref* object);

    const Vector<LuaEventNode*>& getLuaNodes() const { return _luaNodes; }

    ~LuaNodeManager() override;

private:
    LuaNodeManager();

    Vector<LuaEventNode*> _luaNodes;
};

}  // namespace engine
