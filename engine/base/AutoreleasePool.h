#pragma once
// Objects put here get one release when the pool drains (once per frame, or on demand).
#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();

    void addObject(Ref* object);
    /// Releases every object added so far. Objects added while draining wait for the next drain.
    void clear();
    bool contains(Ref* object) const;
    size_t size() const { return _managedObjects.size(); }

private:
    std::vector<Ref*> _managedObjects;
};

class PoolManager {
public:
    static PoolManager* getInstance();
    AutoreleasePool* getCurrentPool();

private:
    PoolManager() = default;
    AutoreleasePool _pool;
};

}  // namespace engine
