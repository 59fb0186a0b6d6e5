/*
 * Holds the process-wide script engine and forwards events and failed preconditions to it. The
 * manager is created on the first getInstance call and owns whatever engine setScriptEngine
 * installs, deleting it when it is replaced, removed or when the manager is destroyed. Asserts go
 * from assertScriptCompatible to the global function, then to the manager, and are logged when no
 * engine takes them.
 */
#include "engine/base/ScriptSupport.h"

#include <cstring>

#include "engine/base/Log.h"

namespace engine {

CommonScriptEventData::CommonScriptEventData(int h, const char* name, Ref* source, const char* className)
    : handler(h), eventSource(source) {
    // The zero fill plus copying at most size - 1 bytes keeps both names terminated. Names longer
    // than 63 characters are cut.
    std::memset(eventName, 0, sizeof(eventName));
    std::memset(eventSourceClassName, 0, sizeof(eventSourceClassName));
    if (name) std::strncpy(eventName, name, sizeof(eventName) - 1);
    if (className) std::strncpy(eventSourceClassName, className, sizeof(eventSourceClassName) - 1);
}

namespace {
ScriptEngineManager* g_scriptEngineManager = nullptr;
}

ScriptEngineManager::~ScriptEngineManager() { removeScriptEngine(); }

ScriptEngineManager* ScriptEngineManager::getInstance() {
    if (!g_scriptEngineManager) g_scriptEngineManager = new ScriptEngineManager();
    return g_scriptEngineManager;
}

void ScriptEngineManager::destroyInstance() {
    // The destructor deletes the installed engine. A later getInstance builds a new, empty
    // manager.
    delete g_scriptEngineManager;
    g_scriptEngineManager = nullptr;
}

void ScriptEngineManager::setScriptEngine(ScriptEngineProtocol* engine) {
    // Installing the same engine again must return early, or removeScriptEngine would delete the
    // engine being installed.
    if (_scriptEngine == engine) return;
    removeScriptEngine();
    _scriptEngine = engine;
}

void ScriptEngineManager::removeScriptEngine() {
    // The field is cleared before the delete, so code that asks the manager during the old
    // engine's destructor, such as Ref's destructor, finds no engine.
    ScriptEngineProtocol* old = _scriptEngine;
    _scriptEngine = nullptr;
    delete old;
}

bool ScriptEngineManager::sendAssertToScript(const char* msg) {
    ScriptEngineProtocol* engine = getInstance()->getScriptEngine();
    // With no engine installed the message is not taken.
    return engine ? engine->handleAssert(msg) : false;
}

}  // namespace engine

bool cc_assert_script_compatible(const char* msg) { return engine::ScriptEngineManager::sendAssertToScript(msg); }

namespace engine {
void assertScriptCompatible(const char* msg) {
    // A null message is logged as empty text.
    if (!cc_assert_script_compatible(msg)) log("Assert failed: %s", msg ? msg : "");
}
}  // namespace engine
