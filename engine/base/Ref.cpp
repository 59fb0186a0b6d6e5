#include "engine/base/Ref.h"

#include <atomic>
#include <cassert>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/ScriptSupport.h"

namespace engine {
namespace {
std::atomic<unsigned int> g_nextObjectId{0};
}

Ref::Ref() : _ID(++g_nextObjectId), _luaID(0), _referenceCount(1) {}

Ref::Ref(const Ref&) : Ref() {}

Ref::~Ref() {
    // An object that Lua has seen must leave the script side first: its
    // userdata becomes null and its handlers are released.
    if (_luaID != 0) {
        if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
            engine->removeScriptObjectByObject(this);
        }
    }
}

void Ref::retain() {
    assert(_referenceCount > 0 && "reference count should be greater than 0");
    ++_referenceCount;
}

void Ref::release() {
    assert(_referenceCount > 0 && "reference count should be greater than 0");
    --_referenceCount;
    if (_referenceCount == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

}  // namespace engine
