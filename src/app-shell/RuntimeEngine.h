#pragma once
// Holds a copy of the project configuration and puts the project's folders in
// front of the engine's search paths each time it is given one (at start-up
// and when a project folder is dropped on the window). Also keeps the
// registry of runtimes by type number.
#include <string>
#include <unordered_map>

#include "src/app-shell/ProjectConfig.h"

class RuntimeProtocol;

class RuntimeEngine {
public:
    static constexpr int kRuntimeTypeStudio = 4;

    /// Created on first use, with the studio runtime registered; never destroyed.
    static RuntimeEngine* getInstance();

    /// Stores `runtime` under `type` (the registry owns it); a type that is
    /// registered already keeps its runtime, which is logged.
    void addRuntime(RuntimeProtocol* runtime, int type);
    /// The runtime of `type`, or null.
    RuntimeProtocol* getRuntime(int type) const;

    void setProjectConfig(const ProjectConfig& config);
    const ProjectConfig& getProjectConfig() const { return _projectConfig; }
    /// Search paths: the debug-runtime write folder, the configuration's first
    /// search paths, the project folder (the program's folder when `path` is
    /// empty), then the search paths from before.
    void setProjectPath(const std::string& path);

private:
    RuntimeEngine() = default;

    ProjectConfig _projectConfig;
    std::unordered_map<int, RuntimeProtocol*> _runtimes;
};

/// The debug runtime's file store; only its write folder is used.
class RuntimeFileStore {
public:
    static RuntimeFileStore* getInstance();
    /// The engine's writable path (when the store was created) followed by
    /// "debugruntime/", with "/" separators and a final "/".
    const std::string& getWritePath() const { return _writePath; }

private:
    RuntimeFileStore();
    std::string _writePath;
};
