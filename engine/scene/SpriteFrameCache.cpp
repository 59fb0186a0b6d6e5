/*
 * Keeps a process-wide map of named sprite frames, each retained once by the cache and filled from
 * property-list sprite sheets. The addSpriteFramesWithFile overloads resolve the sheet's full
 * path, skip sheets already recorded in _sheets, and find or take a texture. They then pass the
 * parsed dict to addFrames, which reads each frame's geometry through readFrame according to the
 * metadata format and records the frame's name under its sheet. Format 3 frames may also add
 * aliases, which getSpriteFrameByName and removeSpriteFrameByName resolve to the frame's real
 * name. The remove methods release the cache's reference, and removing a whole sheet drops its
 * record so the file can be read again.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <cstdlib>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PropertyList.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

namespace {

// The numbers of a "{{x,y},{w,h}}" or "{x,y}" text, in order.
std::vector<float> numbersOf(const std::string& text) {
    std::vector<float> numbers;
    const char* p = text.c_str();
    // Scans left to right, parsing a number wherever a digit, sign or dot starts one and skipping
    // every other character; for example, "{{2,4},{30,-8}}" gives 2, 4, 30, -8.
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A lone sign or dot that strtof cannot parse is stepped over, so the loop always
            // advances.
            if (end == p) {
                ++p;
                continue;
            }
            numbers.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

Rect rectOf(const Value& value) {
    std::vector<float> n = numbersOf(value.asString());
    // Fewer than four numbers give an empty rect rather than a partly filled one.
    return n.size() >= 4 ? Rect(n[0], n[1], n[2], n[3]) : Rect();
}

Vec2 pointOf(const Value& value) {
    std::vector<float> n = numbersOf(value.asString());
    return n.size() >= 2 ? Vec2(n[0], n[1]) : Vec2();
}

Size sizeOf(const Value& value) {
    std::vector<float> n = numbersOf(value.asString());
    return n.size() >= 2 ? Size(n[0], n[1]) : Size();
}

const Value& member(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    // A missing key yields Value::Null instead of failing, so callers convert the result directly.
    return it == map.end() ? Value::Null : it->second;
}

// One frame's geometry in the sheet's format.
struct FrameGeometry {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

bool readFrame(const ValueMap& f, int format, FrameGeometry* g) {
    switch (format) {
        case 0:
            // Format 0 stores each number under its own key, and the original size is made
            // non-negative with abs.
            g->rect = Rect(member(f, "x").asFloat(), member(f, "y").asFloat(), member(f, "width").asFloat(),
                           member(f, "height").asFloat());
            g->offset = Vec2(member(f, "offsetX").asFloat(), member(f, "offsetY").asFloat());
            g->originalSize = Size(std::abs(member(f, "originalWidth").asFloat()),
                                   std::abs(member(f, "originalHeight").asFloat()));
            return true;
        case 1:
        case 2:
            g->rect = rectOf(member(f, "frame"));
            // Only format 2 honours "rotated", so format 1 frames are never rotated.
            g->rotated = format == 2 && member(f, "rotated").asBool();
            g->offset = pointOf(member(f, "offset"));
            g->originalSize = sizeOf(member(f, "sourceSize"));
            return true;
        case 3: {
            const Size size = sizeOf(member(f, "spriteSize"));
            g->rect = rectOf(member(f, "textureRect"));
            // The rectangle's size comes from spriteSize and replaces whatever size textureRect
            // gave.
            g->rect.size = size;
            g->rotated = member(f, "textureRotated").asBool();
            g->offset = pointOf(member(f, "spriteOffset"));
            g->originalSize = sizeOf(member(f, "spriteSourceSize"));
            return true;
        }
        default: return false;
    }
}

}  // namespace

// The function-local static is made on the first call and lives until the program exits;
// destroyInstance only empties it.
SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return &cache;
}

void SpriteFrameCache::destroyInstance() { getInstance()->removeSpriteFrames(); }

std::string SpriteFrameCache::fullPathOf(const std::string& plist) const {
    return FileUtils::getInstance()->fullPathForFilename(plist);
}

void SpriteFrameCache::addFrames(const ValueMap& sheet, Texture2D* texture, std::set<std::string>* added) {
    const ValueMap& frames = member(sheet, "frames").asValueMap();
    const ValueMap& metadata = member(sheet, "metadata").asValueMap();
    // A sheet whose metadata has no format is read as format 0.
    const int format = metadata.count("format") ? metadata.at("format").asInt() : 0;
    if (format < 0 || format > 3) {
        log("SpriteFrameCache: sprite sheets of format %d are not known; no frames added", format);
        return;
    }
    for (const auto& entry : frames) {
        const std::string& name = entry.first;
        FrameGeometry g;
        // Entries that are not dicts, or that readFrame rejects, are skipped without a log.
        if (entry.second.getType() != Value::Type::MAP || !readFrame(entry.second.asValueMap(), format, &g)) continue;
        // A missing or non-positive original size falls back to the rect's size; for example, an
        // absent sourceSize with frame {{0,0},{64,32}} gives an originalSize of 64x32, so the
        // frame counts as untrimmed.
        if (g.originalSize.width <= 0 || g.originalSize.height <= 0) g.originalSize = g.rect.size;
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, g.rect, g.rotated, g.offset, g.originalSize);
        if (!frame) continue;
        // A name already in the cache is replaced, even one that came from another sheet.
        addSpriteFrame(frame, name);
        if (added) added->insert(name);
        if (format == 3) {
            // Aliases are recorded only for format 3. An alias that already maps to another frame
            // is logged and then remapped to this one.
            for (const Value& alias : member(entry.second.asValueMap(), "aliases").asValueVector()) {
                const std::string aliasName = alias.asString();
                if (aliasName.empty()) continue;
                if (_aliases.count(aliasName)) {
                    log("SpriteFrameCache: the alias \"%s\" names another frame already; it now names \"%s\"",
                        aliasName.c_str(), name.c_str());
                }
                _aliases[aliasName] = name;
            }
        }
    }
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    const std::string full = fullPathOf(plist);
    if (full.empty()) {
        log("SpriteFrameCache: cannot find the sprite sheet \"%s\"", plist.c_str());
        return;
    }
    // The check is keyed by full path, so two relative names for the same file load it only once.
    if (_sheets.count(full)) return;
    ValueMap sheet = FileUtils::getInstance()->getValueMapFromFile(full);
    if (sheet.empty()) return;  // logged by the reader
    // The texture next to the sheet: the one its metadata names, else the
    // sheet's own name with ".png".
    std::string textureName;
    const ValueMap& metadata = member(sheet, "metadata").asValueMap();
    textureName = member(metadata, "realTextureFileName").asString();
    if (textureName.empty()) textureName = member(metadata, "textureFileName").asString();
    const size_t slash = full.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
    // With no texture named, the sheet's extension is swapped for ".png"; for example,
    // "/data/ui/hud.plist" gives "/data/ui/hud.png". The dot must come after the last slash, so a
    // dot in a folder name is not cut.
    if (textureName.empty()) {
        textureName = full;
        const size_t dot = textureName.find_last_of('.');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) textureName.resize(dot);
        textureName += ".png";
    } else if (!FileUtils::getInstance()->isAbsolutePath(textureName)) {
        // A relative texture name is taken from the sheet's folder; for example, "hud.png" next to
        // "/data/ui/hud.plist" becomes "/data/ui/hud.png".
        textureName = folder + textureName;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(textureName);
    if (!texture) {
        log("SpriteFrameCache: the sheet \"%s\" has no readable texture \"%s\"; no frames added", plist.c_str(),
            textureName.c_str());
        return;
    }
    // _sheets[full] creates the sheet's record before addFrames runs, so the sheet counts as
    // loaded even if no frames are added.
    addFrames(sheet, texture, &_sheets[full]);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName) {
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFileName);
    if (!texture) {
        log("SpriteFrameCache: cannot read the texture \"%s\" of the sheet \"%s\"", textureFileName.c_str(),
            plist.c_str());
        return;
    }
    // The texture is loaded before the plist overload checks whether the sheet is already loaded.
    addSpriteFramesWithFile(plist, texture);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    const std::string full = fullPathOf(plist);
    if (full.empty() || !texture) {
        log("SpriteFrameCache: cannot find the sprite sheet \"%s\"", plist.c_str());
        return;
    }
    if (_sheets.count(full)) return;
    ValueMap sheet = FileUtils::getInstance()->getValueMapFromFile(full);
    if (sheet.empty()) return;
    addFrames(sheet, texture, &_sheets[full]);
}

void SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture) {
    if (!texture) return;
    ValueMap sheet =
        FileUtils::getInstance()->getValueMapFromData(plistContent.data(), static_cast<int>(plistContent.size()));
    // Content has no path, so these frames are recorded under no sheet, and
    // removeSpriteFramesFromFile cannot remove them.
    addFrames(sheet, texture, nullptr);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _sheets.count(fullPathOf(plist)) > 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retaining first means storing the same frame again under its name survives the release of
    // the old entry.
    frame->retain();
    auto it = _frames.find(name);
    if (it != _frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        _frames[name] = frame;
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    // A direct name wins over an alias, and an alias whose frame is gone yields null.
    if (it != _frames.end()) return it->second;
    auto alias = _aliases.find(name);
    if (alias == _aliases.end()) return nullptr;
    it = _frames.find(alias->second);
    return it == _frames.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrames() {
    // Releases only the cache's one reference per frame, so frames that others still hold stay
    // alive.
    for (auto& entry : _frames) entry.second->release();
    _frames.clear();
    _aliases.clear();
    _sheets.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of 1 means only the cache's own retain is left.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
    // A sheet whose frames went may be read again.
    for (auto it = _sheets.begin(); it != _sheets.end();) {
        bool any = false;
        // A sheet record survives while any of its names is still a key in _frames.
        for (const std::string& name : it->second) any = any || _frames.count(name);
        it = any ? std::next(it) : _sheets.erase(it);
    }
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    std::string key = name;
    // An alias is resolved to its frame's name and the alias itself is dropped; the frame is then
    // released and removed.
    auto alias = _aliases.find(name);
    if (alias != _aliases.end()) {
        key = alias->second;
        _aliases.erase(alias);
    }
    auto it = _frames.find(key);
    if (it == _frames.end()) return;
    it->second->release();
    _frames.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto sheet = _sheets.find(fullPathOf(plist));
    if (sheet == _sheets.end()) return;
    // Each name goes through removeSpriteFrameByName, so the frame currently stored under that
    // name is removed even if another sheet replaced it.
    for (const std::string& name : sheet->second) removeSpriteFrameByName(name);
    _sheets.erase(sheet);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    for (auto it = _frames.begin(); it != _frames.end();) {
        // Comparing through getTexture loads the texture of a frame made from a file name, if it
        // has not been loaded yet.
        if (it->second->getTexture() == texture) {
            it->second->release();
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
