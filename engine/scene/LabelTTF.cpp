/*
 * A FontDefinition is the single record of the older label's settings, drawn through the inner
 * Label. Each setter changes one field of the definition and calls apply(). apply() pushes every
 * field to the inner label again, sets the stroke and shadow from scratch, and ends with
 * followLabel(), so the node's size follows the text.
 */
#include "engine/scene/LabelTTF.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

FontDefinition definitionOf(const std::string& fontName, float fontSize, const Size& dimensions,
                            TextHAlignment hAlignment, TextVAlignment vAlignment) {
    FontDefinition definition;
    definition._fontName = fontName;
    // The size is truncated toward zero, so 12.9 becomes 12.
    definition._fontSize = static_cast<int>(fontSize);
    definition._dimensions = dimensions;
    definition._alignment = hAlignment;
    definition._vertAlignment = vAlignment;
    return definition;
}

}  // namespace

LabelTTF* LabelTTF::create() {
    // Empty text in 12-point Arial, with no box, centred and top-aligned.
    return createWithFontDefinition("", definitionOf("Arial", 12, Size::ZERO, TextHAlignment::CENTER,
                                                     TextVAlignment::TOP));
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return createWithFontDefinition(text, definitionOf(fontName, fontSize, dimensions, hAlignment, vAlignment));
}

LabelTTF* LabelTTF::createWithFontDefinition(const std::string& text, const FontDefinition& textDefinition) {
    auto* label = new LabelTTF();
    // The label is not yet autoreleased, so a failed init deletes it directly.
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    // The string goes in first, so the followLabel() at the end of apply() sizes the node with the
    // text present.
    label->_renderLabel->setString(text);
    label->setTextDefinition(textDefinition);
    return label;
}

void LabelTTF::setTextDefinition(const FontDefinition& textDefinition) {
    _definition = textDefinition;
    apply();
}

void LabelTTF::apply() {
    const FontDefinition& d = _definition;
    Label* label = _renderLabel;
    label->setSystemFontSize(static_cast<float>(d._fontSize));
    label->setSystemFontName(d._fontName);
    label->setDimensions(d._dimensions.width, d._dimensions.height);
    label->setAlignment(d._alignment, d._vertAlignment);
    label->setTextColor(Color4B(d._fontFillColor.r, d._fontFillColor.g, d._fontFillColor.b, 255));
    // Every apply() starts from disableEffect() and then enables only the outline and shadow the
    // definition asks for.
    label->disableEffect();
    // A stroke of size 0 or less is treated as no stroke, even when it is enabled.
    if (d._stroke._strokeEnabled && d._stroke._strokeSize > 0.0f) {
        const Color3B& c = d._stroke._strokeColor;
        // The outline is a whole number, at least 1: a stroke of 0.3 becomes 1, and one of 2.6
        // becomes 3.
        label->enableOutline(Color4B(c.r, c.g, c.b, 255), std::max(1, static_cast<int>(std::lround(d._stroke._strokeSize))));
    }
    if (d._shadow._shadowEnabled) {
        // Opacity is clamped to 0..1 before scaling: 0.5 gives an alpha of 128 (127.5 rounded),
        // 1.7 gives 255 and -0.2 gives 0.
        const float opacity = std::min(1.0f, std::max(0.0f, d._shadow._shadowOpacity));
        label->enableShadow(Color4B(0, 0, 0, static_cast<uint8_t>(std::lround(opacity * 255.0f))), d._shadow._shadowOffset,
                            static_cast<int>(d._shadow._shadowBlur));
    }
    followLabel();
}

void LabelTTF::enableShadow(const Size& shadowOffset, float shadowOpacity, float shadowBlur, bool) {
    _definition._shadow._shadowEnabled = true;
    _definition._shadow._shadowOffset = shadowOffset;
    _definition._shadow._shadowOpacity = shadowOpacity;
    _definition._shadow._shadowBlur = shadowBlur;
    apply();
}

void LabelTTF::disableShadow(bool) {
    // Only the flag is cleared; the offset, opacity and blur stay in the definition that
    // getTextDefinition() returns.
    _definition._shadow._shadowEnabled = false;
    apply();
}

void LabelTTF::enableStroke(const Color3B& strokeColor, float strokeSize, bool) {
    _definition._stroke._strokeEnabled = true;
    _definition._stroke._strokeColor = strokeColor;
    _definition._stroke._strokeSize = strokeSize;
    apply();
}

void LabelTTF::disableStroke(bool) {
    _definition._stroke._strokeEnabled = false;
    apply();
}

void LabelTTF::setFontFillColor(const Color3B& tintColor, bool) {
    _definition._fontFillColor = tintColor;
    apply();
}

void LabelTTF::setFontName(const std::string& fontName) {
    _definition._fontName = fontName;
    apply();
}

void LabelTTF::setFontSize(float fontSize) {
    // The size is stored as an int, so after setFontSize(14.5), getFontSize() returns 14.
    _definition._fontSize = static_cast<int>(fontSize);
    apply();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    _definition._dimensions = dimensions;
    apply();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment) {
    _definition._alignment = alignment;
    apply();
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment) {
    _definition._vertAlignment = alignment;
    apply();
}

}  // namespace engine
