#include "engine/extension/Control.h"

#include "engine/base/ScriptSupport.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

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

AssetsManager* AssetsManager::create() {
    auto* manager = new AssetsManager();
    manager->init();
    manager->autorelease();
    return manager;
}

void AssetsManager::reportProgress(int percent) {
    if (_delegate) _delegate->onProgress(percent);
}

void AssetsManager::reportSuccess() {
    if (_delegate) _delegate->onSuccess();
}

void AssetsManager::reportError(AssetsManagerDelegateProtocol::ErrorCode code) {
    if (_delegate) _delegate->onError(code);
}

AssetsManagerEx* AssetsManagerEx::create() {
    auto* manager = new AssetsManagerEx();
    manager->autorelease();
    return manager;
}

std::string AssetsManagerEx::getEventName() const { return "__assets_manager_" + std::to_string(_ID); }

void AssetsManagerEx::dispatchUpdateEvent(EventAssetsManagerEx::EventCode code) {
    EventAssetsManagerEx event(getEventName(), this, code);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

EventListenerAssetsManagerEx* EventListenerAssetsManagerEx::create(
    AssetsManagerEx* manager, const std::function<void(EventAssetsManagerEx*)>& callback) {
    auto* listener = new EventListenerAssetsManagerEx();
    listener->init(manager, callback);
    listener->autorelease();
    return listener;
}

bool EventListenerAssetsManagerEx::init(AssetsManagerEx* manager,
                                        const std::function<void(EventAssetsManagerEx*)>& callback) {
    _manager = manager;
    _onAssetsManagerExEvent = callback;
    return EventListener::init(Type::CUSTOM, manager ? manager->getEventName() : std::string(), [this](Event* event) {
        if (_onAssetsManagerExEvent) _onAssetsManagerExEvent(static_cast<EventAssetsManagerEx*>(event));
    });
}

bool EventListenerAssetsManagerEx::checkAvailable() { return _manager != nullptr && _onAssetsManagerExEvent != nullptr; }

EventListenerAssetsManagerEx* EventListenerAssetsManagerEx::clone() {
    return create(_manager, _onAssetsManagerExEvent);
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
