#pragma once
// A running scene on a 480 x 320 window, the quick extensions on the Lua
// state, and a script `EventDispatcher` that records every call as
// "<node name>:<capture|target>:<event name>" (all-at-once calls add the
// sorted touch ids, "[1,2]") in `events`, and answers true unless
// `answers["<name>:<capture|target>:<event name>"]` says otherwise (the
// text "nil" answers nil).
// Touches are placed in GL coordinates.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/view/GLView.h"
#include "support/FixedSizeView.h"
#include "src/script-runtime/quick/LuaEventNode.h"
#include "src/script-runtime/quick/LuaNodeManager.h"
#include "src/script-runtime/quick/LuaTouchEventManager.h"
#include "src/engine-bindings/node/QuickExtensions.h"
#include "src/script-runtime/tolua_fix.h"
#include "support/LuaTestHost.h"

namespace touch_tests {

using testing_support::FixedSizeView;

constexpr float kWindowHeight = 320;

class TouchTest : public testing_support::LuaTest {
protected:
    TouchTest() {
        auto* view = new FixedSizeView(480, kWindowHeight);
        engine::Director::getInstance()->setOpenGLView(view);
        view->release();
        registerQuickExtensions(host.L());
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        host.step(1);
        host.run(R"lua(
            events = {}
            answers = {}
            function cc.Node:EventDispatcher(phase, event)
                local key = self:getName() .. (phase == 3 and ":capture:" or ":target:") .. event.name
                local label = key
                if event.mode == 0 then
                    local ids = {}
                    for id in pairs(event.points) do ids[#ids + 1] = id end
                    table.sort(ids)
                    label = label .. "[" .. table.concat(ids, ",") .. "]"
                end
                events[#events + 1] = label
                lastEvent = event
                local answer = answers[key]
                if answer == nil then return true end
                if answer == "nil" then return nil end
                return answer
            end
        )lua");
    }

    ~TouchTest() override {
        // Scripts drop a node's touch state before the node goes; so does
        // every test, so that no state outlives its nodes.
        while (engine::LuaNodeManager::getInstance()->getLuaNodes().size() > 0) {
            engine::LuaEventNode* state = engine::LuaNodeManager::getInstance()->getLuaNodes().at(0);
            state->setTouchEnabled(false);
            state->detachNode();
            engine::LuaNodeManager::getInstance()->removeLuaNode(state);
        }
        EXPECT_EQ(engine::LuaTouchEventManager::getInstanceIfCreated(), nullptr)
            << "the touch manager outlived its nodes";
        for (engine::Touch* t : _touches) t->release();
    }

    /// A node of `width` x `height` at (x, y) (its lower-left corner) under
    /// `parent`, named and visible to Lua as a global of that name.
    engine::Node* addNode(engine::Node* parent, const char* name, float x, float y, float width, float height,
                          int localZOrder = 0) {
        engine::Node* node = engine::Node::create();
        node->setName(name);
        node->setPosition(x, y);
        node->setContentSize(engine::Size(width, height));
        parent->addChild(node, localZOrder);
        expose(node, name);
        return node;
    }

    void expose(engine::Node* node, const char* global) {
        lua_State* L = host.L();
        toluafix_push_object(L, static_cast<int>(node->_ID), &node->_luaID, node, "cc.Node");
        lua_setglobal(L, global);
    }

    /// The touch with `id`, made or moved to (x, y) in GL coordinates.
    engine::Touch* touch(int id, float x, float y) {
        engine::Touch* found = nullptr;
        for (engine::Touch* t : _touches)
            if (t->getId() == id) found = t;
        if (!found) {
            found = new engine::Touch();
            _touches.push_back(found);
        }
        found->setTouchInfo(id, x, kWindowHeight - y);
        return found;
    }
    engine::Touch* touch(int id) {
        for (engine::Touch* t : _touches)
            if (t->getId() == id) return t;
        return nullptr;
    }

    void send(engine::EventTouch::EventCode code, const std::vector<engine::Touch*>& touches) {
        engine::EventTouch event;
        event.setEventCode(code);
        event.setTouches(touches);
        engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    }
    void began(const std::vector<engine::Touch*>& t) { send(engine::EventTouch::EventCode::BEGAN, t); }
    void moved(const std::vector<engine::Touch*>& t) { send(engine::EventTouch::EventCode::MOVED, t); }
    void ended(const std::vector<engine::Touch*>& t) { send(engine::EventTouch::EventCode::ENDED, t); }
    void cancelled(const std::vector<engine::Touch*>& t) { send(engine::EventTouch::EventCode::CANCELLED, t); }

    /// The recorded calls, space separated, then forgets them.
    std::string takeEvents() {
        std::string text = host.eval("table.concat(events, ' ')");
        host.run("events = {}");
        return text;
    }

    bool listenerRegistered() {
        return engine::Director::getInstance()->getEventDispatcher()->hasEventListener(
            engine::EventListenerTouchAllAtOnce::LISTENER_ID);
    }

    engine::Scene* scene = nullptr;

private:
    std::vector<engine::Touch*> _touches;
};

}  // namespace touch_tests
