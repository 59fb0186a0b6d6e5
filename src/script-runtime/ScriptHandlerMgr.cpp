/*
 * Keeps an ordered list of (kind, handler id) pairs for each object pointer, and releases ids
 * through the Lua engine when they are replaced or removed. Adding a fixed kind replaces that
 * kind's earlier id, while custom kinds are numbered after the object's last pair. LuaCallFunc
 * keys its handlers by its own address and drops them all in its destructor. On clone it asks the
 * script engine for a second id of its CallFunc handler.
 */
#include "src/script-runtime/ScriptHandlerMgr.h"

#include "engine/base/ScriptSupport.h"
#include "src/script-runtime/LuaEngine.h"

namespace engine {
namespace {

// Handler ids live in the Lua state of the script engine; without an
// engine there is nothing left to release.
void releaseHandler(int handler) {
    if (LuaEngine* engine = LuaEngine::getInstanceIfCreated()) engine->removeScriptHandler(handler);
}

}  // namespace

ScriptHandlerMgr* ScriptHandlerMgr::getInstance() {
    static ScriptHandlerMgr* instance = new ScriptHandlerMgr();
    return instance;
}

void ScriptHandlerMgr::addObjectHandler(void* object, int handler, ScriptHandlerKind kind) {
    if (!object) return;
    // operator[] creates an empty list for an object seen for the first time.
    auto& handlers = _mapObjectHandlers[object];
    for (auto it = handlers.begin(); it != handlers.end(); ++it) {
        if (it->first == kind) {
            int old = it->second;
            handlers.erase(it);
            releaseHandler(old);
            break;
        }
    }
    handlers.emplace_back(kind, handler);
}

int ScriptHandlerMgr::addCustomHandler(void* object, int handler) {
    auto& handlers = _mapObjectHandlers[object];
    // For an object without pairs the first custom kind is 10000 and the next is 10001; in general
    // the value is the last pair's kind plus one.
    int kind = handlers.empty() ? static_cast<int>(ScriptHandlerKind::CustomFirst)
                                : static_cast<int>(handlers.back().first) + 1;
    handlers.emplace_back(static_cast<ScriptHandlerKind>(kind), handler);
    return kind;
}

void ScriptHandlerMgr::removeObjectHandler(void* object, ScriptHandlerKind kind) {
    if (!object || _mapObjectHandlers.empty()) return;
    auto found = _mapObjectHandlers.find(object);
    if (found == _mapObjectHandlers.end()) return;
    auto& handlers = found->second;
    for (auto it = handlers.begin(); it != handlers.end(); ++it) {
        if (it->first == kind) {
            int handler = it->second;
            handlers.erase(it);
            releaseHandler(handler);
            return;
        }
    }
}

int ScriptHandlerMgr::getObjectHandler(void* object, ScriptHandlerKind kind) {
    if (!object || _mapObjectHandlers.empty()) return 0;
    auto found = _mapObjectHandlers.find(object);
    if (found == _mapObjectHandlers.end()) return 0;
    for (const HandlerPair& pair : found->second)
        if (pair.first == kind) return pair.second;
    return 0;
}

void ScriptHandlerMgr::removeObjectAllHandlers(void* object) {
    if (!object || _mapObjectHandlers.empty()) return;
    auto found = _mapObjectHandlers.find(object);
    if (found == _mapObjectHandlers.end()) return;
    // The list is moved out and the object's entry erased before any id is released. The ids are
    // then released in the order they were added.
    std::vector<HandlerPair> handlers;
    handlers.swap(found->second);
    _mapObjectHandlers.erase(found);
    for (const HandlerPair& pair : handlers) releaseHandler(pair.second);
}

LuaCallFunc::~LuaCallFunc() { ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this); }

bool LuaCallFunc::initWithCallback(const Callback& callback) {
    _functionLua = callback;
    return true;
}

void LuaCallFunc::execute() {
    if (_functionLua) {
        _functionLua(this, _target);
    } else {
        CallFuncN::execute();
    }
}

LuaCallFunc* LuaCallFunc::clone() const {
    // The manager keys by a non-const pointer, the same address the destructor uses.
    auto* self = const_cast<LuaCallFunc*>(this);
    int handler = ScriptHandlerMgr::getInstance()->getObjectHandler(self, ScriptHandlerKind::CallFunc);

    auto* copy = new LuaCallFunc();
    // Without a callback, the copy's execute falls back to the plain call-function behaviour,
    // using the copied _functionN.
    if (_functionLua) copy->initWithCallback(_functionLua);
    copy->_functionN = _functionN;
    copy->autorelease();

    // An action without a handler still clones: composite actions clone
    // their children and use every copy.
    if (handler == 0) return copy;
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    // Only a positive new id is recorded. With no engine, the copy has no CallFunc handler.
    int newHandler = engine ? engine->reallocateScriptHandler(handler) : 0;
    if (newHandler > 0) ScriptHandlerMgr::getInstance()->addObjectHandler(copy, newHandler, ScriptHandlerKind::CallFunc);
    return copy;
}

}  // namespace engine
