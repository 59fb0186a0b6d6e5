/*
 * Registers the engine's script classes into the cc module and the experimental ones into ccexp.
 * The core classes come from a table of rows, each pairing a bare name, a script name, a base
 * script name, the C++ type and a function list. They are declared in array order, so a base
 * exists before its subclasses. The renderer, sprite-frame, component, menu, curve-action, helper
 * and particle groups then come from their own register functions.
 */
#include "engine/lua/EngineBindings.h"

#include "engine/events/EventDispatcher.h"
#include "engine/lua/ClassRegistrar.h"
#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Component.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "src/script-runtime/components/lua_engine_ComponentLua.h"

using namespace engine::lua;

// Expects the table that will hold the cc module on top of the Lua stack, because registerClasses
// enters the module there.
int register_all_engine(lua_State* L) {
    // A null state registers nothing and returns 0, while a completed registration returns 1.
    if (!L) return 0;
    // Bases before subclasses.
    const ClassBinding classes[] = {
        {"Ref", "cc.Ref", "", &typeid(engine::Ref), engineRefFunctions()},
        {"Node", "cc.Node", "cc.Ref", &typeid(engine::Node), engineNodeFunctions()},
        {"Scene", "cc.Scene", "cc.Node", &typeid(engine::Scene), engineSceneFunctions()},
        {"Layer", "cc.Layer", "cc.Node", &typeid(engine::Layer), engineLayerFunctions()},
        {"Director", "cc.Director", "cc.Ref", &typeid(engine::Director), engineDirectorFunctions()},
        {"Scheduler", "cc.Scheduler", "cc.Ref", &typeid(engine::Scheduler), engineNoFunctions()},
        {"ActionManager", "cc.ActionManager", "cc.Ref", &typeid(engine::ActionManager), engineNoFunctions()},
        {"Action", "cc.Action", "cc.Ref", &typeid(engine::Action), engineActionFunctions()},
        {"FiniteTimeAction", "cc.FiniteTimeAction", "cc.Action", &typeid(engine::FiniteTimeAction),
         engineFiniteTimeActionFunctions()},
        {"ActionInterval", "cc.ActionInterval", "cc.FiniteTimeAction", &typeid(engine::ActionInterval),
         engineNoFunctions()},
        {"ActionInstant", "cc.ActionInstant", "cc.FiniteTimeAction", &typeid(engine::ActionInstant),
         engineNoFunctions()},
        // The call-function action of scripts is a CallFuncN underneath.
        {"CallFunc", "cc.CallFunc", "cc.ActionInstant", &typeid(engine::CallFuncN), engineNoFunctions()},
        {"Sequence", "cc.Sequence", "cc.ActionInterval", &typeid(engine::Sequence), engineNoFunctions()},
        {"Spawn", "cc.Spawn", "cc.ActionInterval", &typeid(engine::Spawn), engineNoFunctions()},
        {"Touch", "cc.Touch", "cc.Ref", &typeid(engine::Touch), engineTouchFunctions()},
        {"Event", "cc.Event", "cc.Ref", &typeid(engine::Event), engineEventFunctions()},
        {"EventTouch", "cc.EventTouch", "cc.Event", &typeid(engine::EventTouch), engineNoFunctions()},
        {"EventKeyboard", "cc.EventKeyboard", "cc.Event", &typeid(engine::EventKeyboard), engineNoFunctions()},
        {"EventMouse", "cc.EventMouse", "cc.Event", &typeid(engine::EventMouse), engineNoFunctions()},
        {"EventAcceleration", "cc.EventAcceleration", "cc.Event", &typeid(engine::EventAcceleration),
         engineNoFunctions()},
        {"EventCustom", "cc.EventCustom", "cc.Event", &typeid(engine::EventCustom), engineEventCustomFunctions()},
        {"EventListener", "cc.EventListener", "cc.Ref", &typeid(engine::EventListener),
         engineEventListenerFunctions()},
        {"EventListenerTouchOneByOne", "cc.EventListenerTouchOneByOne", "cc.EventListener",
         &typeid(engine::EventListenerTouchOneByOne), engineNoFunctions()},
        {"EventListenerTouchAllAtOnce", "cc.EventListenerTouchAllAtOnce", "cc.EventListener",
         &typeid(engine::EventListenerTouchAllAtOnce), engineNoFunctions()},
        {"EventListenerKeyboard", "cc.EventListenerKeyboard", "cc.EventListener",
         &typeid(engine::EventListenerKeyboard), engineNoFunctions()},
        {"EventListenerMouse", "cc.EventListenerMouse", "cc.EventListener", &typeid(engine::EventListenerMouse),
         engineNoFunctions()},
        {"EventListenerAcceleration", "cc.EventListenerAcceleration", "cc.EventListener",
         &typeid(engine::EventListenerAcceleration), engineNoFunctions()},
        {"EventListenerCustom", "cc.EventListenerCustom", "cc.EventListener", &typeid(engine::EventListenerCustom),
         engineNoFunctions()},
        {"Component", "cc.Component", "cc.Ref", &typeid(engine::Component), engineNoFunctions()},
        {"EventDispatcher", "cc.EventDispatcher", "cc.Ref", &typeid(engine::EventDispatcher),
         engineEventDispatcherFunctions()},
    };
    // The count is taken from the array size, so adding a row needs no other change. A new row
    // must come after its base's row; for example, CallFunc follows ActionInstant, which follows
    // FiniteTimeAction, Action and Ref. Rows given engineNoFunctions() still declare their class,
    // so it can be tested, used as a base and pushed under its run-time type.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    register_engine_renderer_classes(L);
    register_engine_sprite_frame_class(L);
    lua_engine_ComponentLua_register(L);
    // addClassFunctions looks up the metatable named cc.EventDispatcher, so this call follows
    // registerClasses, which declared that class. With no such class the listener functions would
    // be skipped without a message.
    addClassFunctions(L, "cc.EventDispatcher", engineEventDispatcherListenerFunctions());
    register_engine_menu_classes(L);
    register_engine_curve_action_classes(L);
    register_engine_helper_classes(L);
    register_engine_particle_classes(L);
    return 1;
}

int register_all_engine_experimental(lua_State* L) {
    if (!L) return 0;
    // With no rows, registerClasses only opens the binding runtime and creates or enters the ccexp
    // module, and the TMX classes are registered after it.
    registerClasses(L, "ccexp", nullptr, 0);
    register_engine_experimental_tmx_classes(L);
    return 1;
}
