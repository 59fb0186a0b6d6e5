/*
 * A node that shows bitmap-font text through its inner Label, which stays hidden until a .fnt file
 * loads. Every setter passes its value to the inner label and then calls followLabel(), so the
 * node's content size keeps matching the laid-out text.
 */
#include "engine/scene/LabelBMFont.h"

namespace engine {

LabelBMFont* LabelBMFont::create() {
    auto* label = new LabelBMFont();
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    // No font yet: nothing to show.
    label->_renderLabel->setVisible(false);
    return label;
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset) {
    LabelBMFont* label = create();
    // The label is already autoreleased, so it is not deleted when the font fails to load.
    if (!label || !label->setFntFile(fntFile, imageOffset)) return nullptr;
    label->_renderLabel->setMaxLineWidth(width);
    label->_renderLabel->setAlignment(alignment);
    // The string is set last, so setString's followLabel() sizes the node once the width and
    // alignment are in place.
    label->setString(text);
    return label;
}

bool LabelBMFont::setFntFile(const std::string& fntFile, const Vec2& imageOffset) {
    // A failed load returns before the name and visibility change, so the previous font stays.
    if (!_renderLabel->setBMFontFilePath(fntFile, imageOffset)) return false;
    _fntFile = fntFile;
    _renderLabel->setVisible(true);
    followLabel();
    return true;
}

void LabelBMFont::setWidth(float width) {
    _renderLabel->setMaxLineWidth(width);
    followLabel();
}

void LabelBMFont::setAlignment(TextHAlignment alignment) {
    _renderLabel->setAlignment(alignment);
    followLabel();
}

void LabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    _renderLabel->setLineBreakWithoutSpace(breakWithoutSpace);
    followLabel();
}

}  // namespace engine
