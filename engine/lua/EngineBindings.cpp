#include "engine/lua/EngineBindings.h"

#include "engine/lua/ClassRegistrar.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine::lua;

int register_all_engine(lua_State* L) {
    if (!L) return 0;
    // Bases before subclasses.
    const ClassBinding classes[] = {
        {"Ref", "cc.Ref", "", &typeid(engine::Ref), engineRefFunctions()},
        {"Node", "cc.Node", "cc.Ref", &typeid(engine::Node), engineNodeFunctions()},
        {"Scene", "cc.Scene", "cc.Node", &typeid(engine::Scene), engineSceneFunctions()},
        {"Director", "cc.Director", "cc.Ref", &typeid(engine::Director), engineDirectorFunctions()},
    };
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}

int register_all_engine_experimental(lua_State* L) {
    if (!L) return 0;
    registerClasses(L, "ccexp", nullptr, 0);
    return 1;
}
