#pragma once
// Tile-map layers and the tiled map. A layer holds one GID per tile, row by
// row; the top three bits of a GID are the tile's flip flags.
#include <cstdint>
#include <unordered_map>

#include "engine/base/Geometry.h"
#include "engine/base/Value.h"
#include "engine/scene/Node.h"

namespace engine {

enum TMXTileFlags {
    kTMXTileHorizontalFlag = 0x80000000,
    kTMXTileVerticalFlag = 0x40000000,
    kTMXTileDiagonalFlag = 0x20000000,
    kTMXFlipedAll = (kTMXTileHorizontalFlag | kTMXTileVerticalFlag | kTMXTileDiagonalFlag),
    kTMXFlippedMask = ~(kTMXFlipedAll),
};

class TMXLayer : public Node {
public:
    /// Autoreleased, with every tile empty (GID 0).
    static TMXLayer* create(const Size& layerSize);
    ~TMXLayer() override;

    /// The GID of the tile at `tileCoordinate` without its flags (0 outside
    /// the layer); the flags go to `flags` when given.
    uint32_t getTileGIDAt(const Vec2& tileCoordinate, TMXTileFlags* flags = nullptr) const;
    /// Takes over `tiles` (layer width x height GIDs, allocated with new[])
    /// and frees the previous ones.
    void setTiles(uint32_t* tiles);
    const Size& getLayerSize() const { return _layerSize; }

protected:
    bool initWithSize(const Size& layerSize);

    Size _layerSize;
    uint32_t* _tiles = nullptr;
};

namespace experimental {
/// The layer of the experimental tile-map renderer; the same queries.
class TMXLayer : public engine::TMXLayer {
public:
    static TMXLayer* create(const Size& layerSize);
};
}  // namespace experimental

class TMXTiledMap : public Node {
public:
    static TMXTiledMap* create();
    /// The properties of the tile `GID`; an empty value when it has none.
    Value getPropertiesForGID(int GID) const;
    /// Filled while the map file is read.
    void setPropertiesForGID(int GID, const Value& properties) { _tileProperties[GID] = properties; }

private:
    std::unordered_map<int, Value> _tileProperties;
};

}  // namespace engine
