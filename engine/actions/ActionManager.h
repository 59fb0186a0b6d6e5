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
    Action* getActionByTag(int tag, const Node* target) const;
    ssize_t getNumberOfRunningActionsInTarget(const Node* target) const;
    /// The target's running actions of that tag.
    ssize_t getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    /// One frame: steps the actions of every target that is not paused.
    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;  // retained while the element exists
        Vector<Action*> actions;
        bool paused = false;
    };
    void dropIfEmpty(Node* target);

    std::map<const Node*, std::shared_ptr<Element>> _targets;
};

}  // namespace engine
