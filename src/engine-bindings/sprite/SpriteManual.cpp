// Sprites made from polygon information, the polygon information object that
// Lua owns, a batch node's descendants, and the two-number "setBlendFunc" of
// the sprite and the batch node.
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/AutoPolygon.h"
#include "engine/scene/Sprite.h"
#include "src/engine-bindings/common/BlendFunc.h"
#include "src/engine-bindings/sprite/SpriteBindings.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/tolua_fix.h"

using namespace binding;
using engine::PolygonInfo;

namespace {

// Only logs the message; the caller goes on with the null pointer and decides what to return.
void warnNoNativeObject(const char* scriptName, int argument) {
    engine::log("Warning: %s argument %d is invalid native object(nullptr)", scriptName, argument);
}

// Hands a heap PolygonInfo to Lua, which deletes it with the userdata.
void pushOwnedPolygonInfo(lua_State* L, PolygonInfo* info) {
    // A null info is pushed without registering it for collection, so there is nothing for Lua to
    // delete.
    objectToLua<PolygonInfo>(L, "cc.PolygonInfo", info);
    // Registering the userdata for collection makes Lua call the ".collector" set by
    // extendPolygonInfo, which deletes the heap object.
    if (info) tolua_register_gc(L, lua_gettop(L));
}

// ---- cc.Sprite ---------------------------------------------------------------

int lua_engine_Sprite_create(lua_State* L) {
    // Index 1 holds the class table because this is a call on the class, so the script's arguments
    // start at index 2.
    checkClassTable(L, "cc.Sprite", "lua_engine_Sprite_create");
    int argc = argumentCount(L);
    engine::Sprite* sprite = nullptr;
    // The form is chosen by count. No arguments gives an empty sprite, one argument is a file name
    // or polygon information, and two arguments are a file name and a rect.
    if (argc == 0) {
        sprite = engine::Sprite::create();
    } else if (argc == 1) {
        std::string fileName;
        // lua_isstring is also true for numbers, so a number argument is taken as a file name.
        if (lua_isstring(L, 2) && luaToStdString(L, 2, &fileName, "cc.Sprite:create")) {
            sprite = engine::Sprite::create(fileName);
        } else if (luaIsUsertypeOrNil(L, 2, "cc.PolygonInfo", false)) {
            auto* info = static_cast<PolygonInfo*>(tolua_tousertype(L, 2, nullptr));
            // Without polygon information there is nothing to make a sprite of.
            if (info) {
                sprite = engine::Sprite::create(*info);
            } else {
                // The sprite stays null here, and the null pointer is what gets pushed.
                warnNoNativeObject("cc.Sprite:create", 2);
            }
        } else {
            return raiseCount(L, "cc.Sprite:create", argc, 2, Count::Plain);
        }
    } else if (argc == 2) {
        std::string fileName;
        engine::Rect rect;
        // If either conversion fails, the count error is raised, the same as for a wrong number of
        // arguments.
        if (!luaToStdString(L, 2, &fileName, "cc.Sprite:create") || !luaToRect(L, 3, &rect, "cc.Sprite:create")) {
            return raiseCount(L, "cc.Sprite:create", argc, 2, Count::Plain);
        }
        // The file name and rect are passed together to the two-argument create.
        sprite = engine::Sprite::create(fileName, rect);
    } else {
        return raiseCount(L, "cc.Sprite:create", argc, 2, Count::Plain);
    }
    pushObject(L, sprite, "cc.Sprite");
    return 1;
}

// Argument 2 as polygon information (null for nil or a gone object, after
// the warning); raises for anything else.
PolygonInfo* polygonArgument(lua_State* L, const char* bindingName, const char* scriptName) {
    // Nil is accepted here, so the null check is left to the caller.
    if (!luaIsUsertypeOrNil(L, 2, "cc.PolygonInfo", false)) raiseInvalidArguments(L, bindingName);
    auto* info = static_cast<PolygonInfo*>(tolua_tousertype(L, 2, nullptr));
    if (!info) warnNoNativeObject(scriptName, 2);
    return info;
}

int lua_engine_Sprite_initWithPolygon(lua_State* L) {
    auto* sprite = checkSelf<engine::Sprite>(L, "cc.Sprite", "lua_engine_Sprite_initWithPolygon", Gone::Cobj);
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, "cc.Sprite:initWithPolygon", argc, 1, Count::Generated);
    PolygonInfo* info = polygonArgument(L, "lua_engine_Sprite_initWithPolygon", "cc.Sprite:initWithPolygon");
    // With no polygon information, initWithPolygon is never called and false is returned.
    lua_pushboolean(L, info ? sprite->initWithPolygon(*info) : false);
    return 1;
}

int lua_engine_Sprite_setPolygonInfo(lua_State* L) {
    auto* sprite = checkSelf<engine::Sprite>(L, "cc.Sprite", "lua_engine_Sprite_setPolygonInfo", Gone::Cobj);
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, "cc.Sprite:setPolygonInfo", argc, 1, Count::Generated);
    PolygonInfo* info = polygonArgument(L, "lua_engine_Sprite_setPolygonInfo", "cc.Sprite:setPolygonInfo");
    // A null argument leaves the sprite's current polygon unchanged.
    if (info) sprite->setPolygonInfo(*info);
    // Keeping only self on the stack makes the call return the sprite, so scripts can chain calls.
    lua_settop(L, 1);
    return 1;
}

// ---- cc.AutoPolygon, cc.PolygonInfo ----------------------------------------------

int lua_engine_AutoPolygon_generatePolygon(lua_State* L) {
    checkClassTable(L, "cc.AutoPolygon", "lua_engine_AutoPolygon_generatePolygon");
    int argc = argumentCount(L);
    // The function takes one to four arguments: file name, rect, epsilon and threshold. Values
    // that are left out keep the defaults below.
    if (argc < 1 || argc > 4) return raiseCount(L, "cc.AutoPolygon:generatePolygon", argc, 1, Count::Creator);
    const char* script = "cc.AutoPolygon:generatePolygon";
    std::string fileName;
    engine::Rect rect = engine::Rect::ZERO;
    double epsilon = 2.0;
    double threshold = 0.05;
    // The short-circuit on ok stops at the first bad argument. For example,
    // generatePolygon("a.png", rect) has argc 2, so epsilon stays 2.0 and threshold stays 0.05.
    bool ok = luaToStdString(L, 2, &fileName, script);
    if (ok && argc >= 2) ok = luaToRect(L, 3, &rect, script);
    if (ok && argc >= 3) ok = luaToNumber(L, 4, &epsilon, script);
    if (ok && argc >= 4) ok = luaToNumber(L, 5, &threshold, script);
    if (!ok) return raiseInvalidArguments(L, "lua_engine_AutoPolygon_generatePolygon");
    // The result is copied onto the heap so that Lua can own it and delete it through its
    // collector.
    auto* info = new PolygonInfo(engine::AutoPolygon::generatePolygon(fileName, rect, static_cast<float>(epsilon),
                                                                       static_cast<float>(threshold)));
    pushOwnedPolygonInfo(L, info);
    return 1;
}

int lua_engine_AutoPolygon_collect(lua_State* L) {
    // This runs as the class's ".collector". Deleting a null pointer does nothing.
    delete static_cast<engine::AutoPolygon*>(toluafix_collected_object(L, 1));
    return 0;
}

int lua_engine_PolygonInfo_collect(lua_State* L) {
    delete static_cast<PolygonInfo*>(toluafix_collected_object(L, 1));
    return 0;
}

// Raises a type error when argument 1 is not a cc.PolygonInfo, and raises the gone error when its
// object is null. Any pointer returned is therefore non-null.
PolygonInfo* polygonSelf(lua_State* L, const char* bindingName) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "cc.PolygonInfo", 0, &err)) raiseTypeError(L, bindingName, &err);
    auto* info = static_cast<PolygonInfo*>(tolua_tousertype(L, 1, nullptr));
    if (!info) raiseGone(L, bindingName, Gone::Self);
    return info;
}

int lua_engine_get_PolygonInfo_rect(lua_State* L) {
    rectToLua(L, polygonSelf(L, "lua_engine_get_PolygonInfo_rect")->rect);
    return 1;
}

int lua_engine_set_PolygonInfo_rect(lua_State* L) {
    PolygonInfo* info = polygonSelf(L, "lua_engine_set_PolygonInfo_rect");
    // A setter is called with self and the new value. Any other stack size is ignored.
    if (lua_gettop(L) != 2) return 0;
    tolua_Error err;
    if (!tolua_istable(L, 2, 0, &err)) return raiseTypeError(L, "lua_engine_set_PolygonInfo_rect", &err);
    engine::Rect rect;
    // A table that luaToRect rejects leaves the old rect in place.
    if (luaToRect(L, 2, &rect, "cc.PolygonInfo:rect")) info->rect = rect;
    return 0;
}

int lua_engine_get_PolygonInfo_filename(lua_State* L) {
    lua_pushstring(L, polygonSelf(L, "lua_engine_get_PolygonInfo_filename")->getFilename().c_str());
    return 1;
}

// Argument 2 is read as the new file name.
int lua_engine_set_PolygonInfo_filename(lua_State* L) {
    PolygonInfo* info = polygonSelf(L, "lua_engine_set_PolygonInfo_filename");
    if (lua_gettop(L) != 2) return 0;
    std::string fileName;
    luaToStdString(L, 2, &fileName, "cc.PolygonInfo:filename");
    info->setFilename(fileName);
    return 0;
}

// ---- cc.SpriteBatchNode --------------------------------------------------------------

int lua_engine_SpriteBatchNode_getDescendants(lua_State* L) {
    tolua_Error err;
    // Both the type check and the null check raise before any argument count is looked at.
    if (!tolua_isusertype(L, 1, "cc.SpriteBatchNode", 0, &err)) {
        return raiseTypeError(L, "lua_engine_SpriteBatchNode_getDescendants", &err);
    }
    auto* batch = static_cast<engine::SpriteBatchNode*>(tolua_tousertype(L, 1, nullptr));
    if (!batch) return raiseGone(L, "tolua_engine_SpriteBatchNode_getDescendants", Gone::Cobj);
    int argc = argumentCount(L);
    if (argc != 0) return raiseCount(L, "cc.SpriteBatchNode:getDescendants", argc, 0, Count::Generated);
    // Works on a copy of the list, so the Lua table reflects the descendants at the moment of the
    // call.
    std::vector<engine::Sprite*> sprites = batch->getDescendants();
    lua_newtable(L);
    int index = 1;
    for (engine::Sprite* sprite : sprites) {
        // Null entries are skipped without advancing the index, so the table stays a sequence. For
        // example, {s1, null, s2} becomes {[1] = s1, [2] = s2}.
        if (!sprite) continue;
        lua_pushinteger(L, index++);
        // The batch node's children keep the sprites alive; the push roots
        // them for Lua like any other object.
        pushObject(L, sprite, "cc.Sprite");
        // A raw set is enough because the table is new and has no metatable.
        lua_rawset(L, -3);
    }
    return 1;
}

}  // namespace

namespace corebind {

// The arrays are static so the returned pointer stays valid after return. Each array ends with a
// null row.
const luaL_Reg* spriteManualMethods() {
    static const luaL_Reg functions[] = {{"initWithPolygon", lua_engine_Sprite_initWithPolygon},
                                         {"setPolygonInfo", lua_engine_Sprite_setPolygonInfo},
                                         {"create", lua_engine_Sprite_create},
                                         {nullptr, nullptr}};
    return functions;
}

const luaL_Reg* spriteBatchNodeManualMethods() {
    static const luaL_Reg functions[] = {{"getDescendants", lua_engine_SpriteBatchNode_getDescendants},
                                         {nullptr, nullptr}};
    return functions;
}

const luaL_Reg* autoPolygonManualMethods() {
    static const luaL_Reg functions[] = {{"generatePolygon", lua_engine_AutoPolygon_generatePolygon},
                                         {".collector", lua_engine_AutoPolygon_collect},
                                         {nullptr, nullptr}};
    return functions;
}

bool extendPolygonInfo(lua_State* L) {
    // This pushes the registry entry, or nil when the class was never registered.
    luaL_getmetatable(L, "cc.PolygonInfo");
    bool registered = lua_istable(L, -1);
    if (registered) {
        // tolua_variable adds the getter and setter to the table on top of the stack, which is the
        // class metatable.
        tolua_variable(L, "rect", lua_engine_get_PolygonInfo_rect, lua_engine_set_PolygonInfo_rect);
        tolua_variable(L, "filename", lua_engine_get_PolygonInfo_filename, lua_engine_set_PolygonInfo_filename);
        lua_pushstring(L, ".collector");
        lua_pushcfunction(L, lua_engine_PolygonInfo_collect);
        lua_rawset(L, -3);
    }
    // This pops either the metatable or the nil, so the stack stays balanced in both cases.
    lua_pop(L, 1);
    return registered;
}

}  // namespace corebind

// Defines the row functions declared in the header for the two-number setBlendFunc of each class.
BLEND_FUNC_ROW(spriteBlendFuncMethods, "cc.Sprite")
BLEND_FUNC_ROW(spriteBatchNodeBlendFuncMethods, "cc.SpriteBatchNode")
