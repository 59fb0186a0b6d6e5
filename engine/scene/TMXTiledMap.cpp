/*
 * Builds a scene node for a tile map from parsed map info. Each tile layer becomes a child with a
 * rising z order and its layer's name, each object group is wrapped in a TMXObjectGroup, and tile
 * properties are kept per GID. Lookups walk the children or groups in order and return null or an
 * empty value on a miss. Every factory returns an autoreleased map on success and deletes the map
 * on failure.
 */
#include "engine/scene/TMXTiledMap.h"

#include "engine/scene/TMXLayer.h"
#include "engine/scene/TMXXMLParser.h"

namespace engine {

TMXTiledMap* TMXTiledMap::create() {
    auto* map = new TMXTiledMap();
    if (map->init()) {
        map->autorelease();
        return map;
    }
    delete map;
    return nullptr;
}

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    auto* map = new TMXTiledMap();
    if (map->initWithTMXFile(tmxFile)) {
        map->autorelease();
        return map;
    }
    delete map;
    return nullptr;
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& tmxString, const std::string& resourcePath) {
    auto* map = new TMXTiledMap();
    // init runs before the info is read so the node is ready before layers are added; text that
    // parses to no map gives a null info, which fails initWithMapInfo and deletes the map.
    if (map->init() && map->initWithMapInfo(TMXMapInfo::createWithXML(tmxString, resourcePath))) {
        map->autorelease();
        return map;
    }
    delete map;
    return nullptr;
}

bool TMXTiledMap::initWithTMXFile(const std::string& tmxFile) {
    return init() && initWithMapInfo(TMXMapInfo::create(tmxFile));
}

bool TMXTiledMap::initWithMapInfo(TMXMapInfo* info) {
    if (!info) return false;
    _mapSize = info->getMapSize();
    _tileSize = info->getTileSize();
    _mapOrientation = info->getOrientation();
    _properties = info->getProperties();
    // The map info holds each tile's properties as a map; wrapping each in a Value lets
    // getPropertiesForGID return it as one value.
    for (const auto& entry : info->getTileProperties()) _tileProperties[entry.first] = Value(entry.second);
    int z = 0;
    for (const TMXLayerInfo& layerInfo : info->getLayers()) {
        // z grows only for layers that were created, so a layer that fails leaves no gap in the z
        // order.
        if (TMXLayer* layer = TMXLayer::create(layerInfo, info)) addChild(layer, z++, layerInfo.name);
    }
    for (const TMXObjectGroupInfo& group : info->getObjectGroups()) _objectGroups.pushBack(TMXObjectGroup::create(group));
    // Content size is tiles times tile size, e.g. a 30 by 20 map of 32 by 32 tiles is 960 by 640.
    setContentSize(Size(_mapSize.width * _tileSize.width, _mapSize.height * _tileSize.height));
    return true;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& layerName) const {
    for (Node* child : getChildren()) {
        auto* layer = dynamic_cast<TMXLayer*>(child);
        if (layer && layer->getLayerName() == layerName) return layer;
    }
    return nullptr;
}

TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& groupName) const {
    for (TMXObjectGroup* group : _objectGroups)
        if (group->getGroupName() == groupName) return group;
    return nullptr;
}

Value TMXTiledMap::getProperty(const std::string& propertyName) const {
    auto it = _properties.find(propertyName);
    return it == _properties.end() ? Value() : it->second;
}

Value TMXTiledMap::getPropertiesForGID(int GID) const {
    auto it = _tileProperties.find(GID);
    return it == _tileProperties.end() ? Value() : it->second;
}

int TMXTiledMap::getLayerNum() const {
    int count = 0;
    // Only children that cast to TMXLayer are counted; any other child added to the map is
    // skipped.
    for (Node* child : getChildren())
        if (dynamic_cast<TMXLayer*>(child)) ++count;
    return count;
}

}  // namespace engine
