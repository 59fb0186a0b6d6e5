// Placeholders for register functions whose modules are not built yet. They
// are weak: a module's real definition replaces its placeholder when both
// are linked. A weak placeholder in this archive also satisfies the start-up's
// call by itself, so whoever builds a module deletes its line here.
#include "src/script-runtime/ScriptBindingRegistry.h"

#define NOT_YET_BUILT(name) \
    __attribute__((weak)) int name(lua_State*) { return 0; }

NOT_YET_BUILT(openGlScriptModule)
NOT_YET_BUILT(registerCoreManualMethods)
NOT_YET_BUILT(registerUtilsModule)
NOT_YET_BUILT(registerMathGlobals)
NOT_YET_BUILT(registerTmxLayerManualMethods)
NOT_YET_BUILT(registerGlNodeDrawHandlers)
NOT_YET_BUILT(registerDeprecatedClasses)
NOT_YET_BUILT(registerDeprecatedMethods)
NOT_YET_BUILT(register_all_engine_audioengine)
NOT_YET_BUILT(preloadSocketModules)
NOT_YET_BUILT(registerWebSocketClass)
NOT_YET_BUILT(registerWebSocketHandlerMethods)
NOT_YET_BUILT(registerXmlHttpRequestClass)
NOT_YET_BUILT(registerDownloaderClass)
NOT_YET_BUILT(registerAnimationEditorModule)
NOT_YET_BUILT(registerUiEventMethods)
NOT_YET_BUILT(registerExtensionModule)
NOT_YET_BUILT(registerSkeletonModule)
NOT_YET_BUILT(registerAudioEngineModule)
