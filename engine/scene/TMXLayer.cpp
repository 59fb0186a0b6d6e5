#include "engine/scene/TMXLayer.h"

#include <cmath>

namespace engine {

TMXLayer* TMXLayer::create(const Size& layerSize) {
    auto* layer = new TMXLayer();
    if (layer->initWithSize(layerSize)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool TMXLayer::initWithSize(const Size& layerSize) {
    if (!init() || layerSize.width < 0 || layerSize.height < 0) return false;
    _layerSize = layerSize;
    size_t count = static_cast<size_t>(layerSize.width) * static_cast<size_t>(layerSize.height);
    _tiles = new uint32_t[count ? count : 1]();
    return true;
}

TMXLayer::~TMXLayer() { delete[] _tiles; }

uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoordinate, TMXTileFlags* flags) const {
    float x = std::floor(tileCoordinate.x);
    float y = std::floor(tileCoordinate.y);
    uint32_t tile = 0;
    if (_tiles && x >= 0 && y >= 0 && x < _layerSize.width && y < _layerSize.height) {
        tile = _tiles[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(_layerSize.width)];
    }
    if (flags) *flags = static_cast<TMXTileFlags>(tile & kTMXFlipedAll);
    return tile & kTMXFlippedMask;
}

void TMXLayer::setTiles(uint32_t* tiles) {
    if (tiles == _tiles) return;
    delete[] _tiles;
    _tiles = tiles;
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

TMXTiledMap* TMXTiledMap::create() {
    auto* map = new TMXTiledMap();
    if (map->init()) {
        map->autorelease();
        return map;
    }
    delete map;
    return nullptr;
}

Value TMXTiledMap::getPropertiesForGID(int GID) const {
    auto it = _tileProperties.find(GID);
    return it == _tileProperties.end() ? Value() : it->second;
}

}  // namespace engine
