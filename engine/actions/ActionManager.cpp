/*
 * Keeps one Element per target in a map keyed by the node pointer; each Element holds the retained
 * target, its actions in the order they were added, and a pause flag. addAction creates the
 * Element and retains the target on first use. Every removal path ends in dropIfEmpty, which
 * erases the Element and releases the target once its list is empty. update walks copies of the
 * Elements and of each action list, so an action step can add or remove actions or targets without
 * breaking the loop. The shared_ptr keeps an Element alive while it is being walked, even after it
 * has been erased.
 */
#include "engine/actions/ActionManager.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

// Stops every running action and releases every retained target before the map goes away.
ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager::addAction() - the action and the target should not be null");
        return;
    }
    // The `paused` argument counts only when the Element is new. Example: addAction(a, n, true)
    // then addAction(b, n, false) leaves n paused.
    auto& element = _targets[target];
    if (!element) {
        element = std::make_shared<Element>();
        element->target = target;
        element->paused = paused;
        target->retain();
    }
    // A duplicate add is refused and the running action is not started again.
    if (element->actions.contains(action)) {
        log("ActionManager::addAction() - the action is running already");
        return;
    }
    element->actions.pushBack(action);
    action->startWithTarget(target);
}

void ActionManager::dropIfEmpty(Node* target) {
    auto it = _targets.find(target);
    if (it == _targets.end() || !it->second->actions.empty()) return;
    // The shared_ptr copy keeps the Element, and with it the target pointer, valid after erase, so
    // the release below reads a live object.
    std::shared_ptr<Element> element = it->second;
    _targets.erase(it);
    element->target->release();
}

void ActionManager::removeAllActions() {
    // Targets are collected first because removeAllActionsFromTarget erases map entries, which
    // would invalidate this loop's iterator.
    std::vector<Node*> targets;
    for (auto& entry : _targets) targets.push_back(entry.second->target);
    for (Node* target : targets) removeAllActionsFromTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    std::shared_ptr<Element> element = it->second;
    Vector<Action*> actions;
    // Swapping empties the Element's list, so dropIfEmpty releases the target. The actions are
    // stopped afterwards from the local list, when the manager no longer lists them.
    std::swap(actions, element->actions);
    dropIfEmpty(target);
    for (Action* action : actions) action->stop();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // Finds the Element through the action's original target. The action is not stopped here;
    // callers that want that call stop first.
    Node* target = action->getOriginalTarget();
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    std::shared_ptr<Element> element = it->second;
    // Holds the action across eraseObject so that it outlives its removal from the list while
    // dropIfEmpty runs.
    action->retain();
    element->actions.eraseObject(action);
    dropIfEmpty(target);
    action->release();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    // Only the first action with the tag, in the order they were added.
    if (Action* action = getActionByTag(tag, target)) {
        action->stop();
        removeAction(action);
    }
}

template <class Matches>
void ActionManager::removeActionsWhere(Node* target, Matches matches) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    // Stopping may run scripts that change the list: pick first, then stop.
    Vector<Action*> picked;
    // `picked` is built before anything is stopped, because a stop may change the target's list.
    for (Action* action : it->second->actions)
        if (matches(action)) picked.pushBack(action);
    for (Action* action : picked) {
        action->stop();
        removeAction(action);
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (tag == Action::INVALID_TAG) {
        log("ActionManager::removeAllActionsByTag() - the tag is not valid");
        return;
    }
    removeActionsWhere(target, [tag](Action* action) { return action->getTag() == tag; });
}

void ActionManager::removeActionsByFlags(unsigned int flags, Node* target) {
    // Zero flags could never match, since the bitwise AND would be 0. Example: flags 0b0110 match
    // an action with flags 0b0100.
    if (flags == 0) return;
    removeActionsWhere(target, [flags](Action* action) { return (action->getFlags() & flags) != 0; });
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = _targets.find(target);
    if (it == _targets.end()) return nullptr;
    for (Action* action : it->second->actions)
        if (action->getTag() == tag) return action;
    return nullptr;
}

ssize_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = _targets.find(target);
    return it == _targets.end() ? 0 : it->second->actions.size();
}

ssize_t ActionManager::getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const {
    auto it = _targets.find(target);
    if (it == _targets.end()) return 0;
    ssize_t count = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (Action* action : it->second->actions) count += action->getTag() == tag;
    return count;
}

ssize_t ActionManager::getNumberOfRunningActions() const {
    ssize_t count = 0;
    for (const auto& entry : _targets) count += entry.second->actions.size();
    return count;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    auto it = _targets.find(target);
    return it != _targets.end() && it->second->paused;
}

Vector<Node*> ActionManager::pauseAllRunningActions() {
    Vector<Node*> paused;
    for (auto& entry : _targets) {
        // Targets already paused are left out. Example: with A paused and B running, only B is
        // returned, so resumeTargets leaves A paused.
        if (entry.second->paused) continue;
        entry.second->paused = true;
        paused.pushBack(entry.second->target);
    }
    return paused;
}

void ActionManager::resumeTargets(const Vector<Node*>& targets) {
    for (Node* target : targets) resumeTarget(target);
}

void ActionManager::pauseTarget(Node* target) {
    auto it = _targets.find(target);
    // A target without actions has no Element, so nothing is recorded; a later addAction uses its
    // own `paused` argument.
    if (it != _targets.end()) it->second->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second->paused = false;
}

void ActionManager::update(float dt) {
    // Snapshots: a step may add or remove actions and targets.
    std::vector<std::shared_ptr<Element>> elements;
    for (auto& entry : _targets) elements.push_back(entry.second);
    for (auto& element : elements) {
        if (element->paused) continue;
        // Actions added during this frame are not in the copy and first step on the next update.
        Vector<Action*> actions = element->actions;  // holds each action during its step
        for (Action* action : actions) {
            if (!element->actions.contains(action)) continue;  // removed by an earlier step
            action->step(dt);
            // The check is made again because the step itself may have removed the action.
            if (action->isDone() && element->actions.contains(action)) {
                action->stop();
                removeAction(action);
            }
        }
    }
}

}  // namespace engine
