#pragma once
// The touch state of one node and its bridge to Lua: whether the node is
// touchable, swallows touches, takes part in the capture phase, and in which
// mode it receives touches. Every delivery is one call of the scripts'
// `EventDispatcher` function of the "cc.Node" class table with the node's
// userdata, the phase (3 capture, 2 target) and an event table; its first
// result is read. Engine thread only.
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Event;
class Node;
class Touch;

class LuaEventNode : public Ref {
public:
    /// Touch modes (the values of Touch::DispatchMode).
    enum { kAllAtOnce = 0, kOneByOne = 1 };
    /// Touch event kinds, as the event table names them.
    enum { kBegan = 0, kMoved, kEnded, kCancelled, kAdded, kRemoved };
    /// Phase argument of the script call.
    enum { kTargetPhase = 2, kCapturePhase = 3 };

    /// A new state for `node` (not retained): touch off, swallow on, capture
    /// on, one by one. Autoreleased.
    static LuaEventNode* create(Node* node);

    ~LuaEventNode() override = default;

    /// The state of the nearest ancestor of the node that has one; null when
    /// none has (or the node is gone).
    virtual LuaEventNode* getParentEventNode();
    /// The node and every ancestor up to the root are visible.
    virtual bool isVisible() const;
    virtual bool isRunning() const;

    virtual void registerWithTouchDispatcher();
    virtual void unregisterWithTouchDispatcher();

    virtual bool isTouchCaptureEnabled() const { return _touchCaptureEnabled; }
    virtual void setTouchCaptureEnabled(bool value) { _touchCaptureEnabled = value; }
    virtual bool isTouchSwallowEnabled() const { return _touchSwallowEnabled; }
    virtual void setTouchSwallowEnabled(bool value) { _touchSwallowEnabled = value; }

    // Capture phase; the target argument is not used.
    virtual bool captureTouchBegan(Touch* touch, LuaEventNode* target);
    virtual bool captureTouchMoved(Touch* touch, LuaEventNode* target);
    virtual void captureTouchEnded(Touch* touch, LuaEventNode* target);
    virtual void captureTouchCancelled(Touch* touch, LuaEventNode* target);
    virtual void captureTouchesBegan(const std::vector<Touch*>& touches, LuaEventNode* target);
    virtual void captureTouchesMoved(const std::vector<Touch*>& touches, LuaEventNode* target);
    virtual void captureTouchesEnded(const std::vector<Touch*>& touches, LuaEventNode* target);
    virtual void captureTouchesCancelled(const std::vector<Touch*>& touches, LuaEventNode* target);
    virtual void captureTouchesAdded(const std::vector<Touch*>& touches, LuaEventNode* target);
    virtual void captureTouchesRemoved(const std::vector<Touch*>& touches, LuaEventNode* target);

    virtual bool isTouchEnabled() const;
    /// Registers with (or leaves) the touch manager when the value changes.
    virtual void setTouchEnabled(bool enabled);
    /// Only 0 (all at once) and 1 (one by one) are taken; any other value is
    /// logged and ignored. A touchable node registers again in its new mode.
    virtual void setTouchMode(int mode);
    virtual int getTouchMode() const { return _touchMode; }

    // Target phase; the event argument is not used.
    /// Always true: the node has accepted the touch.
    virtual bool targetTouchBegan(Touch* touch, Event* event);
    virtual void targetTouchMoved(Touch* touch, Event* event);
    virtual void targetTouchEnded(Touch* touch, Event* event);
    virtual void targetTouchCancelled(Touch* touch, Event* event);
    virtual void targetTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void targetTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void targetTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void targetTouchesCancelled(const std::vector<Touch*>& touches, Event* event);
    virtual void targetTouchesAdded(const std::vector<Touch*>& touches, Event* event);
    virtual void targetTouchesRemoved(const std::vector<Touch*>& touches, Event* event);

    /// Calls the script dispatcher with the "points" table of `touches`; 1
    /// when the script answered true (or 1), else 0 (also when no call was made).
    virtual int dispatchMultiTouchEvent(int kind, const std::vector<Touch*>& touches, int phase);
    /// The same for one touch, with its location in the event table.
    virtual int dispatchSingleTouchEvent(int kind, Touch* touch, int phase);

    Node* getNode() const { return _node; }
    /// Forgets the node; it stays known as the registered node.
    void detachNode();
    /// The node, or after detachNode the node it had.
    Node* getRegisteredNode() const { return _node ? _node : _detachedNode; }

protected:
    explicit LuaEventNode(Node* node) : _node(node) {}

private:
    Node* _node;
    Node* _detachedNode = nullptr;
    bool _touchCaptureEnabled = true;
    bool _touchSwallowEnabled = true;
    bool _touchEnabled = false;
    int _touchMode = kOneByOne;
};

}  // namespace engine
