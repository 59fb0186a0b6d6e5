// Whole files as Lua strings, the user-defaults singleton and property files
// owned by Lua.
#include <string>

#include "engine/base/LegacyTypes.h"
#include "engine/base/Properties.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "src/engine-bindings/files/FileBindings.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/tolua_fix.h"

using namespace binding;

namespace {

// ---- cc.FileUtils ----------------------------------------------------------

int tolua_engine_FileUtils_getDataFromFile(lua_State* L) {
    // Resolves the FileUtils object from argument 1; argumentCount counts only the arguments after
    // it, so the file name sits at stack index 2.
    auto* files = checkSelf<engine::FileUtils>(L, "cc.FileUtils", "tolua_engine_FileUtils_getDataFromFile",
                                               Gone::Self);
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, "cc.FileUtils:getDataFromFile", argc, 1, Count::Manual);
    std::string name;
    // When the name is not a string, nothing is pushed and the call returns no values.
    if (!luaToStdString(L, 2, &name, "cc.FileUtils:getDataFromFile")) return 0;
    engine::Data data = files->getDataFromFile(name);
    // A null Data covers both an empty file and a failed read, so isFileExist tells them apart.
    if (!data.isNull()) {
        // The explicit length keeps every byte, zero bytes included, in the Lua string.
        lua_pushlstring(L, reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
    } else if (files->isFileExist(name)) {
        lua_pushstring(L, "");  // an empty file
    } else {
        lua_pushnil(L);  // a file that cannot be read
    }
    return 1;
}

int tolua_engine_FileUtils_getStringFromFile(lua_State* L) {
    auto* files = checkSelf<engine::FileUtils>(L, "cc.FileUtils", "tolua_engine_FileUtils_getStringFromFile",
                                               Gone::Self);
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, "cc.FileUtils:getStringFromFile", argc, 1, Count::Manual);
    std::string name;
    if (!luaToStdString(L, 2, &name, "cc.FileUtils:getStringFromFile")) return 0;
    // Unlike getDataFromFile, the name is first resolved through fullPathForFilename before the
    // contents are read.
    engine::__String* contents = engine::__String::createWithContentsOfFile(files->fullPathForFilename(name));
    if (contents) {
        // lua_pushstring reads a C string, so the Lua string ends at the first zero byte of the
        // contents.
        lua_pushstring(L, contents->getCString());
    } else {
        lua_pushnil(L);
    }
    return 1;
}

// ---- cc.UserDefault ---------------------------------------------------------------

int tolua_engine_UserDefault_getInstance(lua_State* L) {
    // A static call: argument 1 must be the class table, not an instance.
    checkClassTable(L, "cc.UserDefault", "tolua_engine_UserDefault_getInstance");
    int argc = argumentCount(L);
    if (argc != 0) return raiseCount(L, "cc.UserDefault:getInstance", argc, 0, Count::Manual);
    // The singleton is pushed as a plain usertype with no collector registered, so Lua never
    // deletes it.
    tolua_pushusertype(L, engine::UserDefault::getInstance(), "cc.UserDefault");
    return 1;
}

// ---- cc.Properties -------------------------------------------------------------

int lua_engine_Properties_createNonRefCounted(lua_State* L) {
    checkClassTable(L, "cc.Properties", "lua_engine_Properties_createNonRefCounted");
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, "cc.Properties:createNonRefCounted", argc, 1, Count::Creator);
    std::string path;
    if (!luaToStdString(L, 2, &path, "cc.Properties:createNonRefCounted")) {
        // Unlike the FileUtils members, a non-string path raises an invalid-arguments error
        // instead of returning nothing.
        return raiseInvalidArguments(L, "lua_engine_Properties_createNonRefCounted");
    }
    engine::Properties* properties = engine::Properties::createNonRefCounted(path);
    objectToLua<engine::Properties>(L, "cc.Properties", properties);
    // Lua owns the object: the class's collector deletes it with the userdata.
    if (properties) tolua_register_gc(L, lua_gettop(L));
    return 1;
}

int lua_engine_Properties_collect(lua_State* L) {
    // The object came from createNonRefCounted, so a plain delete is its release;
    // toluafix_collected_object takes the pointer from the userdata at index 1.
    delete static_cast<engine::Properties*>(toluafix_collected_object(L, 1));
    return 0;
}

}  // namespace

namespace corebind {

// Each table is a function-local static ending in the {nullptr, nullptr} sentinel that luaL_Reg
// lists need, so the returned pointer stays valid for the life of the program.
const luaL_Reg* fileUtilsManualMethods() {
    static const luaL_Reg functions[] = {{"getStringFromFile", tolua_engine_FileUtils_getStringFromFile},
                                         {"getDataFromFile", tolua_engine_FileUtils_getDataFromFile},
                                         {nullptr, nullptr}};
    return functions;
}

const luaL_Reg* userDefaultManualMethods() {
    static const luaL_Reg functions[] = {{"getInstance", tolua_engine_UserDefault_getInstance}, {nullptr, nullptr}};
    return functions;
}

const luaL_Reg* propertiesManualMethods() {
    // The collector entry is what deletes the objects for which createNonRefCounted registered
    // garbage collection.
    static const luaL_Reg functions[] = {{"createNonRefCounted", lua_engine_Properties_createNonRefCounted},
                                         {".collector", lua_engine_Properties_collect},
                                         {nullptr, nullptr}};
    return functions;
}

}  // namespace corebind
