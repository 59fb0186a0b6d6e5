// Stand-in for the engine's generated "ccui" classes and cc.EventListenerFocus.
#include "engine/lua/ClassRegistrar.h"
#include "engine/ui/EventListenerFocus.h"
#include "engine/ui/Widgets.h"
#include "src/engine-bindings/modules/GeneratedClasses.h"

using namespace engine::ui;
using namespace modules;

namespace {

// Binding for RadioButtonGroup:addRadioButton. Self must be a ccui.RadioButtonGroup whose engine
// object still exists; GoneSelf::Cobj makes a gone object raise "invalid 'cobj'" rather than
// return null. Argument 2 must be a ccui.RadioButton userdata, or the type error is raised. The
// binding returns no values to Lua.
int lua_engine_ui_RadioButtonGroup_addRadioButton(lua_State* L) {
    auto* self = checkSelf<RadioButtonGroup>(L, "ccui.RadioButtonGroup", "lua_engine_ui_RadioButtonGroup_addRadioButton",
                                             GoneSelf::Cobj, "lua_engine_ui_RadioButtonGroup_addRadioButton");
    tolua_Error err;
    if (!tolua_isusertype(L, 2, "ccui.RadioButton", 0, &err)) {
        return raiseTypeError(L, "lua_engine_ui_RadioButtonGroup_addRadioButton", &err);
    }
    self->addRadioButton(static_cast<RadioButton*>(tolua_tousertype(L, 2, nullptr)));
    return 0;
}

// Builds a registration list whose only entry is the generated "create" for T. Each list ends with
// the {nullptr, nullptr} terminator.
#define CREATE_ONLY(name, T) const luaL_Reg name[] = {{"create", generatedCreate<T>}, {nullptr, nullptr}};
CREATE_ONLY(kWidgetFunctions, Widget)
CREATE_ONLY(kButtonFunctions, Button)
CREATE_ONLY(kCheckBoxFunctions, CheckBox)
CREATE_ONLY(kRadioButtonFunctions, RadioButton)
CREATE_ONLY(kSliderFunctions, Slider)
CREATE_ONLY(kTextFieldFunctions, TextField)
CREATE_ONLY(kPageViewFunctions, PageView)
CREATE_ONLY(kScrollViewFunctions, ScrollView)
CREATE_ONLY(kListViewFunctions, ListView)
CREATE_ONLY(kLayoutParameterFunctions, LayoutParameter)
CREATE_ONLY(kEditBoxFunctions, EditBox)
#undef CREATE_ONLY
const luaL_Reg kRadioButtonGroupFunctions[] = {
    {"create", generatedCreate<RadioButtonGroup>},
    {"addRadioButton", lua_engine_ui_RadioButtonGroup_addRadioButton},
    {nullptr, nullptr},
};
// An empty list, for classes that are registered with no functions of their own.
const luaL_Reg kNoFunctions[] = {{nullptr, nullptr}};

}  // namespace

int register_all_engine_ui(lua_State* L) {
    // Without a state nothing is registered and 0 is returned.
    if (!L) return 0;
    // Each entry gives the short name, the script name, the parent script class, the native type
    // and the function list. Most parents are ccui.Widget; ListView inherits from ccui.ScrollView,
    // and LayoutParameter from cc.Ref.
    const engine::lua::ClassBinding classes[] = {
        {"Widget", "ccui.Widget", "cc.Node", &typeid(Widget), kWidgetFunctions},
        {"Button", "ccui.Button", "ccui.Widget", &typeid(Button), kButtonFunctions},
        {"CheckBox", "ccui.CheckBox", "ccui.Widget", &typeid(CheckBox), kCheckBoxFunctions},
        {"RadioButton", "ccui.RadioButton", "ccui.Widget", &typeid(RadioButton), kRadioButtonFunctions},
        {"RadioButtonGroup", "ccui.RadioButtonGroup", "ccui.Widget", &typeid(RadioButtonGroup),
         kRadioButtonGroupFunctions},
        {"Slider", "ccui.Slider", "ccui.Widget", &typeid(Slider), kSliderFunctions},
        {"TextField", "ccui.TextField", "ccui.Widget", &typeid(TextField), kTextFieldFunctions},
        {"PageView", "ccui.PageView", "ccui.Widget", &typeid(PageView), kPageViewFunctions},
        {"ScrollView", "ccui.ScrollView", "ccui.Widget", &typeid(ScrollView), kScrollViewFunctions},
        {"ListView", "ccui.ListView", "ccui.ScrollView", &typeid(ListView), kListViewFunctions},
        {"LayoutParameter", "ccui.LayoutParameter", "cc.Ref", &typeid(LayoutParameter), kLayoutParameterFunctions},
        {"EditBox", "ccui.EditBox", "ccui.Widget", &typeid(EditBox), kEditBoxFunctions},
    };
    // The count is derived from the array size, so adding an entry needs no other change.
    engine::lua::registerClasses(L, "ccui", classes, sizeof(classes) / sizeof(classes[0]));
    // EventListenerFocus is registered on its own because it belongs to the "cc" module, not
    // "ccui".
    const engine::lua::ClassBinding focus[] = {
        {"EventListenerFocus", "cc.EventListenerFocus", "cc.EventListener", &typeid(engine::EventListenerFocus),
         kNoFunctions},
    };
    engine::lua::registerClasses(L, "cc", focus, 1);
    return 1;
}
