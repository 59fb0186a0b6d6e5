#include "src/multi-window/manager/Manager.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "src/multi-window/manager/ManagerWindows.h"
#include "src/multi-window/transport/NetWorkClient.h"
#include "src/multi-window/transport/NetWorkServer.h"
#include "src/script-runtime/LuaEngine.h"

namespace {
Manager* s_instance = nullptr;
}

Manager* Manager::getInstance() { return s_instance; }

Manager::Manager() { s_instance = this; }

Manager::~Manager() {
    engine::log("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!Manager");
    // Nothing may run on a destroyed manager, whether or not stop came first.
    unschedule();
    closeTransport();
    if (_cache) {
        _cache->close();
        delete _cache;
        _cache = nullptr;
    }
    if (s_instance == this) s_instance = nullptr;
}

int Manager::start(const std::string& ip, int port, int cacheSize, int cacheId) {
    startupSockets();
    const int result = openTransport(ip, port);
    if (result != 0) return result;
    schedule();
    if (!_cache) _cache = new CCacheManager();
    _cache->createMemoryMapping(_role == kManagerRoleMain, cacheSize, cacheId);
    return 0;
}

int Manager::stop() {
    unschedule();
    engine::log("close command and msg instance.");
    closeTransport();
    cleanupSockets();
    if (_cache) {
        _cache->close();
        delete _cache;
        _cache = nullptr;
    }
    return 0;
}

int Manager::openTransport(int role, const std::string& ip, int port) {
    // One transport at a time: a second start releases the first one's
    // threads, socket and port instead of leaking them.
    closeTransport();
    _ip = ip;
    _port = port;
    _role = role;
    engine::log(" create msg and command instance. port=%d", port);

    try {
        if (role == kManagerRoleSub) {
            _transport = new CNetWorkClient();
        } else {
            _transport = new CNetWorkServer();
        }
    } catch (const std::exception&) {
        if (role == kManagerRoleMain) engine::log(" delete command instance.");
        _transport = nullptr;
    }
    if (!_transport) {
        engine::log("ERROR:new command class or msg class failed.");
        return 1;
    }
    if (_transport->open(ip.c_str(), port) != 0) {
        engine::log(" delete msg and command instance.");
        delete _transport;
        _transport = nullptr;
        return 1;
    }
    _transport->startThreads();
    return 0;
}

void Manager::closeTransport() {
    if (!_transport) return;
    _transport->stopThreads();
    _transport->close();
    delete _transport;
    _transport = nullptr;
}

void Manager::frameUpdate(float dt) {
    tick(dt);
    // One event and one frame per engine frame could not keep up with a
    // table's burst: the backlog grew without end. So everything queued is
    // handed on until the budget is spent; the queues keep each connection's
    // order. The tick, an event or a script callback may replace or remove
    // the transport: it is looked up again each time.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + _frameBudget;
    bool eventTaken = false;
    bool frameTaken = false;
    while (_transport) {
        const bool withinBudget = Clock::now() < deadline;
        tagENVC_NETWORK_MSG event;
        if ((withinBudget || !eventTaken) && _transport->popEvent(event) == 0) {
            eventTaken = true;
            onEvent(event);
            continue;
        }
        if (!withinBudget && frameTaken) break;
        RawDataPtr frame;
        if (_transport->popReceived(frame) != 0) break;
        frameTaken = true;
        if (frame && frame->header()) update(frame);
    }
}

int Manager::sendMsg(int socket, const char* bytes, int length) {
    if (!bytes || length <= 0 || !_transport) return 1;
    return handOn(tagNetWorkRawData::create(socket, bytes, length));
}

int Manager::sendFrame(int socket, int32_t uId, int32_t command, const char* body, uint32_t bodyLength) {
    if (!_transport) return 1;
    return handOn(_transport->makeFrame(socket, uId, command, body, bodyLength));
}

int Manager::handOn(RawDataPtr packet) {
    if (!packet) return 1;
    try {
        return _transport->sendPacket(std::move(packet));
    } catch (...) {
        engine::log("Manager::sendMsg catch error!");
        return 1;
    }
}

void Manager::notifyMessage(int uId, const char* bytes, int length) {
    if (!_scriptHandler) return;
    engine::LuaStack* stack = engine::LuaEngine::getInstance()->getLuaStack();
    if (!stack) return;
    // The table a boxed dictionary of these four values would make, built
    // in its (sorted) key order; the body goes from the received frame
    // straight into its Lua string, the one copy it needs.
    lua_State* L = stack->getLuaState();
    lua_newtable(L);
    lua_pushliteral(L, "length");
    stack->pushInt(length);
    lua_rawset(L, -3);
    lua_pushliteral(L, "msg");
    stack->pushString(bytes, length);
    lua_rawset(L, -3);
    lua_pushliteral(L, "msgType");
    stack->pushInt(kMsgTypeMessage);
    lua_rawset(L, -3);
    lua_pushliteral(L, "uId");
    stack->pushInt(uId);
    lua_rawset(L, -3);
    stack->executeFunctionByHandler(_scriptHandler, 1);
}

void Manager::notifySubGone(int uId) {
    if (!_scriptHandler) return;
    LuaBoxedValueDict table;
    table.emplace("msgType", LuaBoxedValue::intValue(kMsgTypeSubGone));
    table.emplace("uId", LuaBoxedValue::intValue(uId));
    callScript(table);
}

void Manager::notifyStartParams(const std::map<std::string, std::string>& params) {
    if (!_scriptHandler) return;
    LuaBoxedValueDict table;
    table.emplace("msgType", LuaBoxedValue::intValue(kMsgTypeStartParams));
    // emplace keeps msgType when a parameter has the same name.
    for (const auto& entry : params) table.emplace(entry.first, LuaBoxedValue::stringValue(entry.second));
    callScript(table);
}

void Manager::notifyDisconnected() {
    if (!_scriptHandler) return;
    LuaBoxedValueDict table;
    table.emplace("msgType", LuaBoxedValue::intValue(kMsgTypeDisconnected));
    callScript(table);
}

void Manager::callScript(const LuaBoxedValueDict& table) {
    engine::LuaStack* stack = engine::LuaEngine::getInstance()->getLuaStack();
    if (!stack) return;
    stack->pushLuaBoxedValueDict(table);
    stack->executeFunctionByHandler(_scriptHandler, 1);
}

void Manager::schedule() {
    if (_scheduled) return;
    _scheduled = true;
    engine::Director::getInstance()->getScheduler()->schedulePerFrame([this](float dt) { frameUpdate(dt); }, this,
                                                                      0, false);
}

void Manager::unschedule() {
    if (!_scheduled) return;
    _scheduled = false;
    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void Manager::setCacheValue(const std::string& key, const std::string& value) {
    if (_cache) _cache->set(key, value);
}

std::string Manager::getCacheValue(const std::string& key) { return _cache ? _cache->get(key) : std::string(); }

bool Manager::flashGameWindow(bool stop) {
    const platform::WindowId window = gameWindow();
    if (!window) return false;
    if (!stop && !platform::isWindowMinimized(window)) return false;
    return platform::flashWindow(window, stop);
}
