#include "engine/extension/Control.h"

#include "engine/base/ScriptSupport.h"

namespace engine {
namespace extension {

Control* Control::create() {
    auto* control = new Control();
    control->init();
    control->autorelease();
    return control;
}

void Control::sendActionsForControlEvents(int controlEvents) {
    retain();  // a handler may release the control
    for (int bit = 0; bit <= 8; ++bit) {
        if ((controlEvents & (1 << bit)) == 0) continue;
        ScriptEngineProtocol* scriptEngine = ScriptEngineManager::getInstance()->getScriptEngine();
        if (!scriptEngine) break;
        int action = 1 << bit;
        BasicScriptEventData data(this, &action);
        ScriptEvent event(kControlEvent, &data);
        scriptEngine->sendEvent(&event);
    }
    release();
}

ParticlePool::~ParticlePool() {
    for (Particle3D* particle : _active) delete particle;
}

Particle3D* ParticlePool::createParticle() {
    _active.push_back(new Particle3D());
    return _active.back();
}

ParticleSystem3D* ParticleSystem3D::create() {
    auto* system = new ParticleSystem3D();
    system->init();
    system->autorelease();
    return system;
}

}  // namespace extension
}  // namespace engine
