#pragma once
// Every text a script meets when a binding refuses a call is made here, and
// only here: the type error of the binding runtime ("#ferror in function
// '<binding>'."), the gone-object error ("invalid 'self'" / "invalid 'cobj'"),
// the wrong-count texts and the invalid-arguments error. Each binding names
// itself and picks the form its script API has always shown; scripts and
// tests match these texts byte for byte, so a form is added here, never
// spelled beside a binding.
#include <string>

#include <tolua++.h>

namespace binding {

/// How a function names a self whose engine object is gone.
enum class Gone {
    /// "invalid 'self' in function '<binding>'\n": the "tolua_" functions of
    /// the core additions and of the modules' delegates and listeners.
    Self,
    /// "invalid 'self' in function '<binding>'": consoles, files, tile maps,
    /// deprecated classes and the extras' classes.
    SelfBare,
    /// "invalid 'cobj' in function '<binding>'": functions in the generated
    /// style (the typed binder's rows among them).
    Cobj,
    /// "invalid 'cobj' in function '<binding>'\n": the menu items' tap handlers.
    CobjLine,
    /// "invalid 'scriptHanlderMgr' in function '<binding>'\n" (so spelled):
    /// the functions of the script class ScriptHandlerMgr.
    HandlerManager,
};

/// The wrong-count text "<script name> has wrong number of arguments: <n>,
/// was expecting <m>", with the line end its users put after it.
enum class Count {
    /// "\n": the hand-written functions.
    Manual,
    /// " \n": functions in the generated style (instance functions, and
    /// class functions other than the creators below).
    Generated,
    /// "\n ": creators in the generated style ("create", "new") and the
    /// class functions of the manager classes.
    Creator,
    /// No line end: the console's functions, cc.Sprite:create, the studio
    /// loader and the filtered sprites' frame creators.
    Plain,
    /// "<script name> wrong number of arguments: <n>, was expecting <m>\n",
    /// without "has": cc.GLProgram:create.
    WithoutHas,
};

/// "#ferror in function '<binding>'." through the binding runtime, which
/// adds the failed argument's position and its received and expected types
/// (`err` as a type test filled it). With `lineEnd` the text ends with "\n"
/// before the runtime's addition (the menus' constructors and align
/// functions). Raises.
int raiseTypeError(lua_State* L, const char* bindingName, tolua_Error* err, bool lineEnd = false);
/// The gone-object error in `form`. Raises.
int raiseGone(lua_State* L, const char* bindingName, Gone form);
/// "invalid 'cobj' of argument #<index> in function '<binding>'": an object
/// argument whose engine object is gone (a script kept an object past the
/// frame it was made in without retaining it). Raises.
int raiseGoneArgument(lua_State* L, const char* bindingName, int index);
/// "invalid 'self' in accessing variable '<variable>'": a variable's getter
/// whose object is gone. Raises.
int raiseGoneInVariable(lua_State* L, const char* variable);
/// The wrong-count text in `form`, for a raise or a log line. A few
/// functions put words of their own around the script name, and pass them
/// as part of it: " cc.GLProgram:setUniformLocationF32" (a leading blank),
/// "cc.Node:getPosition function in Node", "cc.Control:<name> function of
/// Control".
std::string countText(const char* scriptName, int argc, int expected, Count form);
/// Logs the wrong-count text and returns 0 (no results): the functions
/// whose wrong count only logs (the filters, the vector node's arrays,
/// getCascadeBoundingBox).
int logCount(const char* scriptName, int argc, int expected, Count form);
/// Raises the wrong-count error.
int raiseCount(lua_State* L, const char* scriptName, int argc, int expected, Count form);
/// "'<function>' function of <Class> has wrong number of arguments: <n>,
/// was expecting <m>\n" (without "has " when `has` is false): the module
/// functions that name themselves and their class this way.
int raiseFunctionCount(lua_State* L, const char* function, const char* className, int argc, int expected,
                       bool has = true);
/// "'<function>' has wrong number of arguments in <binding>: <n>, was
/// expecting <m>\n": the menus' align functions.
int raiseCountIn(lua_State* L, const char* function, const char* bindingName, int argc, int expected);
/// "invalid arguments in function '<name>'": arguments that passed the type
/// tests but do not fit together. Raises.
int raiseInvalidArguments(lua_State* L, const char* name);
/// A text of its own (printf format), after the caller's position as Lua
/// reports it. Raises.
int raise(lua_State* L, const char* format, ...);

}  // namespace binding
