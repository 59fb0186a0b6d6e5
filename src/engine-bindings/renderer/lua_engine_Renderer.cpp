// Script classes of the renderer's objects: programs, program states and
// textures. Their hand-written functions are added by the bindings that
// need them.
#include "src/script-runtime/binding/ClassRegistrar.h"
#include "src/engine-bindings/renderer/RendererBindings.h"
#include "src/engine-bindings/common/NoFunctions.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Texture2D.h"

using namespace engine::lua;

int register_engine_renderer_classes(lua_State* L) {
    if (!L) return 0;
    const ClassBinding classes[] = {
        {"GLProgram", "cc.GLProgram", "cc.Ref", &typeid(engine::GLProgram), engineNoFunctions()},
        {"GLProgramState", "cc.GLProgramState", "cc.Ref", &typeid(engine::GLProgramState), engineNoFunctions()},
        {"Texture2D", "cc.Texture2D", "cc.Ref", &typeid(engine::Texture2D), engineNoFunctions()},
    };
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}
