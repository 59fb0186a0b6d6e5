#pragma once
// The 3D particle system's store of particles: a pool that owns a fixed set
// of particles (its quota), hands a free one out when a particle is born and
// takes it back when the particle dies, so that no particle is allocated
// while the system runs.
#include <list>

#include "engine/base/Vec3.h"
#include "engine/base/Vec4.h"
#include "engine/scene/Node.h"

namespace engine {
namespace extension {

struct Particle3D {
    Vec3 position;
    Vec4 color;
    float lifeTime = 0;
};

class ParticlePool {
public:
    using PoolList = std::list<Particle3D*>;

    ParticlePool() = default;
    ~ParticlePool();
    ParticlePool(const ParticlePool&) = delete;
    ParticlePool& operator=(const ParticlePool&) = delete;

    /// Gives the pool a particle of its own (free).
    void addData(Particle3D* data);
    /// Hands out a free particle, which becomes active; null when none is free.
    Particle3D* createData();
    /// Takes an active particle back.
    void lockData(Particle3D* data);
    /// Takes back the particle handed out last.
    void lockLatestData();
    /// Takes every active particle back.
    void lockAllDatas();
    /// No particle is active.
    bool empty() const { return _active.empty(); }
    /// Deletes every particle.
    void removeAllDatas();

    const PoolList& getActiveDataList() const { return _active; }
    const PoolList& getUnActiveDataList() const { return _free; }

private:
    PoolList _active;
    PoolList _free;
};

class ParticleSystem3D : public Node {
public:
    static ParticleSystem3D* create();
    ParticlePool& getParticlePool() { return _particlePool; }
    /// How many particles the pool holds.
    void setParticleQuota(unsigned int quota);
    unsigned int getParticleQuota() const { return _quota; }

private:
    ParticlePool _particlePool;
    unsigned int _quota = 0;
};

}  // namespace extension
}  // namespace engine
