#pragma once
// Small helpers of the action files.
#include "engine/base/RefPtr.h"  // retainInto

namespace engine {

/// Hands a new action to the autorelease pool and returns it.
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

}  // namespace engine
