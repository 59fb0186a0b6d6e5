#pragma once
// A runtime that can run a project's scene file. The runtime engine keeps
// them by type number; nothing in the client starts one today.
#include <string>

#include <rapidjson/document.h>

class RuntimeProtocol {
public:
    virtual ~RuntimeProtocol() = default;

    virtual void end() {}
    virtual void startScript(const std::string& path) = 0;
    virtual void onStartDebuger(const rapidjson::Document& args, rapidjson::Document& reply) {}
    virtual void onClearCompile(const rapidjson::Document& args, rapidjson::Document& reply);
    virtual void onPrecompile(const rapidjson::Document& args, rapidjson::Document& reply);
    virtual void onReload(const rapidjson::Document& args, rapidjson::Document& reply) {}
    virtual void onRemove(const std::string& filename) {}
};
