// Script class "cc.Ref": the reference count of every engine object.
#include "engine/lua/EngineBindings.h"

#include "engine/lua/BindingSupport.h"

using engine::Ref;
using namespace engine::lua;

namespace {

int lua_engine_Ref_retain(lua_State* L) {
    Ref* self = checkSelf<Ref>(L, "cc.Ref", "lua_engine_Ref_retain");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Ref:retain", argc, 0);
    // Nothing is returned to the script, not even self, so retain and release cannot be chained.
    self->retain();
    return 0;
}

int lua_engine_Ref_release(lua_State* L) {
    Ref* self = checkSelf<Ref>(L, "cc.Ref", "lua_engine_Ref_release");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Ref:release", argc, 0);
    self->release();
    return 0;
}

int lua_engine_Ref_getReferenceCount(lua_State* L) {
    Ref* self = checkSelf<Ref>(L, "cc.Ref", "lua_engine_Ref_getReferenceCount");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.Ref:getReferenceCount", argc, 0);
    // The count is pushed as a Lua number rather than an integer.
    lua_pushnumber(L, self->getReferenceCount());
    return 1;
}

// No registration function sits in this file, and the table leaves it only through
// engineRefFunctions.
const luaL_Reg kRefFunctions[] = {
    {"retain", lua_engine_Ref_retain},
    {"release", lua_engine_Ref_release},
    {"getReferenceCount", lua_engine_Ref_getReferenceCount},
    {nullptr, nullptr},
};

}  // namespace

// Returns the static table itself, which lives for the whole program, so the caller may keep the
// pointer.
const luaL_Reg* engineRefFunctions() { return kRefFunctions; }
