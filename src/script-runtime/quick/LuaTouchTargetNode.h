#pragma once
// One node that accepted the gesture in progress: its touch state, the mode
// it had then and, one by one, the id of the touch it follows.
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class LuaEventNode;
class Touch;

class LuaTouchTargetNode : public Ref {
public:
    /// Autoreleased; retains the state.
    static LuaTouchTargetNode* create(LuaEventNode* luaNode);
    ~LuaTouchTargetNode() override;

    LuaEventNode* getNode() const { return _luaNode; }
    int getTouchMode() const { return _touchMode; }
    int getTouchId() const { return _touchId; }
    void setTouchId(int touchId) { _touchId = touchId; }
    /// The first touch of the list with the followed id, or null.
    Touch* findTouch(const std::vector<Touch*>& touches) const;

private:
    explicit LuaTouchTargetNode(LuaEventNode* luaNode);

    LuaEventNode* _luaNode;
    int _touchMode;
    int _touchId = 0;
};

}  // namespace engine
