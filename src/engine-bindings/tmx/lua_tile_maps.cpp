// Tile-map queries that return several values or take arrays: a tile's GID
// with its flip flags, a layer's whole tile array, and a map's tile
// properties.
#include <cstdint>
#include <new>
#include <string>

#include "engine/scene/TMXLayer.h"
#include "engine/scene/TMXTiledMap.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/engine-bindings/tmx/TmxBindings.h"
#include "src/script-runtime/LuaBasicConversions.h"

using namespace binding;

namespace {

// Both layer classes answer the same way; only their names differ.
int getTileGIDAt(lua_State* L, const char* type, const char* bindingName, const char* scriptName) {
    // The layer comes from argument 1, checked against `type`. One body therefore serves both
    // "cc.TMXLayer" and "ccexp.TMXLayer", and only the names passed in differ.
    auto* layer = checkSelf<engine::TMXLayer>(L, type, bindingName, Gone::Cobj);
    int argc = argumentCount(L);
    // One argument is the tile position. A second one is a starting flags value that the layer
    // reads and may update through a pointer.
    if (argc != 1 && argc != 2) return raiseCount(L, scriptName, argc, 1, Count::Generated);
    engine::Vec2 position;
    if (!luaToVec2(L, 2, &position, scriptName)) return 0;
    // With no flags argument the script still gets two values, the GID and 0, so both call forms
    // return the same (gid, flags) pair.
    if (argc == 1) {
        lua_pushnumber(L, layer->getTileGIDAt(position));
        lua_pushnumber(L, 0);
        return 2;
    }
    // The flags argument seeds `flags`. The number pushed back is whatever the layer left there
    // after the call.
    int seed = 0;
    if (!luaToInt32(L, 3, &seed, scriptName)) return 0;
    auto flags = static_cast<engine::TMXTileFlags>(seed);
    uint32_t gid = layer->getTileGIDAt(position, &flags);
    lua_pushnumber(L, gid);
    // The flags enum goes back to Lua through uint32_t, as a plain number the script can test bit
    // by bit.
    lua_pushnumber(L, static_cast<uint32_t>(flags));
    return 2;
}

// The two exported wrappers differ only in the class, binding and script names that appear in
// checks and error messages.
int lua_engine_TMXLayer_getTileGIDAt(lua_State* L) {
    return getTileGIDAt(L, "cc.TMXLayer", "lua_engine_TMXLayer_getTileGIDAt", "cc.TMXLayer:getTileGIDAt");
}

int lua_engine_experimental_TMXLayer_getTileGIDAt(lua_State* L) {
    return getTileGIDAt(L, "ccexp.TMXLayer", "lua_engine_experimental_TMXLayer_getTileGIDAt",
                        "ccexp.TMXLayer:getTileGIDAt");
}

int lua_engine_TMXLayer_setTiles(lua_State* L) {
    auto* layer = checkSelf<engine::TMXLayer>(L, "cc.TMXLayer", "lua_engine_TMXLayer_setTiles", Gone::Cobj);
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, "cc.TMXLayer:setTiles", argc, 1, Count::Generated);
    tolua_Error err;
    if (!tolua_istable(L, 2, 0, &err)) return raiseTypeError(L, "lua_engine_TMXLayer_setTiles", &err);
    size_t length = lua_objlen(L, 2);
    // An empty table raises a Lua error, so the layer is never handed an array built from no
    // entries.
    if (length == 0) return luaL_error(L, "Table's len equal 0");
    // The layer reads one GID per tile: a shorter table leaves the rest
    // empty instead of letting the layer read past the array.
    const engine::Size& size = layer->getLayerSize();
    // The layer holds one GID per cell, so a 10 by 8 layer needs 80 entries.
    size_t tileCount = static_cast<size_t>(size.width) * static_cast<size_t>(size.height);
    // The array is at least one full layer long. A 50-entry table on that 80-tile layer gives 80
    // slots, and the `()` below zero-fills the last 30.
    size_t capacity = length > tileCount ? length : tileCount;
    auto* tiles = new (std::nothrow) uint32_t[capacity]();
    if (!tiles) return luaL_error(L, "Allocate uint32_t array in the lua_engine_TMXLayer_setTiles failed!");
    for (size_t i = 0; i < length; ++i) {
        // Lua arrays start at 1, so C slot i takes table entry i+1.
        lua_rawgeti(L, 2, static_cast<int>(i + 1));
        // A non-number entry reads 0. The value passes through int64_t, so a negative number
        // wraps, e.g. -1 becomes 4294967295.
        tiles[i] = static_cast<uint32_t>(static_cast<int64_t>(lua_tonumber(L, -1)));
        lua_pop(L, 1);
    }
    layer->setTiles(tiles);  // the layer owns the array from here on
    // Only self is left on the stack and returned, so calls can be chained.
    lua_settop(L, 1);
    return 1;
}

int lua_engine_TMXTiledMap_getPropertiesForGID(lua_State* L) {
    auto* map = checkSelf<engine::TMXTiledMap>(L, "cc.TMXTiledMap", "lua_engine_TMXTiledMap_getPropertiesForGID",
                                               Gone::Cobj);
    int argc = argumentCount(L);
    if (argc != 1) return raiseCount(L, "cc.TMXTiledMap:getPropertiesForGID", argc, 1, Count::Generated);
    int gid = 0;
    if (!luaToInt32(L, 2, &gid, "cc.TMXTiledMap:getPropertiesForGID")) return 0;
    // valueToLua pushes the map's properties for that GID as one Lua value.
    valueToLua(L, map->getPropertiesForGID(gid));
    return 1;
}

// Only getTileGIDAt goes in this table; registerTmxLayerManualMethods adds it to the experimental
// layer class.
const luaL_Reg kExperimentalLayerFunctions[] = {{"getTileGIDAt", lua_engine_experimental_TMXLayer_getTileGIDAt},
                                                {nullptr, nullptr}};

}  // namespace

namespace corebind {

// The array is a function-local static ending in a null entry, so the pointer stays valid after
// the call returns.
const luaL_Reg* tmxLayerManualMethods() {
    static const luaL_Reg functions[] = {{"getTileGIDAt", lua_engine_TMXLayer_getTileGIDAt},
                                         {"setTiles", lua_engine_TMXLayer_setTiles},
                                         {nullptr, nullptr}};
    return functions;
}

const luaL_Reg* tmxTiledMapManualMethods() {
    static const luaL_Reg functions[] = {{"getPropertiesForGID", lua_engine_TMXTiledMap_getPropertiesForGID},
                                         {nullptr, nullptr}};
    return functions;
}

}  // namespace corebind

// Only ccexp.TMXLayer is extended here. A null state registers nothing, and both paths return 0.
int registerTmxLayerManualMethods(lua_State* L) {
    if (!L) return 0;
    extendClass(L, "ccexp.TMXLayer", kExperimentalLayerFunctions);
    return 0;
}
