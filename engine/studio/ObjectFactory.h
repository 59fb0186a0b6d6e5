#pragma once
// Creation of engine objects by class name, for the layout readers.
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"

namespace engine {

class ObjectFactory {
public:
    struct TInfo {
        TInfo() = default;
        TInfo(const std::string& type, const std::function<Ref*()>& fun) : _class(type), _fun(fun) {}
        std::string _class;
        std::function<Ref*()> _fun;
    };

    static ObjectFactory* getInstance();
    /// Enters (or replaces) the creation function of a class name.
    void registerType(const TInfo& info);
    /// A new object of the class; null for a class that is not registered.
    Ref* createObject(const std::string& name);
    void removeAll() { _types.clear(); }

private:
    std::unordered_map<std::string, TInfo> _types;
};

}  // namespace engine
