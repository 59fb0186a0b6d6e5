// Script class "cc.Ref": the reference count of every engine object.
#include "src/engine-bindings/node/NodeBindings.h"

#include "src/script-runtime/binding/Bind.h"

using engine::Ref;
using namespace engine::lua;

namespace {

const luaL_Reg kRefFunctions[] = {
    {"retain", bind<&Ref::retain>},
    {"release", bind<&Ref::release>},
    {"autorelease", bind<&Ref::autorelease>},
    {"getReferenceCount", bind<&Ref::getReferenceCount>},
    {nullptr, nullptr},
};

}  // namespace

const luaL_Reg* engineRefFunctions() { return kRefFunctions; }
