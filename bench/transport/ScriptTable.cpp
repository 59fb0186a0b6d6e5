// The table side of the script-message benchmark: a table sub-process as the
// main's createSubProcess starts it (its parameters on its command line), a
// ManagerSub whose script, told "send:<count>:<size>", sends <count>
// messages of <size> bytes to the main process, each a new Lua string built
// as a script builds its message, with sendMsgToMain(msg, #msg). A message
// ends in its number (seven digits) and a byte that differs from message to
// message: Lua hashes a long string by a sample of its bytes, the last one
// among them, and compares a new string byte by byte with each live string
// of its bucket and length; messages that differ only in the middle would
// all share one bucket. It ends when its main process is gone, or after ten
// minutes.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "platform/Process.h"
#include "src/multi-window/manager/ManagerSub.h"
#include "src/multi-window/manager/lua_MutiWinManager.h"
#include "src/script-registry/ScriptBindingRegistry.h"
#include "src/script-runtime/LuaEngine.h"

namespace {

const char* kScript = R"(
local m = ManagerSubExport:getInstance()
m:registerLuaCallback(function(t)
    if t.msgType == 10 then
        local count, size = t.msg:match("^send:(%d+):(%d+)$")
        if count then
            local base = string.rep("m", tonumber(size) - 8)
            for i = 1, tonumber(count) do
                local msg = base .. string.format("%07d", i) .. string.char(i % 256)
                m:sendMsgToMain(msg, #msg)
            end
        end
    elseif t.msgType == 11 then
        table_done = true
    end
end)
)";

}  // namespace

int main() {
    platform::keepFreedMemoryForReuse();  // as the client's start-up does
    engine::setLogSink([](const std::string&) {});
    const StartUpParams params = parseStartUpParams();
    auto value = [&](const char* key) {
        auto it = params.find(key);
        return it != params.end() ? it->second : std::string();
    };
    installStartupBindings();
    engine::LuaEngine* lua = engine::LuaEngine::getInstance();
    engine::ScriptEngineManager::getInstance()->setScriptEngine(lua);
    lua_State* L = lua->getLuaStack()->getLuaState();
    registerMutiWinManagerClasses(L);

    auto* sub = new ManagerSub();
    sub->init();
    sub->setUId(std::atoi(value("uId").c_str()));
    if (lua->executeString(kScript) != 0) return 2;
    if (!sub->connect(value("ip"), std::atoi(value("port").c_str()), 65536, std::atoi(value("flag").c_str())))
        return 3;

    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    auto last = started;
    while (Clock::now() - started < std::chrono::minutes(10)) {
        // A table's frame loop: about 60 frames a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        const auto now = Clock::now();
        engine::Director::getInstance()->mainLoop(std::chrono::duration<float>(now - last).count());
        last = now;
        lua_getglobal(L, "table_done");
        const bool done = lua_toboolean(L, -1);
        lua_pop(L, 1);
        if (done) break;
    }
    sub->stop();
    return 0;
}
