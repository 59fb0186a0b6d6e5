#pragma once
// A Lua host with a recording handler: `recorder` appends "(arg,arg,...)"
// to `calls` for each call (userdata by script type, tables by their array
// part) and returns `answer` (7). The window is 480 x 320 points, so a view
// point (x, y) is (x, 320 - y) in GL coordinates.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/view/GLView.h"
#include "support/FixedSizeView.h"
#include "src/script-runtime/ScriptHandlerMgr.h"
#include "src/script-runtime/tolua_fix.h"
#include "support/LuaTestHost.h"

namespace testing_support {

using testing_support::FixedSizeView;

class ScriptEventTest : public LuaTest {
protected:
    ScriptEventTest() {
        auto* view = new FixedSizeView(480, 320);
        engine::Director::getInstance()->setOpenGLView(view);
        view->release();
        host.run(R"lua(
            function describe(v)
                if type(v) == "userdata" then return tolua.type(v) end
                if type(v) == "table" then
                    local parts = {}
                    for i = 1, #v do parts[i] = describe(v[i]) end
                    return "{" .. table.concat(parts, ",") .. "}"
                end
                return tostring(v)
            end
            calls = {}
            answer = 7
            function recorder(...)
                local parts = {}
                for i = 1, select("#", ...) do parts[i] = describe((select(i, ...))) end
                calls[#calls + 1] = "(" .. table.concat(parts, ",") .. ")"
                return answer
            end
        )lua");
    }
    ~ScriptEventTest() override {
        for (engine::Ref* object : _kept) object->release();
    }

    /// A new handler id for the global function `name`.
    int keep(const char* name = "recorder") {
        lua_State* L = host.L();
        lua_getglobal(L, name);
        int handler = toluafix_keep_function(L, lua_gettop(L), 0);
        lua_pop(L, 1);
        return handler;
    }
    /// Records `recorder` for the object and kind; returns the id.
    int attach(void* object, engine::ScriptHandlerKind kind) {
        int handler = keep();
        engine::ScriptHandlerMgr::getInstance()->addObjectHandler(object, handler, kind);
        return handler;
    }
    /// The calls recorded since the last time, then forgets them.
    std::string takeCalls() {
        std::string text = host.eval("table.concat(calls)");
        host.run("calls = {}");
        return text;
    }
    /// True while the handler id holds a function.
    bool isKept(int handler) {
        lua_State* L = host.L();
        toluafix_push_function(L, handler);
        bool kept = lua_isfunction(L, -1);
        lua_pop(L, 1);
        return kept;
    }
    /// An engine object that lives for the test.
    template <class T>
    T* hold(T* object) {
        object->retain();
        _kept.push_back(object);
        return object;
    }

private:
    std::vector<engine::Ref*> _kept;
};

}  // namespace testing_support
