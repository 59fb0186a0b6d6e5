// Placeholders for register functions whose modules are not built yet. They
// are weak: a module's real definition replaces its placeholder when both
// are linked. A weak placeholder in this archive also satisfies the start-up's
// call by itself, so whoever builds a module deletes its line here.
#include "src/script-runtime/ScriptBindingRegistry.h"

#define NOT_YET_BUILT(name) \
    __attribute__((weak)) int name(lua_State*) { return 0; }

