#include "engine/scene/LabelHost.h"

namespace engine {

bool LabelHost::init() {
    if (!Node::init()) return false;
    _renderLabel = Label::create();
    if (!_renderLabel) return false;
    _renderLabel->setAnchorPoint(Vec2(0.0f, 0.0f));
    addChild(_renderLabel);
    // Colour and opacity set on this node show on the text.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void LabelHost::setString(const std::string& text) {
    _renderLabel->setString(text);
    followLabel();
}

}  // namespace engine
