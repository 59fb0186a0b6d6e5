// Stand-in for the engine's generated functions of the assets managers'
// classes: cc.AssetsManager, cc.AssetsManagerEx, cc.Manifest and
// cc.EventAssetsManagerEx (their rows are in the extension registration).
#include <string>

#include "engine/extension/AssetsManager.h"
#include "engine/extension/AssetsManagerEx.h"
#include "src/engine-bindings/modules/GeneratedClasses.h"
#include "src/script-runtime/LuaBasicConversions.h"

using namespace engine::extension;

namespace modules {
namespace {

// The usual start of a generated method: the self test and the count of
// arguments after self, which must be `expected`.
template <class T>
T* selfWithArguments(lua_State* L, const char* type, const char* binding, const char* scriptName, int expected) {
    // Argument 1 must be the object of `type`. checkSelf gets the type, the binding name and
    // Gone::Cobj, and every method here calls through the pointer it returns.
    T* self = checkSelf<T>(L, type, binding, Gone::Cobj, binding);
    // lua_gettop counts self as well. So obj:update() fills one slot and gives argc 0, while
    // obj:setPackageUrl(u) fills two slots and gives argc 1.
    int argc = lua_gettop(L) - 1;
    // The message uses the script-facing name. For example: "cc.AssetsManager:update has wrong
    // number of arguments: 2, was expecting 0".
    if (argc != expected) raise(L, "%s has wrong number of arguments: %d, was expecting %d \n", scriptName, argc, expected);
    return self;
}

// Reads stack slot lo as a std::string through luaToStdString. A failed conversion raises an error
// that names the C binding, while luaToStdString itself is given the script name. Arguments start
// at slot 2 because slot 1 holds self or the class table.
std::string stringArgument(lua_State* L, int lo, const char* binding, const char* scriptName) {
    std::string value;
    if (!luaToStdString(L, lo, &value, scriptName)) raise(L, "invalid arguments in function '%s'", binding);
    return value;
}

// lua_pushlstring with an explicit size keeps any embedded zero bytes and does not rely on a
// terminator.
void pushString(lua_State* L, const std::string& value) { lua_pushlstring(L, value.data(), value.size()); }

// --- cc.AssetsManager

const char kManager[] = "cc.AssetsManager";
// Expands to two comma-separated literals that fill both name parameters of a helper. For example,
// MANAGER("update") gives "lua_engine_extension_AssetsManager_update", "cc.AssetsManager:update"
// through literal concatenation.
#define MANAGER(name) "lua_engine_extension_AssetsManager_" name, "cc.AssetsManager:" name

// create() or create(packageUrl, versionFileUrl, storagePath).
int lua_engine_extension_AssetsManager_create(lua_State* L) {
    const char* binding = "lua_engine_extension_AssetsManager_create";
    // create is called on the class, so slot 1 is tested as the class table rather than as a
    // manager object.
    checkClassTable(L, kManager, binding);
    int argc = lua_gettop(L) - 1;
    AssetsManager* manager = nullptr;
    // Only 0 or 3 arguments are accepted. A count of 1, 2 or 4 or more goes to the error branch,
    // which reports 3 as the expected count.
    if (argc == 0) {
        manager = AssetsManager::create();
    } else if (argc == 3) {
        // The strings are read from slots 2, 3 and 4 in the order package URL, version file URL,
        // storage path, which matches the create overload's parameter order.
        std::string package = stringArgument(L, 2, MANAGER("create"));
        std::string version = stringArgument(L, 3, MANAGER("create"));
        std::string storage = stringArgument(L, 4, MANAGER("create"));
        manager = AssetsManager::create(package, version, storage);
    } else {
        return raise(L, "%s has wrong number of arguments: %d, was expecting %d \n", "cc.AssetsManager:create", argc, 3);
    }
    // The pointer from either overload is pushed under cc.AssetsManager, the type that every
    // method below checks self against.
    pushObject(L, manager, kManager);
    return 1;
}

int lua_engine_extension_AssetsManager_update(lua_State* L) {
    // The zero-argument check runs before update. A call with extra arguments therefore raises an
    // error instead of ignoring them.
    selfWithArguments<AssetsManager>(L, kManager, MANAGER("update"), 0)->update();
    return 0;
}

int lua_engine_extension_AssetsManager_getVersion(lua_State* L) {
    pushString(L, selfWithArguments<AssetsManager>(L, kManager, MANAGER("getVersion"), 0)->getVersion());
    return 1;
}

int lua_engine_extension_AssetsManager_deleteVersion(lua_State* L) {
    selfWithArguments<AssetsManager>(L, kManager, MANAGER("deleteVersion"), 0)->deleteVersion();
    return 0;
}

// The string properties: a getter without arguments, a setter with one.
template <const std::string& (AssetsManager::*Get)() const, void (AssetsManager::*Set)(const std::string&)>
int stringProperty(lua_State* L, bool set, const char* binding, const char* scriptName) {
    // One body serves both directions. The set flag chooses the expected count (1 for the setter,
    // 0 for the getter) and which pointer-to-member runs.
    AssetsManager* self = selfWithArguments<AssetsManager>(L, kManager, binding, scriptName, set ? 1 : 0);
    if (!set) {
        // Get returns a reference, and pushString copies its bytes into a Lua string, so the
        // script's value does not change when the manager's field changes later.
        pushString(L, (self->*Get)());
        return 1;
    }
    (self->*Set)(stringArgument(L, 2, binding, scriptName));
    return 0;
}

// Each getter and setter pair instantiates stringProperty with the same two member pointers and
// differs only in the set flag and the names. Adding a property means two such wrappers and two
// rows in kAssetsManagerFunctions.
int lua_engine_extension_AssetsManager_getPackageUrl(lua_State* L) {
    return stringProperty<&AssetsManager::getPackageUrl, &AssetsManager::setPackageUrl>(L, false, MANAGER("getPackageUrl"));
}
int lua_engine_extension_AssetsManager_setPackageUrl(lua_State* L) {
    return stringProperty<&AssetsManager::getPackageUrl, &AssetsManager::setPackageUrl>(L, true, MANAGER("setPackageUrl"));
}
int lua_engine_extension_AssetsManager_getVersionFileUrl(lua_State* L) {
    return stringProperty<&AssetsManager::getVersionFileUrl, &AssetsManager::setVersionFileUrl>(L, false, MANAGER("getVersionFileUrl"));
}
int lua_engine_extension_AssetsManager_setVersionFileUrl(lua_State* L) {
    return stringProperty<&AssetsManager::getVersionFileUrl, &AssetsManager::setVersionFileUrl>(L, true, MANAGER("setVersionFileUrl"));
}
int lua_engine_extension_AssetsManager_getStoragePath(lua_State* L) {
    return stringProperty<&AssetsManager::getStoragePath, &AssetsManager::setStoragePath>(L, false, MANAGER("getStoragePath"));
}
int lua_engine_extension_AssetsManager_setStoragePath(lua_State* L) {
    return stringProperty<&AssetsManager::getStoragePath, &AssetsManager::setStoragePath>(L, true, MANAGER("setStoragePath"));
}

int lua_engine_extension_AssetsManager_setConnectionTimeout(lua_State* L) {
    AssetsManager* self = selfWithArguments<AssetsManager>(L, kManager, MANAGER("setConnectionTimeout"), 1);
    uint32_t seconds = 0;
    // The timeout must convert through luaToUint32. If it does not, the error names the binding
    // and setConnectionTimeout is not reached.
    if (!luaToUint32(L, 2, &seconds, "cc.AssetsManager:setConnectionTimeout"))
        return raise(L, "invalid arguments in function '%s'", "lua_engine_extension_AssetsManager_setConnectionTimeout");
    self->setConnectionTimeout(seconds);
    return 0;
}

int lua_engine_extension_AssetsManager_getConnectionTimeout(lua_State* L) {
    // lua_pushnumber hands the timeout to Lua as a lua_Number, whatever integer type
    // getConnectionTimeout returns.
    lua_pushnumber(L, selfWithArguments<AssetsManager>(L, kManager, MANAGER("getConnectionTimeout"), 0)->getConnectionTimeout());
    return 1;
}

#undef MANAGER

// --- cc.AssetsManagerEx

const char kManagerEx[] = "cc.AssetsManagerEx";
// This follows the same two-name pattern as MANAGER, with the AssetsManagerEx prefixes.
#define MANAGER_EX(name) "lua_engine_extension_AssetsManagerEx_" name, "cc.AssetsManagerEx:" name

int lua_engine_extension_AssetsManagerEx_create(lua_State* L) {
    const char* binding = "lua_engine_extension_AssetsManagerEx_create";
    checkClassTable(L, kManagerEx, binding);
    int argc = lua_gettop(L) - 1;
    // Exactly two arguments are required after the class table. Unlike cc.AssetsManager:create,
    // there is no form without arguments.
    if (argc != 2) return raise(L, "%s has wrong number of arguments: %d, was expecting %d \n", "cc.AssetsManagerEx:create", argc, 2);
    // Slot 2 is the manifest URL and slot 3 is the storage path, in the order
    // AssetsManagerEx::create takes them.
    std::string manifestUrl = stringArgument(L, 2, MANAGER_EX("create"));
    std::string storagePath = stringArgument(L, 3, MANAGER_EX("create"));
    // The new manager is pushed under cc.AssetsManagerEx, the type the action and getter wrappers
    // below check self against.
    pushObject(L, AssetsManagerEx::create(manifestUrl, storagePath), kManagerEx);
    return 1;
}

// This is the shared body of the argument-free actions that return nothing. It checks self and a
// count of zero, then calls the member through the pointer-to-member Action.
template <void (AssetsManagerEx::*Action)()>
int managerExAction(lua_State* L, const char* binding, const char* scriptName) {
    (selfWithArguments<AssetsManagerEx>(L, kManagerEx, binding, scriptName, 0)->*Action)();
    return 0;
}

// Each of these three instantiates managerExAction with its engine member, so the three bodies are
// identical apart from the member and the names.
int lua_engine_extension_AssetsManagerEx_checkUpdate(lua_State* L) {
    return managerExAction<&AssetsManagerEx::checkUpdate>(L, MANAGER_EX("checkUpdate"));
}
int lua_engine_extension_AssetsManagerEx_update(lua_State* L) {
    return managerExAction<&AssetsManagerEx::update>(L, MANAGER_EX("update"));
}
int lua_engine_extension_AssetsManagerEx_downloadFailedAssets(lua_State* L) {
    return managerExAction<&AssetsManagerEx::downloadFailedAssets>(L, MANAGER_EX("downloadFailedAssets"));
}

int lua_engine_extension_AssetsManagerEx_getState(lua_State* L) {
    // The state enumeration goes to Lua as its integer value, so scripts compare it against
    // numbers.
    lua_pushinteger(L, static_cast<int>(selfWithArguments<AssetsManagerEx>(L, kManagerEx, MANAGER_EX("getState"), 0)->getState()));
    return 1;
}

int lua_engine_extension_AssetsManagerEx_getStoragePath(lua_State* L) {
    pushString(L, selfWithArguments<AssetsManagerEx>(L, kManagerEx, MANAGER_EX("getStoragePath"), 0)->getStoragePath());
    return 1;
}

int lua_engine_extension_AssetsManagerEx_getLocalManifest(lua_State* L) {
    // The local manifest is pushed under cc.Manifest, so the script can call the cc.Manifest
    // functions below on it. getRemoteManifest does the same for the remote one.
    pushObject(L, selfWithArguments<AssetsManagerEx>(L, kManagerEx, MANAGER_EX("getLocalManifest"), 0)->getLocalManifest(), "cc.Manifest");
    return 1;
}

int lua_engine_extension_AssetsManagerEx_getRemoteManifest(lua_State* L) {
    pushObject(L, selfWithArguments<AssetsManagerEx>(L, kManagerEx, MANAGER_EX("getRemoteManifest"), 0)->getRemoteManifest(), "cc.Manifest");
    return 1;
}

#undef MANAGER_EX

// --- cc.Manifest

const char kManifest[] = "cc.Manifest";
#define MANIFEST(name) "lua_engine_extension_Manifest_" name, "cc.Manifest:" name

// Pushes the result of one of Manifest's string getters. The four wrappers below differ only in
// the member pointer they pass.
template <const std::string& (Manifest::*Get)() const>
int manifestText(lua_State* L, const char* binding, const char* scriptName) {
    pushString(L, (selfWithArguments<Manifest>(L, kManifest, binding, scriptName, 0)->*Get)());
    return 1;
}

int lua_engine_extension_Manifest_getVersion(lua_State* L) { return manifestText<&Manifest::getVersion>(L, MANIFEST("getVersion")); }
int lua_engine_extension_Manifest_getPackageUrl(lua_State* L) { return manifestText<&Manifest::getPackageUrl>(L, MANIFEST("getPackageUrl")); }
int lua_engine_extension_Manifest_getManifestFileUrl(lua_State* L) { return manifestText<&Manifest::getManifestFileUrl>(L, MANIFEST("getManifestFileUrl")); }
int lua_engine_extension_Manifest_getVersionFileUrl(lua_State* L) { return manifestText<&Manifest::getVersionFileUrl>(L, MANIFEST("getVersionFileUrl")); }

int lua_engine_extension_Manifest_getSearchPaths(lua_State* L) {
    // stringVectorToLua pushes the list of search paths as the call's single result.
    stringVectorToLua(L, selfWithArguments<Manifest>(L, kManifest, MANIFEST("getSearchPaths"), 0)->getSearchPaths());
    return 1;
}

int lua_engine_extension_Manifest_isLoaded(lua_State* L) {
    // isLoaded and isVersionLoaded both hand the engine's bool back through lua_pushboolean.
    lua_pushboolean(L, selfWithArguments<Manifest>(L, kManifest, MANIFEST("isLoaded"), 0)->isLoaded());
    return 1;
}

int lua_engine_extension_Manifest_isVersionLoaded(lua_State* L) {
    lua_pushboolean(L, selfWithArguments<Manifest>(L, kManifest, MANIFEST("isVersionLoaded"), 0)->isVersionLoaded());
    return 1;
}

#undef MANIFEST

// --- cc.EventAssetsManagerEx

const char kEvent[] = "cc.EventAssetsManagerEx";
// This follows the same two-name pattern as MANAGER, with the EventAssetsManagerEx prefixes.
#define EVENT(name) "lua_engine_extension_EventAssetsManagerEx_" name, "cc.EventAssetsManagerEx:" name

// This is the self check shared by the event getters. Each getter takes no argument besides the
// event.
EventAssetsManagerEx* event(lua_State* L, const char* binding, const char* scriptName) {
    return selfWithArguments<EventAssetsManagerEx>(L, kEvent, binding, scriptName, 0);
}

int lua_engine_extension_EventAssetsManagerEx_getEventCode(lua_State* L) {
    // The event code enumeration is cast to int and pushed as a Lua integer.
    lua_pushinteger(L, static_cast<int>(event(L, EVENT("getEventCode"))->getEventCode()));
    return 1;
}
int lua_engine_extension_EventAssetsManagerEx_getMessage(lua_State* L) {
    pushString(L, event(L, EVENT("getMessage"))->getMessage());
    return 1;
}
int lua_engine_extension_EventAssetsManagerEx_getAssetId(lua_State* L) {
    pushString(L, event(L, EVENT("getAssetId"))->getAssetId());
    return 1;
}
int lua_engine_extension_EventAssetsManagerEx_getAssetsManagerEx(lua_State* L) {
    // The event's manager is pushed under cc.AssetsManagerEx, so a handler can call that class's
    // methods, such as getLocalManifest, on it.
    pushObject(L, event(L, EVENT("getAssetsManagerEx"))->getAssetsManagerEx(), kManagerEx);
    return 1;
}
int lua_engine_extension_EventAssetsManagerEx_getPercent(lua_State* L) {
    // Both progress values, overall and by file, go to Lua through lua_pushnumber.
    lua_pushnumber(L, event(L, EVENT("getPercent"))->getPercent());
    return 1;
}
int lua_engine_extension_EventAssetsManagerEx_getPercentByFile(lua_State* L) {
    lua_pushnumber(L, event(L, EVENT("getPercentByFile"))->getPercentByFile());
    return 1;
}
int lua_engine_extension_EventAssetsManagerEx_getCURLECode(lua_State* L) {
    // The CURL easy code and multi code are pushed as Lua integers, exactly as the event returns
    // them.
    lua_pushinteger(L, event(L, EVENT("getCURLECode"))->getCURLECode());
    return 1;
}
int lua_engine_extension_EventAssetsManagerEx_getCURLMCode(lua_State* L) {
    lua_pushinteger(L, event(L, EVENT("getCURLMCode"))->getCURLMCode());
    return 1;
}

#undef EVENT

// This table maps the method names that scripts call to the wrappers above. It ends with the
// nullptr pair that luaL_Reg arrays need, as do the three tables after it.
const luaL_Reg kAssetsManagerFunctions[] = {
    {"create", lua_engine_extension_AssetsManager_create},
    {"update", lua_engine_extension_AssetsManager_update},
    {"getVersion", lua_engine_extension_AssetsManager_getVersion},
    {"deleteVersion", lua_engine_extension_AssetsManager_deleteVersion},
    {"getPackageUrl", lua_engine_extension_AssetsManager_getPackageUrl},
    {"setPackageUrl", lua_engine_extension_AssetsManager_setPackageUrl},
    {"getVersionFileUrl", lua_engine_extension_AssetsManager_getVersionFileUrl},
    {"setVersionFileUrl", lua_engine_extension_AssetsManager_setVersionFileUrl},
    {"getStoragePath", lua_engine_extension_AssetsManager_getStoragePath},
    {"setStoragePath", lua_engine_extension_AssetsManager_setStoragePath},
    {"getConnectionTimeout", lua_engine_extension_AssetsManager_getConnectionTimeout},
    {"setConnectionTimeout", lua_engine_extension_AssetsManager_setConnectionTimeout},
    {nullptr, nullptr},
};

const luaL_Reg kAssetsManagerExFunctions[] = {
    {"create", lua_engine_extension_AssetsManagerEx_create},
    {"checkUpdate", lua_engine_extension_AssetsManagerEx_checkUpdate},
    {"update", lua_engine_extension_AssetsManagerEx_update},
    {"downloadFailedAssets", lua_engine_extension_AssetsManagerEx_downloadFailedAssets},
    {"getState", lua_engine_extension_AssetsManagerEx_getState},
    {"getStoragePath", lua_engine_extension_AssetsManagerEx_getStoragePath},
    {"getLocalManifest", lua_engine_extension_AssetsManagerEx_getLocalManifest},
    {"getRemoteManifest", lua_engine_extension_AssetsManagerEx_getRemoteManifest},
    {nullptr, nullptr},
};

const luaL_Reg kManifestFunctions[] = {
    {"getVersion", lua_engine_extension_Manifest_getVersion},
    {"getPackageUrl", lua_engine_extension_Manifest_getPackageUrl},
    {"getManifestFileUrl", lua_engine_extension_Manifest_getManifestFileUrl},
    {"getVersionFileUrl", lua_engine_extension_Manifest_getVersionFileUrl},
    {"getSearchPaths", lua_engine_extension_Manifest_getSearchPaths},
    {"isLoaded", lua_engine_extension_Manifest_isLoaded},
    {"isVersionLoaded", lua_engine_extension_Manifest_isVersionLoaded},
    {nullptr, nullptr},
};

const luaL_Reg kEventFunctions[] = {
    {"getEventCode", lua_engine_extension_EventAssetsManagerEx_getEventCode},
    {"getMessage", lua_engine_extension_EventAssetsManagerEx_getMessage},
    {"getAssetId", lua_engine_extension_EventAssetsManagerEx_getAssetId},
    {"getAssetsManagerEx", lua_engine_extension_EventAssetsManagerEx_getAssetsManagerEx},
    {"getPercent", lua_engine_extension_EventAssetsManagerEx_getPercent},
    {"getPercentByFile", lua_engine_extension_EventAssetsManagerEx_getPercentByFile},
    {"getCURLECode", lua_engine_extension_EventAssetsManagerEx_getCURLECode},
    {"getCURLMCode", lua_engine_extension_EventAssetsManagerEx_getCURLMCode},
    {nullptr, nullptr},
};

}  // namespace

// These accessors hand each table to the registration code. The arrays are const objects at
// namespace scope with static storage, so the returned pointers stay valid for the whole run.
const luaL_Reg* generatedAssetsManagerFunctions() { return kAssetsManagerFunctions; }
const luaL_Reg* generatedAssetsManagerExFunctions() { return kAssetsManagerExFunctions; }
const luaL_Reg* generatedManifestFunctions() { return kManifestFunctions; }
const luaL_Reg* generatedEventAssetsManagerExFunctions() { return kEventFunctions; }

}  // namespace modules
