/*
 * Builds the runtime engine and debug file store singletons and rebuilds the engine's search paths
 * around a project folder. setProjectConfig stores its copy before the paths are rebuilt, because
 * setProjectPath reads the first search paths from that stored copy.
 */
#include "src/app-shell/RuntimeEngine.h"

#include <climits>
#include <cstdlib>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "platform/Process.h"
#include "src/app-shell/RuntimeCCSImpl.h"

namespace {

// The folder of the program's executable, absolute, without a final "/".
std::string executableFolder() {
    // Example: "/opt/app/bin/shell" gives "/opt/app/bin"; a path with no slash gives an empty
    // string, and one directly under the root gives "/".
    std::string path = platform::executablePath();
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    char resolved[PATH_MAX];
    // realpath resolves links and relative parts; when it fails, the unresolved folder is
    // returned.
    if (realpath(folder.c_str(), resolved)) folder = resolved;
    return folder;
}

}  // namespace

RuntimeEngine* RuntimeEngine::getInstance() {
    // The lambda runs once, on the first call, so the studio runtime is registered only then.
    static RuntimeEngine* instance = [] {
        auto* engine = new RuntimeEngine();
        engine->addRuntime(RuntimeCCSImpl::create(), kRuntimeTypeStudio);
        return engine;
    }();
    return instance;
}

void RuntimeEngine::addRuntime(RuntimeProtocol* runtime, int type) {
    if (_runtimes.count(type)) {
        engine::log("RuntimeEngine already has Runtime type %d.", type);
        return;
    }
    _runtimes[type] = runtime;
}

RuntimeProtocol* RuntimeEngine::getRuntime(int type) const {
    auto it = _runtimes.find(type);
    return it == _runtimes.end() ? nullptr : it->second;
}

void RuntimeEngine::setProjectConfig(const ProjectConfig& config) {
    _projectConfig = config;
    setProjectPath(_projectConfig.getProjectDir());
}

void RuntimeEngine::setProjectPath(const std::string& path) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<std::string> searchPaths = files->getSearchPaths();

    std::string workFolder = path.empty() ? executableFolder() : path;
    // Each insert goes to the front, so the last one inserted comes first: old [A], first paths
    // [F1, F2], folder W and write folder D give [D, F1, F2, W, A]. Earlier entries are kept.
    searchPaths.insert(searchPaths.begin(), workFolder);
    const std::vector<std::string>& first = _projectConfig.getFirstSearchPaths();
    searchPaths.insert(searchPaths.begin(), first.begin(), first.end());
    searchPaths.insert(searchPaths.begin(), RuntimeFileStore::getInstance()->getWritePath());

    files->setSearchPaths(searchPaths);
}

RuntimeFileStore* RuntimeFileStore::getInstance() {
    static RuntimeFileStore* instance = new RuntimeFileStore();
    return instance;
}

RuntimeFileStore::RuntimeFileStore() {
    // The engine's writable path is read once, here; later changes to it do not move the store.
    std::string path = engine::FileUtils::getInstance()->getWritablePath() + "debugruntime/";
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.back() != '/') path += '/';
    _writePath = path;
}
