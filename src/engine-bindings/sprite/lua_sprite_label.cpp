// Sprites made from polygon information, the polygon information object that
// Lua owns, the two label constructors, asynchronous texture loading, the
// camera queries and a batch node's descendants.
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/AutoPolygon.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/engine-bindings/UtilsManualMethods.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/tolua_fix.h"

using namespace binding;
using namespace binding;
using engine::PolygonInfo;

namespace {

// Logs instead of raising, so the binding goes on with a null object after the warning.
void warnNoNativeObject(const char* scriptName, int argument) {
    engine::log("Warning: %s argument %d is invalid native object(nullptr)", scriptName, argument);
}

// Hands a heap PolygonInfo to Lua, which deletes it with the userdata.
void pushOwnedPolygonInfo(lua_State* L, PolygonInfo* info) {
    objectToLua<PolygonInfo>(L, "cc.PolygonInfo", info);
    // Only a real object is tied to garbage collection; for a null pointer nothing is registered.
    if (info) tolua_register_gc(L, lua_gettop(L));
}

// ---- cc.Sprite ---------------------------------------------------------------

int lua_engine_Sprite_create(lua_State* L) {
    // Called on the class table, so script arguments start at stack position 2.
    checkClassTable(L, "cc.Sprite", "lua_engine_Sprite_create");
    int argc = argumentCount(L);
    engine::Sprite* sprite = nullptr;
    if (argc == 0) {
        // With no arguments the engine's default creator makes an empty sprite.
        sprite = engine::Sprite::create();
    } else if (argc == 1) {
        std::string fileName;
        // lua_isstring also accepts numbers, so a number argument is read as a file name, not
        // tested as polygon information.
        if (lua_isstring(L, 2) && luaToStdString(L, 2, &fileName, "cc.Sprite:create")) {
            sprite = engine::Sprite::create(fileName);
        } else if (luaIsUsertypeOrNil(L, 2, "cc.PolygonInfo", false)) {
            auto* info = static_cast<PolygonInfo*>(tolua_tousertype(L, 2, nullptr));
            // Without polygon information there is nothing to make a sprite of.
            if (info) {
                sprite = engine::Sprite::create(*info);
            } else {
                warnNoNativeObject("cc.Sprite:create", 2);
            }
        } else {
            // Every failing shape reports the same count message, with 2 as the expected number.
            return raiseCount(L, "cc.Sprite:create", argc, 2, Count::Plain);
        }
    } else if (argc == 2) {
        std::string fileName;
        engine::Rect rect;
        if (!luaToStdString(L, 2, &fileName, "cc.Sprite:create") || !luaToRect(L, 3, &rect, "cc.Sprite:create")) {
            return raiseCount(L, "cc.Sprite:create", argc, 2, Count::Plain);
        }
        // Position 2 is a file name and position 3 a rectangle table; if either conversion fails,
        // the call raises before anything is created.
        sprite = engine::Sprite::create(fileName, rect);
    } else {
        return raiseCount(L, "cc.Sprite:create", argc, 2, Count::Plain);
    }
    // When polygon information was nil or gone, sprite is still null at this point and that null
    // is what gets pushed.
    pushObject(L, sprite, "cc.Sprite");
    return 1;
}

// Argument 2 as polygon information (null for nil or a gone object, after
// the warning); raises for anything else.
PolygonInfo* polygonArgument(lua_State* L, const char* bindingName, const char* scriptName) {
    // Accepts nil as well, so a nil argument reaches the warning below instead of raising a type
    // error.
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
    // With no polygon information, initWithPolygon is not called and the result is false.
    lua_pushboolean(L, info ? sprite->initWithPolygon(*info) : false);
    return 1;
}

int lua_engine_Sprite_setPolygonInfo(lua_State* L) {
    auto* sprite = checkSelf<engine::Sprite>(L, "cc.Sprite", "lua_engine_Sprite_setPolygonInfo", Gone::Cobj);
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, "cc.Sprite:setPolygonInfo", argc, 1, Count::Generated);
    PolygonInfo* info = polygonArgument(L, "lua_engine_Sprite_setPolygonInfo", "cc.Sprite:setPolygonInfo");
    if (info) sprite->setPolygonInfo(*info);
    // Leaves only self on the stack, so the one result is the sprite itself; a null polygon leaves
    // the sprite unchanged but still returns it.
    lua_settop(L, 1);
    return 1;
}

// ---- cc.AutoPolygon, cc.PolygonInfo ----------------------------------------------

int lua_engine_AutoPolygon_generatePolygon(lua_State* L) {
    checkClassTable(L, "cc.AutoPolygon", "lua_engine_AutoPolygon_generatePolygon");
    int argc = argumentCount(L);
    // Takes 1 to 4 arguments after the class table: file name, then an optional rectangle, epsilon
    // and threshold.
    if (argc < 1 || argc > 4) return raiseCount(L, "cc.AutoPolygon:generatePolygon", argc, 1, Count::Creator);
    const char* script = "cc.AutoPolygon:generatePolygon";
    std::string fileName;
    engine::Rect rect = engine::Rect::ZERO;
    // Defaults used when the caller stops early: a zero rectangle, epsilon 2.0 and threshold 0.05.
    double epsilon = 2.0;
    double threshold = 0.05;
    bool ok = luaToStdString(L, 2, &fileName, script);
    // Each optional value is read only if the one before it converted and the caller passed it;
    // for example, with argc 2 the rectangle comes from position 3, while epsilon and threshold
    // keep 2.0 and 0.05.
    if (ok && argc >= 2) ok = luaToRect(L, 3, &rect, script);
    if (ok && argc >= 3) ok = luaToNumber(L, 4, &epsilon, script);
    if (ok && argc >= 4) ok = luaToNumber(L, 5, &threshold, script);
    if (!ok) return raiseInvalidArguments(L, "lua_engine_AutoPolygon_generatePolygon");
    // The result is copied to the heap because Lua takes ownership below, and the two doubles are
    // narrowed to float for the generator.
    auto* info = new PolygonInfo(engine::AutoPolygon::generatePolygon(fileName, rect, static_cast<float>(epsilon),
                                                                       static_cast<float>(threshold)));
    pushOwnedPolygonInfo(L, info);
    return 1;
}

int lua_engine_AutoPolygon_collect(lua_State* L) {
    // Collector for AutoPolygon userdata; delete does nothing if the collected pointer is null.
    delete static_cast<engine::AutoPolygon*>(toluafix_collected_object(L, 1));
    return 0;
}

int lua_engine_PolygonInfo_collect(lua_State* L) {
    // Paired with pushOwnedPolygonInfo: the collector installed by extendPolygonInfo deletes the
    // heap copy when Lua collects the userdata.
    delete static_cast<PolygonInfo*>(toluafix_collected_object(L, 1));
    return 0;
}

PolygonInfo* polygonSelf(lua_State* L, const char* bindingName) {
    tolua_Error err;
    // Self must be a cc.PolygonInfo userdata; any other type raises a type error.
    if (!tolua_isusertype(L, 1, "cc.PolygonInfo", 0, &err)) raiseTypeError(L, bindingName, &err);
    auto* info = static_cast<PolygonInfo*>(tolua_tousertype(L, 1, nullptr));
    // A userdata whose object is gone raises rather than being dereferenced.
    if (!info) raiseGone(L, bindingName, Gone::Self);
    return info;
}

int lua_engine_get_PolygonInfo_rect(lua_State* L) {
    rectToLua(L, polygonSelf(L, "lua_engine_get_PolygonInfo_rect")->rect);
    return 1;
}

int lua_engine_set_PolygonInfo_rect(lua_State* L) {
    PolygonInfo* info = polygonSelf(L, "lua_engine_set_PolygonInfo_rect");
    // Property setters get self and the new value; any other stack size is ignored without an
    // error.
    if (lua_gettop(L) != 2) return 0;
    tolua_Error err;
    if (!tolua_istable(L, 2, 0, &err)) return raiseTypeError(L, "lua_engine_set_PolygonInfo_rect", &err);
    engine::Rect rect;
    // A table that does not convert to a rectangle leaves the stored rectangle as it was.
    if (luaToRect(L, 2, &rect, "cc.PolygonInfo:rect")) info->rect = rect;
    return 0;
}

int lua_engine_get_PolygonInfo_filename(lua_State* L) {
    // The getter's result is pushed as a copied Lua string.
    lua_pushstring(L, polygonSelf(L, "lua_engine_get_PolygonInfo_filename")->getFilename().c_str());
    return 1;
}

int lua_engine_set_PolygonInfo_filename(lua_State* L) {
    PolygonInfo* info = polygonSelf(L, "lua_engine_set_PolygonInfo_filename");
    if (lua_gettop(L) != 2) return 0;
    std::string fileName;
    luaToStdString(L, 2, &fileName, "cc.PolygonInfo:filename");
    info->setFilename(fileName);
    return 0;
}

// ---- cc.Label ------------------------------------------------------------------

// createWithTTF (configuration table, text [, horizontal alignment [, maximum line width]]).
int lua_engine_Label_createWithTTF_config(lua_State* L) {
    // The script forms have 2 to 4 arguments after the class table: configuration table, text, and
    // optionally alignment and maximum line width.
    int argc = argumentCount(L);
    if (argc < 1 || argc > 4) return raiseCount(L, "cc.Label:createWithTTF", argc, 2, Count::Creator);
    tolua_Error err;
    // The last two tests pass 1 as the optional flag, so positions 4 and 5 may be absent.
    if (!tolua_isusertable(L, 1, "cc.Label", 0, &err) || !tolua_istable(L, 2, 0, &err) ||
        !tolua_isstring(L, 3, 0, &err) || !tolua_isnumber(L, 4, 1, &err) || !tolua_isnumber(L, 5, 1, &err)) {
        return raiseTypeError(L, "lua_engine_Label_createWithTTF", &err);
    }
    engine::TTFConfig config;
    std::string text;
    bool ok = luaToTTFConfig(L, 2, &config, "cc.Label:createWithTTF");
    // The text is converted even when the configuration failed, because "&& ok" comes second; each
    // bad argument reports its own problem, and then nothing is returned.
    ok = luaToStdString(L, 3, &text, "cc.Label:createWithTTF") && ok;
    if (!ok) return 0;
    // Missing values default to alignment 1 and maximum line width 0; a passed number is truncated
    // to int before the cast.
    auto alignment = static_cast<engine::TextHAlignment>(lua_gettop(L) >= 4 ? static_cast<int>(lua_tonumber(L, 4)) : 1);
    int maxLineWidth = lua_gettop(L) >= 5 ? static_cast<int>(lua_tonumber(L, 5)) : 0;
    pushObject(L, engine::Label::createWithTTF(config, text, alignment, maxLineWidth), "cc.Label");
    return 1;
}

// createWithTTF (text, font file, size [, dimensions [, horizontal [, vertical]]]);
// any other shape is the configuration form.
int lua_engine_Label_createWithTTF(lua_State* L) {
    int top = lua_gettop(L);
    tolua_Error err;
    // This form needs the class table, two strings, a number, then an optional table and two
    // optional numbers, so the stack holds 4 to 7 values.
    bool fontFileForm = top >= 4 && top <= 7 && tolua_isusertable(L, 1, "cc.Label", 0, &err) &&
                        tolua_isstring(L, 2, 0, &err) && tolua_isstring(L, 3, 0, &err) &&
                        tolua_isnumber(L, 4, 0, &err) && tolua_istable(L, 5, 1, &err) &&
                        tolua_isnumber(L, 6, 1, &err) && tolua_isnumber(L, 7, 1, &err);
    // Any other shape goes to the configuration form, which repeats its own tests and raises with
    // its own message.
    if (!fontFileForm) return lua_engine_Label_createWithTTF_config(L);
    std::string text = textArgument(L, 2);
    std::string fontFile = textArgument(L, 3);
    auto fontSize = static_cast<float>(lua_tonumber(L, 4));
    engine::Size dimensions = engine::Size::ZERO;
    // The dimensions are read only from a table, so nil or an absent argument keeps a zero size.
    if (lua_istable(L, 5)) luaToSize(L, 5, &dimensions, "cc.Label:createWithTTF");
    // Both alignments default to 0 when their argument is missing.
    auto hAlignment = static_cast<engine::TextHAlignment>(top >= 6 ? static_cast<int>(lua_tonumber(L, 6)) : 0);
    auto vAlignment = static_cast<engine::TextVAlignment>(top >= 7 ? static_cast<int>(lua_tonumber(L, 7)) : 0);
    pushObject(L, engine::Label::createWithTTF(text, fontFile, fontSize, dimensions, hAlignment, vAlignment),
               "cc.Label");
    return 1;
}

// ---- cc.TextureCache -----------------------------------------------------------

int lua_engine_TextureCache_addImageAsync(lua_State* L) {
    const char* binding = "lua_engine_TextureCache_addImageAsync";
    tolua_Error err;
    // Self is tested as a TextureCache userdata before anything is read from it.
    if (!tolua_isusertype(L, 1, "cc.TextureCache", 0, &err)) return raiseTypeError(L, binding, &err);
    auto* cache = static_cast<engine::TextureCache*>(tolua_tousertype(L, 1, nullptr));
    if (!cache) return raiseGone(L, binding, Gone::Self);
    int argc = argumentCount(L);
    if (argc != 2) {
        return raiseCount(L, "cc.TextureCache:addImageAsync function of TextureCache", argc, 2, Count::Manual);
    }
    // The path must be a string and position 3 a Lua function, which is then kept under a handler
    // id.
    if (!tolua_isstring(L, 2, 0, &err) || !toluafix_check_function(L, 3, "LUA_FUNCTION", 0, &err)) {
        return raiseTypeError(L, binding, &err);
    }
    std::string path = textArgument(L, 2);
    int handler = toluafix_keep_function(L, 3, 0);
    // The callback runs after this binding has returned, so it captures the engine state and the
    // handler id, not L.
    cache->addImageAsync(path, [state = engineStateOf(L), handler](engine::Texture2D* texture) {
        // The loaded texture is the handler's one argument, pushed as cc.Texture2D.
        callHandler(state, handler, 1, true, [&](lua_State* S) { pushObject(S, texture, "cc.Texture2D"); });
    });
    return 0;
}

// ---- cc.Camera, cc.OrbitCamera ----------------------------------------------------

int lua_engine_Camera_unproject(lua_State* L) {
    auto* camera = checkSelf<engine::Camera>(L, "cc.Camera", "lua_engine_Camera_unproject", Gone::Cobj);
    int argc = argumentCount(L);
    // One argument: a Vec3 position; the unprojected point is the single result.
    if (argc == 1) {
        engine::Vec3 position;
        if (!luaToVec3(L, 2, &position, "cc.Camera:unproject")) {
            return raiseInvalidArguments(L, "lua_engine_Camera_unproject");
        }
        vec3ToLua(L, camera->unproject(position));
        return 1;
    }
    // Three arguments: viewport size, source and destination; the method writes into destination,
    // so the value passed in only has to convert.
    if (argc == 3) {
        engine::Size viewport;
        engine::Vec3 source;
        engine::Vec3 destination;
        if (!luaToSize(L, 2, &viewport, "cc.Camera:unproject") || !luaToVec3(L, 3, &source, "cc.Camera:unproject") ||
            !luaToVec3(L, 4, &destination, "cc.Camera:unproject")) {
            // Unlike the one-argument form, a failed conversion here returns no results instead of
            // raising.
            return 0;
        }
        camera->unproject(viewport, &source, &destination);
        vec3ToLua(L, destination);
        return 1;
    }
    // Any other count raises, with 3 given as the expected number.
    return raiseCount(L, "cc.Camera:unproject", argc, 3, Count::Generated);
}

int lua_engine_OrbitCamera_sphericalRadius(lua_State* L) {
    auto* orbit = checkSelf<engine::OrbitCamera>(L, "cc.OrbitCamera", "lua_engine_OrbitCamera_sphericalRadius",
                                                 Gone::Cobj);
    int argc = argumentCount(L);
    if (argc != 3) return raiseCount(L, "cc.OrbitCamera:sphericalRadius", argc, 3, Count::Generated);
    tolua_Error err;
    if (!tolua_isnumber(L, 2, 0, &err) || !tolua_isnumber(L, 3, 0, &err) || !tolua_isnumber(L, 4, 0, &err)) {
        return raiseTypeError(L, "lua_engine_OrbitCamera_sphericalRadius", &err);
    }
    auto radius = static_cast<float>(lua_tonumber(L, 2));
    auto zenith = static_cast<float>(lua_tonumber(L, 3));
    auto azimuth = static_cast<float>(lua_tonumber(L, 4));
    // The three values go by address; whatever the method leaves in them becomes the three
    // results, in order radius, zenith, azimuth.
    orbit->sphericalRadius(&radius, &zenith, &azimuth);
    lua_pushnumber(L, radius);
    lua_pushnumber(L, zenith);
    lua_pushnumber(L, azimuth);
    return 3;
}

// ---- cc.SpriteBatchNode --------------------------------------------------------------

int lua_engine_SpriteBatchNode_getDescendants(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "cc.SpriteBatchNode", 0, &err)) {
        return raiseTypeError(L, "lua_engine_SpriteBatchNode_getDescendants", &err);
    }
    auto* batch = static_cast<engine::SpriteBatchNode*>(tolua_tousertype(L, 1, nullptr));
    if (!batch) return raiseGone(L, "tolua_engine_SpriteBatchNode_getDescendants", Gone::Cobj);
    int argc = argumentCount(L);
    // The method takes no arguments besides self.
    if (argc != 0) return raiseCount(L, "cc.SpriteBatchNode:getDescendants", argc, 0, Count::Generated);
    std::vector<engine::Sprite*> sprites = batch->getDescendants();
    lua_newtable(L);
    int index = 1;
    for (engine::Sprite* sprite : sprites) {
        // Null entries are skipped and index advances only on a push, so the table has no holes;
        // for example, [a, null, b] becomes {1 = a, 2 = b}.
        if (!sprite) continue;
        lua_pushinteger(L, index++);
        // The batch node's children keep the sprites alive; the push roots
        // them for Lua like any other object.
        pushObject(L, sprite, "cc.Sprite");
        // At this point the stack holds the table, the key and the sprite, so the table is at -3.
        lua_rawset(L, -3);
    }
    return 1;
}

}  // namespace

namespace utilsbind {

const luaL_Reg* spriteManualMethods() {
    // Static storage keeps the returned pointer valid after the call, and the null pair ends the
    // list.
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

// Stored twice on purpose: the font-file form replaces the configuration
// form and falls back to it.
const luaL_Reg* labelManualMethods() {
    // The font-file entry must stay after the configuration one so that it is the one left in
    // place.
    static const luaL_Reg functions[] = {{"createWithTTF", lua_engine_Label_createWithTTF_config},
                                         {"createWithTTF", lua_engine_Label_createWithTTF},
                                         {nullptr, nullptr}};
    return functions;
}

const luaL_Reg* orbitCameraManualMethods() {
    static const luaL_Reg functions[] = {{"sphericalRadius", lua_engine_OrbitCamera_sphericalRadius},
                                         {nullptr, nullptr}};
    return functions;
}

const luaL_Reg* textureCacheManualMethods() {
    static const luaL_Reg functions[] = {{"addImageAsync", lua_engine_TextureCache_addImageAsync},
                                         {nullptr, nullptr}};
    return functions;
}

const luaL_Reg* cameraManualMethods() {
    static const luaL_Reg functions[] = {{"unproject", lua_engine_Camera_unproject}, {nullptr, nullptr}};
    return functions;
}

const luaL_Reg* autoPolygonManualMethods() {
    // The ".collector" entry gives AutoPolygon userdata the deleting collector defined above.
    static const luaL_Reg functions[] = {{"generatePolygon", lua_engine_AutoPolygon_generatePolygon},
                                         {".collector", lua_engine_AutoPolygon_collect},
                                         {nullptr, nullptr}};
    return functions;
}

bool extendPolygonInfo(lua_State* L) {
    // Returns false when no cc.PolygonInfo metatable has been registered, and nothing is added in
    // that case.
    luaL_getmetatable(L, "cc.PolygonInfo");
    bool registered = lua_istable(L, -1);
    if (registered) {
        // Adds rect and filename as properties, each backed by the getter and setter pair above.
        tolua_variable(L, "rect", lua_engine_get_PolygonInfo_rect, lua_engine_set_PolygonInfo_rect);
        tolua_variable(L, "filename", lua_engine_get_PolygonInfo_filename, lua_engine_set_PolygonInfo_filename);
        lua_pushstring(L, ".collector");
        lua_pushcfunction(L, lua_engine_PolygonInfo_collect);
        // The collector goes straight into the metatable, so owned PolygonInfo objects pushed by
        // pushOwnedPolygonInfo are deleted when collected.
        lua_rawset(L, -3);
    }
    // Removes the metatable, or the non-table value that was found, so the stack is balanced on
    // both paths.
    lua_pop(L, 1);
    return registered;
}

}  // namespace utilsbind
