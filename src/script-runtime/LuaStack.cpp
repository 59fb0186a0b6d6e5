/*
 * Wraps one Lua state for the engine. It builds the state with the standard libraries, the binding
 * runtime and the start-up registrations, runs strings, files, global functions and handlers, and
 * turns native values into Lua values. Handlers are integer ids that the binding runtime maps to
 * functions. Each execute method pushes the function, moves it below the arguments the caller
 * already pushed, puts a global error handler under it when one is defined, and calls through
 * callWithDepth. _callDepth is raised for the length of each such call, so handleAssert can tell
 * whether an assertion fires inside script code. setStartupRegistrations must run before create,
 * because init reads the list once.
 */
#include "src/script-runtime/LuaStack.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include <lua.hpp>

#include "engine/base/Array.h"
#include "engine/base/LegacyTypes.h"
#include "engine/base/Log.h"
#include "engine/base/ScriptSupport.h"
#include "engine/files/FileUtils.h"
#include "src/script-runtime/ChunkLoader.h"
#include "src/script-runtime/ProtectedCall.h"
#include "src/script-runtime/RunningThread.h"
#include "src/script-runtime/ScriptTypes.h"
#include "src/script-runtime/tolua_fix.h"

namespace engine {
namespace {

// Names of script globals looked up at call time, so a script may define or replace them at any
// point; when the global is not a function, the call runs with no handler and the error text is
// logged here instead.
const char* const kErrorHandler = "__G__ERROR_TRACKBACK__";
const char* const kTracebackHandler = "__G__TRACKBACK__";

// print and release_print: tostring of every argument, joined with tabs, to the log.
int luaPrint(lua_State* L) {
    // Each argument goes through the script's own global tostring, so a replaced tostring or a
    // __tostring metamethod shapes the output; for example, print(1, nil) logs "1\tnil".
    int argc = lua_gettop(L);
    std::string line;
    for (int i = 1; i <= argc; ++i) {
        lua_getglobal(L, "tostring");
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        if (!text) return luaL_error(L, "'tostring' must return a string to 'print'");
        if (i > 1) line += '\t';
        line.append(text, length);
        lua_pop(L, 1);
    }
    log("[LUA-print] %s", line.c_str());
    return 0;
}

// Text of an error value for the log (an error object need not be a string).
std::string errorText(lua_State* L, int index) {
    // lua_tostring also accepts numbers, turning the value at `index` into a string in place;
    // tables, nil and userdata fall through to the type-name text.
    const char* text = lua_tostring(L, index);
    if (text) return text;
    return std::string("(error object is a ") + luaL_typename(L, index) + " value)";
}

// Pushes the global `name` when it is a function and inserts it below the
// function at `functionIndex`; returns its index (negative, relative to the
// top before the call), or 0 when there is no handler.
int insertErrorHandler(lua_State* L, const char* name, int functionIndex) {
    lua_getglobal(L, name);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return 0;
    }
    // With two arguments the function sits at -3; after the push it is at -4, so inserting at -4
    // gives handler, function, arg1, arg2, and -4 is the index the protected call takes.
    lua_insert(L, functionIndex - 1);
    return functionIndex - 1;
}

// A function-local static exists on first use, so registrations handed over during static start-up
// of other files cannot find it unbuilt.
ScriptRegistrationList& startupList() {
    static ScriptRegistrationList list;
    return list;
}

}  // namespace

void LuaStack::setStartupRegistrations(ScriptRegistrationList registrations) {
    // Must run before LuaStack::create, since init runs the list only once, when the state is
    // built.
    startupList() = std::move(registrations);
}

const ScriptRegistrationList& LuaStack::startupRegistrations() { return startupList(); }

LuaStack* LuaStack::create() {
    LuaStack* stack = new LuaStack();
    // The stack is autoreleased, so whoever keeps it must retain it.
    stack->init();
    stack->autorelease();
    return stack;
}

LuaStack::~LuaStack() {
    if (_state) {
        lua_close(_state);
        _state = nullptr;
    }
    // Runs after lua_close, so no script can still reach the key or sign while they are freed.
    cleanupChunkKeyAndSign();
}

bool LuaStack::init() {
    _state = luaL_newstate();
    luaL_openlibs(_state);
    installProtectedCalls(_state);
    trackCoroutines(_state);
    toluafix_open(_state);
    toluafix_create_tables(_state);

    const luaL_Reg globalFunctions[] = {
        {"print", luaPrint},
        {"release_print", luaPrint},
        {nullptr, nullptr},
    };
    // luaL_register adds print and release_print to the global table and leaves that table on the
    // stack, hence the pop.
    luaL_register(_state, "_G", globalFunctions);
    lua_pop(_state, 1);

    scriptTypeByNativeName.clear();
    if (startupList().empty()) log("LuaStack: no start-up registrations were handed down; the state has no bindings");
    // An empty list still yields a working state with only the standard libraries and print.
    runScriptRegistrations(_state, startupList());

    // Goes through addLuaLoader, so it lands at position 2 of package.loaders, after the first
    // searcher and before the default file searchers.
    addLuaLoader(scriptModuleLoader);
    return true;
}

void LuaStack::addSearchPath(const char* path) {
    lua_getglobal(_state, "package");
    lua_getfield(_state, -1, "path");
    const char* current = lua_tostring(_state, -1);
    // Appends rather than prepends; with path "src" and a current value "./?.lua" the result is
    // "./?.lua;src/?.lua", so earlier directories win. A missing current value gives ";src/?.lua".
    std::string updated = formatString("%s;%s/?.lua", current ? current : "", path ? path : "");
    lua_pushstring(_state, updated.c_str());
    // After pushing the new string the package table is at -3, below the old path value and the
    // new string.
    lua_setfield(_state, -3, "path");
    lua_pop(_state, 2);
}

void LuaStack::addLuaLoader(lua_CFunction func) {
    if (!func) return;
    lua_getglobal(_state, "package");
    lua_getfield(_state, -1, "loaders");
    if (lua_istable(_state, -1)) {
        // Move entries 2..n one place up, then put the loader at 2.
        int count = static_cast<int>(lua_objlen(_state, -1));
        // From the top down so no entry is overwritten before it is copied; with four loaders, 4
        // goes to 5, 3 to 4, 2 to 3, leaving slot 2 free and slot 1 untouched.
        for (int i = count; i >= 2; --i) {
            lua_rawgeti(_state, -1, i);
            lua_rawseti(_state, -2, i + 1);
        }
        lua_pushcfunction(_state, func);
        lua_rawseti(_state, -2, 2);
    }
    lua_pop(_state, 2);
}

int LuaStack::reload(const char* moduleFileName) {
    if (!moduleFileName || !*moduleFileName) {
        log("moudulFileName is null");
        return 1;
    }
    lua_getglobal(_state, "package");
    lua_getfield(_state, -1, "loaded");
    lua_getfield(_state, -1, moduleFileName);
    bool loaded = !lua_isnil(_state, -1);
    lua_pop(_state, 1);
    // Clearing package.loaded makes the following require run the module file again instead of
    // returning the cached value.
    if (loaded) {
        lua_pushnil(_state);
        lua_setfield(_state, -2, moduleFileName);
    }
    lua_pop(_state, 2);
    // The name goes to require as an argument, never into script text.
    lua_getglobal(_state, "require");
    lua_pushstring(_state, moduleFileName);
    // The outcome of require is not passed on: 0 is returned whether the module loaded or failed;
    // only an empty or null name gives 1.
    executeFunction(1);
    // Like a chunk that runs require and returns nothing.
    return 0;
}

void LuaStack::removeScriptObjectByObject(Ref* object) {
    if (object) toluafix_drop_object(_state, object->_luaID);
}

void LuaStack::removeScriptHandler(int handler) { toluafix_drop_function(_state, handler); }

// The function is pushed and registered again under a new id, so the old id and the new one refer
// to the same function; -1 when the old id names no function.
int LuaStack::reallocateScriptHandler(int handler) {
    if (!pushFunctionByHandler(handler)) return -1;
    return toluafix_keep_function(_state, lua_gettop(_state), 0);
}

int LuaStack::executeString(const char* codes) {
    // A null string runs as an empty chunk. A compile error is logged and popped, and the result
    // is 0, the same as a chunk that returns nothing.
    if (luaL_loadstring(_state, codes ? codes : "") != 0) {
        log("[LUA ERROR] %s", errorText(_state, -1).c_str());
        lua_pop(_state, 1);
        return 0;
    }
    return executeFunction(0);
}

int LuaStack::executeScriptFile(const char* filename) {
    if (!filename) {
        assertScriptCompatible("CCLuaStack::executeScriptFile() - invalid filename");
        return 0;
    }
    FileUtils* files = FileUtils::getInstance();
    std::string stem = filename;
    // ".luac" is cut at its last occurrence, ".lua" only when it ends the name. "game/main.lua"
    // gives stem "game/main"; then "game/main.luac" is preferred when it exists, otherwise
    // "game/main.lua", otherwise the bare stem is tried.
    size_t pos = stem.rfind(".luac");
    if (pos != std::string::npos) {
        stem.erase(pos);
    } else {
        pos = stem.rfind(".lua");
        if (pos != std::string::npos && pos == stem.size() - 4) stem.erase(pos);
    }
    std::string name = stem;
    if (files->isFileExist(stem + ".luac")) {
        name = stem + ".luac";
    } else if (files->isFileExist(stem + ".lua")) {
        name = stem + ".lua";
    }
    std::string fullPath = files->fullPathForFilename(name);
    Data data = files->getDataFromFile(fullPath);
    if (data.isNull()) return 0;
    // The chunk loader gets the full path as the chunk name, so error messages and tracebacks
    // point at the file; on failure its error value is popped here.
    if (loadChunkBuffer(_state, reinterpret_cast<const char*>(data.getBytes()), static_cast<int>(data.getSize()),
                        fullPath.c_str()) != 0) {
        lua_pop(_state, 1);
        return 0;
    }
    return executeFunction(0);
}

int LuaStack::executeGlobalFunction(const char* functionName) {
    // The result is the function's first return value as executeFunction reads it; a missing
    // global gives 0 and leaves the stack as it was.
    lua_getglobal(_state, functionName);
    if (!lua_isfunction(_state, -1)) {
        log("[LUA ERROR] name '%s' does not represent a Lua function", functionName);
        lua_pop(_state, 1);
        return 0;
    }
    return executeFunction(0);
}

void LuaStack::clean() { lua_settop(_state, 0); }

void LuaStack::pushInt(int value) { lua_pushinteger(_state, value); }
void LuaStack::pushFloat(float value) { lua_pushnumber(_state, value); }
// Goes through lua_Number, so values beyond 2^53 lose their lowest bits.
void LuaStack::pushLong(long value) { lua_pushnumber(_state, static_cast<lua_Number>(value)); }
void LuaStack::pushBoolean(bool value) { lua_pushboolean(_state, value); }
void LuaStack::pushString(const char* bytes, int length) {
    // A null pointer or a non-positive length pushes an empty string; otherwise exactly `length`
    // bytes go, embedded zero bytes included.
    lua_pushlstring(_state, bytes ? bytes : "", bytes && length > 0 ? static_cast<size_t>(length) : 0);
}
void LuaStack::pushString(const char* text) { lua_pushstring(_state, text ? text : ""); }
void LuaStack::pushNil() { lua_pushnil(_state); }

void LuaStack::pushObject(Ref* object, const char* typeName) {
    if (!object) {
        lua_pushnil(_state);
        return;
    }
    // The binding runtime keys the Lua userdata by the object's id and writes its script id into
    // _luaID, which removeScriptObjectByObject later uses to drop it.
    toluafix_push_object(_state, static_cast<int>(object->_ID), &object->_luaID, object, typeName);
}

void LuaStack::pushLuaBoxedValue(const LuaBoxedValue& value) {
    switch (value.kind) {
        case LuaBoxedValueKind::Int:
            pushInt(value.value.intValue);
            break;
        case LuaBoxedValueKind::Float:
            pushFloat(value.value.floatValue);
            break;
        case LuaBoxedValueKind::Boolean:
            pushBoolean(value.value.boolValue);
            break;
        case LuaBoxedValueKind::String: {
            const std::string* text = value.value.stringValue;
            // A nonzero byteLength keeps embedded zero bytes; without it the c_str push ends at
            // the first zero byte.
            if (value.byteLength != 0 && text) {
                pushString(text->data(), value.byteLength);
            } else {
                pushString(text ? text->c_str() : "");
            }
            break;
        }
        case LuaBoxedValueKind::Dict:
            // A null dict or array pointer pushes an empty table instead of nil.
            pushLuaBoxedValueDict(value.value.dictValue ? *value.value.dictValue : LuaBoxedValueDict());
            break;
        case LuaBoxedValueKind::Array:
            pushLuaBoxedValueArray(value.value.arrayValue ? *value.value.arrayValue : LuaBoxedValueArray());
            break;
        case LuaBoxedValueKind::Object:
            pushObject(value.value.objectValue, value.typeName ? value.typeName->c_str() : nullptr);
            break;
    }
}

void LuaStack::pushLuaBoxedValueDict(const LuaBoxedValueDict& dict) {
    lua_newtable(_state);
    for (const auto& entry : dict) {
        lua_pushlstring(_state, entry.first.data(), entry.first.size());
        pushLuaBoxedValue(entry.second);
        lua_rawset(_state, -3);
    }
}

void LuaStack::pushLuaBoxedValueArray(const LuaBoxedValueArray& array) {
    lua_newtable(_state);
    int index = 1;
    for (const LuaBoxedValue& element : array) {
        pushLuaBoxedValue(element);
        // Elements get 1-based keys, so a script can walk the table with ipairs and read its
        // length with #.
        lua_rawseti(_state, -2, index++);
    }
}

bool LuaStack::pushFunctionByHandler(int handler) {
    toluafix_push_function(_state, handler);
    // On failure the pushed value is popped, so the stack is as before the call.
    if (!lua_isfunction(_state, -1)) {
        log("[LUA ERROR] function refid '%d' does not reference a Lua function", handler);
        lua_pop(_state, 1);
        return false;
    }
    return true;
}

int LuaStack::callWithDepth(int numArgs, int numResults, int errorHandler) {
    // The counter stays raised while the script runs, so handleAssert sees a nonzero depth for any
    // native call made from script code.
    ++_callDepth;
    int error = protectedCall(_state, numArgs, numResults, errorHandler);
    --_callDepth;
    return error;
}

int LuaStack::executeFunction(int numArgs) {
    int functionIndex = -(numArgs + 1);
    if (!lua_isfunction(_state, functionIndex)) {
        log("value at stack [%d] is not function", functionIndex);
        lua_pop(_state, numArgs + 1);
        return 0;
    }
    int handler = insertErrorHandler(_state, kErrorHandler, functionIndex);
    if (callWithDepth(numArgs, 1, handler) != 0) {
        // With a handler, the handler has already processed the error; here the error value and
        // the handler below it are popped, and the text is not logged a second time.
        if (handler == 0) {
            log("[LUA ERROR] %s", errorText(_state, -1).c_str());
            lua_pop(_state, 1);
        } else {
            lua_pop(_state, 2);
        }
        return 0;
    }
    int result = 0;
    // Only the first return value counts: a number, or a numeric string such as "5", is truncated
    // to int; true gives 1; nil, false, tables and other strings give 0.
    if (lua_isnumber(_state, -1)) {
        result = static_cast<int>(lua_tointeger(_state, -1));
    } else if (lua_isboolean(_state, -1)) {
        result = lua_toboolean(_state, -1) ? 1 : 0;
    }
    lua_pop(_state, 1);
    if (handler != 0) lua_pop(_state, 1);
    return result;
}

int LuaStack::executeFunctionByHandler(int handler, int numArgs) {
    // Afterwards the stack is emptied when the engine calls from its frame
    // loop. When a binding runs the handler in the middle of a call, only
    // what the handler left goes: the calling frame stays whole (a binding
    // called from a coroutine sits on `coroutine.resume`, whose values are
    // all that keeps that coroutine alive).
    lua_Debug running;
    int base = 0;
    // A nonzero lua_getstack means a Lua function is running, i.e. a binding called in. Then only
    // the arguments and what follows them go; with top 5 and 2 arguments, base is 3. From the
    // frame loop base is 0 and the stack is emptied.
    if (lua_getstack(_state, 0, &running)) base = std::max(0, lua_gettop(_state) - numArgs);
    int result = 0;
    if (pushFunctionByHandler(handler)) {
        if (numArgs > 0) lua_insert(_state, -(numArgs + 1));
        result = executeFunction(numArgs);
    }
    lua_settop(_state, base);
    return result;
}

bool LuaStack::executeFunction(int handler, int numArgs, int numResults, const ResultReader& callback) {
    // A handler id that names no function counts as success, and the arguments stay on the stack
    // for the caller.
    if (!pushFunctionByHandler(handler)) return true;
    int functionIndex = -(numArgs + 1);
    if (numArgs > 0) lua_insert(_state, functionIndex);
    if (!lua_isfunction(_state, functionIndex)) {
        log("value at stack [%d] is not function", functionIndex);
        lua_pop(_state, numArgs + 1);
        return false;
    }
    int traceback = insertErrorHandler(_state, kTracebackHandler, functionIndex);
    if (callWithDepth(numArgs, numResults, traceback) != 0) {
        if (traceback == 0) {
            log("[LUA ERROR] %s", errorText(_state, -1).c_str());
            lua_pop(_state, 1);
        } else {
            lua_pop(_state, 2);
        }
        return false;
    }
    // The callback must read and pop exactly numResults values; only then is the traceback handler
    // on top for the pop that follows.
    if (numResults > 0 && callback) callback(_state, numResults);
    if (traceback != 0) lua_pop(_state, 1);
    return true;
}

bool LuaStack::executeFunctionReturnArray(int handler, int numArgs, int numResults, __Array& resultArray) {
    int top = lua_gettop(_state);
    int entryTop = top - numArgs;  // what the caller had below its arguments
    if (!pushFunctionByHandler(handler)) {
        lua_settop(_state, top);
        return true;
    }
    int functionIndex = -(numArgs + 1);
    if (numArgs > 0) lua_insert(_state, functionIndex);
    if (!lua_isfunction(_state, functionIndex)) {
        log("value at stack [%d] is not function", functionIndex);
        lua_settop(_state, entryTop);
        return false;
    }
    int traceback = insertErrorHandler(_state, kTracebackHandler, functionIndex);
    if (callWithDepth(numArgs, numResults, traceback) != 0) {
        if (traceback == 0) log("[LUA ERROR] %s", errorText(_state, -1).c_str());
        lua_settop(_state, entryTop);
        return false;
    }
    if (numResults <= 0) {
        lua_settop(_state, entryTop);
        return false;
    }
    // Results are read from the top down, so the array is reversed: a function returning 1, "a"
    // yields the string "a" first, then a __Double 1. Values of other types, and userdata that are
    // not engine objects, are popped without an entry.
    for (int i = 0; i < numResults; ++i) {
        int type = lua_type(_state, -1);
        if (type == LUA_TBOOLEAN) {
            resultArray.addObject(__Bool::create(lua_toboolean(_state, -1) != 0));
        } else if (type == LUA_TNUMBER) {
            resultArray.addObject(__Double::create(lua_tonumber(_state, -1)));
        } else if (type == LUA_TSTRING) {
            resultArray.addObject(__String::create(lua_tostring(_state, -1)));
        } else if (type == LUA_TUSERDATA) {
            // Only engine objects that still exist can go into the array.
            // The binding runtime's type test needs an absolute index, and it
            // leaves values behind for a userdata of a foreign library.
            int index = lua_gettop(_state);
            tolua_Error err;
            bool isObject = tolua_isusertype(_state, index, "cc.Ref", 0, &err) != 0;
            lua_settop(_state, index);
            if (isObject) {
                Ref* object = static_cast<Ref*>(tolua_tousertype(_state, index, nullptr));
                if (object) resultArray.addObject(object);
            }
        }
        lua_pop(_state, 1);
    }
    lua_settop(_state, entryTop);
    return true;
}

bool LuaStack::handleAssert(const char* msg) {
    // At depth 0 no script is running, so false leaves the assertion to the caller.
    if (_callDepth == 0) return false;
    // Raised where the failing binding runs: a coroutine's error ends that
    // coroutine's resume, never the main thread under it.
    luaL_error(runningThread(_state), "ASSERT FAILED ON LUA EXECUTE: %s", msg ? msg : "unknown");
    return true;
}

void LuaStack::setChunkKeyAndSign(const char* key, int keyLength, const char* sign, int signLength) {
    cleanupChunkKeyAndSign();
    _decryptionEnabled = false;
    // The key and sign are copied into buffers owned by the stack, so the caller's buffers may go
    // once this returns; a null or empty key or sign leaves decryption off and nothing stored.
    if (key && keyLength > 0 && sign && signLength > 0) {
        _chunkKey = static_cast<char*>(std::malloc(static_cast<size_t>(keyLength)));
        _chunkSign = static_cast<char*>(std::malloc(static_cast<size_t>(signLength)));
        std::memcpy(_chunkKey, key, static_cast<size_t>(keyLength));
        std::memcpy(_chunkSign, sign, static_cast<size_t>(signLength));
        _chunkKeyLength = keyLength;
        _chunkSignLength = signLength;
        _decryptionEnabled = true;
    }
}

void LuaStack::cleanupChunkKeyAndSign() {
    // free of a null pointer does nothing, so this may run again, as it does at the start of
    // setChunkKeyAndSign and in the destructor.
    std::free(_chunkKey);
    _chunkKey = nullptr;
    _chunkKeyLength = 0;
    std::free(_chunkSign);
    _chunkSign = nullptr;
    _chunkSignLength = 0;
}

}  // namespace engine
