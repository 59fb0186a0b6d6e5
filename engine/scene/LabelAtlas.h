#pragma once
// Text drawn from a char map image: each byte of the string is a cell of the
// image (cells `itemWidth` x `itemHeight`, row by row, the first showing the
// character `startCharMap`), placed left to right. Made for digits that
// change often (a chip count, a rolling counter): a new string only moves
// the quads' texture coordinates. Bytes outside the map leave a blank cell.
// The content size is the string's length times the cell width by the cell
// height.
#include <string>

#include "engine/scene/AtlasNode.h"

namespace engine {

class LabelAtlas : public AtlasNode {
public:
    // Each create returns an autoreleased label, or null (logged) when its
    // char map cannot be used.
    /// A label without a char map; it shows nothing.
    static LabelAtlas* create();
    static LabelAtlas* create(const std::string& string, const std::string& charMapFile, int itemWidth,
                              int itemHeight, int startCharMap);
    /// The char map a property list describes (text/CharMapFont.h).
    static LabelAtlas* create(const std::string& string, const std::string& plistFile);

    bool initWithString(const std::string& string, const std::string& charMapFile, int itemWidth, int itemHeight,
                        int startCharMap);
    bool initWithString(const std::string& string, const std::string& plistFile);
    bool initWithString(const std::string& string, Texture2D* texture, int itemWidth, int itemHeight,
                        int startCharMap);

    void setString(const std::string& label);
    const std::string& getString() const { return _string; }
    void updateAtlasValues() override;

private:
    LabelAtlas() = default;

    std::string _string;
    int _mapStartChar = 0;
};

}  // namespace engine
