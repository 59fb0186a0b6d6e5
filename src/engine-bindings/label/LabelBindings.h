#pragma once
// The label family: cc.Label, cc.AtlasNode, cc.LabelAtlas.
#include <tolua++.h>

/// Labels, into "cc".
int register_engine_label_classes(lua_State* L);

namespace corebind {
/// cc.Label: "createWithTTF" twice, the configuration form, then the
/// font-file form that replaces it and falls back to it.
const luaL_Reg* labelManualMethods();
}  // namespace corebind
