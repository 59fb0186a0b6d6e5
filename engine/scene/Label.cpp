#include "engine/scene/Label.h"

#include "engine/files/FileUtils.h"

namespace engine {

Label* Label::make(const TTFConfig& config, const std::string& text) {
    if (config.fontFilePath.empty() || !FileUtils::getInstance()->isFileExist(config.fontFilePath)) return nullptr;
    auto* label = new Label();
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    label->_config = config;
    label->_text = text;
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    Label* label = make(TTFConfig(fontFilePath, fontSize), text);
    if (label) {
        label->_dimensions = dimensions;
        label->_hAlignment = hAlignment;
        label->_vAlignment = vAlignment;
    }
    return label;
}

Label* Label::createWithTTF(const TTFConfig& ttfConfig, const std::string& text, TextHAlignment hAlignment,
                            int maxLineWidth) {
    Label* label = make(ttfConfig, text);
    if (label) {
        label->_hAlignment = hAlignment;
        label->_maxLineWidth = maxLineWidth;
    }
    return label;
}

}  // namespace engine
