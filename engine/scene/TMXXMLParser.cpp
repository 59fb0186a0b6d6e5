/*
 * Parses tile-map XML into plain descriptions that the map node later turns into layers and
 * groups. parse reads the map's attributes, then each tileset (from a .tsx file when it names a
 * source), then walks layers and object groups in document order. A layer's tiles are read by
 * readTiles only after its decoded size passes the decode budget, and the budget is checked again
 * once the shown tiles are counted. Tilesets are owned by the info and released in its destructor.
 * Relative paths are joined to a folder that create takes from the file's path and createWithXML
 * from the caller.
 */
#include "engine/scene/TMXXMLParser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <pugixml.hpp>

#include "engine/base/Base64.h"
#include "engine/base/DecodeBudget.h"
#include "engine/base/Inflate.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/FolderOf.h"
#include "engine/scene/TMXLayer.h"

namespace engine {

namespace {

ValueMap readProperties(pugi::xml_node node) {
    ValueMap properties;
    // Each property becomes a string Value, taken from the value attribute or else from the
    // element's text; a repeated name overwrites the earlier one.
    for (pugi::xml_node property : node.child("properties").children("property")) {
        const char* value = property.attribute("value") ? property.attribute("value").value() : property.text().get();
        properties[property.attribute("name").value()] = Value(value);
    }
    return properties;
}

// A path of the map's own folder for a relative name in it.
std::string besideMap(const std::string& folder, const std::string& name) {
    // A name starting with '/' is kept as it is; any other name, even an empty one, is appended
    // directly to the folder, e.g. "tiles.png" in "maps/" gives "maps/tiles.png", so the folder
    // must end in '/'.
    return !name.empty() && name[0] == '/' ? name : folder + name;
}

// The GIDs of a layer's <data>; false (logged) when they cannot be read.
bool readTiles(pugi::xml_node data, size_t count, std::vector<uint32_t>* tiles, const std::string& layer) {
    // A missing attribute reads as an empty string, so no encoding means one <tile> element per
    // tile and no compression means the base64 bytes are used raw.
    std::string encoding = data.attribute("encoding").value();
    std::string compression = data.attribute("compression").value();
    tiles->clear();
    if (encoding.empty()) {
        // A tile without a gid attribute reads as 0, an empty tile.
        for (pugi::xml_node tile : data.children("tile")) tiles->push_back(tile.attribute("gid").as_uint());
    } else if (encoding == "csv") {
        std::stringstream in(data.text().get());
        std::string item;
        while (std::getline(in, item, ',')) {
            // Blank items, such as the text after a trailing comma, are skipped rather than
            // counted; other items go through strtoul, which ignores leading whitespace and gives
            // 0 for text without digits.
            if (item.find_first_not_of(" \t\r\n") == std::string::npos) continue;
            tiles->push_back(static_cast<uint32_t>(std::strtoul(item.c_str(), nullptr, 10)));
        }
    } else if (encoding == "base64") {
        std::string bytes;
        if (!base64Decode(data.text().get(), &bytes)) {
            log("TMXMapInfo: the tiles of layer \"%s\" are not base64", layer.c_str());
            return false;
        }
        if (!compression.empty()) {
            // Four bytes a tile: a stream that inflates to more cannot fit
            // the layer, and stops there.
            std::string inflated;
            // Only zlib and gzip are accepted, and the limit is the exact size of a full layer,
            // e.g. a 10 by 10 layer may inflate to at most 400 bytes.
            if ((compression != "zlib" && compression != "gzip") || !inflateLimited(bytes, count * 4, &inflated)) {
                log("TMXMapInfo: cannot decompress the tiles of layer \"%s\" (%s)", layer.c_str(), compression.c_str());
                return false;
            }
            bytes.swap(inflated);
        }
        // Leftover bytes that do not make a full group of four are dropped. For example, the bytes
        // 01 00 00 80 give 0x80000001.
        for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
            auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + k])); };
            tiles->push_back(b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24));  // little endian
        }
    } else {
        log("TMXMapInfo: layer \"%s\" has tiles in an unknown encoding \"%s\"", layer.c_str(), encoding.c_str());
        return false;
    }
    // This check covers all three encodings, so too few or too many tiles fail the layer, and with
    // it the map.
    if (tiles->size() != count) {
        log("TMXMapInfo: layer \"%s\" has %zu tiles, expected %zu", layer.c_str(), tiles->size(), count);
        return false;
    }
    return true;
}

}  // namespace

Rect TMXTilesetInfo::getRectForGID(uint32_t gid) const {
    // Only the bits in kTMXFlippedMask are kept, and a GID below the tileset's first GID is
    // treated as its first tile.
    gid &= kTMXFlippedMask;
    uint32_t id = gid >= _firstGid ? gid - _firstGid : 0;
    // In floating point: a margin or spacing near the int range (the file
    // says what it likes) must not overflow.
    const double margin = _margin, spacing = _spacing;
    const double stepX = _tileSize.width + spacing;
    // The last tile in a row needs no spacing after it, hence the added spacing. For example, with
    // an image 100 wide, tiles 32 wide, margin 1 and spacing 2, the fit is (100 - 2 + 2) / 34 =
    // 2.94, so there are 2 columns. A step of zero or less, a fit below one, or a fit too large
    // for uint32 falls back to one column.
    const double fit = stepX > 0 ? (_imageSize.width - 2 * margin + spacing) / stepX : 1;
    const uint32_t columns = fit >= 1 && fit < 4294967295.0 ? static_cast<uint32_t>(fit) : 1;
    // With that grid, id 3 sits in column 1, row 1: x = 1 + 1 * 34 = 35, and for square tiles y =
    // 1 + 1 * (32 + 2) = 35.
    float x = static_cast<float>(margin + static_cast<double>(id % columns) * stepX);
    float y = static_cast<float>(margin + static_cast<double>(id / columns) * (_tileSize.height + spacing));
    return Rect(x, y, _tileSize.width, _tileSize.height);
}

TMXMapInfo* TMXMapInfo::create(const std::string& tmxFile) {
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(tmxFile);
    // An unresolved path and an empty file both end in the same log line and a null result.
    std::string text = path.empty() ? std::string() : files->getStringFromFile(path);
    if (text.empty()) {
        log("TMXMapInfo: cannot read the tile map \"%s\"", tmxFile.c_str());
        return nullptr;
    }
    auto* info = new TMXMapInfo();
    info->_fileName = path;
    if (!info->parse(text, folderOf(path))) {
        delete info;
        return nullptr;
    }
    info->autorelease();
    return info;
}

TMXMapInfo* TMXMapInfo::createWithXML(const std::string& tmxString, const std::string& resourcePath) {
    auto* info = new TMXMapInfo();
    // The placeholder name appears only in log messages, since there is no file.
    info->_fileName = "(a tile map text)";
    std::string folder = resourcePath;
    // The slash lets besideMap join names directly, e.g. "res" and "tiles.png" give
    // "res/tiles.png".
    if (!folder.empty() && folder.back() != '/') folder += '/';
    if (!info->parse(tmxString, folder)) {
        delete info;
        return nullptr;
    }
    info->autorelease();
    return info;
}

TMXMapInfo::~TMXMapInfo() {
    // parse creates each tileset with new and never autoreleases it, so this release balances that
    // creation.
    for (TMXTilesetInfo* tileset : _tilesets) tileset->release();
}

TMXTilesetInfo* TMXMapInfo::tilesetForGID(uint32_t gid) const {
    gid &= kTMXFlippedMask;
    TMXTilesetInfo* found = nullptr;
    for (TMXTilesetInfo* tileset : _tilesets)
        if (tileset->_firstGid <= gid && (!found || tileset->_firstGid >= found->_firstGid)) found = tileset;
    return found;
}

bool TMXMapInfo::fitsLayer(const std::string& layer, uint64_t bytes) const {
    if (fitsDecodeBudget(bytes)) return true;
    log("TMXMapInfo: layer \"%s\" of \"%s\" is refused: %s", layer.c_str(), _fileName.c_str(),
        decodeRefusal(bytes).c_str());
    return false;
}

bool TMXMapInfo::parse(const std::string& text, const std::string& folder) {
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    pugi::xml_node map = document.child("map");
    if (!parsed || !map) {
        // Both an XML error and a document without a <map> root fail, and the log says which of
        // the two it was.
        log("TMXMapInfo: \"%s\" is not a tile map (%s)", _fileName.c_str(), parsed ? "no map element" : parsed.description());
        return false;
    }
    std::string orientation = map.attribute("orientation").value();
    // A missing or unknown orientation is read as orthogonal.
    _orientation = orientation == "isometric"   ? TMXOrientationIso
                   : orientation == "hexagonal" ? TMXOrientationHex
                   : orientation == "staggered" ? TMXOrientationStaggered
                                                : TMXOrientationOrtho;
    _mapSize = Size(map.attribute("width").as_float(), map.attribute("height").as_float());
    _tileSize = Size(map.attribute("tilewidth").as_float(), map.attribute("tileheight").as_float());
    _properties = readProperties(map);

    for (pugi::xml_node tilesetNode : map.children("tileset")) {
        // A missing firstgid is taken as 1, and a .tsx file never supplies it; it always comes
        // from the map.
        uint32_t firstGid = tilesetNode.attribute("firstgid").as_uint(1);
        // external lives for the whole iteration, because tilesetNode points into it after a .tsx
        // file is loaded.
        pugi::xml_document external;
        std::string tilesetFolder = folder;
        if (tilesetNode.attribute("source")) {
            // The tileset lives in a .tsx file beside the map.
            std::string source = besideMap(folder, tilesetNode.attribute("source").value());
            std::string tsx = FileUtils::getInstance()->getStringFromFile(source);
            // An unreadable .tsx file, or one without a <tileset> root, skips only that tileset;
            // the map still loads.
            if (!external.load_buffer(tsx.data(), tsx.size()) || !external.child("tileset")) {
                log("TMXMapInfo: cannot read the tileset \"%s\"", source.c_str());
                continue;
            }
            tilesetNode = external.child("tileset");
            // An image named in a .tsx file is resolved from that file's folder, not from the
            // map's folder.
            tilesetFolder = folderOf(source);
        }
        auto* tileset = new TMXTilesetInfo();
        tileset->_name = tilesetNode.attribute("name").value();
        tileset->_firstGid = firstGid;
        // A tileset without its own tile size takes the map's tile size.
        tileset->_tileSize = Size(tilesetNode.attribute("tilewidth").as_float(_tileSize.width),
                                  tilesetNode.attribute("tileheight").as_float(_tileSize.height));
        tileset->_spacing = tilesetNode.attribute("spacing").as_int();
        tileset->_margin = tilesetNode.attribute("margin").as_int();
        pugi::xml_node image = tilesetNode.child("image");
        tileset->_sourceImage = besideMap(tilesetFolder, image.attribute("source").value());
        tileset->_imageSize = Size(image.attribute("width").as_float(), image.attribute("height").as_float());
        _tilesets.push_back(tileset);
        for (pugi::xml_node tile : tilesetNode.children("tile")) {
            ValueMap properties = readProperties(tile);
            // Keys are global GIDs, e.g. local tile 5 of a tileset starting at 33 is GID 38. Tiles
            // with no properties are not stored.
            if (!properties.empty()) _tileProperties[static_cast<int>(firstGid + tile.attribute("id").as_uint())] = properties;
        }
    }

    // The map's height in pixels, used below to flip each object's y.
    const float mapHeight = _mapSize.height * _tileSize.height;
    // Walking all children in one pass keeps layers, and object groups, in document order.
    for (pugi::xml_node node : map.children()) {
        std::string kind = node.name();
        if (kind == "layer") {
            TMXLayerInfo layer;
            layer.name = node.attribute("name").value();
            layer.layerSize = Size(node.attribute("width").as_float(_mapSize.width),
                                   node.attribute("height").as_float(_mapSize.height));
            layer.visible = node.attribute("visible").as_int(1) != 0;
            // The opacity is scaled from 0..1 to 0..255 and truncated, e.g. 0.5 gives 127.
            layer.opacity = static_cast<uint8_t>(255.0f * node.attribute("opacity").as_float(1.0f));
            layer.offset = Vec2(node.attribute("offsetx").as_float(), -node.attribute("offsety").as_float());
            layer.properties = readProperties(node);
            // A size no map can have (negative, not a number, or past a
            // million tiles a side) is refused before it is multiplied.
            const float width = layer.layerSize.width, height = layer.layerSize.height;
            // Written as a negation so that NaN, for which every comparison is false, is refused
            // too. A refused size fails the whole map, not only this layer.
            if (!(width >= 0 && height >= 0 && width <= 1e6f && height <= 1e6f)) {
                log("TMXMapInfo: layer \"%s\" has an impossible size", layer.name.c_str());
                return false;
            }
            // Four bytes a tile, checked before the tiles are read or
            // inflated; then each tile that shows becomes a sprite.
            size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
            // For example, a 100 by 100 layer asks for 40,000 bytes here.
            if (!fitsLayer(layer.name, uint64_t(count) * 4)) return false;
            if (!readTiles(node.child("data"), count, &layer.tiles, layer.name)) return false;
            const auto shown = static_cast<uint64_t>(std::count_if(
                layer.tiles.begin(), layer.tiles.end(), [](uint32_t tile) { return (tile & kTMXFlippedMask) != 0; }));
            // The second check adds a cost per non-empty tile, e.g. 2,500 shown tiles add 2,500 *
            // kBytesPerShownTile; a refusal fails the whole map.
            if (!fitsLayer(layer.name, uint64_t(count) * 4 + shown * TMXLayer::kBytesPerShownTile)) return false;
            _layers.push_back(std::move(layer));
        } else if (kind == "objectgroup") {
            TMXObjectGroupInfo group;
            group.name = node.attribute("name").value();
            // The y offset is negated for the same reason as a layer's offset.
            group.offset = Vec2(node.attribute("offsetx").as_float(), -node.attribute("offsety").as_float());
            group.properties = readProperties(node);
            for (pugi::xml_node objectNode : node.children("object")) {
                // Custom properties are read first, so the fixed keys written after them overwrite
                // any property with the same name.
                ValueMap object = readProperties(objectNode);
                object["id"] = Value(objectNode.attribute("id").as_int());
                object["name"] = Value(objectNode.attribute("name").value());
                object["type"] = Value(objectNode.attribute("type").value());
                float width = objectNode.attribute("width").as_float();
                float height = objectNode.attribute("height").as_float();
                object["x"] = Value(objectNode.attribute("x").as_float());
                // Tiled measures from the top; the scene from the bottom.
                object["y"] = Value(mapHeight - objectNode.attribute("y").as_float() - height);
                object["width"] = Value(width);
                object["height"] = Value(height);
                // The gid and rotation keys exist only when the object has those attributes.
                if (objectNode.attribute("gid")) object["gid"] = Value(objectNode.attribute("gid").as_int());
                if (objectNode.attribute("rotation")) object["rotation"] = Value(objectNode.attribute("rotation").as_float());
                group.objects.push_back(Value(object));
            }
            _objectGroups.push_back(std::move(group));
        }
    }
    return true;
}

}  // namespace engine
