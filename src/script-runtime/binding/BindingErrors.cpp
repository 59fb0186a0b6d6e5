/*
 * Builds each text a script sees when a binding refuses a call, and raises it. A type error goes
 * through tolua_error, which adds the argument details that a type test left in a tolua_Error. The
 * other errors go through luaL_error or lua_error, with the caller's position in front. countText
 * is shared by the raising and the logging wrong-count paths, so both give the same bytes. The
 * raise functions return int only so a binding can write `return raise...(...)`; the Lua error
 * leaves the function before that value is used.
 */
#include "src/script-runtime/binding/BindingErrors.h"

#include <cstdarg>
#include <cstdio>

#include "engine/base/Log.h"

namespace binding {

int raiseTypeError(lua_State* L, const char* bindingName, tolua_Error* err, bool lineEnd) {
    // The text ends with a period; with lineEnd a newline follows it, before the part that
    // tolua_error adds from err.
    std::string message = std::string("#ferror in function '") + bindingName + "'." + (lineEnd ? "\n" : "");
    tolua_error(L, message.c_str(), err);
    return 0;
}

int raiseGone(lua_State* L, const char* bindingName, Gone form) {
    // The forms differ only in the quoted word and a trailing newline. Cobj, and any value not
    // listed, falls through to the line after the switch.
    switch (form) {
        case Gone::Self: return luaL_error(L, "invalid 'self' in function '%s'\n", bindingName);
        case Gone::SelfBare: return luaL_error(L, "invalid 'self' in function '%s'", bindingName);
        case Gone::CobjLine: return luaL_error(L, "invalid 'cobj' in function '%s'\n", bindingName);
        case Gone::HandlerManager: {
            // Through the binding runtime's report, as it has always gone.
            std::string message = std::string("invalid 'scriptHanlderMgr' in function '") + bindingName + "'\n";
            // This text has no leading '#', unlike raiseTypeError's, so no argument details are
            // looked for and err may be null.
            tolua_error(L, message.c_str(), nullptr);
            return 0;
        }
        case Gone::Cobj: break;
    }
    return luaL_error(L, "invalid 'cobj' in function '%s'", bindingName);
}

int raiseGoneArgument(lua_State* L, const char* bindingName, int index) {
    return luaL_error(L, "invalid 'cobj' of argument #%d in function '%s'", index, bindingName);
}

int raiseGoneInVariable(lua_State* L, const char* variable) {
    std::string message = std::string("invalid 'self' in accessing variable '") + variable + "'";
    tolua_error(L, message.c_str(), nullptr);
    return 0;
}

// The text is built in a 512-byte buffer, so a longer one is cut. For example, ("cc.Node:foo", 2,
// 1, Generated) gives "cc.Node:foo has wrong number of arguments: 2, was expecting 1 \n".
// WithoutHas leaves a single blank between the name and "wrong".
std::string countText(const char* scriptName, int argc, int expected, Count form) {
    const char* has = "has ";
    const char* end = "";
    switch (form) {
        case Count::Manual: end = "\n"; break;
        case Count::Generated: end = " \n"; break;
        case Count::Creator: end = "\n "; break;
        case Count::Plain: break;
        case Count::WithoutHas:
            has = "";
            end = "\n";
            break;
    }
    char text[512];
    std::snprintf(text, sizeof text, "%s %swrong number of arguments: %d, was expecting %d%s", scriptName, has, argc,
                  expected, end);
    return text;
}

int logCount(const char* scriptName, int argc, int expected, Count form) {
    // The text is passed as the argument of "%s", so a '%' in the script name is printed and not
    // read as a format.
    engine::log("%s", countText(scriptName, argc, expected, form).c_str());
    return 0;
}

int raiseCount(lua_State* L, const char* scriptName, int argc, int expected, Count form) {
    std::string text = countText(scriptName, argc, expected, form);
    // luaL_where pushes the position of the calling Lua code (level 1). It is joined to the
    // finished text, which never passes through a format, so a '%' in the name stays as written.
    luaL_where(L, 1);
    lua_pushlstring(L, text.data(), text.size());
    lua_concat(L, 2);
    return lua_error(L);
}

int raiseFunctionCount(lua_State* L, const char* function, const char* className, int argc, int expected,
                       bool has) {
    return luaL_error(L, "'%s' function of %s %swrong number of arguments: %d, was expecting %d\n", function,
                      className, has ? "has " : "", argc, expected);
}

int raiseCountIn(lua_State* L, const char* function, const char* bindingName, int argc, int expected) {
    return luaL_error(L, "'%s' has wrong number of arguments in %s: %d, was expecting %d\n", function, bindingName,
                      argc, expected);
}

int raiseInvalidArguments(lua_State* L, const char* name) {
    return luaL_error(L, "invalid arguments in function '%s'", name);
}

// Formats into 512 bytes, so longer texts are cut, then puts the caller's position in front as
// raiseCount does.
int raise(lua_State* L, const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    luaL_where(L, 1);
    lua_pushstring(L, buffer);
    lua_concat(L, 2);
    return lua_error(L);
}

}  // namespace binding
