// Hand-written additions to the extension classes: control event handlers,
// the Lua delegates of assets managers, scroll and table views, the assets
// manager event listener and the particle pool's active particles.
#include <string>
#include <unordered_map>

#include "engine/base/Dictionary.h"
#include "engine/extension/AssetsManager.h"
#include "engine/extension/AssetsManagerEx.h"
#include "engine/extension/Control.h"
#include "engine/particles/ParticleSystem3D.h"
#include "engine/extension/ScrollView.h"
#include "src/script-runtime/binding/BindSite.h"
#include "src/script-runtime/binding/ClassRegistrar.h"
#include "src/engine-bindings/extension/ExtensionBindings.h"
#include "src/engine-bindings/extension/ExtensionDelegates.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/LuaEngine.h"

using engine::ScriptHandlerKind;
using engine::ScriptHandlerMgr;
using namespace engine::extension;
using namespace binding;

// Declared here so it has external linkage; the definition follows the anonymous namespace.
int registerExtensionManualMethods(lua_State* L);

namespace {

ScriptHandlerKind kindAt(ScriptHandlerKind base, int offset) {
    // There is no range check; for example, base ControlEvent with offset 3 gives the kind three
    // places after ControlEvent.
    return static_cast<ScriptHandlerKind>(static_cast<int>(base) + offset);
}

// The (function, number) arguments at 2 and 3: tests both, answers the number.
int checkHandlerAndNumber(lua_State* L, const char* typeErrorName) {
    checkFunction(L, 2, typeErrorName);
    checkNumber(L, 3, typeErrorName);
    // The conversion to int drops the fraction, so 2.7 becomes 2.
    return static_cast<int>(lua_tonumber(L, 3));
}

int tolua_engine_Control_registerControlEventHandler(lua_State* L) {
    const char* name = "tolua_engine_Control_registerControlEventHandler";
    // A null self does not stop the call: the count and types are still checked, and then the call
    // returns with nothing recorded.
    auto* control = static_cast<Control*>(selfObjectOrNull(L, "cc.Control", name));
    int argc = lua_gettop(L) - 1;
    if (argc != 2) {
        return raiseCount(L, "cc.Control:registerControlEventHandler function of Control", argc, 2, Count::Manual);
    }
    int mask = checkHandlerAndNumber(L, name);
    if (!control) return 0;
    // Each event gets an id of its own for the function: releasing the
    // handler of one event (unregistering or replacing it) must not take the
    // function away from the other events of the mask.
    for (int bit = 0; bit <= 8; ++bit) {
        // Bits 0 through 8 cover nine events, and higher bits are ignored. For example, mask 5
        // (bits 0 and 2) records the function under ControlEvent+0 and ControlEvent+2.
        if (mask & (1 << bit)) {
            int handler = toluafix_keep_function(L, 2, 0);
            ScriptHandlerMgr::getInstance()->addObjectHandler(control, handler,
                                                              kindAt(ScriptHandlerKind::ControlEvent, bit));
        }
    }
    return 0;
}

int tolua_engine_control_unregisterControlEventHandler(lua_State* L) {
    const char* name = "tolua_engine_control_unregisterControlEventHandler";
    auto* control = static_cast<Control*>(selfObjectOrNull(L, "cc.Control", name));
    int argc = lua_gettop(L) - 1;
    if (argc != 1) {
        // Two blanks before "has" in this one's text.
        return raiseCount(L, "cc.Control:unregisterControlEventHandler function of Control ", argc, 1, Count::Manual);
    }
    checkNumber(L, 2, name);
    int mask = static_cast<int>(lua_tonumber(L, 2));
    if (!control) return 0;
    // Only the lowest event of the mask.
    for (int bit = 0; bit <= 8; ++bit) {
        // For example, mask 6 removes only ControlEvent+1, and the handler of ControlEvent+2
        // stays; a mask with none of bits 0 to 8 set removes nothing.
        if (mask & (1 << bit)) {
            ScriptHandlerMgr::getInstance()->removeObjectHandler(control, kindAt(ScriptHandlerKind::ControlEvent, bit));
            break;
        }
    }
    return 0;
}

int lua_engine_AssetsManager_setDelegate(lua_State* L) {
    const char* name = "lua_engine_AssetsManager_setDelegate";
    auto* manager = static_cast<AssetsManager*>(selfObjectOrNull(L, "cc.AssetsManager", name));
    int argc = lua_gettop(L) - 1;
    if (argc != 2) {
        return raiseCount(L, "cc.AssetsManager:setDelegate", argc, 2, Count::Manual);
    }
    int number = checkHandlerAndNumber(L, name);
    if (!manager) return 0;
    int handler = toluafix_keep_function(L, 2, 0);
    // An existing Lua delegate is reused, so handlers added earlier under other numbers stay in
    // place.
    auto* delegate = dynamic_cast<LuaAssetsManagerDelegateProtocol*>(manager->getDelegate());
    if (!delegate) {
        delegate = new LuaAssetsManagerDelegateProtocol();
        // release below drops the reference from new; the delegate then stays alive only as long
        // as the manager keeps it as its user object.
        manager->setUserObject(delegate);
        manager->setDelegate(delegate);
        delegate->release();
    }
    // The handler is recorded under the delegate, not the manager, at kind AssetsManagerProgress
    // plus number.
    ScriptHandlerMgr::getInstance()->addObjectHandler(static_cast<engine::Ref*>(delegate), handler,
                                                      kindAt(ScriptHandlerKind::AssetsManagerProgress, number));
    return 0;
}

int lua_engine_ScrollView_setDelegate(lua_State* L) {
    auto* view = static_cast<ScrollView*>(selfObjectOrNull(L, "cc.ScrollView", "setDelegate"));
    int argc = lua_gettop(L) - 1;
    if (argc != 0) {
        return raiseFunctionCount(L, "setDelegate", "ScrollView", argc, 0, false);
    }
    if (!view) return 0;
    // Each call makes a new delegate, and it replaces whatever was the view's user object. The
    // handlers themselves are recorded under the view, not the delegate.
    auto* delegate = new LuaScrollViewDelegate();
    view->setUserObject(delegate);
    view->setDelegate(delegate);
    delegate->release();
    return 0;
}

int tolua_engine_ScrollView_registerScriptHandler(lua_State* L) {
    const char* name = "tolua_engine_ScrollView_registerScriptHandler";
    auto* view = static_cast<ScrollView*>(selfObjectOrNull(L, "cc.ScrollView", name));
    int argc = lua_gettop(L) - 1;
    if (argc != 2) {
        return raiseCount(L, "cc.ScrollView:registerScriptHandler function of ScrollView", argc, 2, Count::Manual);
    }
    int number = checkHandlerAndNumber(L, name);
    if (!view) return 0;
    int handler = toluafix_keep_function(L, 2, 0);
    // The kind is ScrollViewScroll plus number, with no range check on number.
    ScriptHandlerMgr::getInstance()->addObjectHandler(view, handler, kindAt(ScriptHandlerKind::ScrollViewScroll, number));
    return 0;
}

int tolua_engine_ScrollView_unregisterScriptHandler(lua_State* L) {
    const char* name = "tolua_engine_ScrollView_unregisterScriptHandler";
    auto* view = static_cast<ScrollView*>(selfObjectOrNull(L, "cc.ScrollView", name));
    int argc = lua_gettop(L) - 1;
    if (argc != 1) {
        // Two blanks before "has" in this one's text.
        return raiseCount(L, "cc.ScrollView:unregisterScriptHandler function of ScrollView ", argc, 1, Count::Manual);
    }
    checkNumber(L, 2, name);
    int number = static_cast<int>(lua_tonumber(L, 2));
    if (view) ScriptHandlerMgr::getInstance()->removeObjectHandler(view, kindAt(ScriptHandlerKind::ScrollViewScroll, number));
    return 0;
}

int lua_engine_TableView_create(lua_State* L) {
    checkClassTable(L, "cc.TableView", "create");
    int argc = lua_gettop(L) - 1;
    if (argc != 1 && argc != 2) {
        return raiseFunctionCount(L, "create", "TableView", argc, 1, false);
    }
    engine::Size size;
    // A size that cannot be read returns no values, before any object has been made.
    if (!luaToSize(L, 2, &size, "cc.TableView:create")) return 0;
    engine::Node* container = nullptr;
    if (argc == 2) {
        tolua_Error err;
        if (!tolua_isusertype(L, 3, "cc.Node", 0, &err)) return raiseTypeError(L, "create", &err);
        container = static_cast<engine::Node*>(tolua_tousertype(L, 3, nullptr));
    }
    auto* dataSource = new LUA_TableViewDataSource();
    TableView* view = TableView::create(dataSource, size, container);
    if (!view) {
        // Without a view, nothing else holds the data source, so it is released here.
        dataSource->release();
        return 0;
    }
    view->reloadData();
    auto* keeper = engine::__Dictionary::create();
    // The dictionary keeps the data source alive after the release below, because the view's user
    // object holds it.
    keeper->setObject(dataSource, "TableViewDataSource");
    view->setUserObject(keeper);
    dataSource->release();
    pushObject(L, view, "cc.TableView");
    return 1;
}

// The view's delegate dictionary: its user object, or a new one set as it.
engine::__Dictionary* delegateKeeper(TableView* view) {
    // A user object that is not a dictionary, or a missing one, is replaced by a new dictionary.
    auto* keeper = dynamic_cast<engine::__Dictionary*>(view->getUserObject());
    if (!keeper) {
        keeper = engine::__Dictionary::create();
        view->setUserObject(keeper);
    }
    return keeper;
}

int lua_engine_TableView_setDataSource(lua_State* L) {
    auto* view = static_cast<TableView*>(selfObjectOrNull(L, "cc.TableView", "setDataSource"));
    int argc = lua_gettop(L) - 1;
    if (argc != 0) {
        return raiseFunctionCount(L, "setDataSource", "TableView", argc, 0, false);
    }
    if (!view) return 0;
    auto* dataSource = new LUA_TableViewDataSource();
    // The data source and the delegate are kept in the same dictionary under different keys, so
    // setting one does not drop the other.
    delegateKeeper(view)->setObject(dataSource, "TableViewDataSource");
    view->setDataSource(dataSource);
    dataSource->release();
    return 0;
}

int lua_engine_TableView_setDelegate(lua_State* L) {
    auto* view = static_cast<TableView*>(selfObjectOrNull(L, "cc.TableView", "setDelegate"));
    int argc = lua_gettop(L) - 1;
    if (argc != 0) {
        return raiseFunctionCount(L, "setDelegate", "TableView", argc, 0, false);
    }
    if (!view) return 0;
    auto* delegate = new LUA_TableViewDelegate();
    delegateKeeper(view)->setObject(delegate, "TableViewDelegate");
    view->setDelegate(delegate);
    delegate->release();
    return 0;
}

int tolua_engine_TableView_registerScriptHandler(lua_State* L) {
    const char* name = "tolua_engine_TableView_registerScriptHandler";
    auto* view = static_cast<TableView*>(selfObjectOrNull(L, "cc.TableView", name));
    int argc = lua_gettop(L) - 1;
    if (argc != 2) {
        return raiseCount(L, "cc.TableView:registerScriptHandler", argc, 2, Count::Manual);
    }
    int number = checkHandlerAndNumber(L, name);
    if (!view) return 0;
    int handler = toluafix_keep_function(L, 2, 0);
    // Table views use the same kinds as scroll views, ScrollViewScroll plus number.
    ScriptHandlerMgr::getInstance()->addObjectHandler(view, handler, kindAt(ScriptHandlerKind::ScrollViewScroll, number));
    return 0;
}

int lua_engine_TableView_unregisterScriptHandler(lua_State* L) {
    const char* name = "lua_engine_TableView_unregisterScriptHandler";
    auto* view = static_cast<TableView*>(selfObjectOrNull(L, "cc.TableView", name));
    int argc = lua_gettop(L) - 1;
    if (argc != 1) {
        return raiseCount(L, "cc.TableView:unregisterScriptHandler", argc, 1, Count::Manual);
    }
    checkNumber(L, 2, name);
    int number = static_cast<int>(lua_tonumber(L, 2));
    if (view) ScriptHandlerMgr::getInstance()->removeObjectHandler(view, kindAt(ScriptHandlerKind::ScrollViewScroll, number));
    return 0;
}

int lua_engine_Extension_EventListenerAssetsManagerEx_create(lua_State* L) {
    const char* name = "lua_engine_Extension_EventListenerAssetsManagerEx_create";
    checkClassTable(L, "cc.EventListenerAssetsManagerEx", name);
    int argc = lua_gettop(L) - 1;
    if (argc != 2) return raiseCount(L, "create", argc, 2, Count::Generated);
    tolua_Error err;
    if (!tolua_isusertype(L, 2, "cc.AssetsManagerEx", 0, &err)) return raiseTypeError(L, name, &err);
    checkFunction(L, 3, name);
    auto* manager = static_cast<AssetsManagerEx*>(tolua_tousertype(L, 2, nullptr));
    // The function is kept before the listener is created, and the lambda holds the id by value
    // for the listener's whole life.
    int handler = toluafix_keep_function(L, 3, 0);
    auto* listener = EventListenerAssetsManagerEx::create(
        manager, [state = engineStateOf(L), handler](EventAssetsManagerEx* event) {
            // Calls the handler with one argument, the event.
            callHandler(state, handler, 1, false, [&](lua_State* S) { pushObject(S, event, "cc.EventAssetsManagerEx"); });
        });
    pushObject(L, listener, "cc.EventListenerAssetsManagerEx");
    return 1;
}

// A pool lives inside its particle system, and its userdata has no say in
// how long: each pool handed to a script is kept with the id of its system,
// and serves only while the engine still has that system.
std::unordered_map<const ParticlePool*, unsigned int>& poolOwners() {
    // Allocated on first use and never freed, so it remains usable while statics are being
    // destroyed.
    static auto* owners = new std::unordered_map<const ParticlePool*, unsigned int>();  // never destroyed
    return *owners;
}

int lua_engine_ParticleSystem3D_getParticlePool(lua_State* L) {
    auto* system = checkSelf<ParticleSystem3D>(L, "cc.ParticleSystem3D", "lua_engine_ParticleSystem3D_getParticlePool", Gone::Cobj, "lua_engine_ParticleSystem3D_getParticlePool");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) {
        return raiseCount(L, "cc.ParticleSystem3D:getParticlePool", argc, 0, Count::Generated);
    }
    // Called every time, so the pool's entry holds the id of the system that last handed it out.
    poolOwners()[&system->getParticlePool()] = system->_ID;
    tolua_pushusertype(L, &system->getParticlePool(), "cc.ParticlePool");
    return 1;
}

// Each active particle as a table {position, color, lifeTime}: no script
// class exists for a single particle.
int lua_engine_ParticlePool_getActiveDataList(lua_State* L) {
    auto* pool = checkSelf<ParticlePool>(L, "cc.ParticlePool", "lua_engine_ParticlePool_getActiveDataList", Gone::Cobj, "lua_engine_ParticlePool_getActiveDataList");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) {
        return raiseCount(L, "cc.ParticlePool:getActiveParticleList", argc, 0, Count::Generated);
    }
    auto owner = poolOwners().find(pool);
    // If the pool was never handed out here, or its system is gone, any stale entry is erased and
    // an error is raised. For example, asking again after the system has been destroyed fails,
    // because objectStillExists answers false.
    if (owner == poolOwners().end() || !engine::lua::objectStillExists(L, owner->second)) {
        if (owner != poolOwners().end()) poolOwners().erase(owner);
        return raiseGone(L, "lua_engine_ParticlePool_getActiveDataList", Gone::Cobj);
    }
    // The array table starts at index 1 and is left empty when there are no active particles.
    lua_newtable(L);
    int index = 1;
    for (const Particle3D* particle : pool->getActiveDataList()) {
        lua_newtable(L);
        lua_pushstring(L, "position");
        vec3ToLua(L, particle->position);
        lua_rawset(L, -3);
        lua_pushstring(L, "color");
        vec4ToLua(L, particle->color);
        lua_rawset(L, -3);
        lua_pushstring(L, "lifeTime");
        lua_pushnumber(L, particle->lifeTime);
        lua_rawset(L, -3);
        // Appends the particle table and pops it, leaving the array on top for the next particle.
        lua_rawseti(L, -2, index++);
    }
    return 1;
}

}  // namespace

int registerExtensionManualMethods(lua_State* L) {
    // These arrays are locals, valid only until this function returns.
    const luaL_Reg control[] = {
        {"registerControlEventHandler", tolua_engine_Control_registerControlEventHandler},
        {"unregisterControlEventHandler", tolua_engine_control_unregisterControlEventHandler},
        {nullptr, nullptr},
    };
    const luaL_Reg assetsManager[] = {{"setDelegate", lua_engine_AssetsManager_setDelegate}, {nullptr, nullptr}};
    const luaL_Reg scrollView[] = {
        {"setDelegate", lua_engine_ScrollView_setDelegate},
        {"registerScriptHandler", tolua_engine_ScrollView_registerScriptHandler},
        {"unregisterScriptHandler", tolua_engine_ScrollView_unregisterScriptHandler},
        {nullptr, nullptr},
    };
    const luaL_Reg tableView[] = {
        {"setDelegate", lua_engine_TableView_setDelegate},
        {"setDataSource", lua_engine_TableView_setDataSource},
        {"create", lua_engine_TableView_create},
        {"registerScriptHandler", tolua_engine_TableView_registerScriptHandler},
        {"unregisterScriptHandler", lua_engine_TableView_unregisterScriptHandler},
        {nullptr, nullptr},
    };
    const luaL_Reg assetsListener[] = {
        {"create", lua_engine_Extension_EventListenerAssetsManagerEx_create},
        {nullptr, nullptr},
    };
    const luaL_Reg particleSystem[] = {
        {"getParticlePool", lua_engine_ParticleSystem3D_getParticlePool},
        {nullptr, nullptr},
    };
    const luaL_Reg particlePool[] = {
        {"getActiveDataList", lua_engine_ParticlePool_getActiveDataList},
        {nullptr, nullptr},
    };
    extendClass(L, "cc.Control", control);
    extendClass(L, "cc.AssetsManager", assetsManager);
    extendClass(L, "cc.ScrollView", scrollView);
    extendClass(L, "cc.TableView", tableView);
    extendClass(L, "cc.EventListenerAssetsManagerEx", assetsListener);
    extendClass(L, "cc.ParticleSystem3D", particleSystem);
    extendClass(L, "cc.ParticlePool", particlePool);
    return 1;
}

int registerExtensionModule(lua_State* L) {
    // If there is no state, or the globals table cannot be pushed, nothing is registered and the
    // call still returns 1.
    if (!L || !pushGlobalsTable(L)) return 1;
    // The generated classes are registered first, and the manual methods are then added onto them.
    register_engine_extension_classes(L);
    registerExtensionManualMethods(L);
    // Pops the globals table pushed by pushGlobalsTable.
    lua_pop(L, 1);
    return 1;
}
