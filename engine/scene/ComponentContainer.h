#pragma once
// The components of one node, by name, each retained while attached.
#include <string>
#include <vector>

namespace engine {

class Component;
class Node;

class ComponentContainer {
public:
    explicit ComponentContainer(Node* owner) : _owner(owner) {}
    /// Detaches every component (onRemove, then released).
    ~ComponentContainer();
    ComponentContainer(const ComponentContainer&) = delete;
    ComponentContainer& operator=(const ComponentContainer&) = delete;

    /// Attaches the component under its name; refused (false, logged) for a
    /// null component, one that has an owner, or a name already taken.
    bool add(Component* component);
    Component* get(const std::string& name) const;
    /// Detaches the component of that name; false when there is none.
    bool remove(const std::string& name);
    bool isEmpty() const { return _components.empty(); }

    /// Per-frame update of the enabled components, in the order they came.
    void visit(float delta);
    void onEnter();
    void onExit();

private:
    Node* _owner;
    std::vector<Component*> _components;  // retained, in arrival order
};

}  // namespace engine
