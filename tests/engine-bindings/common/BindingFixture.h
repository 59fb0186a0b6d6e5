#pragma once
// A Lua host with a running scene and a 480 x 320 window (a view point
// (x, y) is (x, 320 - y) in GL coordinates), a recording Lua function
// factory and helpers to raise input through the engine's dispatcher.
//
// In Lua, `record(name [, answer])` returns a function that appends
// "name(arg,arg,...)" to the global `calls` for each call (userdata by
// script type, tables by their length) and returns `answer`. `handlerCount()` counts the kept
// handler ids.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/view/GLView.h"
#include "support/FixedSizeView.h"
#include "support/LuaTestHost.h"

namespace corebind_test {

using testing_support::FixedSizeView;

class BindingTest : public testing_support::LuaTest {
protected:
    BindingTest() {
        auto* view = new FixedSizeView(480, 320);
        engine::Director::getInstance()->setOpenGLView(view);
        view->release();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        host.step();
        host.run(R"lua(
            scene = cc.Director:getInstance():getRunningScene()
            dispatcher = cc.Director:getInstance():getEventDispatcher()
            calls = {}
            local function describe(v)
                if type(v) == "userdata" then return tolua.type(v) end
                if type(v) == "number" then return string.format("%g", v) end
                if type(v) == "table" then return "table#" .. #v end
                return tostring(v)
            end
            function record(name, answer)
                return function(...)
                    local parts = {}
                    for i = 1, select("#", ...) do parts[i] = describe((select(i, ...))) end
                    calls[#calls + 1] = name .. "(" .. table.concat(parts, ",") .. ")"
                    return answer
                end
            end
            function handlerCount()
                local n = 0
                for _ in pairs(debug.getregistry().toluafix_refid_function_mapping) do n = n + 1 end
                return n
            end
        )lua");
    }

    /// The calls recorded since the last time, joined by " ", then forgets them.
    std::string takeCalls() {
        std::string text = host.eval("table.concat(calls, ' ')");
        host.run("calls = {}");
        return text;
    }

    engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

    /// One touch phase at view point (x, y) with touch id `id`.
    void touch(engine::EventTouch::EventCode code, float x, float y, int id = 0) {
        engine::Touch* t = touchFor(id);
        t->setTouchInfo(id, x, y);
        engine::EventTouch event;
        event.setEventCode(code);
        event.setTouches({t});
        dispatcher()->dispatchEvent(&event);
    }

    /// A Lua global holding an engine object, as its native pointer.
    template <class T>
    T* global(const char* name) {
        lua_State* L = host.L();
        lua_getglobal(L, name);
        void* object = tolua_tousertype(L, -1, nullptr);
        lua_pop(L, 1);
        return static_cast<T*>(object);
    }

    ~BindingTest() override {
        for (engine::Touch* t : _touches) t->release();
    }

    engine::Scene* scene = nullptr;

private:
    engine::Touch* touchFor(int id) {
        for (engine::Touch* t : _touches)
            if (t->getId() == id) return t;
        auto* t = new engine::Touch();
        t->setTouchInfo(id, 0, 0);
        _touches.push_back(t);
        return t;
    }
    std::vector<engine::Touch*> _touches;
};

}  // namespace corebind_test
