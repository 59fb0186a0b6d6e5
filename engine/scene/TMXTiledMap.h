#pragma once
// A tile map read from a .tmx file: its tile layers as children (named after
// the layers, in file order) and its object groups.
#include <string>
#include <unordered_map>

#include "engine/base/Geometry.h"
#include "engine/base/Value.h"
#include "engine/base/Vector.h"
#include "engine/scene/Node.h"
#include "engine/scene/TMXObjectGroup.h"

namespace engine {

class TMXLayer;
class TMXMapInfo;

class TMXTiledMap : public Node {
public:
    /// An empty map.
    static TMXTiledMap* create();
    /// The map of a .tmx file (found through the search paths); null (logged)
    /// when it cannot be read.
    static TMXTiledMap* create(const std::string& tmxFile);
    /// The map of a .tmx text; its tilesets' files (images, .tsx) are
    /// looked up in the folder `resourcePath`. Null (logged) when the text
    /// is no tile map.
    static TMXTiledMap* createWithXML(const std::string& tmxString, const std::string& resourcePath);

    TMXLayer* getLayer(const std::string& layerName) const;
    TMXObjectGroup* getObjectGroup(const std::string& groupName) const;
    const Vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
    const Size& getMapSize() const { return _mapSize; }
    void setMapSize(const Size& mapSize) { _mapSize = mapSize; }
    const Size& getTileSize() const { return _tileSize; }
    void setTileSize(const Size& tileSize) { _tileSize = tileSize; }
    int getMapOrientation() const { return _mapOrientation; }
    void setMapOrientation(int orientation) { _mapOrientation = orientation; }
    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    void setObjectGroups(const Vector<TMXObjectGroup*>& groups) { _objectGroups = groups; }
    /// The map property's value (an empty value when there is none).
    Value getProperty(const std::string& propertyName) const;
    /// The properties of the tile `GID`; an empty value when it has none.
    Value getPropertiesForGID(int GID) const;
    /// Filled while the map file is read.
    void setPropertiesForGID(int GID, const Value& properties) { _tileProperties[GID] = properties; }
    /// The number of layers (children that are layers).
    int getLayerNum() const;

private:
    bool initWithTMXFile(const std::string& tmxFile);
    bool initWithMapInfo(TMXMapInfo* info);

    Size _mapSize;
    Size _tileSize;
    int _mapOrientation = 0;
    ValueMap _properties;
    Vector<TMXObjectGroup*> _objectGroups;
    std::unordered_map<int, Value> _tileProperties;
};

}  // namespace engine
