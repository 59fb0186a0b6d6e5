#pragma once
// A real window driven by real input: a private Xvfb, the engine's GL view
// (320x200 frame at a given zoom) with a running scene, and XTest to press,
// move and type. pumpUntil() runs the frame loop (input, then a frame) until
// a condition holds or the deadline passes.
#include <chrono>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "app-shell/ScopedDisplay.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/ScriptSupport.h"
#include "engine/events/EventDispatcher.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/RenderBackend.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/view/GLViewImpl.h"
#include "support/ChildProcess.h"
#include "support/PrivateGLWindow.h"
#include "support/XTestInput.h"
#include "support/XvfbDisplay.h"

namespace input_tests {

using testing_support::ScreenPoint;

constexpr float kFrameWidth = 320;
constexpr float kFrameHeight = 200;

class InputTest : public ::testing::Test {
protected:
    InputTest() : display(x.name().c_str()), input(x.name()) {}

    ~InputTest() override {
        engine::Director::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        // Textures and programs belong to this test's GL context; the next
        // test has a context of its own (the program has one for its life).
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::GLProgramCache::getInstance()->removeAllPrograms();
        engine::renderBackend()->invalidateStateCache();
        if (view) view->release();
    }

    /// Opens the view at the zoom, placed at (40, 30) on the screen, with an empty running scene.
    void open(float zoom = 1.0f, engine::Size frameSize = engine::Size(kFrameWidth, kFrameHeight)) {
        view = testing_support::openGLView("input", static_cast<int>(frameSize.width),
                                           static_cast<int>(frameSize.height), zoom);
        ASSERT_NE(view, nullptr);
        view->setWindowPosition(40, 30);
        engine::Director* director = engine::Director::getInstance();
        director->setOpenGLView(view);
        scene = engine::Scene::create();
        director->runWithScene(scene);
        frame();
        this->zoom = zoom;
        this->frameHeight = frameSize.height;
        ASSERT_TRUE(pumpUntil([&] {
            const ScreenPoint origin = input.windowOrigin(view->getNativeWindow());
            return origin.x == 40 && origin.y == 30;
        }));
    }

    /// One pass of the application's loop: input, then a frame shown on the screen.
    void frame() {
        view->pollEvents();
        engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
        view->swapBuffers();
    }

    bool pumpUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
        return testing_support::waitUntil(
            [&] {
                frame();
                return condition();
            },
            timeout);
    }

    /// Runs `frames` passes of the loop.
    void pump(int frames) {
        for (int i = 0; i < frames; ++i) frame();
    }

    /// The screen point of a GL point of the view (origin bottom-left, frame
    /// units; for views without a design resolution).
    ScreenPoint screenAt(float glX, float glY) const {
        return ScreenPoint{40 + static_cast<int>(glX * zoom), 30 + static_cast<int>((frameHeight - glY) * zoom)};
    }

    engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

    testing_support::XvfbDisplay x{"640x480x24"};
    ScopedDisplay display;
    testing_support::XTestInput input;
    engine::GLViewImpl* view = nullptr;
    engine::Scene* scene = nullptr;
    float zoom = 1.0f;
    float frameHeight = kFrameHeight;
};

/// A script engine that records the menu clicks and control events the engine sends it.
class RecordingScriptEngine : public engine::ScriptEngineProtocol {
public:
    std::vector<engine::Ref*> menuClicks;
    std::vector<int> controlEvents;

    void removeScriptObjectByObject(engine::Ref*) override {}
    void removeScriptHandler(int) override {}
    int executeString(const char*) override { return 0; }
    int executeScriptFile(const char*) override { return 0; }
    int executeGlobalFunction(const char*) override { return 0; }
    bool handleAssert(const char*) override { return false; }
    bool parseConfig(ConfigType, const std::string&) override { return false; }
    int sendEvent(engine::ScriptEvent* event) override {
        auto* data = static_cast<engine::BasicScriptEventData*>(event->data);
        if (event->type == engine::kMenuClickedEvent) menuClicks.push_back(static_cast<engine::Ref*>(data->nativeObject));
        if (event->type == engine::kControlEvent) controlEvents.push_back(*static_cast<int*>(data->value));
        return 0;
    }
};

}  // namespace input_tests
