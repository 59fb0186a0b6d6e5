/*
 * Keeps a layer's tiles as a flat array of GIDs with flip flags, and mirrors each non-empty tile
 * as a child sprite tagged with its tile index. Creating a layer from map data copies the GIDs,
 * retains the map info for its tilesets, and builds every sprite once. setTileGID and setTiles
 * write the array and then rebuild the affected sprites through showTile. showTile does nothing
 * when the layer has no map info.
 */
#include "engine/scene/TMXLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TMXXMLParser.h"

namespace engine {

namespace {
// Tile sprites are tagged with their index in the layer.
int tagOf(long index) { return static_cast<int>(index); }
}  // namespace

TMXLayer* TMXLayer::create(const Size& layerSize) {
    auto* layer = new TMXLayer();
    if (layer->initWithSize(layerSize)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

TMXLayer* TMXLayer::create(const TMXLayerInfo& layerInfo, TMXMapInfo* mapInfo) {
    TMXLayer* layer = create(layerInfo.layerSize);
    // Without map info, the bare all-empty layer is returned, and no sprites are made later
    // either.
    if (!layer || !mapInfo) return layer;
    layer->_layerName = layerInfo.name;
    layer->_mapTileSize = mapInfo->getTileSize();
    layer->_orientation = mapInfo->getOrientation();
    layer->_properties = layerInfo.properties;
    layer->_mapInfo = mapInfo;
    mapInfo->retain();
    // The GIDs go into the array made by initWithSize, with index 0 being the top-left tile.
    std::copy(layerInfo.tiles.begin(), layerInfo.tiles.end(), layer->_tiles);
    // getTileSet reports the tileset of the first tile whose GID is non-zero once its flag bits
    // are masked off.
    for (uint32_t gid : layerInfo.tiles) {
        if ((gid & kTMXFlippedMask) != 0) {
            layer->_tileset = mapInfo->tilesetForGID(gid);
            break;
        }
    }
    layer->setVisible(layerInfo.visible);
    layer->setOpacity(layerInfo.opacity);
    layer->setCascadeOpacityEnabled(true);
    layer->setPosition(layerInfo.offset);
    layer->setContentSize(Size(layerInfo.layerSize.width * layer->_mapTileSize.width,
                               layerInfo.layerSize.height * layer->_mapTileSize.height));
    long count = static_cast<long>(layerInfo.tiles.size());
    // Passing fresh as true means no sprite exists yet, so showTile skips the child lookup.
    for (long i = 0; i < count; ++i) layer->showTile(i, true);
    return layer;
}

bool TMXLayer::initWithSize(const Size& layerSize) {
    if (!init() || layerSize.width < 0 || layerSize.height < 0) return false;
    _layerSize = layerSize;
    // The count multiplies the truncated dimensions, so 10.7x3 gives 30 tiles. An empty layer
    // still gets one zeroed element, so _tiles is not null after init.
    size_t count = static_cast<size_t>(layerSize.width) * static_cast<size_t>(layerSize.height);
    _tiles = new uint32_t[count ? count : 1]();
    return true;
}

TMXLayer::~TMXLayer() {
    delete[] _tiles;
    if (_mapInfo) _mapInfo->release();
}

long TMXLayer::indexOf(const Vec2& tileCoordinate) const {
    // Flooring puts a fractional coordinate in the tile that contains it; for example, (2.9, 1.2)
    // becomes tile (2, 1), at index 2 + 1 x width.
    float x = std::floor(tileCoordinate.x);
    float y = std::floor(tileCoordinate.y);
    if (!_tiles || x < 0 || y < 0 || x >= _layerSize.width || y >= _layerSize.height) return -1;
    return static_cast<long>(x) + static_cast<long>(y) * static_cast<long>(_layerSize.width);
}

uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoordinate, TMXTileFlags* flags) const {
    long index = indexOf(tileCoordinate);
    // A coordinate outside the layer reads as tile 0 with no flags.
    uint32_t tile = index < 0 ? 0 : _tiles[index];
    if (flags) *flags = static_cast<TMXTileFlags>(tile & kTMXFlipedAll);
    return tile & kTMXFlippedMask;
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& tileCoordinate) {
    // Splits a packed GID into the bare GID and its flag bits.
    setTileGID(gid & kTMXFlippedMask, tileCoordinate, static_cast<TMXTileFlags>(gid & kTMXFlipedAll));
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& tileCoordinate, TMXTileFlags flags) {
    long index = indexOf(tileCoordinate);
    if (index < 0) {
        log("TMXLayer::setTileGID() - (%g, %g) is outside the layer", tileCoordinate.x, tileCoordinate.y);
        return;
    }
    // Flags are kept only for a non-zero GID, so an empty tile is stored as exactly 0.
    _tiles[index] = (gid & kTMXFlippedMask) | (gid ? static_cast<uint32_t>(flags) & kTMXFlipedAll : 0);
    showTile(index);
}

void TMXLayer::removeTileAt(const Vec2& tileCoordinate) { setTileGID(0, tileCoordinate); }

Sprite* TMXLayer::getTileAt(const Vec2& tileCoordinate) {
    long index = indexOf(tileCoordinate);
    // dynamic_cast yields null when no child has that tag or the child is not a Sprite.
    return index < 0 ? nullptr : dynamic_cast<Sprite*>(getChildByTag(tagOf(index)));
}

Vec2 TMXLayer::getPositionAt(const Vec2& tileCoordinate) const {
    const float w = _mapTileSize.width, h = _mapTileSize.height;
    if (_orientation == TMXOrientationIso) {
        // In isometric maps, tile (0, 0) sits at the top middle; for example, a 4x4 layer with
        // 64x32 tiles puts it at (32 x (4 - 1), 16 x (8 - 2)) = (96, 96).
        return Vec2(w / 2 * (_layerSize.width + tileCoordinate.x - tileCoordinate.y - 1),
                    h / 2 * ((_layerSize.height * 2 - tileCoordinate.x - tileCoordinate.y) - 2));
    }
    // Rows count from the top; the scene's y from the bottom.
    return Vec2(tileCoordinate.x * w, (_layerSize.height - tileCoordinate.y - 1) * h);
}

void TMXLayer::setTiles(uint32_t* tiles) {
    if (tiles == _tiles) return;
    delete[] _tiles;
    _tiles = tiles;
    // Sprites are rebuilt only when map info exists; otherwise only the array changes.
    long count = static_cast<long>(_layerSize.width) * static_cast<long>(_layerSize.height);
    if (_mapInfo)
        for (long i = 0; i < count; ++i) showTile(i);
}

Value TMXLayer::getProperty(const std::string& name) const {
    auto it = _properties.find(name);
    return it == _properties.end() ? Value() : it->second;
}

void TMXLayer::showTile(long index, bool fresh) {
    if (!_mapInfo) return;
    // Any previous sprite for the tile is removed first, so an empty or unresolvable GID leaves no
    // sprite behind.
    if (Node* old = fresh ? nullptr : getChildByTag(tagOf(index))) removeChild(old, true);
    uint32_t tile = _tiles[index];
    uint32_t gid = tile & kTMXFlippedMask;
    if (gid == 0) return;
    TMXTilesetInfo* tileset = _mapInfo->tilesetForGID(gid);
    // A GID with no tileset, or whose tileset has no image, gets no sprite.
    if (!tileset || tileset->_sourceImage.empty()) return;
    Sprite* sprite = Sprite::create(tileset->_sourceImage, tileset->getRectForGID(gid));
    if (!sprite) return;
    long width = static_cast<long>(_layerSize.width);
    // Turns the index back into (column, row); for example, index 13 in a layer 5 wide is (3, 2).
    Vec2 coordinate(static_cast<float>(index % width), static_cast<float>(index / width));
    // A bottom-left anchor matches getPositionAt, which returns the tile's bottom-left corner.
    sprite->setAnchorPoint(Vec2(0.0f, 0.0f));
    sprite->setPosition(getPositionAt(coordinate));
    sprite->setFlippedX((tile & kTMXTileHorizontalFlag) != 0);
    sprite->setFlippedY((tile & kTMXTileVerticalFlag) != 0);
    addChild(sprite, 0, tagOf(index));
}

namespace experimental {
TMXLayer* TMXLayer::create(const Size& layerSize) {
    auto* layer = new TMXLayer();
    if (layer->initWithSize(layerSize)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}
}  // namespace experimental

}  // namespace engine
