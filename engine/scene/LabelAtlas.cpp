/*
 * Builds char-map labels. Each factory passes a new label to `made` with the init step it needs.
 * The init functions record the map's first character, set up the atlas with one quad per byte of
 * the string, then call setString. setString rebuilds the quads through updateAtlasValues only
 * when the string changes.
 */
#include "engine/scene/LabelAtlas.h"

#include "engine/renderer/Texture2D.h"
#include "engine/text/CharMapFont.h"

namespace engine {

namespace {

// Owns the new label: if init fails it is deleted and null is returned, otherwise it is
// autoreleased.
template <class Init>
LabelAtlas* made(LabelAtlas* label, Init init) {
    if (!init(label)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

}  // namespace

LabelAtlas* LabelAtlas::create() {
    // Only Node's init, with no texture, so updateAtlasValues returns early and nothing draws.
    return made(new LabelAtlas(), [](LabelAtlas* label) { return label->Node::init(); });
}

LabelAtlas* LabelAtlas::create(const std::string& string, const std::string& charMapFile, int itemWidth,
                               int itemHeight, int startCharMap) {
    return made(new LabelAtlas(), [&](LabelAtlas* label) {
        return label->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap);
    });
}

LabelAtlas* LabelAtlas::create(const std::string& string, const std::string& plistFile) {
    return made(new LabelAtlas(), [&](LabelAtlas* label) { return label->initWithString(string, plistFile); });
}

bool LabelAtlas::initWithString(const std::string& string, const std::string& charMapFile, int itemWidth,
                                int itemHeight, int startCharMap) {
    // Set before setString, because updateAtlasValues reads it to map bytes to cells.
    _mapStartChar = startCharMap;
    if (!initWithTileFile(charMapFile, itemWidth, itemHeight, static_cast<int>(string.size()))) return false;
    setString(string);
    return true;
}

bool LabelAtlas::initWithString(const std::string& string, const std::string& plistFile) {
    text::CharMapFile file;
    // If the property list cannot be read, the image is never loaded and create returns null.
    return text::readCharMapFile(plistFile, &file) &&
           initWithString(string, file.imageFile, file.itemWidth, file.itemHeight, file.startChar);
}

bool LabelAtlas::initWithString(const std::string& string, Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap) {
    _mapStartChar = startCharMap;
    if (!initWithTexture(texture, itemWidth, itemHeight, static_cast<int>(string.size()))) return false;
    setString(string);
    return true;
}

void LabelAtlas::setString(const std::string& label) {
    // A counter sets its string every frame, mostly unchanged.
    if (label == _string) return;
    _string = label;
    markSceneChanged();
    updateAtlasValues();
    setContentSize(Size(static_cast<float>(_string.size() * _itemWidth), static_cast<float>(_itemHeight)));
}

void LabelAtlas::updateAtlasValues() {
    if (!getTexture()) return;
    const int cells = _itemsPerRow * _itemsPerColumn;
    size_t drawn = 0;
    for (size_t i = 0; i < _string.size(); ++i) {
        // Cast to unsigned char so bytes above 127 are not negative. Example: start 48, byte 55
        // gives cell 7.
        const int index = static_cast<unsigned char>(_string[i]) - _mapStartChar;
        // A skipped byte still moves later quads right by its cell width, leaving a blank.
        if (index < 0 || index >= cells) continue;
        setQuad(drawn++, index, Vec2(static_cast<float>(i * _itemWidth), 0.0f));
    }
    // Only the quads actually filled are drawn.
    _quadsToDraw = static_cast<ssize_t>(drawn);
}

}  // namespace engine
