#pragma once
// A script engine for engine-side tests: records the node phases and the
// Schedule events it is sent, and the handler ids it is asked to release.
// Installed for the life of the object.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/ScriptSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace testing_support {

class RecordingScriptEngine : public engine::ScriptEngineProtocol {
public:
    struct Installed;

    /// "<node name>:<phase name>" per Node event.
    std::vector<std::string> nodeEvents;
    /// (handler, elapsed) per Schedule event.
    std::vector<std::pair<int, float>> scheduleEvents;
    std::vector<int> removedHandlers;
    /// Runs inside every Schedule event (tests unschedule from here).
    std::function<void(int handler)> onSchedule;

    void removeScriptObjectByObject(engine::Ref*) override {}
    void removeScriptHandler(int handler) override { removedHandlers.push_back(handler); }
    int executeString(const char*) override { return 0; }
    int executeScriptFile(const char*) override { return 0; }
    int executeGlobalFunction(const char*) override { return 0; }
    bool handleAssert(const char*) override { return false; }
    bool parseConfig(ConfigType, const std::string&) override { return false; }

    int sendEvent(engine::ScriptEvent* event) override {
        if (event->type == engine::kNodeEvent) {
            auto* data = static_cast<engine::BasicScriptEventData*>(event->data);
            auto* node = static_cast<engine::Node*>(data->nativeObject);
            static const char* const names[] = {"enter", "exit", "enterTransitionFinish", "exitTransitionStart",
                                                "cleanup"};
            nodeEvents.push_back(node->getName() + ":" + names[*static_cast<int*>(data->value)]);
        } else if (event->type == engine::kScheduleEvent) {
            auto* data = static_cast<engine::SchedulerScriptEventData*>(event->data);
            scheduleEvents.emplace_back(data->handler, data->elapse);
            if (onSchedule) onSchedule(data->handler);
        }
        return 0;
    }
};

/// Installs a recording engine and a fresh director for one test; removes
/// both afterwards.
class EngineSceneTest : public ::testing::Test {
protected:
    EngineSceneTest() : script(new RecordingScriptEngine()) {
        engine::ScriptEngineManager::getInstance()->setScriptEngine(script);
    }
    ~EngineSceneTest() override {
        engine::Director::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::ScriptEngineManager::getInstance()->removeScriptEngine();
    }

    engine::Director* director() { return engine::Director::getInstance(); }
    void step(int frames = 1, float dt = 0.25f) {
        for (int i = 0; i < frames; ++i) director()->mainLoop(dt);
    }
    /// A named node that lives for the whole test (the test holds one reference).
    template <class T = engine::Node>
    T* make(const std::string& name) {
        T* node = T::create();
        node->setName(name);
        node->retain();
        _kept.push_back(node);
        return node;
    }
    void TearDown() override {
        for (engine::Ref* object : _kept) object->release();
        _kept.clear();
    }

    RecordingScriptEngine* script;

private:
    std::vector<engine::Ref*> _kept;
};

}  // namespace testing_support
