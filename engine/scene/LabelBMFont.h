#pragma once
// The older bitmap-font label: text in a .fnt bitmap font, wrapped at a
// width and aligned. It draws through a Label.
#include <string>

#include "engine/scene/LabelHost.h"

namespace engine {

class LabelBMFont : public LabelHost {
public:
    // Each create returns an autoreleased label, or null when it cannot be made.
    /// A label without a font yet; it shows nothing until given one.
    static LabelBMFont* create();
    /// Null (logged) when the font file or one of its pages cannot be read.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width = 0,
                               TextHAlignment alignment = TextHAlignment::LEFT, const Vec2& imageOffset = Vec2::ZERO);

    /// False, keeping the font it had, when the file cannot be used.
    bool setFntFile(const std::string& fntFile, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getFntFile() const { return _fntFile; }
    /// Lines wrap at this width (0: only at line feeds).
    void setWidth(float width);
    void setAlignment(TextHAlignment alignment);
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    /// The sprite of one character (Label::getLetter).
    Sprite* getLetter(int index) { return _renderLabel->getLetter(index); }

private:
    LabelBMFont() = default;

    std::string _fntFile;
};

}  // namespace engine
