#pragma once
#include <tolua++.h>

/// The image-filter and filtered-sprite classes, then the vector-drawing node
/// classes with the extra drawing functions of cc.NVGDrawNode.
void registerFilterAndVectorDrawingClasses(lua_State* L);
