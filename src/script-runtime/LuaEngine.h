#pragma once
// The process's one script engine: installed with the engine library as its
// ScriptEngineProtocol, it owns the Lua stack and forwards the script-running
// operations to it. Engine thread only.
#include <string>

#include "engine/base/ScriptSupport.h"
#include "src/script-runtime/LuaStack.h"

namespace engine {

class LuaEngine : public ScriptEngineProtocol {
public:
    /// Creates the engine (and its stack) on first use.
    static LuaEngine* getInstance();

    /// Releases the stack and forgets the instance.
    ~LuaEngine() override;

    LuaStack* getLuaStack() const { return _stack; }

    ccScriptType getScriptType() override { return kScriptTypeLua; }
    void removeScriptObjectByObject(Ref* object) override;
    void removeScriptHandler(int handler) override;
    int reallocateScriptHandler(int handler) override;
    int executeString(const char* codes) override;
    int executeScriptFile(const char* filename) override;
    int executeGlobalFunction(const char* functionName) override;
    int sendEvent(ScriptEvent* event) override;
    bool handleAssert(const char* msg) override;
    bool parseConfig(ConfigType type, const std::string& str) override;

    virtual void addSearchPath(const char* path);
    virtual void addLuaLoader(lua_CFunction func);
    virtual int reload(const char* moduleFileName);

private:
    LuaEngine() = default;
    bool init();

    LuaStack* _stack = nullptr;
};

}  // namespace engine
