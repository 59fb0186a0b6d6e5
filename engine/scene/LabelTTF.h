#pragma once
// The older system-font label: the text, font name (an installed family or
// a font file), size, box and alignment, with the fill colour, shadow and
// stroke of a font definition. It draws through a Label.
#include <string>

#include "engine/base/FontDefinition.h"
#include "engine/scene/LabelHost.h"

namespace engine {

class LabelTTF : public LabelHost {
public:
    // Each create returns an autoreleased label, or null when it cannot be made.
    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::CENTER,
                            TextVAlignment vAlignment = TextVAlignment::TOP);
    static LabelTTF* createWithFontDefinition(const std::string& text, const FontDefinition& textDefinition);

    /// Font, size, box, alignment, fill colour, shadow and stroke at once.
    void setTextDefinition(const FontDefinition& textDefinition);
    const FontDefinition& getTextDefinition() const { return _definition; }

    /// A black shadow of that opacity (0 to 1), moved by the offset (y up);
    /// blur is not drawn. The texture flags of the older API have no effect:
    /// the text is always up to date.
    void enableShadow(const Size& shadowOffset, float shadowOpacity, float shadowBlur, bool mustUpdateTexture = true);
    void disableShadow(bool mustUpdateTexture = true);
    void enableStroke(const Color3B& strokeColor, float strokeSize, bool mustUpdateTexture = true);
    void disableStroke(bool mustUpdateTexture = true);
    void setFontFillColor(const Color3B& tintColor, bool mustUpdateTexture = true);

    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return _definition._fontName; }
    void setFontSize(float fontSize);
    float getFontSize() const { return static_cast<float>(_definition._fontSize); }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return _definition._dimensions; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return _definition._alignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return _definition._vertAlignment; }

private:
    LabelTTF() = default;
    /// Hands the whole definition to the inner label.
    void apply();

    FontDefinition _definition;
};

}  // namespace engine
