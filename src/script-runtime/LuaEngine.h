#pragma once
// The process's one script engine: installed with the engine library as its
// ScriptEngineProtocol, it owns the Lua stack, forwards the script-running
// operations to it, and turns the engine's script events into calls of the
// Lua handlers recorded in ScriptHandlerMgr. Engine thread only.
#include <string>

#include "engine/base/ScriptSupport.h"
#include "src/script-runtime/LuaStack.h"
#include "src/script-runtime/ScriptEventRecords.h"
#include "src/script-runtime/ScriptHandlerMgr.h"

namespace engine {

class LuaEngine : public ScriptEngineProtocol {
public:
    /// Creates the engine (and its stack) on first use.
    static LuaEngine* getInstance();
    /// The engine when it exists; null before the first getInstance and
    /// after the engine was destroyed.
    static LuaEngine* getInstanceIfCreated();

    /// Releases the stack and forgets the instance.
    ~LuaEngine() override;

    LuaStack* getLuaStack() const { return _stack; }

    ccScriptType getScriptType() override { return kScriptTypeLua; }
    /// Forgets a destroyed object: its userdata becomes null, its handlers go.
    void removeScriptObjectByObject(Ref* object) override;
    void removeScriptHandler(int handler) override;
    int reallocateScriptHandler(int handler) override;
    int executeString(const char* codes) override;
    int executeScriptFile(const char* filename) override;
    int executeGlobalFunction(const char* functionName) override;
    /// Calls the handler that belongs to a script event; the handler's result (0 when none).
    int sendEvent(ScriptEvent* event) override;
    bool handleAssert(const char* msg) override;
    /// Hands the configuration text to the script global "__onParseConfig".
    bool parseConfig(ConfigType type, const std::string& str) override;

    virtual void addSearchPath(const char* path);
    virtual void addLuaLoader(lua_CFunction func);
    virtual int reload(const char* moduleFileName);

    /// The notification centre's script observer of `name`, called with the name.
    virtual int executeNotificationEvent(__NotificationCenter* notificationCenter, const char* name);
    /// Calls `handler` with the elapsed time.
    virtual int executeSchedule(int handler, float dt, Node* node = nullptr);
    /// Calls `handler` with the event name and the source (when there is one).
    virtual int executeEvent(int handler, const char* eventName, Ref* eventSource = nullptr,
                             const char* eventSourceClassName = nullptr);
    /// Handler kinds 27 to 29, whose results `callback` reads and pops.
    virtual int handleEvent(ScriptHandlerKind kind, void* data, int numResults, const LuaStack::ResultReader& callback);
    /// Handler kinds 21 to 51 with a BasicScriptEventData.
    virtual int handleEvent(ScriptHandlerKind kind, void* data);

private:
    LuaEngine() = default;
    bool init();

    int handleNodeEvent(void* data);
    int handleMenuClickedEvent(void* data);
    int handleCallFuncActionEvent(void* data);
    int handleScheduler(void* data);
    int handleTouchEvent(void* data);
    int handleTouchesEvent(void* data);
    int handleKeypadEvent(void* data);
    int handleAccelerometerEvent(void* data);
    int handleCommonEvent(void* data);
    int handlerControlEvent(void* data);

    int handleTableViewEvent(ScriptHandlerKind kind, void* data);
    int handleTableViewEvent(ScriptHandlerKind kind, void* data, int numResults,
                             const LuaStack::ResultReader& callback);
    int handleAssetsManagerEvent(ScriptHandlerKind kind, void* data);
    int handleArmatureWrapper(ScriptHandlerKind kind, void* data);
    int handleEventAcc(void* data);
    int handleEventCustom(void* data);
    int handleEventKeyboard(ScriptHandlerKind kind, void* data);
    int handleEventTouch(ScriptHandlerKind kind, void* data);
    int handleEventTouches(ScriptHandlerKind kind, void* data);
    int handleEventMouse(ScriptHandlerKind kind, void* data);

    LuaStack* _stack = nullptr;
};

}  // namespace engine
