#pragma once
// How a system-font label draws its text: font, size, alignment, box, fill
// colour, and the optional shadow and stroke.
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/TextAlignment.h"
#include "engine/base/Types.h"

namespace engine {

struct FontShadow {
    bool _shadowEnabled = false;
    Size _shadowOffset;
    float _shadowBlur = 0.0f;
    float _shadowOpacity = 0.0f;
};

struct FontStroke {
    bool _strokeEnabled = false;
    Color3B _strokeColor = Color3B(0, 0, 0);
    float _strokeSize = 0.0f;
};

struct FontDefinition {
    std::string _fontName;
    int _fontSize = 0;
    TextHAlignment _alignment = TextHAlignment::CENTER;
    TextVAlignment _vertAlignment = TextVAlignment::TOP;
    /// The text box; zero means as large as the text.
    Size _dimensions;
    Color3B _fontFillColor = Color3B(255, 255, 255);
    FontShadow _shadow;
    FontStroke _stroke;
};

}  // namespace engine
