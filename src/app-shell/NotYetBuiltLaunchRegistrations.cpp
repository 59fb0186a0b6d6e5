// Placeholders for register functions of the launch step whose modules are
// not built yet. They are weak: a module's real definition replaces its
// placeholder when both are linked. A weak placeholder in this archive also
// satisfies the launch step's call by itself, so whoever builds a module
// deletes its line here.
#include "src/app-shell/LaunchRegistrations.h"

__attribute__((weak)) int registerQuickExtensions(lua_State*) { return 0; }
__attribute__((weak)) void registerScriptExtras() {}
