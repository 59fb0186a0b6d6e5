// The engine's register-all functions: the families' rows, family after
// family, bases before subclasses across the families too. The order is the
// one the class tables have always been made in.
#include "src/engine-bindings/EngineBindings.h"

#include "engine/scene/Component.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "src/engine-bindings/actions/ActionBindings.h"
#include "src/engine-bindings/director/DirectorBindings.h"
#include "src/engine-bindings/drawing/DrawingBindings.h"
#include "src/engine-bindings/events/EventBindings.h"
#include "src/engine-bindings/files/FileBindings.h"
#include "src/engine-bindings/label/LabelBindings.h"
#include "src/engine-bindings/menu/MenuBindings.h"
#include "src/engine-bindings/node/NodeBindings.h"
#include "src/engine-bindings/node/lua_engine_ComponentLua.h"
#include "src/engine-bindings/particles/ParticleBindings.h"
#include "src/engine-bindings/renderer/RendererBindings.h"
#include "src/engine-bindings/services/ServiceBindings.h"
#include "src/engine-bindings/sprite/SpriteBindings.h"
#include "src/engine-bindings/tmx/TmxBindings.h"
#include "src/script-runtime/binding/ClassRegistrar.h"

using namespace engine::lua;

// Makes the six root classes of "cc" through one registerClasses call, then calls each family's
// register function in a fixed sequence; a null state returns 0 before anything is registered.
int register_all_engine(lua_State* L) {
    if (!L) return 0;
    // Bases before subclasses, across the files too.
    const ClassBinding classes[] = {
        {"Ref", "cc.Ref", "", &typeid(engine::Ref), engineRefFunctions()},
        {"Node", "cc.Node", "cc.Ref", &typeid(engine::Node), engineNodeFunctions()},
        {"Scene", "cc.Scene", "cc.Node", &typeid(engine::Scene), engineSceneFunctions()},
        {"Layer", "cc.Layer", "cc.Node", &typeid(engine::Layer), engineLayerFunctions()},
        {"Director", "cc.Director", "cc.Ref", &typeid(engine::Director), engineDirectorFunctions()},
        {"Component", "cc.Component", "cc.Ref", &typeid(engine::Component), engineComponentFunctions()},
    };
    // The count comes from the array's size, 6 here, so a row added above is counted without
    // further changes.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    // Family registrations run only after the six roots exist, since their classes derive from
    // them.
    register_engine_event_classes(L);
    register_engine_action_classes(L);
    register_engine_looks_action_classes(L);
    register_engine_ease_classes(L);
    register_engine_director_classes(L);
    register_engine_renderer_classes(L);
    register_engine_sprite_frame_class(L);
    register_engine_file_classes(L);
    register_engine_service_classes(L);
    // The component-script class is registered between the service and menu families, and it keeps
    // that spot in the sequence.
    lua_engine_ComponentLua_register(L);
    register_engine_menu_classes(L);
    register_engine_curve_action_classes(L);
    register_engine_sprite_classes(L);
    register_engine_label_classes(L);
    register_engine_drawing_classes(L);
    register_engine_properties_class(L);
    register_engine_polygon_classes(L);
    register_engine_camera_classes(L);
    register_engine_tmx_classes(L);
    register_engine_animation_classes(L);
    register_engine_particle_classes(L);
    // 1 after a full registration, against 0 for a null state.
    return 1;
}

// Registers the "ccexp" namespace: registerClasses gets a null array with a count of 0, so no root
// classes are made there before the experimental tmx classes.
int register_all_engine_experimental(lua_State* L) {
    if (!L) return 0;
    registerClasses(L, "ccexp", nullptr, 0);
    register_engine_experimental_tmx_classes(L);
    // As in register_all_engine, 1 means the registration ran and 0 means the state was null.
    return 1;
}
