#pragma once
// Runs actions on their target nodes: one step per action per frame, in the
// order they were added; a finished action is stopped and dropped. Holds a
// reference to each running action and to each target that has one. Actions
// and targets may be added or removed from inside an action's step.
#include <map>
#include <memory>

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/actions/Action.h"

namespace engine {

class Node;

class ActionManager : public Ref {
public:
    ActionManager() = default;
    ~ActionManager() override;

    /// Starts `action` on `target`; a paused target's actions wait for resumeTarget.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    /// Every action of the target with the tag, not only the first.
    void removeAllActionsByTag(int tag, Node* target);
    /// Every action of the target that has any of the flag bits.
    void removeActionsByFlags(unsigned int flags, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    ssize_t getNumberOfRunningActionsInTarget(const Node* target) const;
    /// The target's actions with the tag.
    ssize_t getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const;
    /// Of every target.
    ssize_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    /// Whether the target's actions wait (false for a target without actions).
    bool isTargetPaused(const Node* target) const;
    /// Pauses every target that runs actions and hands back those that were
    /// running, for resumeTargets to resume exactly them.
    Vector<Node*> pauseAllRunningActions();
    void resumeTargets(const Vector<Node*>& targets);

    /// One frame: steps the actions of every target that is not paused.
    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;  // retained while the element exists
        Vector<Action*> actions;
        bool paused = false;
    };
    void dropIfEmpty(Node* target);
    /// Stops and removes the target's actions for which `matches` is true.
    template <class Matches>
    void removeActionsWhere(Node* target, Matches matches);

    std::map<const Node*, std::shared_ptr<Element>> _targets;
};

}  // namespace engine
