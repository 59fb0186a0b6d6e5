/*
 * Implements the studio runtime by choosing a loader from the scene file's name; each loader only
 * writes banners and a notice to the log, and the base protocol's two compile handlers defined
 * here also only log.
 */
#include "src/app-shell/RuntimeCCSImpl.h"

#include "engine/base/Log.h"
#include "src/app-shell/ConfigJsonParser.h"

// Only logs; the reply document is left as given.
void RuntimeProtocol::onClearCompile(const rapidjson::Document&, rapidjson::Document&) {
    engine::log("%s: NOT SUPPRT", "RuntimeProtocol::onClearCompile");
}

void RuntimeProtocol::onPrecompile(const rapidjson::Document&, rapidjson::Document&) {
    engine::log("%s: NOT SUPPRT", "RuntimeProtocol::onPrecompile");
}

RuntimeCCSImpl* RuntimeCCSImpl::create() { return new RuntimeCCSImpl(); }

void RuntimeCCSImpl::startScript(const std::string& path) {
    // An empty path falls back to the entry that the shared config.json parser read last. The
    // suffix is searched anywhere in the name and ".csd" is tried first, so "a.csd" goes to the
    // design loader and a name with neither suffix does nothing.
    std::string file = path.empty() ? ConfigJsonParser::getInstance()->entry() : path;
    if (file.find(".csd") != std::string::npos)
        loadCSDProject(file);
    else if (file.find(".csb") != std::string::npos)
        loadCSBProject(file);
}

// The engine has no studio file reader: the files are announced and not shown.
void RuntimeCCSImpl::loadCSBProject(const std::string& file) {
    engine::log("\n------------------------------------------------\n");
    engine::log("[WARNING]: using **SUITABLE** Studio generate csb file!!");
    engine::log("LOAD Studio FILE (.csb): %s", file.c_str());
    engine::log("\n------------------------------------------------\n");
    engine::log("RuntimeCCSImpl::loadCSBProject() - studio files cannot be shown: %s", file.c_str());
}

void RuntimeCCSImpl::loadCSDProject(const std::string& file) {
    engine::log("------------------------------------------------");
    engine::log("LOAD Studio FILE (.csd): %s", file.c_str());
    engine::log("------------------------------------------------");
    engine::log("RuntimeCCSImpl::loadCSDProject() - studio files cannot be shown: %s", file.c_str());
}
