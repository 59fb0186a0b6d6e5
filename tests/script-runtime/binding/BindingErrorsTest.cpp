// The texts a script meets when a binding refuses a call, as scripts and the
// conformance suites match them: every form BindingErrors makes, byte for
// byte, raised from a C function the way a binding raises it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <tolua++.h>

#include "src/script-runtime/binding/BindingErrors.h"
#include "support/LogCapture.h"

namespace {

using binding::Count;
using binding::Gone;

// One row of the table: a label for failure messages, a lambda that raises one error form from
// inside a running C function, and the whole text the failed pcall must leave on the stack.
struct Case {
    const char* what;
    std::function<void(lua_State*)> raise;
    const char* text;
};

// The row being run, reached through a global because lua_pushcfunction takes a plain C function
// that cannot capture the lambda. It is set before each call and cleared after the loop.
const Case* g_case = nullptr;

// Runs as a Lua C function under lua_pcall, so the raise unwinds to the pcall. The return 0 is
// reached only when a row fails to raise, which ASSERT_NE then reports.
int raiseCase(lua_State* L) {
    g_case->raise(L);
    return 0;
}

// The type test a binding makes before it raises: argument 1 (a string) as
// a number.
tolua_Error failedNumberTest(lua_State* L) {
    // tolua_isnumber fills err only when the check fails. The caller pushes the string "text" as
    // argument 1, so err describes a string where a number was wanted, which is what the
    // type-error texts report.
    tolua_Error err;
    EXPECT_FALSE(tolua_isnumber(L, 1, 0, &err));
    return err;
}

// Each text is compared whole, so trailing "\n", the blank line after the function name, a space
// before "\n", a space after it and a missing "has" are all part of what a row checks.
const Case kCases[] = {
    {"type error",
     [](lua_State* L) {
         tolua_Error err = failedNumberTest(L);
         binding::raiseTypeError(L, "lua_engine_Node_setPosition", &err);
     },
     "error in function 'lua_engine_Node_setPosition'.\n     argument #1 is 'string'; 'number' expected.\n"},
    {"type error with a line end",
     [](lua_State* L) {
         tolua_Error err = failedNumberTest(L);
         binding::raiseTypeError(L, "tolua_engine_Menu_create", &err, true);
     },
     "error in function 'tolua_engine_Menu_create'.\n\n     argument #1 is 'string'; 'number' expected.\n"},
    {"gone, self", [](lua_State* L) { binding::raiseGone(L, "tolua_engine_Node_f", Gone::Self); },
     "invalid 'self' in function 'tolua_engine_Node_f'\n"},
    {"gone, bare self", [](lua_State* L) { binding::raiseGone(L, "lua_engine_Console_f", Gone::SelfBare); },
     "invalid 'self' in function 'lua_engine_Console_f'"},
    {"gone, cobj", [](lua_State* L) { binding::raiseGone(L, "lua_engine_Node_f", Gone::Cobj); },
     "invalid 'cobj' in function 'lua_engine_Node_f'"},
    {"gone, cobj with a line end",
     [](lua_State* L) { binding::raiseGone(L, "tolua_engine_MenuItem_f", Gone::CobjLine); },
     "invalid 'cobj' in function 'tolua_engine_MenuItem_f'\n"},
    {"gone, handler manager",
     [](lua_State* L) { binding::raiseGone(L, "tolua_Engine_ScriptHandlerMgr_f", Gone::HandlerManager); },
     "invalid 'scriptHanlderMgr' in function 'tolua_Engine_ScriptHandlerMgr_f'\n"},
    {"gone, variable", [](lua_State* L) { binding::raiseGoneInVariable(L, "url"); },
     "invalid 'self' in accessing variable 'url'"},
    {"gone, argument", [](lua_State* L) { binding::raiseGoneArgument(L, "lua_engine_Node_setGLProgram", 2); },
     "invalid 'cobj' of argument #2 in function 'lua_engine_Node_setGLProgram'"},
    {"count, manual", [](lua_State* L) { binding::raiseCount(L, "cc.Node:f", 1, 2, Count::Manual); },
     "cc.Node:f has wrong number of arguments: 1, was expecting 2\n"},
    {"count, generated", [](lua_State* L) { binding::raiseCount(L, "cc.Node:f", 1, 2, Count::Generated); },
     "cc.Node:f has wrong number of arguments: 1, was expecting 2 \n"},
    {"count, creator", [](lua_State* L) { binding::raiseCount(L, "cc.Node:create", 1, 0, Count::Creator); },
     "cc.Node:create has wrong number of arguments: 1, was expecting 0\n "},
    {"count, plain", [](lua_State* L) { binding::raiseCount(L, "cc.Sprite:create", 3, 2, Count::Plain); },
     "cc.Sprite:create has wrong number of arguments: 3, was expecting 2"},
    {"count without has",
     [](lua_State* L) { binding::raiseCount(L, "cc.GLProgram:create", 1, 2, Count::WithoutHas); },
     "cc.GLProgram:create wrong number of arguments: 1, was expecting 2\n"},
    {"count of a function of a class",
     [](lua_State* L) { binding::raiseFunctionCount(L, "addHandleOfControlEvent", "Control", 1, 2); },
     "'addHandleOfControlEvent' function of Control has wrong number of arguments: 1, was expecting 2\n"},
    {"count of a function of a class without has",
     [](lua_State* L) { binding::raiseFunctionCount(L, "setTexParameters", "Texture2D", 1, 4, false); },
     "'setTexParameters' function of Texture2D wrong number of arguments: 1, was expecting 4\n"},
    {"count in a binding",
     [](lua_State* L) { binding::raiseCountIn(L, "alignItemsInRows", "tolua_engine_Menu_alignItemsInRows", 0, 1); },
     "'alignItemsInRows' has wrong number of arguments in tolua_engine_Menu_alignItemsInRows: 0, was expecting 1\n"},
    {"invalid arguments", [](lua_State* L) { binding::raiseInvalidArguments(L, "lua_engine_Camera_unproject"); },
     "invalid arguments in function 'lua_engine_Camera_unproject'"},
    {"a text of its own", [](lua_State* L) { binding::raise(L, "%s: no GL context is current", "glClear"); },
     "glClear: no GL context is current"},
};

// All rows share one state. Each pushes raiseCase and the argument "text", requires the pcall to
// fail, and compares the error object on top with the row's text. lua_settop(L, 0) empties the
// stack before the next row.
TEST(BindingErrors, EachFormRaisesItsText) {
    lua_State* L = luaL_newstate();
    tolua_open(L);
    for (const Case& c : kCases) {
        g_case = &c;
        lua_pushcfunction(L, raiseCase);
        lua_pushstring(L, "text");
        // ASSERT stops at the first row that does not raise, since there would be no message on
        // the stack to compare.
        ASSERT_NE(lua_pcall(L, 1, 0, 0), 0) << c.what;
        EXPECT_EQ(std::string(lua_tostring(L, -1)), c.text) << c.what;
        lua_settop(L, 0);
    }
    // Leaves no pointer into kCases behind once the rows are done.
    g_case = nullptr;
    lua_close(L);
}

// logCount writes its text to the log and returns 0, and Generated puts a space before the
// newline. countText returns the same kind of text as a string without raising, with the name kept
// exactly as given, leading space included.
TEST(BindingErrors, LoggedCountsWriteTheTextAndAnswerNothing) {
    testing_support::LogCapture log;
    EXPECT_EQ(binding::logCount("getCascadeBoundingBox", 1, 0, Count::Generated), 0);
    EXPECT_TRUE(log.has("getCascadeBoundingBox has wrong number of arguments: 1, was expecting 0 \n"));
    EXPECT_EQ(binding::countText(" cc.GLProgram:setUniformLocationF32", 1, 2, Count::Manual),
              " cc.GLProgram:setUniformLocationF32 has wrong number of arguments: 1, was expecting 2\n");
}

}  // namespace
