#pragma once
#include <tolua++.h>

/// NOT BUILT YET: the image-filter and filtered-sprite classes, then the
/// vector-drawing node classes with the extra drawing functions of
/// cc.NVGDrawNode. Registers nothing until those modules exist.
void registerFilterAndVectorDrawingClasses(lua_State* L);
