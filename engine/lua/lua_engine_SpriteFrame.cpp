// Script class "cc.SpriteFrame": a named part of a texture (its rectangle,
// whether it is stored turned, the trim offset and original size).
#include "engine/lua/BindingSupport.h"
#include "engine/lua/EngineBindings.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/SpriteFrame.h"
#include "src/script-runtime/LuaBasicConversions.h"

using engine::SpriteFrame;
using engine::Texture2D;
using namespace engine::lua;

namespace {

SpriteFrame* frameSelf(lua_State* L, const char* bindingName) {
    // Every instance binding gets its frame through here. The cc.SpriteFrame class name is fixed,
    // and only the binding name used in reports varies.
    return checkSelf<SpriteFrame>(L, "cc.SpriteFrame", bindingName);
}

// The optional tail of the creators: rotated, offset, original size.
struct FrameTail {
    // Set once tail arguments are being read. The creators use it to pick the longer factory
    // overload over the two-argument one.
    bool given = false;
    bool rotated = false;
    engine::Vec2 offset;
    engine::Size originalSize;
};

// Reads arguments `first`.. as the tail; false after a failed reading.
bool readTail(lua_State* L, int first, int argc, int firstArgument, FrameTail* tail, const char* name) {
    // first is a stack slot and firstArgument a Lua argument number, one apart because self or the
    // class sits at slot 1. With firstArgument 3, argc 2 means no tail, and true is returned with
    // the tail untouched.
    if (argc == firstArgument - 1) return true;
    // given is set before the readings, so it is true even when a later conversion fails. Callers
    // then return before looking at it.
    tail->given = true;
    // The three readings short-circuit in the order rotated, offset, original size. With argc 5
    // and first 4 they read slots 4, 5 and 6, and fields after the first failure keep their
    // defaults.
    return luaToBoolean(L, first, &tail->rotated, name) && luaToVec2(L, first + 1, &tail->offset, name) &&
           luaToSize(L, first + 2, &tail->originalSize, name);
}

// create(filename, rect [, rotated, offset, originalSize])
int lua_engine_SpriteFrame_create(lua_State* L) {
    // This is called on the class table, so there is no self object.
    if (!checkClassTable(L, "cc.SpriteFrame", "lua_engine_SpriteFrame_create")) return 0;
    const int argc = lua_gettop(L) - 1;
    // Only 2 or 5 arguments pass, so a partial tail of 3 or 4 arguments is refused and reported
    // against an expected count of 2.
    if (argc != 2 && argc != 5) return reportArgumentCount(L, "cc.SpriteFrame:create", argc, 2);
    std::string file;
    engine::Rect rect;
    FrameTail tail;
    const char* name = "cc.SpriteFrame:create";
    // The first failed conversion ends the call with no value pushed. readTail sees argc and skips
    // the tail when only file and rect are given.
    if (!luaToStdString(L, 2, &file, name) || !luaToRect(L, 3, &rect, name) || !readTail(L, 4, argc, 3, &tail, name)) {
        return 0;
    }
    // Only the five-argument form reaches the long overload, and the two-argument form calls the
    // two-argument factory.
    SpriteFrame* frame = tail.given ? SpriteFrame::create(file, rect, tail.rotated, tail.offset, tail.originalSize)
                                    : SpriteFrame::create(file, rect);
    pushObject(L, frame, "cc.SpriteFrame");
    return 1;
}

// createWithTexture(texture, rect [, rotated, offset, originalSize])
int lua_engine_SpriteFrame_createWithTexture(lua_State* L) {
    const char* binding = "lua_engine_SpriteFrame_createWithTexture";
    if (!checkClassTable(L, "cc.SpriteFrame", binding)) return 0;
    const int argc = lua_gettop(L) - 1;
    if (argc != 2 && argc != 5) return reportArgumentCount(L, "cc.SpriteFrame:createWithTexture", argc, 2);
    tolua_Error err;
    // The texture is tested as a cc.Texture2D userdata before anything else is read, so a wrong
    // texture is reported through tolua with the C binding name.
    if (!tolua_isusertype(L, 2, "cc.Texture2D", 0, &err)) return reportBindingError(L, binding, &err);
    auto* texture = static_cast<Texture2D*>(tolua_tousertype(L, 2, nullptr));
    engine::Rect rect;
    FrameTail tail;
    const char* name = "cc.SpriteFrame:createWithTexture";
    // From here the rule matches create: the rect comes from slot 3 and an optional tail from slot
    // 4.
    if (!luaToRect(L, 3, &rect, name) || !readTail(L, 4, argc, 3, &tail, name)) return 0;
    SpriteFrame* frame = tail.given
                             ? SpriteFrame::createWithTexture(texture, rect, tail.rotated, tail.offset, tail.originalSize)
                             : SpriteFrame::createWithTexture(texture, rect);
    pushObject(L, frame, "cc.SpriteFrame");
    return 1;
}

int lua_engine_SpriteFrame_getRect(lua_State* L) {
    SpriteFrame* self = frameSelf(L, "lua_engine_SpriteFrame_getRect");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.SpriteFrame:getRect", argc, 0);
    // Getters push a converted table and return it alone, not self.
    rectToLua(L, self->getRect());
    return 1;
}

int lua_engine_SpriteFrame_setRect(lua_State* L) {
    SpriteFrame* self = frameSelf(L, "lua_engine_SpriteFrame_setRect");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return reportArgumentCount(L, "cc.SpriteFrame:setRect", argc, 1);
    engine::Rect rect;
    // A rect that does not convert ends the call with no value and the frame unchanged.
    if (!luaToRect(L, 2, &rect, "cc.SpriteFrame:setRect")) return 0;
    self->setRect(rect);
    // Setters cut the stack back to self and return it, so calls chain, as in
    // frame:setRotated(true):setOffset({x = 1, y = 2}).
    lua_settop(L, 1);
    return 1;
}

int lua_engine_SpriteFrame_isRotated(lua_State* L) {
    SpriteFrame* self = frameSelf(L, "lua_engine_SpriteFrame_isRotated");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.SpriteFrame:isRotated", argc, 0);
    lua_pushboolean(L, self->isRotated());
    return 1;
}

int lua_engine_SpriteFrame_setRotated(lua_State* L) {
    SpriteFrame* self = frameSelf(L, "lua_engine_SpriteFrame_setRotated");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return reportArgumentCount(L, "cc.SpriteFrame:setRotated", argc, 1);
    bool rotated = false;
    // rotated stays false if luaToBoolean fails, and the call then returns before the frame is
    // changed.
    if (!luaToBoolean(L, 2, &rotated, "cc.SpriteFrame:setRotated")) return 0;
    self->setRotated(rotated);
    lua_settop(L, 1);
    return 1;
}

int lua_engine_SpriteFrame_getOffset(lua_State* L) {
    SpriteFrame* self = frameSelf(L, "lua_engine_SpriteFrame_getOffset");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.SpriteFrame:getOffset", argc, 0);
    vec2ToLua(L, self->getOffset());
    return 1;
}

int lua_engine_SpriteFrame_setOffset(lua_State* L) {
    SpriteFrame* self = frameSelf(L, "lua_engine_SpriteFrame_setOffset");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return reportArgumentCount(L, "cc.SpriteFrame:setOffset", argc, 1);
    engine::Vec2 offset;
    if (!luaToVec2(L, 2, &offset, "cc.SpriteFrame:setOffset")) return 0;
    self->setOffset(offset);
    lua_settop(L, 1);
    return 1;
}

int lua_engine_SpriteFrame_getOriginalSize(lua_State* L) {
    SpriteFrame* self = frameSelf(L, "lua_engine_SpriteFrame_getOriginalSize");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.SpriteFrame:getOriginalSize", argc, 0);
    sizeToLua(L, self->getOriginalSize());
    return 1;
}

int lua_engine_SpriteFrame_setOriginalSize(lua_State* L) {
    SpriteFrame* self = frameSelf(L, "lua_engine_SpriteFrame_setOriginalSize");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return reportArgumentCount(L, "cc.SpriteFrame:setOriginalSize", argc, 1);
    engine::Size size;
    if (!luaToSize(L, 2, &size, "cc.SpriteFrame:setOriginalSize")) return 0;
    self->setOriginalSize(size);
    lua_settop(L, 1);
    return 1;
}

int lua_engine_SpriteFrame_getTexture(lua_State* L) {
    SpriteFrame* self = frameSelf(L, "lua_engine_SpriteFrame_getTexture");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.SpriteFrame:getTexture", argc, 0);
    pushObject(L, self->getTexture(), "cc.Texture2D");
    return 1;
}

int lua_engine_SpriteFrame_setTexture(lua_State* L) {
    const char* binding = "lua_engine_SpriteFrame_setTexture";
    SpriteFrame* self = frameSelf(L, binding);
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return reportArgumentCount(L, "cc.SpriteFrame:setTexture", argc, 1);
    tolua_Error err;
    // This is the same type test as in createWithTexture: only a cc.Texture2D userdata is
    // accepted.
    if (!tolua_isusertype(L, 2, "cc.Texture2D", 0, &err)) return reportBindingError(L, binding, &err);
    self->setTexture(static_cast<Texture2D*>(tolua_tousertype(L, 2, nullptr)));
    lua_settop(L, 1);
    return 1;
}

int lua_engine_SpriteFrame_clone(lua_State* L) {
    SpriteFrame* self = frameSelf(L, "lua_engine_SpriteFrame_clone");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0) return reportArgumentCount(L, "cc.SpriteFrame:clone", argc, 0);
    // The result of clone is pushed under cc.SpriteFrame in place of self.
    pushObject(L, self->clone(), "cc.SpriteFrame");
    return 1;
}

// Factories and instance methods share this one list.
const luaL_Reg kSpriteFrameFunctions[] = {
    {"create", lua_engine_SpriteFrame_create},
    {"createWithTexture", lua_engine_SpriteFrame_createWithTexture},
    {"getRect", lua_engine_SpriteFrame_getRect},
    {"setRect", lua_engine_SpriteFrame_setRect},
    {"isRotated", lua_engine_SpriteFrame_isRotated},
    {"setRotated", lua_engine_SpriteFrame_setRotated},
    {"getOffset", lua_engine_SpriteFrame_getOffset},
    {"setOffset", lua_engine_SpriteFrame_setOffset},
    {"getOriginalSize", lua_engine_SpriteFrame_getOriginalSize},
    {"setOriginalSize", lua_engine_SpriteFrame_setOriginalSize},
    {"getTexture", lua_engine_SpriteFrame_getTexture},
    {"setTexture", lua_engine_SpriteFrame_setTexture},
    {"clone", lua_engine_SpriteFrame_clone},
    {nullptr, nullptr},
};

}  // namespace

int register_engine_sprite_frame_class(lua_State* L) {
    // A null state ends registration at once with 0, the only path that does not return 1.
    if (!L) return 0;
    const ClassBinding classes[] = {
        {"SpriteFrame", "cc.SpriteFrame", "cc.Ref", &typeid(SpriteFrame), kSpriteFrameFunctions},
    };
    // The count comes from the array size, one entry here.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}
