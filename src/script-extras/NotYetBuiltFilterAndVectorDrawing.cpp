// NOT BUILT YET: the image filters with their filtered sprites and the
// vector-drawing nodes. Their registration has its place in
// registerScriptExtras; this empty body stands there until they are built.
#include "src/script-extras/NotYetBuiltFilterAndVectorDrawing.h"

void registerFilterAndVectorDrawingClasses(lua_State*) {}
