#pragma once
// A tile layer of a tile map: one GID per tile, row by row from the top; the
// top three bits of a GID are the tile's flip flags. A layer read from a map
// shows each tile as a sprite cut from its tileset's image.
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Value.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;
class TMXMapInfo;
class TMXTilesetInfo;
struct TMXLayerInfo;

enum TMXTileFlags {
    kTMXTileHorizontalFlag = 0x80000000,
    kTMXTileVerticalFlag = 0x40000000,
    kTMXTileDiagonalFlag = 0x20000000,
    kTMXFlipedAll = (kTMXTileHorizontalFlag | kTMXTileVerticalFlag | kTMXTileDiagonalFlag),
    kTMXFlippedMask = ~(kTMXFlipedAll),
};

class TMXLayer : public Node {
public:
    /// The memory one tile that shows takes: the sprite that draws it, with
    /// its share of the node tree (measured: about a kilobyte). A map's
    /// layers count it against the decode budget.
    static constexpr uint64_t kBytesPerShownTile = 1024;

    /// Autoreleased, with every tile empty (GID 0).
    static TMXLayer* create(const Size& layerSize);
    /// The layer `layerInfo` of a map, drawn with the tilesets of `mapInfo`.
    static TMXLayer* create(const TMXLayerInfo& layerInfo, TMXMapInfo* mapInfo);
    ~TMXLayer() override;

    /// The GID of the tile at `tileCoordinate` without its flags (0 outside
    /// the layer); the flags go to `flags` when given.
    uint32_t getTileGIDAt(const Vec2& tileCoordinate, TMXTileFlags* flags = nullptr) const;
    /// Puts a tile (a GID with its flags) at a tile coordinate; 0 removes it.
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate);
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate, TMXTileFlags flags);
    void removeTileAt(const Vec2& tileCoordinate);
    /// The sprite that shows the tile (null for an empty tile or a layer
    /// without tileset).
    Sprite* getTileAt(const Vec2& tileCoordinate);
    /// Where the tile's bottom-left corner sits in the layer.
    Vec2 getPositionAt(const Vec2& tileCoordinate) const;
    /// Takes over `tiles` (layer width x height GIDs, allocated with new[])
    /// and frees the previous ones.
    void setTiles(uint32_t* tiles);
    const uint32_t* getTiles() const { return _tiles; }

    const Size& getLayerSize() const { return _layerSize; }
    const Size& getMapTileSize() const { return _mapTileSize; }
    /// The tile size that places tiles set from now on.
    void setMapTileSize(const Size& size) { _mapTileSize = size; }
    const std::string& getLayerName() const { return _layerName; }
    void setLayerName(const std::string& name) { _layerName = name; }
    int getLayerOrientation() const { return _orientation; }
    void setLayerOrientation(int orientation) { _orientation = orientation; }
    TMXTilesetInfo* getTileSet() const { return _tileset; }
    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    /// The property's value (an empty value when there is none).
    Value getProperty(const std::string& name) const;

protected:
    bool initWithSize(const Size& layerSize);
    /// Index of a tile coordinate in the tile array; -1 outside the layer.
    long indexOf(const Vec2& tileCoordinate) const;
    /// Makes, replaces or removes the sprite of tile `index` for its GID.
    /// `fresh`: the layer has no sprite for it yet (while it is built, when
    /// looking for one among thousands of children would take the time of
    /// all the tiles squared).
    void showTile(long index, bool fresh = false);

    Size _layerSize;
    Size _mapTileSize;
    uint32_t* _tiles = nullptr;
    std::string _layerName;
    int _orientation = 0;
    ValueMap _properties;
    TMXMapInfo* _mapInfo = nullptr;      // retained: the tilesets of the tiles
    TMXTilesetInfo* _tileset = nullptr;  // the layer's first tileset
};

namespace experimental {
/// The layer of the experimental tile-map renderer; the same queries.
class TMXLayer : public engine::TMXLayer {
public:
    static TMXLayer* create(const Size& layerSize);
};
}  // namespace experimental

}  // namespace engine
