/*
 * Builds a base component by constructing it, running init, then autoreleasing it on success or
 * deleting it and returning null on failure.
 */
#include "engine/scene/Component.h"

namespace engine {

Component* Component::create() {
    Component* component = new Component();
    if (component->init()) {
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

bool Component::init() { return true; }

}  // namespace engine
