#pragma once
// A component whose behaviour is a Lua script. The script file returns a
// table; the component calls that table's "onEnter", "onExit" and "update"
// functions when the engine calls its own. The tables live in the Lua
// registry table "component" under a key per component. Engine thread only.
#include <string>

#include "engine/scene/Component.h"

namespace engine {

class ComponentLua : public Component {
public:
    /// Looks the script up (".lua" falls back to ".luac" and back) and makes an
    /// autoreleased component.
    static ComponentLua* create(const std::string& scriptFileName);

    /// Runs the script at once; the component stays inert when that fails.
    explicit ComponentLua(const std::string& scriptFileName);
    /// Removes the script's table from the registry.
    ~ComponentLua() override;

    void update(float delta) override;
    void onEnter() override;
    void onExit() override;

    /// Pushes the script's table (nil when the script did not load); returns null.
    void* getScriptObject() const;

    const std::string& getScriptFileName() const { return _scriptFileName; }
    bool isScriptLoaded() const { return _scriptLoaded; }

private:
    static void initComponentTable();
    static std::string resolveScriptFileName(const std::string& name);

    bool loadAndExecuteScript();
    void storeScriptTable();
    /// Calls the script table's function `name` with the component (and dt).
    void callScriptFunction(const char* name, const float* delta);

    std::string _scriptFileName;
    bool _scriptLoaded = false;
    std::string _tableKey;
};

}  // namespace engine
