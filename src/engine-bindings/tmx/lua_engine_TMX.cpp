// Script classes of tile maps: "cc.TMXTiledMap", "cc.TMXLayer",
// "cc.TMXObjectGroup", "cc.TMXTilesetInfo" and "ccexp.TMXLayer". The
// layers' "getTileGIDAt" and "setTiles" and the map's "getPropertiesForGID"
// come from the hand-written bindings.
#include "src/engine-bindings/tmx/TmxBindings.h"

#include "src/script-runtime/binding/Bind.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TMXLayer.h"
#include "engine/scene/TMXTiledMap.h"
#include "engine/scene/TMXXMLParser.h"

using namespace engine;
using namespace engine::lua;

namespace {

// A plain function, so bindClass gets exactly one signature of TMXTiledMap::create, the one taking
// a file path.
TMXTiledMap* createMap(const std::string& tmxFile) { return TMXTiledMap::create(tmxFile); }
// The layer's GIDs (with their flip flags), row by row from the top.
ValueVector tilesOf(TMXLayer* self) {
    ValueVector tiles;
    const uint32_t* gids = self->getTiles();
    const Size& size = self->getLayerSize();
    // A layer with no tile array gives an empty table; otherwise it gives width times height
    // entries, so a 10 by 8 layer yields 80.
    const size_t count = gids ? static_cast<size_t>(size.width) * static_cast<size_t>(size.height) : 0;
    tiles.reserve(count);
    // Each GID is stored as a double, which holds any 32-bit value exactly, so the flip flags in
    // the high bits are kept.
    for (size_t i = 0; i < count; ++i) tiles.emplace_back(static_cast<double>(gids[i]));
    return tiles;
}
// The script passes the flags as an int; they are widened to uint32_t bits and then cast to
// TMXTileFlags before setTileGID.
void setTileGIDWithFlags(TMXLayer* self, uint32_t gid, const Vec2& position, int flags) {
    self->setTileGID(gid, position, static_cast<TMXTileFlags>(static_cast<uint32_t>(flags)));
}
Rect rectForGID(TMXTilesetInfo* self, uint32_t gid) { return self->getRectForGID(gid); }
// The tileset's name, first GID, tile size and image are read straight from its fields, as there
// is no getter for them.
std::string tilesetName(TMXTilesetInfo* self) { return self->_name; }
int tilesetFirstGid(TMXTilesetInfo* self) { return static_cast<int>(self->_firstGid); }
Size tilesetTileSize(TMXTilesetInfo* self) { return self->_tileSize; }
std::string tilesetImage(TMXTilesetInfo* self) { return self->_sourceImage; }

// create takes a file path; createWithXML is bound directly with its own parameters.
const luaL_Reg kTiledMapFunctions[] = {
    {"create", bindClass<&createMap>},
    {"createWithXML", bindClass<&TMXTiledMap::createWithXML>},
    {"setMapSize", bind<&TMXTiledMap::setMapSize>},
    {"setTileSize", bind<&TMXTiledMap::setTileSize>},
    {"setMapOrientation", bind<&TMXTiledMap::setMapOrientation>},
    {"setProperties", bind<&TMXTiledMap::setProperties>},
    {"setObjectGroups", bind<&TMXTiledMap::setObjectGroups>},
    {"getLayer", bind<&TMXTiledMap::getLayer>},
    {"getLayerNum", bind<&TMXTiledMap::getLayerNum>},
    {"getObjectGroup", bind<&TMXTiledMap::getObjectGroup>},
    {"getObjectGroups", bind<&TMXTiledMap::getObjectGroups>},
    {"getMapSize", bind<&TMXTiledMap::getMapSize>},
    {"getTileSize", bind<&TMXTiledMap::getTileSize>},
    {"getMapOrientation", bind<&TMXTiledMap::getMapOrientation>},
    {"getProperties", bind<&TMXTiledMap::getProperties>},
    {"getProperty", bind<&TMXTiledMap::getProperty>},
    {"getPropertiesForGID", bind<&TMXTiledMap::getPropertiesForGID>},
    {nullptr, nullptr},
};

// setTileGID takes (gid, position) or (gid, position, flags); the flags form goes through
// setTileGIDWithFlags.
const luaL_Reg kLayerFunctions[] = {
    {"setTileGID", forms<Member<Method<TMXLayer, void, uint32_t, const Vec2&>(&TMXLayer::setTileGID)>,
                         WithSelf<&setTileGIDWithFlags>>},
    {"removeTileAt", bind<&TMXLayer::removeTileAt>},
    {"getTileAt", bind<&TMXLayer::getTileAt>},
    {"getPositionAt", bind<&TMXLayer::getPositionAt>},
    {"getLayerSize", bind<&TMXLayer::getLayerSize>},
    {"getMapTileSize", bind<&TMXLayer::getMapTileSize>},
    {"getLayerName", bind<&TMXLayer::getLayerName>},
    {"setLayerName", bind<&TMXLayer::setLayerName>},
    {"getLayerOrientation", bind<&TMXLayer::getLayerOrientation>},
    {"setLayerOrientation", bind<&TMXLayer::setLayerOrientation>},
    {"setMapTileSize", bind<&TMXLayer::setMapTileSize>},
    {"setProperties", bind<&TMXLayer::setProperties>},
    {"getTiles", bindSelf<&tilesOf>},
    {"getTileSet", bind<&TMXLayer::getTileSet>},
    {"getProperties", bind<&TMXLayer::getProperties>},
    {"getProperty", bind<&TMXLayer::getProperty>},
    {nullptr, nullptr},
};

const luaL_Reg kObjectGroupFunctions[] = {
    {"getGroupName", bind<&TMXObjectGroup::getGroupName>},
    {"setGroupName", bind<&TMXObjectGroup::setGroupName>},
    {"getPositionOffset", bind<&TMXObjectGroup::getPositionOffset>},
    {"setPositionOffset", bind<&TMXObjectGroup::setPositionOffset>},
    {"setProperties", bind<&TMXObjectGroup::setProperties>},
    {"setObjects", bind<&TMXObjectGroup::setObjects>},
    {"getProperties", bind<&TMXObjectGroup::getProperties>},
    {"getProperty", bind<&TMXObjectGroup::getProperty>},
    {"getObject", bind<&TMXObjectGroup::getObject>},
    {"getObjects", bind<&TMXObjectGroup::getObjects>},
    {nullptr, nullptr},
};

// Each function goes through a wrapper, since the tileset's data are fields rather than methods.
const luaL_Reg kTilesetInfoFunctions[] = {
    {"getRectForGID", bindSelf<&rectForGID>},
    {"getName", bindSelf<&tilesetName>},
    {"getFirstGid", bindSelf<&tilesetFirstGid>},
    {"getTileSize", bindSelf<&tilesetTileSize>},
    {"getSourceImage", bindSelf<&tilesetImage>},
    {nullptr, nullptr},
};

}  // namespace

// Without a Lua state nothing is registered and 0 is answered; otherwise the four tile-map classes
// go into "cc".
int register_engine_tmx_classes(lua_State* L) {
    if (!L) return 0;
    const ClassBinding classes[] = {
        {"TMXTilesetInfo", "cc.TMXTilesetInfo", "cc.Ref", &typeid(TMXTilesetInfo), kTilesetInfoFunctions},
        {"TMXObjectGroup", "cc.TMXObjectGroup", "cc.Ref", &typeid(TMXObjectGroup), kObjectGroupFunctions},
        {"TMXLayer", "cc.TMXLayer", "cc.Node", &typeid(TMXLayer), kLayerFunctions},
        {"TMXTiledMap", "cc.TMXTiledMap", "cc.Node", &typeid(TMXTiledMap), kTiledMapFunctions},
    };
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}

// The experimental layer is registered under "ccexp" with the same kLayerFunctions table as
// cc.TMXLayer.
int register_engine_experimental_tmx_classes(lua_State* L) {
    if (!L) return 0;
    const ClassBinding classes[] = {
        {"TMXLayer", "ccexp.TMXLayer", "cc.Node", &typeid(experimental::TMXLayer), kLayerFunctions},
    };
    registerClasses(L, "ccexp", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}
