/*
 * Routes the events of one all-at-once touch listener to the scripts' touch states. At a gesture's
 * first touch, dispatchBegan orders touchable states by scene draw order, front first. It picks
 * those whose whole chain is running, visible and capture-enabled and whose cascaded bounding box
 * holds a touch. Each pick is recorded as a LuaTouchTargetNode in _touchingTargets, and a
 * swallowing pick ends the search. Later moves, extra fingers, lifts and cancels go only to those
 * targets: first the capture phase from the outermost ancestor inward, then the target phase.
 * Removals asked for during a dispatch wait for the sweep that follows it, and the instance
 * releases itself when its last node leaves, deferred until the running callback returns.
 */
#include "src/script-runtime/quick/LuaTouchEventManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/CascadeBoundingBox.h"
#include "engine/scene/Director.h"
#include "src/script-runtime/quick/LuaEventNode.h"
#include "src/script-runtime/quick/LuaTouchTargetNode.h"

namespace engine {

namespace {
LuaTouchEventManager* s_touchManager = nullptr;
}  // namespace

// The last node may leave from inside a listener callback (a handler turns
// touch off); the manager then goes away when that callback returns.
class LuaTouchEventManager::CallbackScope {
public:
    // Nested callbacks raise the depth further; the pending release happens only when the
    // outermost scope unwinds to 0.
    explicit CallbackScope(LuaTouchEventManager* manager) : _manager(manager) { ++_manager->_callbackDepth; }
    ~CallbackScope() {
        if (--_manager->_callbackDepth == 0 && _manager->_releasePending) _manager->release();
    }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

private:
    LuaTouchEventManager* _manager;
};

// The instance is created once and kept in s_touchManager; a false init is the only path to null,
// so callers check the result.
LuaTouchEventManager* LuaTouchEventManager::getInstance() {
    if (!s_touchManager) {
        auto* manager = new LuaTouchEventManager();
        if (!manager->init()) {
            delete manager;
            log("ERROR: Could not init LuaTouchEventManager");
            return nullptr;
        }
        s_touchManager = manager;
    }
    return s_touchManager;
}

LuaTouchEventManager* LuaTouchEventManager::getInstanceIfCreated() { return s_touchManager; }

LuaTouchEventManager::LuaTouchEventManager() {
    _touchableNodes.reserve(100);
    _touchingTargets.reserve(10);
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

LuaTouchEventManager::~LuaTouchEventManager() {
    // cleanup removes the listener from the event dispatcher; _running makes sure it runs only
    // once.
    if (_running) cleanup();
    if (s_touchManager == this) s_touchManager = nullptr;
}

bool LuaTouchEventManager::init() {
    _running = true;
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

// Clears all bookkeeping and unhooks the listener; the lambdas capture this, so they must not
// outlive the manager.
void LuaTouchEventManager::cleanup() {
    _nodePriority.clear();
    _touchableNodes.clear();
    _touchingTargets.clear();
    if (_touchListener) {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
    _running = false;
}

std::string LuaTouchEventManager::getDescription() const {
    char text[64];
    std::snprintf(text, sizeof(text), "<LuaTouchEventManager | tag = %d>", getTag());
    return text;
}

// The global is cleared first, so a getInstance while the release is pending builds a fresh
// manager; the old one is released by CallbackScope when the depth returns to 0.
void LuaTouchEventManager::releaseInstance() {
    if (s_touchManager == this) s_touchManager = nullptr;
    if (_callbackDepth > 0) {
        _releasePending = true;
    } else {
        release();
    }
}

// Registration -----------------------------------------------------------

void LuaTouchEventManager::addTouchableNode(LuaEventNode* luaNode) {
    // States without a node and duplicates are ignored; _luaNodeByNode lets the scene walk in
    // visitTarget map nodes back to states.
    if (!luaNode || !luaNode->getNode() || _touchableNodes.contains(luaNode)) return;
    _touchableNodes.pushBack(luaNode);
    _luaNodeByNode[luaNode->getNode()] = luaNode;
    // The listener is made once and kept retained; later registrations only add it back to the
    // dispatcher.
    if (_listenerRegistered) return;
    if (!_touchListener) {
        _touchListener = EventListenerTouchAllAtOnce::create();
        if (!_touchListener) return;
        _touchListener->retain();
        _touchListener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
        _touchListener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
        _touchListener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
        _touchListener->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) {
            onTouchesCancelled(t, e);
        };
    }
    _eventDispatcher->addEventListenerWithFixedPriority(_touchListener, -1);
    _listenerRegistered = true;
}

void LuaTouchEventManager::removeTouchableNode(LuaEventNode* luaNode) {
    // The sweep after the running dispatch removes it.
    if (_dispatching || !luaNode) return;
    // The retain keeps the state alive while getRegisteredNode is read, even if the Vector held
    // its last reference.
    luaNode->retain();
    _touchableNodes.eraseObject(luaNode);
    auto entry = _luaNodeByNode.find(luaNode->getRegisteredNode());
    // A node may have a new state already; only this state's entry goes.
    if (entry != _luaNodeByNode.end() && entry->second == luaNode) _luaNodeByNode.erase(entry);
    luaNode->release();
    // When the last node leaves, the listener flag drops and the instance is released; the
    // listener itself is removed by cleanup in the destructor.
    if (_touchableNodes.empty() && _listenerRegistered) {
        _listenerRegistered = false;
        releaseInstance();
    }
}

// States are collected first because removeTouchableNode erases from _touchableNodes, which must
// not change while it is iterated.
void LuaTouchEventManager::removeDisabledNodes() {
    std::vector<LuaEventNode*> disabled;
    for (LuaEventNode* luaNode : _touchableNodes) {
        if (!luaNode->isTouchEnabled()) disabled.push_back(luaNode);
    }
    for (LuaEventNode* luaNode : disabled) removeTouchableNode(luaNode);
}

// Scene order ------------------------------------------------------------

void LuaTouchEventManager::visitTarget(Node* node, bool isRoot) {
    // Walks the tree in draw order: children before the first one with local z 0 or more, then the
    // node, then the rest. The split therefore needs children kept sorted by local z. Touchable
    // nodes are grouped by global z.
    auto collect = [this](Node* n) {
        if (_luaNodeByNode.count(n)) _nodesByGlobalZOrder[n->getGlobalZOrder()].push_back(n);
    };
    const Vector<Node*>& children = node->getChildren();
    if (children.empty()) {
        collect(node);
    } else {
        ssize_t i = 0;
        for (; i < children.size(); ++i) {
            Node* child = children.at(i);
            if (!child || child->getLocalZOrder() >= 0) break;
            visitTarget(child, false);
        }
        collect(node);
        for (; i < children.size(); ++i) {
            if (Node* child = children.at(i)) visitTarget(child, false);
        }
    }
    // Only the root call turns the groups into priorities; nested calls just collect.
    if (!isRoot) return;
    std::vector<float> orders;
    orders.reserve(_nodesByGlobalZOrder.size());
    for (const auto& entry : _nodesByGlobalZOrder) orders.push_back(entry.first);
    // Ascending global z, with visit order kept inside each group. For A then B at z 0 and C at z
    // 5, A=1, B=2, C=3, so later-drawn nodes rank higher.
    std::sort(orders.begin(), orders.end());
    for (float order : orders) {
        for (Node* n : _nodesByGlobalZOrder[order]) _nodePriority[n] = ++_priorityCounter;
    }
    _nodesByGlobalZOrder.clear();
}

void LuaTouchEventManager::sortAllTouchableNodes() {
    // Priorities are rebuilt from zero for each gesture; a node outside the running scene keeps 0
    // and sorts last.
    _priorityCounter = 0;
    _nodePriority.clear();
    if (Scene* scene = Director::getInstance()->getRunningScene()) visitTarget(scene, true);

    auto priorityOf = [this](LuaEventNode* luaNode) {
        auto it = _nodePriority.find(luaNode->getRegisteredNode());
        return it == _nodePriority.end() ? 0 : it->second;
    };
    std::vector<LuaEventNode*> sorted(_touchableNodes.begin(), _touchableNodes.end());
    // A stable sort on descending priority keeps registration order among equal priorities, such
    // as all the zeros.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](LuaEventNode* a, LuaEventNode* b) { return priorityOf(a) > priorityOf(b); });
    Vector<LuaEventNode*> reordered(static_cast<ssize_t>(sorted.size()));
    for (LuaEventNode* luaNode : sorted) reordered.pushBack(luaNode);
    _touchableNodes = reordered;
}

// Dispatch ---------------------------------------------------------------

Vector<LuaEventNode*> LuaTouchEventManager::eventPath(LuaEventNode* luaNode) {
    // The target comes first and the outermost ancestor last; callers walk it backwards so capture
    // runs from the outside in.
    Vector<LuaEventNode*> path(10);
    for (LuaEventNode* n = luaNode; n; n = n->getParentEventNode()) path.pushBack(n);
    return path;
}

// One failing link excludes the node: a hidden parent panel blocks every button under it.
bool LuaTouchEventManager::passesChainTest(LuaEventNode* luaNode) {
    for (LuaEventNode* n = luaNode; n; n = n->getParentEventNode()) {
        if (!n->isRunning() || !n->isVisible() || !n->isTouchCaptureEnabled()) return false;
    }
    return true;
}

void LuaTouchEventManager::dispatchBegan(const std::vector<Touch*>& touches, Event* event) {
    sortAllTouchableNodes();
    // A handler may register further nodes; they take part from the next gesture.
    Vector<LuaEventNode*> candidates = _touchableNodes;
    for (LuaEventNode* luaNode : candidates) {
        if (!passesChainTest(luaNode)) continue;
        Node* node = luaNode->getNode();
        if (!node) continue;
        Rect box = utils::getCascadeBoundingBox(node);
        LuaTouchTargetNode* target = nullptr;
        // In one-by-one mode the first touch inside the box is followed and the rest are ignored.
        // In all-at-once mode any touch inside makes the node a target.
        for (Touch* touch : touches) {
            if (!touch || !box.containsPoint(touch->getLocation())) continue;
            if (!target) target = LuaTouchTargetNode::create(luaNode);
            if (target->getTouchMode() == LuaEventNode::kOneByOne) {
                target->setTouchId(touch->getId());
                break;
            }
        }
        if (!target) continue;

        Vector<LuaEventNode*> path = eventPath(luaNode);
        if (target->getTouchMode() == LuaEventNode::kAllAtOnce) {
            // All-at-once captures get every touch, not only those inside the box, and their
            // answers are not read.
            for (ssize_t i = path.size() - 1; i >= 0; --i) path.at(i)->captureTouchesBegan(touches, luaNode);
            luaNode->targetTouchesBegan(touches, event);
        } else {
            Touch* touch = target->findTouch(touches);
            bool accepted = true;
            // Capture runs outermost first and stops at the first false. A refusal records no
            // target, and the next candidate is tried.
            for (ssize_t i = path.size() - 1; i >= 0 && accepted; --i) {
                accepted = path.at(i)->captureTouchBegan(touch, luaNode);
            }
            if (!accepted) continue;
            luaNode->targetTouchBegan(touch, event);
        }
        _touchingTargets.pushBack(target);
        // A swallowing target ends the search, so nodes behind it get nothing; a non-swallowing
        // one lets later candidates become targets too.
        if (luaNode->isTouchSwallowEnabled()) break;
    }
}

void LuaTouchEventManager::dispatchToTarget(LuaTouchTargetNode* target, int kind, const std::vector<Touch*>& touches,
                                            Event* event) {
    LuaEventNode* luaNode = target->getNode();
    // kBegan needs no case here: a finger added during a gesture arrives as kAdded.
    if (target->getTouchMode() == LuaEventNode::kAllAtOnce) {
        Vector<LuaEventNode*> path = eventPath(luaNode);
        for (ssize_t i = path.size() - 1; i >= 0; --i) {
            LuaEventNode* n = path.at(i);
            switch (kind) {
                case LuaEventNode::kMoved: n->captureTouchesMoved(touches, luaNode); break;
                case LuaEventNode::kEnded: n->captureTouchesEnded(touches, luaNode); break;
                case LuaEventNode::kCancelled: n->captureTouchesCancelled(touches, luaNode); break;
                case LuaEventNode::kAdded: n->captureTouchesAdded(touches, luaNode); break;
                case LuaEventNode::kRemoved: n->captureTouchesRemoved(touches, luaNode); break;
            }
        }
        switch (kind) {
            case LuaEventNode::kMoved: luaNode->targetTouchesMoved(touches, event); break;
            case LuaEventNode::kEnded: luaNode->targetTouchesEnded(touches, event); break;
            case LuaEventNode::kCancelled: luaNode->targetTouchesCancelled(touches, event); break;
            case LuaEventNode::kAdded: luaNode->targetTouchesAdded(touches, event); break;
            case LuaEventNode::kRemoved: luaNode->targetTouchesRemoved(touches, event); break;
        }
        return;
    }

    // One by one: only events that carry the followed touch.
    Touch* touch = target->findTouch(touches);
    if (!touch) return;
    Vector<LuaEventNode*> path = eventPath(luaNode);
    for (ssize_t i = path.size() - 1; i >= 0; --i) {
        LuaEventNode* n = path.at(i);
        switch (kind) {
            case LuaEventNode::kMoved: n->captureTouchMoved(touch, luaNode); break;
            // One-by-one has no added or removed form: removed maps to ended, and added has no
            // case, so it reaches no one.
            case LuaEventNode::kEnded:
            case LuaEventNode::kRemoved: n->captureTouchEnded(touch, luaNode); break;
            case LuaEventNode::kCancelled: n->captureTouchCancelled(touch, luaNode); break;
        }
    }
    switch (kind) {
        case LuaEventNode::kMoved: luaNode->targetTouchMoved(touch, event); break;
        case LuaEventNode::kEnded: luaNode->targetTouchEnded(touch, event); break;
        case LuaEventNode::kCancelled: luaNode->targetTouchCancelled(touch, event); break;
        case LuaEventNode::kRemoved:
            // Its finger is up: the node leaves the gesture.
            luaNode->targetTouchEnded(touch, event);
            _touchingTargets.eraseObject(target);
            break;
    }
}

void LuaTouchEventManager::dispatchToTargets(int kind, const std::vector<Touch*>& touches, Event* event) {
    // While _dispatching is set, removeTouchableNode does nothing; the removeDisabledNodes sweep
    // after the loop does the removal.
    _dispatching = true;
    // A copy is iterated because dispatchToTarget can erase targets; the contains check skips
    // those already removed in this pass.
    Vector<LuaTouchTargetNode*> targets = _touchingTargets;
    for (LuaTouchTargetNode* target : targets) {
        if (!_touchingTargets.contains(target)) continue;
        // A target whose state is detached or whose node has left the running scene is dropped
        // without events.
        if (!target->getNode()->isRunning()) {
            _touchingTargets.eraseObject(target);
            continue;
        }
        dispatchToTarget(target, kind, touches, event);
    }
    _dispatching = false;
    removeDisabledNodes();
}

void LuaTouchEventManager::onTouchesBegan(const std::vector<Touch*>& touches, Event* event) {
    CallbackScope scope(this);
    // Events with no registered listener or no touchable node are ignored, and their ids are not
    // recorded.
    if (!_listenerRegistered || _touchableNodes.empty()) return;
    for (Touch* touch : touches) {
        // The set of fingers down over the whole gesture decides at each lift between removed and
        // ended.
        if (touch) _activeTouchIds.insert(touch->getId());
    }
    // While targets exist, new fingers go to them as added and no hit test runs; a new one runs
    // only once the target list is empty.
    if (!_touchingTargets.empty()) {
        dispatchToTargets(LuaEventNode::kAdded, touches, event);
        return;
    }
    _dispatching = true;
    dispatchBegan(touches, event);
    _dispatching = false;
    removeDisabledNodes();
}

void LuaTouchEventManager::onTouchesMoved(const std::vector<Touch*>& touches, Event* event) {
    CallbackScope scope(this);
    dispatchToTargets(LuaEventNode::kMoved, touches, event);
}

void LuaTouchEventManager::onTouchesEnded(const std::vector<Touch*>& touches, Event* event) {
    CallbackScope scope(this);
    // With two fingers down and one lifted, one id is left, so targets get removed. When the
    // second lifts, the set is empty, targets get ended and the gesture's targets are cleared.
    for (Touch* touch : touches) {
        if (touch) _activeTouchIds.erase(touch->getId());
    }
    if (!_activeTouchIds.empty()) {
        dispatchToTargets(LuaEventNode::kRemoved, touches, event);
        return;
    }
    dispatchToTargets(LuaEventNode::kEnded, touches, event);
    _touchingTargets.clear();
}

void LuaTouchEventManager::onTouchesCancelled(const std::vector<Touch*>& touches, Event* event) {
    CallbackScope scope(this);
    // Cancel ends the gesture: targets and ids are cleared, so the next touch starts a fresh hit
    // test.
    dispatchToTargets(LuaEventNode::kCancelled, touches, event);
    _touchingTargets.clear();
    _activeTouchIds.clear();
}

}  // namespace engine
