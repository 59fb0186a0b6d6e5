#pragma once
// The extension kit's control and 3D particle system, as far as the script
// bindings use them.
#include <list>

#include "engine/base/Vec3.h"
#include "engine/base/Vec4.h"
#include "engine/scene/Node.h"

namespace engine {
namespace extension {

class Control : public Node {
public:
    /// Bits of a control event mask.
    enum class EventType : int {
        TOUCH_DOWN = 1 << 0,
        DRAG_INSIDE = 1 << 1,
        DRAG_OUTSIDE = 1 << 2,
        DRAG_ENTER = 1 << 3,
        DRAG_EXIT = 1 << 4,
        TOUCH_UP_INSIDE = 1 << 5,
        TOUCH_UP_OUTSIDE = 1 << 6,
        TOUCH_CANCEL = 1 << 7,
        VALUE_CHANGED = 1 << 8,
    };
    static Control* create();
    /// Reports each event of the mask to the script engine, lowest bit first.
    void sendActionsForControlEvents(int controlEvents);
};

struct Particle3D {
    Vec3 position;
    Vec4 color;
    float lifeTime = 0;
};

class ParticlePool {
public:
    ~ParticlePool();
    /// A new active particle, owned by the pool.
    Particle3D* createParticle();
    const std::list<Particle3D*>& getActiveDataList() const { return _active; }

private:
    std::list<Particle3D*> _active;
};

class ParticleSystem3D : public Node {
public:
    static ParticleSystem3D* create();
    ParticlePool& getParticlePool() { return _particlePool; }

private:
    ParticlePool _particlePool;
};

}  // namespace extension
}  // namespace engine
