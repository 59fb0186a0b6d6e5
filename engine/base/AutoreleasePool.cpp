/*
 * Holds objects that are each owed one release and drops them when cleared; PoolManager hands out
 * a single pool that lives as long as the process.
 */
#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

// The reserve avoids regrowing the vector for a typical number of objects per drain.
AutoreleasePool::AutoreleasePool() { _managedObjects.reserve(150); }

AutoreleasePool::~AutoreleasePool() { clear(); }

void AutoreleasePool::addObject(Ref* object) { _managedObjects.push_back(object); }

void AutoreleasePool::clear() {
    std::vector<Ref*> releasing;
    // Swapping first puts objects added during the releases into the fresh vector, so they wait
    // for the next drain.
    releasing.swap(_managedObjects);
    for (Ref* obj : releasing) obj->release();
}

bool AutoreleasePool::contains(Ref* object) const {
    return std::find(_managedObjects.begin(), _managedObjects.end(), object) != _managedObjects.end();
}

PoolManager* PoolManager::getInstance() {
    // The manager is never deleted, so its pool is never destroyed before the process exits.
    static PoolManager* instance = new PoolManager();
    return instance;
}

AutoreleasePool* PoolManager::getCurrentPool() { return &_pool; }

}  // namespace engine
