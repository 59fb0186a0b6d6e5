/*
 * Keeps two maps keyed by class name: the object that handles a class and the member function to
 * call on it. Registration fills both maps, and applyCustomProperties calls the function on the
 * object.
 */
#include "engine/studio/GUIReader.h"

namespace studio {

GUIReader* GUIReader::getInstance() {
    static GUIReader reader;
    return &reader;
}

void GUIReader::registerTypeAndCallBack(const std::string& classType, engine::Ref* object, SEL_ParseEvent callback) {
    // Registering a class again overwrites both entries.
    _mapObject[classType] = object;
    _mapParseSelector[classType] = callback;
}

engine::Ref* GUIReader::getObject(const std::string& classType) const {
    auto it = _mapObject.find(classType);
    return it == _mapObject.end() ? nullptr : it->second;
}

bool GUIReader::applyCustomProperties(const std::string& classType, engine::Ref* widget,
                                      const rapidjson::Value& options) {
    auto object = _mapObject.find(classType);
    auto selector = _mapParseSelector.find(classType);
    // Both entries must exist and be non-null; otherwise nothing is called.
    if (object == _mapObject.end() || selector == _mapParseSelector.end() || !object->second || !selector->second) {
        return false;
    }
    (object->second->*selector->second)(classType, widget, options);
    return true;
}

}  // namespace studio
