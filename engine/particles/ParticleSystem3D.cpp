/*
 * Keeps the 3D system's particles in a pool of two lists. createData moves a particle from the
 * free list to the active one. lockData, lockLatestData and lockAllDatas move particles back, and
 * removeAllDatas deletes both lists. setParticleQuota refills the pool with new particles whenever
 * the count changes.
 */
#include "engine/particles/ParticleSystem3D.h"

#include <algorithm>

namespace engine {
namespace extension {

ParticlePool::~ParticlePool() { removeAllDatas(); }

void ParticlePool::addData(Particle3D* data) {
    if (data) _free.push_back(data);
}

Particle3D* ParticlePool::createData() {
    if (_free.empty()) return nullptr;
    Particle3D* data = _free.front();
    _free.pop_front();
    *data = Particle3D();
    _active.push_back(data);
    return data;
}

void ParticlePool::lockData(Particle3D* data) {
    auto it = std::find(_active.begin(), _active.end(), data);
    if (it == _active.end()) return;  // not one of ours, or taken back already
    _active.erase(it);
    _free.push_back(data);
}

void ParticlePool::lockLatestData() {
    if (_active.empty()) return;
    // The newest active particle is at the back, since createData appends.
    _free.push_back(_active.back());
    _active.pop_back();
}

void ParticlePool::lockAllDatas() {
    _free.splice(_free.end(), _active);
}

void ParticlePool::removeAllDatas() {
    for (Particle3D* data : _active) delete data;
    for (Particle3D* data : _free) delete data;
    _active.clear();
    _free.clear();
}

ParticleSystem3D* ParticleSystem3D::create() {
    auto* system = new ParticleSystem3D();
    system->init();
    system->autorelease();
    return system;
}

void ParticleSystem3D::setParticleQuota(unsigned int quota) {
    if (quota == _quota) return;
    // Active and free particles are deleted alike, then `quota` new free ones are made; a quota of
    // zero leaves the pool empty.
    _particlePool.removeAllDatas();
    for (unsigned int i = 0; i < quota; ++i) _particlePool.addData(new Particle3D());
    _quota = quota;
}

}  // namespace extension
}  // namespace engine
