/*
 * A process-wide registry of creation functions by class name. createObject calls the registered
 * function, and registering a name again replaces it.
 */
#include "engine/studio/ObjectFactory.h"

namespace engine {

ObjectFactory* ObjectFactory::getInstance() {
    static ObjectFactory factory;
    return &factory;
}

void ObjectFactory::registerType(const TInfo& info) { _types[info._class] = info; }

Ref* ObjectFactory::createObject(const std::string& name) {
    auto it = _types.find(name);
    // Unknown names, and entries without a function, give null.
    if (it == _types.end() || !it->second._fun) return nullptr;
    return it->second._fun();
}

}  // namespace engine
