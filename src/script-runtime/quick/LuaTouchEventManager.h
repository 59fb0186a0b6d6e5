#pragma once
// The one touch listener of the script touch layer. It owns an all-at-once
// touch listener at fixed priority -1 while any node is touchable, hit-tests
// the touchable nodes itself in scene order (front-most first), and delivers
// each touch in two phases: capture, from the outermost touch-aware ancestor
// down to the target, then target. A gesture's targets are fixed at its first
// began; further fingers reach them as "added", lifted ones as "removed".
//
// A node only to get the engine's event dispatcher, a tag and a size; it is
// never added to a scene. Process-wide, created with the first touchable node
// and destroyed with the last. Engine thread only.
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Vector.h"
#include "engine/scene/Node.h"

namespace engine {

class Event;
class EventListenerTouchAllAtOnce;
class LuaEventNode;
class LuaTouchTargetNode;
class Touch;

class LuaTouchEventManager : public Node {
public:
    /// The instance, created on first use; null when it cannot be initialised.
    static LuaTouchEventManager* getInstance();
    /// The instance when one exists, without creating it.
    static LuaTouchEventManager* getInstanceIfCreated();

    ~LuaTouchEventManager() override;

    bool init() override;
    /// Lets go of every node and target and removes the listener.
    void cleanup() override;
    /// "<LuaTouchEventManager | tag = N>".
    std::string getDescription() const;

    /// Registers a touchable state (once); registers the listener when needed.
    void addTouchableNode(LuaEventNode* luaNode);
    /// Forgets a touchable state (after the running dispatch when one runs);
    /// the manager goes away with its last state.
    void removeTouchableNode(LuaEventNode* luaNode);

    void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);

private:
    LuaTouchEventManager();

    void sortAllTouchableNodes();
    void visitTarget(Node* node, bool isRoot);
    /// `luaNode` and its touch-aware ancestors, nearest first.
    Vector<LuaEventNode*> eventPath(LuaEventNode* luaNode);
    bool passesChainTest(LuaEventNode* luaNode);
    void dispatchBegan(const std::vector<Touch*>& touches, Event* event);
    void dispatchToTargets(int kind, const std::vector<Touch*>& touches, Event* event);
    void dispatchToTarget(LuaTouchTargetNode* target, int kind, const std::vector<Touch*>& touches, Event* event);
    /// After a dispatch: drops the states that stopped being touchable during it.
    void removeDisabledNodes();
    void releaseInstance();

    // Keeps the manager alive through a listener callback (see releaseInstance).
    class CallbackScope;

    std::set<int> _activeTouchIds;
    Vector<LuaEventNode*> _touchableNodes;
    Vector<LuaTouchTargetNode*> _touchingTargets;
    bool _listenerRegistered = false;
    EventListenerTouchAllAtOnce* _touchListener = nullptr;  // retained
    std::unordered_map<Node*, LuaEventNode*> _luaNodeByNode;
    std::unordered_map<Node*, int> _nodePriority;
    std::unordered_map<float, std::vector<Node*>> _nodesByGlobalZOrder;
    int _priorityCounter = 0;
    bool _dispatching = false;
    int _callbackDepth = 0;
    bool _releasePending = false;
};

}  // namespace engine
