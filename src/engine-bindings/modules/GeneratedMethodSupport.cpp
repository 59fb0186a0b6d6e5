/*
 * Implements the frame that generated methods build first: the constructor type-tests self, stores
 * it with the argument count and raises on a count outside the range. The readers then type-test
 * single arguments as the method asks for them. Every error names the binding "lua_engine_<bare
 * type>_<method>", built once per call. returnSelf pushes self from the stored pointer, so it does
 * not depend on what the call left on the stack.
 */
#include "src/engine-bindings/modules/GeneratedMethodSupport.h"

namespace modules {

namespace {

// "sp.SkeletonAnimation" → "SkeletonAnimation".
std::string bareName(const char* type) {
    // Only the last dot counts, so "a.b.C" gives "C"; a name with no dot comes back whole.
    std::string name = type;
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

}  // namespace

GeneratedCall::GeneratedCall(lua_State* L, const char* type, const char* method, int minArgs, int maxArgs)
    : _L(L), _type(type), _bindingName(std::string("lua_engine_") + bareName(type) + "_" + method) {
    _self = checkSelfObject(L, type, _bindingName.c_str(), Gone::Cobj, _bindingName.c_str());
    _argc = lua_gettop(L) - 1;
    // A negative maxArgs narrows the range to minArgs alone: (3, -1) accepts exactly 3 arguments.
    if (maxArgs < 0) maxArgs = minArgs;
    if (_argc < minArgs || _argc > maxArgs) {
        // The message names only minArgs: clearTrack, with range 0 to 1, given 2 arguments reports
        // "was expecting 0".
        raise(L, "%s:%s has wrong number of arguments: %d, was expecting %d \n", type, method, _argc, minArgs);
    }
}

std::string GeneratedCall::string(int lo) const {
    tolua_Error err;
    if (!tolua_isstring(_L, lo, 0, &err)) raiseTypeError(_L, _bindingName.c_str(), &err);
    size_t length = 0;
    // The length is read with the text, so the copy keeps bytes after an embedded NUL.
    const char* text = lua_tolstring(_L, lo, &length);
    return std::string(text, length);
}

float GeneratedCall::number(int lo) const {
    tolua_Error err;
    if (!tolua_isnumber(_L, lo, 0, &err)) raiseTypeError(_L, _bindingName.c_str(), &err);
    return static_cast<float>(lua_tonumber(_L, lo));
}

int GeneratedCall::integer(int lo) const {
    tolua_Error err;
    if (!tolua_isnumber(_L, lo, 0, &err)) raiseTypeError(_L, _bindingName.c_str(), &err);
    // static_cast truncates toward zero: 2.7 becomes 2 and -2.7 becomes -2.
    return static_cast<int>(lua_tonumber(_L, lo));
}

bool GeneratedCall::boolean(int lo) const {
    tolua_Error err;
    if (!tolua_isboolean(_L, lo, 0, &err)) raiseTypeError(_L, _bindingName.c_str(), &err);
    return lua_toboolean(_L, lo) != 0;
}

int GeneratedCall::returnSelf() const {
    // From the saved pointer: a listener that ran during the call may have
    // emptied the Lua stack.
    lua_settop(_L, 0);
    // _self is held as void*, so it is cast to engine::Ref* and pushed under the script type given
    // to the constructor.
    pushObject(_L, static_cast<engine::Ref*>(_self), _type.c_str());
    return 1;
}

}  // namespace modules
