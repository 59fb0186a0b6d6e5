// Script classes "cc.AssetsManager", "cc.AssetsManagerEx", "cc.Manifest",
// "cc.EventAssetsManagerEx" and "cc.EventListenerAssetsManagerEx": the two
// updaters, the manifest they read and the events they send. The delegate
// of cc.AssetsManager and the listener's create take script functions and
// are hand-written (the extension module adds them after these rows).
#include "src/engine-bindings/extension/ExtensionBindings.h"
#include "src/engine-bindings/common/NoFunctions.h"

#include "engine/extension/AssetsManager.h"
#include "engine/extension/AssetsManagerEx.h"
#include "engine/extension/EventAssetsManagerEx.h"
#include "engine/extension/Manifest.h"
#include "src/script-runtime/binding/Bind.h"
#include "src/script-runtime/binding/ClassRegistrar.h"

using namespace engine::lua;
using engine::extension::AssetsManager;
using engine::extension::AssetsManagerEx;
using engine::extension::EventAssetsManagerEx;
using engine::extension::EventListenerAssetsManagerEx;
using engine::extension::Manifest;

namespace {

// The updaters' actions and setters answer nothing.

// create() or create(packageUrl, versionFileUrl, storagePath).
const luaL_Reg kManagerFunctions[] = {
    {"create", classForms<OnClass<static_cast<AssetsManager* (*)()>(&AssetsManager::create)>,
                          OnClass<static_cast<AssetsManager* (*)(const std::string&, const std::string&,
                                                                 const std::string&)>(&AssetsManager::create)>>},
    {"update", bindNoResult<&AssetsManager::update>},
    {"getVersion", bind<&AssetsManager::getVersion>},
    {"deleteVersion", bindNoResult<&AssetsManager::deleteVersion>},
    {"getPackageUrl", bind<&AssetsManager::getPackageUrl>},
    {"setPackageUrl", bindNoResult<&AssetsManager::setPackageUrl>},
    {"getVersionFileUrl", bind<&AssetsManager::getVersionFileUrl>},
    {"setVersionFileUrl", bindNoResult<&AssetsManager::setVersionFileUrl>},
    {"getStoragePath", bind<&AssetsManager::getStoragePath>},
    {"setStoragePath", bindNoResult<&AssetsManager::setStoragePath>},
    {"getConnectionTimeout", bind<&AssetsManager::getConnectionTimeout>},
    {"setConnectionTimeout", bindNoResult<&AssetsManager::setConnectionTimeout>},
    {nullptr, nullptr},
};

// AssetsManagerEx has a single create form, bound as a class function; checkUpdate, update and
// downloadFailedAssets answer nothing, like the actions above.
const luaL_Reg kManagerExFunctions[] = {
    {"create", bindClass<&AssetsManagerEx::create>},
    {"checkUpdate", bindNoResult<&AssetsManagerEx::checkUpdate>},
    {"update", bindNoResult<&AssetsManagerEx::update>},
    {"downloadFailedAssets", bindNoResult<&AssetsManagerEx::downloadFailedAssets>},
    {"getState", bind<&AssetsManagerEx::getState>},
    {"getStoragePath", bind<&AssetsManagerEx::getStoragePath>},
    {"getLocalManifest", bind<&AssetsManagerEx::getLocalManifest>},
    {"getRemoteManifest", bind<&AssetsManagerEx::getRemoteManifest>},
    {nullptr, nullptr},
};

// These rows hold only getters and the two load checks, so script can inspect a manifest but not
// change it; the manifests come from getLocalManifest and getRemoteManifest above.
const luaL_Reg kManifestFunctions[] = {
    {"getVersion", bind<&Manifest::getVersion>},
    {"getPackageUrl", bind<&Manifest::getPackageUrl>},
    {"getManifestFileUrl", bind<&Manifest::getManifestFileUrl>},
    {"getVersionFileUrl", bind<&Manifest::getVersionFileUrl>},
    {"getSearchPaths", bind<&Manifest::getSearchPaths>},
    {"isLoaded", bind<&Manifest::isLoaded>},
    {"isVersionLoaded", bind<&Manifest::isVersionLoaded>},
    {nullptr, nullptr},
};

// Only getters; getAssetsManagerEx hands back the updater that sent the event, a class registered
// in the same call.
const luaL_Reg kEventFunctions[] = {
    {"getEventCode", bind<&EventAssetsManagerEx::getEventCode>},
    {"getMessage", bind<&EventAssetsManagerEx::getMessage>},
    {"getAssetId", bind<&EventAssetsManagerEx::getAssetId>},
    {"getAssetsManagerEx", bind<&EventAssetsManagerEx::getAssetsManagerEx>},
    {"getPercent", bind<&EventAssetsManagerEx::getPercent>},
    {"getPercentByFile", bind<&EventAssetsManagerEx::getPercentByFile>},
    {"getCURLECode", bind<&EventAssetsManagerEx::getCURLECode>},
    {"getCURLMCode", bind<&EventAssetsManagerEx::getCURLMCode>},
    {nullptr, nullptr},
};

}  // namespace

// Registers all five classes into the cc table in one call; returns 0 and does nothing when L is
// null, and 1 otherwise.
int register_engine_assets_manager_classes(lua_State* L) {
    if (!L) return 0;
    // The third column names the class each one inherits from: cc.AssetsManager is a node,
    // AssetsManagerEx and Manifest derive only from cc.Ref, and the event and its listener sit
    // under cc.EventCustom and cc.EventListener.
    const ClassBinding classes[] = {
        {"AssetsManager", "cc.AssetsManager", "cc.Node", &typeid(AssetsManager), kManagerFunctions},
        {"AssetsManagerEx", "cc.AssetsManagerEx", "cc.Ref", &typeid(AssetsManagerEx), kManagerExFunctions},
        {"Manifest", "cc.Manifest", "cc.Ref", &typeid(Manifest), kManifestFunctions},
        {"EventAssetsManagerEx", "cc.EventAssetsManagerEx", "cc.EventCustom", &typeid(EventAssetsManagerEx),
         kEventFunctions},
        {"EventListenerAssetsManagerEx", "cc.EventListenerAssetsManagerEx", "cc.EventListener",
         &typeid(EventListenerAssetsManagerEx), engineNoFunctions()},
    };
    // The count is computed from the array with sizeof, so adding a row needs no other change.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}
