#pragma once
// Small helpers of the action files.
namespace engine {

/// Hands a new action to the autorelease pool and returns it.
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

/// Points `slot` at `object`, holding the new one and letting the old one go.
template <class T>
void retainInto(T*& slot, T* object) {
    if (object) object->retain();
    if (slot) slot->release();
    slot = object;
}

}  // namespace engine
