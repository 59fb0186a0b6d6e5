// A table sub-process for the manager tests. It reads its parameters from its
// command line as the real program does, connects a ManagerSub, and runs a
// Lua callback that echoes every message to the main process, except
// "burst:<count>:<size>", on which it sends <count> messages of <size> bytes
// as fast as it can, each starting with "seq:" and its number in six digits
// (from 000001), and "big:<size>", on which it tries to send one message of
// <size> bytes and then sends "big:<size>:<what sendMsgToMain returned>".
// When its
// parameters name a "report" file it appends one line per script
// notification, per reconnection attempt and per main process refused as
// another user's, and per message it refused to send there, with a
// millisecond time:
//   E <msgType> <uId or length> <ms>      R <ms>      F <ms>      L <ms>
// It exits 0 once its script is told the main process is gone, 3 when its
// first connection fails, and 4 after 60 seconds in any case.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "src/multi-window/manager/ManagerSub.h"
#include "src/multi-window/manager/lua_MutiWinManager.h"
#include "src/script-registry/ScriptBindingRegistry.h"
#include "src/script-runtime/LuaEngine.h"

namespace {

using Clock = std::chrono::steady_clock;
std::string s_reportPath;

long nowMs() {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

void report(const std::string& line) {
    if (s_reportPath.empty()) return;
    if (FILE* f = std::fopen(s_reportPath.c_str(), "a")) {
        std::fprintf(f, "%s %ld\n", line.c_str(), nowMs());
        std::fclose(f);
    }
}

int lua_report(lua_State* L) {
    report(luaL_checkstring(L, 1));
    return 0;
}

const char* kScript = R"(
local m = ManagerSubExport:getInstance()
m:registerLuaCallback(function(t)
    if t.msgType == 10 then
        report_line("E 10 " .. t.length)
        local count, size = t.msg:match("^burst:(%d+):(%d+)$")
        local big = t.msg:match("^big:(%d+)$")
        if big then
            local msg = "x"  -- doubled: string.rep goes byte by byte
            while #msg * 2 <= tonumber(big) do msg = msg .. msg end
            msg = msg .. msg:sub(1, tonumber(big) - #msg)
            local answer = "big:" .. big .. ":" .. tostring(m:sendMsgToMain(msg, #msg))
            m:sendMsgToMain(answer, #answer)
        elseif count then
            local padding = string.rep("b", tonumber(size) - 10)
            for i = 1, tonumber(count) do
                local msg = string.format("seq:%06d", i) .. padding
                m:sendMsgToMain(msg, #msg)
            end
        else
            m:sendMsgToMain(t.msg, t.length)
        end
    elseif t.msgType == 12 then
        report_line("E 12 " .. tostring(t.uId))
    elseif t.msgType == 11 then
        report_line("E 11 " .. t.uId)
        helper_done = true
    else
        report_line("E " .. t.msgType .. " 0")
    end
end)
)";

}  // namespace

int main() {
    const StartUpParams params = parseStartUpParams();
    auto value = [&](const char* key) {
        auto it = params.find(key);
        return it != params.end() ? it->second : std::string();
    };
    s_reportPath = value("report");
    engine::setLogSink([](const std::string& line) {
        if (line.find("++++++++++++++reconnect") != std::string::npos) report("R");
        if (line.find("is held by a process of another user") != std::string::npos) report("F");
        if (line.find("sendMsgToMain refused") != std::string::npos) report("L");
    });

    installStartupBindings();
    engine::LuaEngine* lua = engine::LuaEngine::getInstance();
    engine::ScriptEngineManager::getInstance()->setScriptEngine(lua);
    lua_State* L = lua->getLuaStack()->getLuaState();
    lua_register(L, "report_line", lua_report);
    registerMutiWinManagerClasses(L);

    auto* sub = new ManagerSub();
    sub->init();
    sub->setUId(std::atoi(value("uId").c_str()));
    if (lua->executeString(kScript) != 0) return 2;
    if (!sub->connect(value("ip"), std::atoi(value("port").c_str()), 65536, std::atoi(value("flag").c_str())))
        return 3;

    const auto started = Clock::now();
    auto last = started;
    while (Clock::now() - started < std::chrono::seconds(60)) {
        // The engine's frame loop: about 60 frames a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        const auto now = Clock::now();
        engine::Director::getInstance()->mainLoop(std::chrono::duration<float>(now - last).count());
        last = now;
        lua_getglobal(L, "helper_done");
        const bool done = lua_toboolean(L, -1);
        lua_pop(L, 1);
        if (done) {
            sub->stop();
            return 0;
        }
    }
    return 4;
}
