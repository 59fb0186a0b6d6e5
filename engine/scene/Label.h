#pragma once
// A text label drawn with a TrueType font file. The font file must exist
// for the label to be made.
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/TTFConfig.h"
#include "engine/base/TextAlignment.h"
#include "engine/scene/Node.h"

namespace engine {

class Label : public Node {
public:
    /// Autoreleased; null when the font cannot be used.
    static Label* createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);

    const std::string& getString() const { return _text; }
    const TTFConfig& getTTFConfig() const { return _config; }
    const Size& getDimensions() const { return _dimensions; }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    int getMaxLineWidth() const { return _maxLineWidth; }

private:
    static Label* make(const TTFConfig& config, const std::string& text);

    std::string _text;
    TTFConfig _config;
    Size _dimensions;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    int _maxLineWidth = 0;
};

}  // namespace engine
