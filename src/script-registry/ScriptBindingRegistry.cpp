/*
 * Keeps the two fixed lists of script registrations and the entry points that hand them to the Lua
 * runtime. Each list is a function-local static built on its first call, so every caller gets a
 * reference to the same list. installStartupBindings gives the start-up list to LuaStack for each
 * stack it opens, while registerScriptModules runs the module list at once on the state it is
 * given.
 */
#include "src/script-registry/ScriptBindingRegistry.h"

#include "src/engine-bindings/CoreManualRegistration.h"
#include "src/engine-bindings/EngineBindings.h"
#include "src/engine-bindings/audio/AudioBindings.h"
#include "src/engine-bindings/deprecated/DeprecatedBindings.h"
#include "src/engine-bindings/extension/ExtensionBindings.h"
#include "src/engine-bindings/gl/GlScriptModule.h"
#include "src/engine-bindings/network/NetworkRegistrations.h"
#include "src/engine-bindings/node/NodeBindings.h"
#include "src/engine-bindings/skeleton/SkeletonBindings.h"
#include "src/engine-bindings/studio/StudioBindings.h"
#include "src/engine-bindings/tmx/TmxBindings.h"
#include "src/engine-bindings/ui/UiBindings.h"
#include "src/engine-bindings/utils/UtilsRegistrations.h"
#include "src/script-runtime/ChunkLoader.h"
#include "src/script-runtime/LuaStack.h"

using engine::ScriptRegistrationList;

const ScriptRegistrationList& startupBindings() {
    // Order matters: later entries add methods, handlers and deprecated names to classes that "cc"
    // and "ccexp" declared earlier.
    static const ScriptRegistrationList list = {
        {"cc", register_all_engine, true},
        {"gl", openGlScriptModule, true},
        {"cc manual methods", registerCoreManualMethods, true},
        {"cc.utils", registerUtilsModule, true},
        {"math globals", registerMathGlobals, true},
        {"ccexp", register_all_engine_experimental, true},
        {"ccexp.TMXLayer manual methods", registerTmxLayerManualMethods, true},
        {"cc.GLNode draw handlers", registerGlNodeDrawHandlers, true},
        {"deprecated classes", registerDeprecatedClasses, true},
        {"deprecated methods", registerDeprecatedMethods, true},
        {"ScriptHandlerMgr", registerScriptHandlerMgr, true},
    };
    return list;
}

const ScriptRegistrationList& scriptModuleRegistrations() {
    // The networking entries come after the socket preload. The cc.WebSocket handlers entry
    // follows the cc.WebSocket class it extends.
    static const ScriptRegistrationList list = {
        {"ccexp.AudioEngine", register_engine_audio_classes, true},
        {"socket preload", preloadSocketModules, true},
        {"cc.WebSocket", registerWebSocketClass, true},
        {"cc.WebSocket handlers", registerWebSocketHandlerMethods, true},
        {"cc.XMLHttpRequest", registerXmlHttpRequestClass, true},
        {"cc.Downloader", registerDownloaderClass, true},
        {"animation editor", registerAnimationEditorModule, false},
        {"ui events", registerUiEventMethods, false},
        {"assets managers", register_engine_assets_manager_classes, true},
        {"extension", registerExtensionModule, false},
        {"skeleton", registerSkeletonModule, false},
        {"audio engine", registerAudioEngineModule, false},
        {"protobuf", registerProtobufModule, false},
    };
    return list;
}

// Only stores the list; nothing is registered until a stack opens.
void installStartupBindings() { engine::LuaStack::setStartupRegistrations(startupBindings()); }

int registerScriptModules(lua_State* L) {
    // Runs the entries in list order on `L`. The 1 returned does not depend on what they did.
    engine::runScriptRegistrations(L, scriptModuleRegistrations());
    return 1;
}
