#pragma once
// Reading tile maps made with the Tiled editor (.tmx): the map's size and
// tile size, its tilesets (inline or in .tsx files) with their images and
// tile properties, its tile layers (tile data as XML, CSV or base64,
// uncompressed or zlib/gzip compressed) and its object groups.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace engine {

/// One tileset: its first GID and how its image is cut into tiles.
class TMXTilesetInfo : public Ref {
public:
    std::string _name;
    uint32_t _firstGid = 1;
    Size _tileSize;
    int _spacing = 0;
    int _margin = 0;
    std::string _sourceImage;  // full path of the image
    Size _imageSize;

    /// The rectangle of the tile `gid` (without its flags) in the image.
    Rect getRectForGID(uint32_t gid) const;
};

/// One tile layer: a GID per tile, row by row from the top.
struct TMXLayerInfo {
    std::string name;
    Size layerSize;
    std::vector<uint32_t> tiles;
    bool visible = true;
    uint8_t opacity = 255;
    Vec2 offset;
    ValueMap properties;
};

/// One object group: its objects as value maps (name, type, x, y, width,
/// height and their properties; y measured from the map's bottom).
struct TMXObjectGroupInfo {
    std::string name;
    Vec2 offset;
    ValueMap properties;
    ValueVector objects;
};

enum TMXOrientation { TMXOrientationOrtho = 0, TMXOrientationHex, TMXOrientationIso, TMXOrientationStaggered };

class TMXMapInfo : public Ref {
public:
    /// Autoreleased; null (logged) when the file cannot be read or is not a
    /// tile map.
    static TMXMapInfo* create(const std::string& tmxFile);
    /// The same from a .tmx text whose tilesets' files are in `resourcePath`.
    static TMXMapInfo* createWithXML(const std::string& tmxString, const std::string& resourcePath);
    ~TMXMapInfo() override;

    int getOrientation() const { return _orientation; }
    const Size& getMapSize() const { return _mapSize; }
    const Size& getTileSize() const { return _tileSize; }
    const std::vector<TMXLayerInfo>& getLayers() const { return _layers; }
    const std::vector<TMXTilesetInfo*>& getTilesets() const { return _tilesets; }
    const std::vector<TMXObjectGroupInfo>& getObjectGroups() const { return _objectGroups; }
    const ValueMap& getProperties() const { return _properties; }
    const std::map<int, ValueMap>& getTileProperties() const { return _tileProperties; }
    /// The tileset a GID belongs to (the last one whose first GID is not above it).
    TMXTilesetInfo* tilesetForGID(uint32_t gid) const;

private:
    TMXMapInfo() = default;
    bool parse(const std::string& text, const std::string& folder);
    /// Whether a layer of `bytes` decoded fits the decode budget (logged
    /// with the map's file when it does not).
    bool fitsLayer(const std::string& layer, uint64_t bytes) const;

    int _orientation = TMXOrientationOrtho;
    Size _mapSize;
    Size _tileSize;
    std::vector<TMXLayerInfo> _layers;
    std::vector<TMXTilesetInfo*> _tilesets;  // retained
    std::vector<TMXObjectGroupInfo> _objectGroups;
    ValueMap _properties;
    std::map<int, ValueMap> _tileProperties;
    std::string _fileName;
};

}  // namespace engine
