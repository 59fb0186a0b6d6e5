#pragma once
// A piece of behaviour attached to a node. The node hands its own life in the
// scene (enter, exit, per-frame update) to its components.
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Component : public Ref {
public:
    /// An autoreleased component; null when its initialiser fails.
    static Component* create();
    ~Component() override = default;

    virtual bool init();
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    /// The key under which the owner keeps the component.
    virtual void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    /// The node the component is attached to (not retained).
    virtual void setOwner(Node* owner) { _owner = owner; }
    Node* getOwner() const { return _owner; }

    /// Called once per frame while the owner runs.
    virtual void update(float delta) {}
    /// Reads the component's settings from a data file record; the base has none.
    virtual bool serialize(void* record) { return false; }
    /// The owner entered (left) the running scene.
    virtual void onEnter() {}
    virtual void onExit() {}
    /// The component was attached to (detached from) its owner.
    virtual void onAdd() {}
    virtual void onRemove() {}

protected:
    Component() = default;

    Node* _owner = nullptr;
    std::string _name;
    bool _enabled = true;
};

}  // namespace engine
