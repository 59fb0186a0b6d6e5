/*
 * Turns a sprite-sheet property list into DisplayFrame records that all draw from one
 * caller-supplied texture. readSpriteSheet loads the list through FileUtils and walks its "frames"
 * map. For each entry it reads each field under its primary key or, failing that, the alternate
 * key, and parses the brace-wrapped numbers with sscanf. wholeTextureFrame builds a single frame
 * covering the texture, for use without a sheet.
 */
#include "engine/studio/SpriteSheet.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/Texture2D.h"

namespace studio {

namespace {

// The pointer points into the map, so it stays valid only as long as the map does.
const engine::Value* find(const engine::ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// otherKey is tried only when key is absent. When both are missing the result is an empty string,
// which rectOf and pairOf turn into zeros.
std::string textOf(const engine::ValueMap& map, const char* key, const char* otherKey) {
    const engine::Value* value = find(map, key);
    if (!value) value = find(map, otherKey);
    return value ? value->asString() : std::string();
}

bool flagOf(const engine::ValueMap& map, const char* key, const char* otherKey) {
    const engine::Value* value = find(map, key);
    if (!value) value = find(map, otherKey);
    return value && value->asBool();
}

// "{{x,y},{w,h}}", "{x,y}" and "{w,h}" with any blanks.
engine::Rect rectOf(const std::string& text) {
    // sscanf stops at the first mismatch, so fields it did not reach keep their zero. For example,
    // "{{2,4},{10,20}}" gives 2, 4, 10, 20, while "{{2,4}}" gives 2, 4, 0, 0.
    float x = 0, y = 0, w = 0, h = 0;
    std::sscanf(text.c_str(), " { { %f , %f } , { %f , %f } }", &x, &y, &w, &h);
    return engine::Rect(x, y, w, h);
}

engine::Vec2 pairOf(const std::string& text) {
    float a = 0, b = 0;
    std::sscanf(text.c_str(), " { %f , %f }", &a, &b);
    return engine::Vec2(a, b);
}

}  // namespace

std::vector<DisplayFrame> readSpriteSheet(const std::string& plistPath, engine::Texture2D* texture) {
    std::vector<DisplayFrame> frames;
    engine::ValueMap sheet = engine::FileUtils::getInstance()->getValueMapFromFile(plistPath);
    const engine::Value* list = find(sheet, "frames");
    // A missing "frames" entry, or one that is not a map, returns the empty vector after logging.
    if (!list || list->getType() != engine::Value::Type::MAP) {
        engine::log("Armature: no frames in sprite sheet %s", plistPath.c_str());
        return frames;
    }
    for (const auto& entry : list->asValueMap()) {
        // Entries whose value is not a map are skipped without a log.
        if (entry.second.getType() != engine::Value::Type::MAP) continue;
        const engine::ValueMap& item = entry.second.asValueMap();
        DisplayFrame frame;
        frame.name = entry.first;
        frame.texture = texture;
        frame.rect = rectOf(textOf(item, "frame", "textureRect"));
        frame.rotated = flagOf(item, "rotated", "textureRotated");
        frame.offset = pairOf(textOf(item, "offset", "spriteOffset"));
        const engine::Vec2 source = pairOf(textOf(item, "sourceSize", "spriteSourceSize"));
        // An absent or non-positive source size means the frame is treated as untrimmed and takes
        // the rectangle's size. For example, "{0,0}" with a 10 x 20 frame gives 10 x 20.
        frame.sourceSize = source.x > 0 && source.y > 0 ? engine::Size(source.x, source.y) : frame.rect.size;
        frames.push_back(frame);
    }
    return frames;
}

DisplayFrame wholeTextureFrame(const std::string& name, engine::Texture2D* texture) {
    DisplayFrame frame;
    frame.name = name;
    frame.texture = texture;
    // The texture must be non-null here. The frame uses the pixel size rather than the content
    // size, and keeps rotated false and a zero offset.
    const engine::Size size = texture->getContentSizeInPixels();
    frame.rect = engine::Rect(0, 0, size.width, size.height);
    frame.sourceSize = size;
    return frame;
}

}  // namespace studio
