// Stand-in for the engine's generated extension classes of "cc".
#include "engine/extension/AssetsManager.h"
#include "engine/extension/AssetsManagerEx.h"
#include "engine/extension/Control.h"
#include "engine/particles/ParticleSystem3D.h"
#include "engine/extension/ScrollView.h"
#include "engine/lua/ClassRegistrar.h"
#include "src/engine-bindings/modules/GeneratedClasses.h"
#include "src/script-runtime/LuaBasicConversions.h"

using namespace engine::extension;
using namespace modules;

namespace {

int lua_engine_extension_Control_sendActionsForControlEvents(lua_State* L) {
    auto* self = checkSelf<Control>(L, "cc.Control", "lua_engine_extension_Control_sendActionsForControlEvents",
                                    GoneSelf::Cobj, "lua_engine_extension_Control_sendActionsForControlEvents");
    int mask = static_cast<int>(luaL_checknumber(L, 2));
    self->sendActionsForControlEvents(mask);
    return 0;
}

int lua_engine_extension_ScrollView_create(lua_State* L) {
    engine::Size size;
    if (!luaToSize(L, 2, &size, "cc.ScrollView:create")) return 0;
    pushObject(L, ScrollView::create(size), "cc.ScrollView");
    return 1;
}

int lua_engine_extension_TableView_reloadData(lua_State* L) {
    auto* self = checkSelf<TableView>(L, "cc.TableView", "lua_engine_extension_TableView_reloadData", GoneSelf::Cobj,
                                      "lua_engine_extension_TableView_reloadData");
    self->reloadData();
    return 0;
}

const luaL_Reg kControlFunctions[] = {
    {"create", generatedCreate<Control>},
    {"sendActionsForControlEvents", lua_engine_extension_Control_sendActionsForControlEvents},
    {nullptr, nullptr},
};
const luaL_Reg kScrollViewFunctions[] = {{"create", lua_engine_extension_ScrollView_create}, {nullptr, nullptr}};
const luaL_Reg kTableViewFunctions[] = {{"reloadData", lua_engine_extension_TableView_reloadData}, {nullptr, nullptr}};
const luaL_Reg kCellFunctions[] = {{"create", generatedCreate<TableViewCell>}, {nullptr, nullptr}};
const luaL_Reg kParticleSystemFunctions[] = {{"create", generatedCreate<ParticleSystem3D>}, {nullptr, nullptr}};
const luaL_Reg kNoFunctions[] = {{nullptr, nullptr}};

}  // namespace

int register_all_engine_extension(lua_State* L) {
    if (!L) return 0;
    const engine::lua::ClassBinding classes[] = {
        {"Control", "cc.Control", "cc.Node", &typeid(Control), kControlFunctions},
        {"ScrollView", "cc.ScrollView", "cc.Node", &typeid(ScrollView), kScrollViewFunctions},
        {"TableView", "cc.TableView", "cc.ScrollView", &typeid(TableView), kTableViewFunctions},
        {"TableViewCell", "cc.TableViewCell", "cc.Node", &typeid(TableViewCell), kCellFunctions},
        {"AssetsManager", "cc.AssetsManager", "cc.Node", &typeid(AssetsManager), generatedAssetsManagerFunctions()},
        {"AssetsManagerEx", "cc.AssetsManagerEx", "cc.Ref", &typeid(AssetsManagerEx),
         generatedAssetsManagerExFunctions()},
        {"Manifest", "cc.Manifest", "cc.Ref", &typeid(Manifest), generatedManifestFunctions()},
        {"EventAssetsManagerEx", "cc.EventAssetsManagerEx", "cc.EventCustom", &typeid(EventAssetsManagerEx),
         generatedEventAssetsManagerExFunctions()},
        {"EventListenerAssetsManagerEx", "cc.EventListenerAssetsManagerEx", "cc.EventListener",
         &typeid(EventListenerAssetsManagerEx), kNoFunctions},
        {"ParticleSystem3D", "cc.ParticleSystem3D", "cc.Node", &typeid(ParticleSystem3D), kParticleSystemFunctions},
        {"ParticlePool", "cc.ParticlePool", "", &typeid(ParticlePool), kNoFunctions},
    };
    engine::lua::registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}
