#pragma once
// The studio kit's layout reader registries: for a custom widget class name,
// the object that applies its custom properties and the member function it
// applies them with.
#include <string>
#include <unordered_map>

#include <rapidjson/document.h>

#include "engine/base/Ref.h"

namespace studio {

class GUIReader {
public:
    /// (class type, widget, custom options).
    using SEL_ParseEvent = void (engine::Ref::*)(const std::string&, engine::Ref*, const rapidjson::Value&);

    static GUIReader* getInstance();

    void registerTypeAndCallBack(const std::string& classType, engine::Ref* object, SEL_ParseEvent callback);
    engine::Ref* getObject(const std::string& classType) const;
    /// Hands a widget's custom options to the object registered for its
    /// class; false when the class has none.
    bool applyCustomProperties(const std::string& classType, engine::Ref* widget, const rapidjson::Value& options);

private:
    std::unordered_map<std::string, engine::Ref*> _mapObject;
    std::unordered_map<std::string, SEL_ParseEvent> _mapParseSelector;
};

}  // namespace studio
