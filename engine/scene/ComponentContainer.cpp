/*
 * Keeps one node's components in arrival order, each retained and given the container's owner
 * while attached. add and remove run the onAdd and onRemove hooks around that ownership. visit,
 * onEnter and onExit hand the node's lifecycle to every component. They iterate over a retained
 * snapshot, so a callback that attaches or detaches components neither invalidates the loop nor
 * frees a component mid-call.
 */
#include "engine/scene/ComponentContainer.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Component.h"

namespace engine {

namespace {
// Callbacks may attach or detach components: work on a retained copy.
std::vector<Component*> retainedCopy(const std::vector<Component*>& components) {
    // Each element is retained once before the vector is copied out, and releaseAll later balances
    // exactly those retains.
    for (Component* c : components) c->retain();
    return components;
}

void releaseAll(const std::vector<Component*>& components) {
    for (Component* c : components) c->release();
}
}  // namespace

ComponentContainer::~ComponentContainer() {
    std::vector<Component*> components;
    // Swapping first empties the member, so a component that looks itself up during onRemove finds
    // nothing.
    components.swap(_components);
    for (Component* c : components) {
        c->onRemove();
        c->setOwner(nullptr);
        c->release();
    }
}

bool ComponentContainer::add(Component* component) {
    if (!component || component->getOwner()) {
        log("ComponentContainer::add() - the component should not be null nor attached already");
        return false;
    }
    // Names are unique per container: a second component whose name matches an attached one is
    // refused, even if it is a different object.
    if (get(component->getName())) {
        log("ComponentContainer::add() - a component named '%s' exists already", component->getName().c_str());
        return false;
    }
    component->retain();
    _components.push_back(component);
    component->setOwner(_owner);
    component->onAdd();
    return true;
}

Component* ComponentContainer::get(const std::string& name) const {
    for (Component* c : _components)
        if (c->getName() == name) return c;
    return nullptr;
}

bool ComponentContainer::remove(const std::string& name) {
    auto it = std::find_if(_components.begin(), _components.end(),
                           [&](Component* c) { return c->getName() == name; });
    if (it == _components.end()) return false;
    Component* component = *it;
    // Erased before onRemove runs, so the hook sees the container without it, and a lookup by that
    // name from the hook returns null.
    _components.erase(it);
    component->onRemove();
    component->setOwner(nullptr);
    component->release();
    return true;
}

void ComponentContainer::visit(float delta) {
    std::vector<Component*> components = retainedCopy(_components);
    for (Component* c : components)
        if (c->isEnabled() && c->getOwner() == _owner) c->update(delta);
    releaseAll(components);
}

void ComponentContainer::onEnter() {
    std::vector<Component*> components = retainedCopy(_components);
    for (Component* c : components) c->onEnter();
    releaseAll(components);
}

void ComponentContainer::onExit() {
    std::vector<Component*> components = retainedCopy(_components);
    for (Component* c : components) c->onExit();
    releaseAll(components);
}

}  // namespace engine
