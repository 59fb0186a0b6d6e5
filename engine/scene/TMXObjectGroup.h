#pragma once
// An object group of a tile map: named objects (value maps of their name,
// type, position, size and properties) and the group's own properties.
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/base/Vec2.h"

namespace engine {

struct TMXObjectGroupInfo;

class TMXObjectGroup : public Ref {
public:
    static TMXObjectGroup* create(const TMXObjectGroupInfo& info);

    const std::string& getGroupName() const { return _groupName; }
    void setGroupName(const std::string& name) { _groupName = name; }
    const Vec2& getPositionOffset() const { return _positionOffset; }
    void setPositionOffset(const Vec2& offset) { _positionOffset = offset; }
    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    /// The property's value (an empty value when there is none).
    Value getProperty(const std::string& name) const;
    /// The first object of that name (an empty map when there is none).
    ValueMap getObject(const std::string& objectName) const;
    const ValueVector& getObjects() const { return _objects; }
    void setObjects(const ValueVector& objects) { _objects = objects; }

private:
    TMXObjectGroup() = default;

    std::string _groupName;
    Vec2 _positionOffset;
    ValueMap _properties;
    ValueVector _objects;
};

}  // namespace engine
