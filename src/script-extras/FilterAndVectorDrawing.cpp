// The registration of the image filters with their filtered sprites and of
// the vector-drawing nodes, in its place within registerScriptExtras.
#include "src/script-extras/FilterAndVectorDrawing.h"

#include "src/script-extras/filters/FilterRegistration.h"
#include "src/script-extras/nvg/lua_NVGDrawNode.h"

void registerFilterAndVectorDrawingClasses(lua_State* L) {
    // The image filters and filtered sprites come first: the vector-drawing nodes build on them.
    registerFilterScriptClasses(L);
    // The vector-drawing nodes: their classes, then the array functions of cc.NVGDrawNode.
    registerVectorNodeScriptClasses(L);
    registerVectorNodeScriptExtras(L);
}
