#pragma once
// The runtime of studio scene files: a ".csd" design file or a ".csb"
// compiled file shown as the running scene.
#include <string>

#include "src/app-shell/RuntimeProtocol.h"

class RuntimeCCSImpl : public RuntimeProtocol {
public:
    static RuntimeCCSImpl* create();

    /// An empty path means the "entry" of config.json.
    void startScript(const std::string& path) override;

private:
    void loadCSDProject(const std::string& file);
    void loadCSBProject(const std::string& file);
};
