/*
 * Builds an object group from a parsed group description (its name, offset, properties and
 * objects) and answers lookups over them. Each lookup is a linear search that returns an empty
 * value or map, never null, when nothing matches.
 */
#include "engine/scene/TMXObjectGroup.h"

#include "engine/scene/TMXXMLParser.h"

namespace engine {

TMXObjectGroup* TMXObjectGroup::create(const TMXObjectGroupInfo& info) {
    auto* group = new TMXObjectGroup();
    group->_groupName = info.name;
    group->_positionOffset = info.offset;
    group->_properties = info.properties;
    group->_objects = info.objects;
    group->autorelease();
    return group;
}

Value TMXObjectGroup::getProperty(const std::string& name) const {
    auto it = _properties.find(name);
    return it == _properties.end() ? Value() : it->second;
}

ValueMap TMXObjectGroup::getObject(const std::string& objectName) const {
    // Entries that are not maps are skipped, and a map without a "name" key never matches, so with
    // two objects of one name the earlier one in the list wins.
    for (const Value& object : _objects) {
        if (object.getType() != Value::Type::MAP) continue;
        const ValueMap& map = object.asValueMap();
        auto name = map.find("name");
        if (name != map.end() && name->second.asString() == objectName) return map;
    }
    return ValueMap();
}

}  // namespace engine
