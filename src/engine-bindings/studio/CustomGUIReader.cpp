/*
 * A widget class whose instances come from Lua: create stores the class name and two Lua handler
 * ids, and init registers a factory with the object factory and a property callback with the
 * layout reader. When a layout uses that class, the factory runs the create function and takes the
 * object it returns; later the property callback passes the class type, the widget and the options
 * (written as compact JSON text) to the second function. Without a script engine, both do nothing,
 * and the destructor gives up each handler id that is not zero.
 */
#include "src/engine-bindings/studio/CustomGUIReader.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/studio/GUIReader.h"
#include "engine/studio/ObjectFactory.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/tolua_fix.h"

namespace studio {

namespace {
engine::LuaStack* luaStack() {
    auto* scriptEngine = engine::LuaEngine::getInstanceIfCreated();
    return scriptEngine ? scriptEngine->getLuaStack() : nullptr;
}
}  // namespace

CustomGUIReader* CustomGUIReader::create(const std::string& className, int createFunc, int setPropsFunc) {
    auto* reader = new CustomGUIReader();
    // init registers the new reader in both places before it is returned.
    reader->init(className, createFunc, setPropsFunc);
    return reader;
}

CustomGUIReader::~CustomGUIReader() {
    auto* scriptEngine = engine::LuaEngine::getInstanceIfCreated();
    if (createFunc != 0) {
        if (scriptEngine) scriptEngine->removeScriptHandler(createFunc);
        createFunc = 0;
    }
    if (setPropsFunc != 0) {
        if (scriptEngine) scriptEngine->removeScriptHandler(setPropsFunc);
        setPropsFunc = 0;
    }
}

void CustomGUIReader::init(const std::string& name, int createHandler, int setPropsHandler) {
    className = name;
    createFunc = createHandler;
    setPropsFunc = setPropsHandler;
    engine::ObjectFactory::getInstance()->registerType(
        engine::ObjectFactory::TInfo(className, [this]() { return createWidgetInstance(); }));
    GUIReader::getInstance()->registerTypeAndCallBack(
        className, this, static_cast<GUIReader::SEL_ParseEvent>(&CustomGUIReader::applyCustomProperties));
}

engine::Ref* CustomGUIReader::createWidgetInstance() {
    engine::LuaStack* stack = luaStack();
    if (!stack) return nullptr;
    engine::Ref* widget = nullptr;
    // Runs the function with no arguments and one result; the callback reads that result at the
    // top of the stack and pops it.
    stack->executeFunction(createFunc, 0, 1, [&widget](lua_State* L, int) {
        // Only a userdata of an engine object holds one; another library's
        // userdata holds something else entirely.
        widget = static_cast<engine::Ref*>(toluafix_castable_object(L, -1, "cc.Ref"));
        lua_pop(L, 1);
    });
    return widget;
}

void CustomGUIReader::applyCustomProperties(const std::string& classType, engine::Ref* widget,
                                            const rapidjson::Value& options) {
    // An id of 0 means there is no property function to call.
    if (setPropsFunc == 0) return;
    engine::LuaStack* stack = luaStack();
    if (!stack) return;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // Writer adds no whitespace, so the options reach Lua as one compact JSON string.
    options.Accept(writer);
    // Pushed in the order the function receives them: class type, widget, JSON text.
    stack->pushString(classType.c_str(), static_cast<int>(classType.size()));
    stack->pushObject(widget, "cc.Ref");
    stack->pushString(buffer.GetString(), static_cast<int>(buffer.GetSize()));
    stack->executeFunctionByHandler(setPropsFunc, 3);
}

}  // namespace studio
