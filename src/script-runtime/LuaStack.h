#pragma once
// Owner of the process's Lua state: pushes values and objects, calls Lua
// functions (directly, by global name or by handler id), runs script text
// and files, manages package.path and package.loaders, and holds the chunk
// key and sign of signed script chunks. Engine thread only.
#include <functional>

#include <tolua++.h>

#include "engine/base/Ref.h"
#include "src/script-runtime/LuaBoxedValue.h"
#include "src/script-runtime/ScriptRegistrations.h"

namespace engine {

class __Array;

class LuaStack : public Ref {
public:
    /// A new stack with an initialised state, autoreleased.
    static LuaStack* create();

    ~LuaStack() override;

    /// Opens the state: standard libraries, reference tables, print, the
    /// start-up registrations, the module file loader. Returns true.
    bool init();

    /// The start-up registrations that every stack opened afterwards runs,
    /// in their order, with the globals table on top. The layer that links
    /// the binding libraries hands them down before the first stack opens;
    /// until then a stack opens with none (and logs that).
    static void setStartupRegistrations(ScriptRegistrationList registrations);
    static const ScriptRegistrationList& startupRegistrations();

    lua_State* getLuaState() const { return _state; }

    /// Appends "<path>/?.lua" to package.path (searched last).
    virtual void addSearchPath(const char* path);
    /// Inserts a searcher at index 2 of package.loaders (after the preload searcher).
    virtual void addLuaLoader(lua_CFunction func);
    /// Runs `require` of the module again. 1 for an empty name, else 0.
    virtual int reload(const char* moduleFileName);
    virtual void removeScriptObjectByObject(Ref* object);
    virtual void removeScriptHandler(int handler);
    /// A new handler id for the function of `handler` (left pushed); -1 when
    /// the id holds no function.
    virtual int reallocateScriptHandler(int handler);
    virtual int executeString(const char* codes);
    virtual int executeScriptFile(const char* filename);
    virtual int executeGlobalFunction(const char* functionName);
    /// Empties the Lua stack.
    virtual void clean();

    virtual void pushInt(int value);
    virtual void pushFloat(float value);
    virtual void pushLong(long value);
    virtual void pushBoolean(bool value);
    /// Exactly `length` bytes, zero bytes kept.
    virtual void pushString(const char* bytes, int length);
    virtual void pushString(const char* text);
    virtual void pushNil();
    /// The object's userdata (nil for null) under the script type of its
    /// run-time class when registered, else `typeName`.
    virtual void pushObject(Ref* object, const char* typeName);
    virtual void pushLuaBoxedValue(const LuaBoxedValue& value);
    virtual void pushLuaBoxedValueDict(const LuaBoxedValueDict& dict);
    virtual void pushLuaBoxedValueArray(const LuaBoxedValueArray& array);
    /// Pushes the function kept under `handler`; false (logged, nothing left
    /// pushed) when there is none.
    virtual bool pushFunctionByHandler(int handler);

    using ResultReader = std::function<void(lua_State*, int)>;
    /// Calls the handler's function with the `numArgs` values on top; on
    /// success `callback` reads and pops the `numResults` results. False on a
    /// script error or a non-function; true when the id holds no function.
    virtual bool executeFunction(int handler, int numArgs, int numResults, const ResultReader& callback);
    /// Calls the function under its `numArgs` arguments; the one result as an
    /// int (number or numeric string; true 1), else 0.
    virtual int executeFunction(int numArgs);
    /// Calls the handler with the `numArgs` values on top, then empties the Lua stack.
    virtual int executeFunctionByHandler(int handler, int numArgs);
    /// Calls the handler and appends its results to `resultArray`, the last
    /// result first. The Lua stack is left as it was before the arguments.
    virtual bool executeFunctionReturnArray(int handler, int numArgs, int numResults, __Array& resultArray);
    /// Raises a Lua error while a script call runs; false otherwise.
    virtual bool handleAssert(const char* msg);
    /// Holds copies of the key and sign; both needed (non-null, non-empty) to
    /// turn decryption on.
    virtual void setChunkKeyAndSign(const char* key, int keyLength, const char* sign, int signLength);
    virtual void cleanupChunkKeyAndSign();

    /// Compiles one chunk (plain, precompiled, or signed and encrypted) and
    /// leaves the function (0) or the error message (the load error code).
    int loadChunkBuffer(lua_State* L, const char* chunk, int chunkSize, const char* chunkName);
    /// Script function behind cc.LuaLoadChunksFromZIP(zipFileName).
    static int luaLoadChunksFromZIP(lua_State* L);

    bool isDecryptionEnabled() const { return _decryptionEnabled; }
    int getCallDepth() const { return _callDepth; }

protected:
    LuaStack() = default;

private:
    int callWithDepth(int numArgs, int numResults, int errorHandler);
    int loadChunksFromZip(lua_State* L, const char* zipFileName);

    lua_State* _state = nullptr;
    int _callDepth = 0;
    bool _decryptionEnabled = false;
    char* _chunkKey = nullptr;
    int _chunkKeyLength = 0;
    char* _chunkSign = nullptr;
    int _chunkSignLength = 0;
};

}  // namespace engine
