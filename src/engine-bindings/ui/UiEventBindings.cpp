// Hand-written additions to the ui classes ("ccui") and cc.EventListenerFocus:
// the event listeners that take Lua functions, margins of layout parameters,
// the edit box's script handler and the focus listener's handler.
#include "src/engine-bindings/ui/UiBindings.h"
#include "engine/ui/EventListenerFocus.h"
#include "engine/ui/Widgets.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/ScriptTypes.h"
#include "src/script-runtime/LuaEngine.h"

using engine::ScriptHandlerKind;
using engine::ScriptHandlerMgr;
using namespace engine::ui;
using namespace binding;

namespace {

// Returns null until the script engine has been created. Each callback below checks for null and
// skips the call when there is no engine.
engine::LuaStack* luaStack() {
    auto* scriptEngine = engine::LuaEngine::getInstanceIfCreated();
    return scriptEngine ? scriptEngine->getLuaStack() : nullptr;
}

// The shared callback of the (sender, event type) listeners.
void dispatchWidgetEvent(int handler, engine::Ref* sender, int eventType) {
    // With no engine the event is dropped. Otherwise the sender and the event number are pushed in
    // that order, the handler runs with two arguments, and the stack is cleaned afterwards.
    engine::LuaStack* stack = luaStack();
    if (!stack) return;
    stack->pushObject(sender, "cc.Ref");
    stack->pushInt(eventType);
    stack->executeFunctionByHandler(handler, 2);
    stack->clean();
}

// Self test, one function argument; the kept handler id, recorded for the
// widget under a custom kind so it goes with the widget.
template <class T>
T* listenerArguments(lua_State* L, const char* type, const char* scriptFunction, const char* className, int* handler) {
    // Argument 1 is the widget, which is why the count below subtracts one.
    T* widget = checkSelf<T>(L, type, scriptFunction, Gone::Self, scriptFunction);
    int argc = lua_gettop(L) - 1;
    if (argc != 1) {
        // The comma expression reports the wrong count through raiseFunctionCount and then yields
        // no widget.
        return raiseFunctionCount(L, scriptFunction, className, argc, 1),
               nullptr;
    }
    // Argument 2 must be a function before it is kept. Every listener lambda captures the id
    // returned for it, not the Lua function itself.
    checkFunction(L, 2, scriptFunction);
    *handler = toluafix_keep_function(L, 2, 0);
    ScriptHandlerMgr::getInstance()->addCustomHandler(widget, *handler);
    return widget;
}

int lua_engine_Widget_addTouchEventListener(lua_State* L) {
    int handler = 0;
    auto* widget = listenerArguments<Widget>(L, "ccui.Widget", "addTouchEventListener", "Widget", &handler);
    // The lambda holds the handler id by value, so it does not depend on this call's Lua stack.
    // The touch type enum reaches Lua as its integer.
    widget->addTouchEventListener([handler](engine::Ref* sender, Widget::TouchEventType type) {
        dispatchWidgetEvent(handler, sender, static_cast<int>(type));
    });
    return 0;
}

int lua_engine_Widget_addClickEventListener(lua_State* L) {
    int handler = 0;
    auto* widget = listenerArguments<Widget>(L, "ccui.Widget", "addClickEventListener", "Widget", &handler);
    // A click carries no event type, so the handler gets the sender alone as its one argument.
    widget->addClickEventListener([handler](engine::Ref* sender) {
        engine::LuaStack* stack = luaStack();
        if (!stack) return;
        stack->pushObject(sender, "cc.Ref");
        stack->executeFunctionByHandler(handler, 1);
        stack->clean();
    });
    return 0;
}

int lua_engine_CheckBox_addEventListener(lua_State* L) {
    int handler = 0;
    auto* box = listenerArguments<CheckBox>(L, "ccui.CheckBox", "addEventListener", "CheckBox", &handler);
    // CheckBox* converts to Ref*, so the box reaches Lua typed "cc.Ref", like the other
    // dispatchWidgetEvent senders.
    box->addEventListener([handler](CheckBox* sender, CheckBox::EventType type) {
        dispatchWidgetEvent(handler, sender, static_cast<int>(type));
    });
    return 0;
}

int lua_engine_RadioButton_addEventListener(lua_State* L) {
    int handler = 0;
    auto* button = listenerArguments<RadioButton>(L, "ccui.RadioButton", "addEventListener", "RadioButton", &handler);
    // Here the sender is pushed typed "ccui.RadioButton" rather than "cc.Ref".
    button->addEventListener([handler](RadioButton* sender, RadioButton::EventType type) {
        engine::LuaStack* stack = luaStack();
        if (!stack) return;
        stack->pushObject(sender, "ccui.RadioButton");
        stack->pushInt(static_cast<int>(type));
        stack->executeFunctionByHandler(handler, 2);
        stack->clean();
    });
    return 0;
}

int lua_engine_RadioButtonGroup_addEventListener(lua_State* L) {
    int handler = 0;
    auto* group = listenerArguments<RadioButtonGroup>(L, "ccui.RadioButtonGroup", "addEventListener",
                                                      "RadioButtonGroup", &handler);
    // Group events pass three arguments: the selected button, its index, and the event type as an
    // integer.
    group->addEventListener([handler](RadioButton* selected, int index, RadioButtonGroup::EventType type) {
        engine::LuaStack* stack = luaStack();
        if (!stack) return;
        stack->pushObject(selected, "ccui.RadioButton");
        stack->pushInt(index);
        stack->pushInt(static_cast<int>(type));
        stack->executeFunctionByHandler(handler, 3);
        stack->clean();
    });
    return 0;
}

// The (Ref, event type) listeners of the other widget kinds.
template <class T, class EventType>
int addSenderEventListener(lua_State* L, const char* type, const char* className) {
    int handler = 0;
    auto* widget = listenerArguments<T>(L, type, "addEventListener", className, &handler);
    // Building a std::function of exactly (Ref*, EventType) fixes which addEventListener overload
    // the call resolves to for T.
    widget->addEventListener(std::function<void(engine::Ref*, EventType)>(
        [handler](engine::Ref* sender, EventType event) { dispatchWidgetEvent(handler, sender, static_cast<int>(event)); }));
    return 0;
}

int lua_engine_Slider_addEventListener(lua_State* L) {
    return addSenderEventListener<Slider, Slider::EventType>(L, "ccui.Slider", "Slider");
}
int lua_engine_TextField_addEventListener(lua_State* L) {
    return addSenderEventListener<TextField, TextField::EventType>(L, "ccui.TextField", "TextField");
}
int lua_engine_PageView_addEventListener(lua_State* L) {
    return addSenderEventListener<PageView, PageView::EventType>(L, "ccui.PageView", "PageView");
}
int lua_engine_ScrollView_addEventListener(lua_State* L) {
    return addSenderEventListener<ScrollView, ScrollView::EventType>(L, "ccui.ScrollView", "ScrollView");
}
int lua_engine_ListView_addEventListener(lua_State* L) {
    return addSenderEventListener<ListView, ListView::EventType>(L, "ccui.ListView", "ListView");
}

// A second listener on a ListView, separate from the one that addEventListener installs.
int lua_engine_ListView_addScrollViewEventListener(lua_State* L) {
    int handler = 0;
    auto* view = listenerArguments<ListView>(L, "ccui.ListView", "addScrollViewEventListener", "ListView", &handler);
    // Qualifying the call with ScrollView:: reaches the base class's addEventListener. This
    // handler therefore gets ScrollView::EventType numbers, while ListView's own addEventListener
    // reports ListView ones.
    view->ScrollView::addEventListener(ScrollView::ccScrollViewCallback(
        [handler](engine::Ref* sender, ScrollView::EventType type) {
            dispatchWidgetEvent(handler, sender, static_cast<int>(type));
        }));
    return 0;
}

// Returns the margin as a new table keyed left, top, right and bottom; it takes no arguments
// besides self.
int lua_engine_LayoutParameter_getMargin(lua_State* L) {
    auto* parameter = checkSelf<LayoutParameter>(L, "ccui.LayoutParameter", "getMargin", Gone::Self, "getMargin");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) {
        return raiseFunctionCount(L, "getMargin", "LayoutParameter", argc, 0);
    }
    const Margin& margin = parameter->getMargin();
    lua_newtable(L);
    const struct {
        const char* key;
        float value;
    } fields[] = {{"left", margin.left}, {"top", margin.top}, {"right", margin.right}, {"bottom", margin.bottom}};
    for (const auto& field : fields) {
        lua_pushstring(L, field.key);
        lua_pushnumber(L, field.value);
        // After the key and value are pushed, the new table sits at -3. rawset stores without
        // metamethods and pops both.
        lua_rawset(L, -3);
    }
    return 1;
}

int lua_engine_LayoutParameter_setMargin(lua_State* L) {
    auto* parameter = checkSelf<LayoutParameter>(L, "ccui.LayoutParameter", "setMargin", Gone::Self, "setMargin");
    int argc = lua_gettop(L) - 1;
    if (argc != 1) {
        return raiseFunctionCount(L, "setMargin", "LayoutParameter", argc, 1);
    }
    tolua_Error err;
    // A non-table argument raises a type error that names setMargin.
    if (!tolua_istable(L, 2, 0, &err)) return raiseTypeError(L, "setMargin", &err);
    float values[4];
    const char* keys[] = {"left", "top", "right", "bottom"};
    // Keys are read in the order of Margin's constructor. For example, {left = 5, top = 2} gives
    // Margin(5, 2, 0, 0).
    for (int i = 0; i < 4; ++i) {
        lua_getfield(L, 2, keys[i]);
        values[i] = static_cast<float>(lua_tonumber(L, -1));  // a missing key reads 0
        lua_pop(L, 1);
    }
    parameter->setMargin(Margin(values[0], values[1], values[2], values[3]));
    return 0;
}

int tolua_engine_EditBox_registerScriptEditBoxHandler(lua_State* L) {
    const char* name = "tolua_engine_EditBox_registerScriptEditBoxHandler";
    // The box must be argument 1; exactly one function follows it.
    auto* box = checkSelf<EditBox>(L, "ccui.EditBox", name, Gone::Self, name);
    int argc = lua_gettop(L) - 1;
    if (argc != 1) {
        // Two blanks before "has" in this one's text.
        return raiseCount(L, "ccui.EditBox:registerScriptEditBoxHandler function of EditBox ", argc, 1, Count::Manual);
    }
    checkFunction(L, 2, name);
    // The box receives only the id of the kept function.
    box->registerScriptEditBoxHandler(toluafix_keep_function(L, 2, 0));
    return 0;
}

int tolua_engine_EditBox_unregisterScriptEditBoxHandler(lua_State* L) {
    const char* name = "tolua_engine_EditBox_unregisterScriptEditBoxHandler";
    // Takes no argument besides the box.
    auto* box = checkSelf<EditBox>(L, "ccui.EditBox", name, Gone::Self, name);
    int argc = lua_gettop(L) - 1;
    if (argc != 0) {
        // Two blanks before "has" in this one's text.
        return raiseCount(L, "ccui.EditBox:unregisterScriptEditBoxHandler function of EditBox ",
                          argc, 0, Count::Manual);
    }
    box->unregisterScriptEditBoxHandler();
    return 0;
}

// Calls a focus handler with (widget that lost the focus, widget that gained it).
void callFocusHandler(int handler, Widget* lost, Widget* gained) {
    // With no engine the focus change is not reported to Lua. Otherwise the lost and gained
    // widgets are both pushed typed "ccui.Widget", in that order.
    engine::LuaStack* stack = luaStack();
    if (!stack) return;
    stack->pushObject(lost, "ccui.Widget");
    stack->pushObject(gained, "ccui.Widget");
    stack->executeFunctionByHandler(handler, 2);
}

int lua_engine_EventListenerFocus_create(lua_State* L) {
    // create is called on the class table, which is checked by name, and takes nothing more.
    checkClassTable(L, "cc.EventListenerFocus", "lua_engine_EventListenerFocus_create");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) {
        return raiseCount(L, "cc.EventListenerFocus:create", argc, 0, Count::Manual);
    }
    // The new listener is pushed typed "cc.EventListenerFocus".
    pushObject(L, engine::EventListenerFocus::create(), "cc.EventListenerFocus");
    return 1;
}

int lua_engine_EventListenerFocus_registerScriptHandler(lua_State* L) {
    const char* name = "lua_engine_EventListenerFocus_registerScriptHandler";
    auto* listener = checkSelf<engine::EventListenerFocus>(L, "cc.EventListenerFocus", name, Gone::Self, name);
    int argc = lua_gettop(L) - 1;
    if (argc != 1) {
        return raiseCount(L, "cc.EventListenerFocus:registerScriptHandler", argc, 1, Count::Manual);
    }
    checkFunction(L, 2, name);
    // The id is recorded with ScriptHandlerMgr under EventFocus, which is where clone finds it,
    // and the callback below captures it too.
    int handler = toluafix_keep_function(L, 2, 0);
    ScriptHandlerMgr::getInstance()->addObjectHandler(listener, handler, ScriptHandlerKind::EventFocus);
    // Assigning onFocusChanged replaces any earlier callback, so only the latest registration is
    // called.
    listener->onFocusChanged = [handler](Widget* lost, Widget* gained) { callFocusHandler(handler, lost, gained); };
    return 0;
}

int lua_engine_EventListenerFocus_clone(lua_State* L) {
    const char* name = "lua_engine_EventListenerFocus_clone";
    auto* listener = checkSelf<engine::EventListenerFocus>(L, "cc.EventListenerFocus", name, Gone::Self, name);
    int argc = lua_gettop(L) - 1;
    if (argc != 0) {
        return raiseCount(L, "cc.EventListenerFocus:clone", argc, 0, Count::Manual);
    }
    // The copy is a new listener; only the script handler is carried over from the original.
    auto* copy = engine::EventListenerFocus::create();
    int handler = ScriptHandlerMgr::getInstance()->getObjectHandler(listener, ScriptHandlerKind::EventFocus);
    // An id of 0 means no handler was registered, and the clone is then returned without one.
    if (handler != 0) {
        // Reallocating empties the Lua stack; the clone is pushed afterwards.
        int newHandler = engine::LuaEngine::getInstance()->reallocateScriptHandler(handler);
        ScriptHandlerMgr::getInstance()->addObjectHandler(copy, newHandler, ScriptHandlerKind::EventFocus);
        // The clone calls its own id: the original's goes with the original.
        copy->onFocusChanged = [newHandler](Widget* lost, Widget* gained) {
            callFocusHandler(newHandler, lost, gained);
        };
    }
    pushObject(L, copy, "cc.EventListenerFocus");
    return 1;
}

}  // namespace

// Returns 1 on every path. With no state, or no globals table, nothing is registered.
int registerUiEventMethods(lua_State* L) {
    if (!L || !pushGlobalsTable(L)) return 1;
    // The ui classes are registered into the globals table pushed above, before the hand-written
    // methods below are added to them.
    register_engine_ui_classes(L);

    // Each array ends in a null entry. The class name passed alongside it below decides which
    // script class receives the methods.
    const luaL_Reg widget[] = {
        {"addTouchEventListener", lua_engine_Widget_addTouchEventListener},
        {"addClickEventListener", lua_engine_Widget_addClickEventListener},
        {nullptr, nullptr},
    };
    const luaL_Reg checkBox[] = {{"addEventListener", lua_engine_CheckBox_addEventListener}, {nullptr, nullptr}};
    const luaL_Reg radioButton[] = {{"addEventListener", lua_engine_RadioButton_addEventListener}, {nullptr, nullptr}};
    const luaL_Reg radioGroup[] = {
        {"addEventListener", lua_engine_RadioButtonGroup_addEventListener},
        {nullptr, nullptr},
    };
    const luaL_Reg slider[] = {{"addEventListener", lua_engine_Slider_addEventListener}, {nullptr, nullptr}};
    const luaL_Reg textField[] = {{"addEventListener", lua_engine_TextField_addEventListener}, {nullptr, nullptr}};
    const luaL_Reg pageView[] = {{"addEventListener", lua_engine_PageView_addEventListener}, {nullptr, nullptr}};
    const luaL_Reg scrollView[] = {{"addEventListener", lua_engine_ScrollView_addEventListener}, {nullptr, nullptr}};
    const luaL_Reg listView[] = {
        {"addEventListener", lua_engine_ListView_addEventListener},
        {"addScrollViewEventListener", lua_engine_ListView_addScrollViewEventListener},
        {nullptr, nullptr},
    };
    const luaL_Reg layoutParameter[] = {
        {"getMargin", lua_engine_LayoutParameter_getMargin},
        {"setMargin", lua_engine_LayoutParameter_setMargin},
        {nullptr, nullptr},
    };
    const luaL_Reg editBox[] = {
        {"registerScriptEditBoxHandler", tolua_engine_EditBox_registerScriptEditBoxHandler},
        {"unregisterScriptEditBoxHandler", tolua_engine_EditBox_unregisterScriptEditBoxHandler},
        {nullptr, nullptr},
    };
    const luaL_Reg focus[] = {
        {"create", lua_engine_EventListenerFocus_create},
        {"registerScriptHandler", lua_engine_EventListenerFocus_registerScriptHandler},
        {"clone", lua_engine_EventListenerFocus_clone},
        {nullptr, nullptr},
    };
    extendClass(L, "ccui.Widget", widget);
    extendClass(L, "ccui.CheckBox", checkBox);
    extendClass(L, "ccui.RadioButton", radioButton);
    extendClass(L, "ccui.RadioButtonGroup", radioGroup);
    extendClass(L, "ccui.Slider", slider);
    extendClass(L, "ccui.TextField", textField);
    extendClass(L, "ccui.PageView", pageView);
    extendClass(L, "ccui.ScrollView", scrollView);
    extendClass(L, "ccui.ListView", listView);
    extendClass(L, "ccui.LayoutParameter", layoutParameter);
    extendClass(L, "ccui.EditBox", editBox);
    extendClass(L, "cc.EventListenerFocus", focus);

    // Pops the globals table that pushGlobalsTable pushed.
    lua_pop(L, 1);
    return 1;
}
