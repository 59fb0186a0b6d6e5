#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/CharMapFont.h"
#include "engine/text/OutlineFont.h"
#include "engine/text/SystemFonts.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {

// The font file a system-font name stands for: a font file it names, else
// the installed font fontconfig picks for the family.
text::FontFileRef systemFontFile(const std::string& font) {
    FileUtils* files = FileUtils::getInstance();
    if (!font.empty() && files->isFileExist(font)) return {files->fullPathForFilename(font), 0};
    return text::findSystemFont(font);
}

}  // namespace

Label::Label() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Label::~Label() = default;

bool Label::init() {
    if (!Node::init()) return false;
    setSystemFontName(_systemFont);
    return true;
}

Label* Label::create() {
    auto* label = new Label();
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    Label* label = create();
    if (!label) return nullptr;
    label->_systemFontSize = fontSize;
    label->_dimensions = dimensions;
    label->_hAlignment = hAlignment;
    label->_vAlignment = vAlignment;
    label->setSystemFontName(font);
    label->assignText(text);
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    Label* label = create();
    if (!label || !label->setTTFConfig(TTFConfig(fontFilePath, fontSize))) return nullptr;
    label->_dimensions = dimensions;
    label->_hAlignment = hAlignment;
    label->_vAlignment = vAlignment;
    label->assignText(text);
    return label;
}

Label* Label::createWithTTF(const TTFConfig& ttfConfig, const std::string& text, TextHAlignment hAlignment,
                            int maxLineWidth) {
    Label* label = create();
    if (!label || !label->setTTFConfig(ttfConfig)) return nullptr;
    label->_hAlignment = hAlignment;
    label->_maxLineWidth = static_cast<float>(maxLineWidth);
    label->assignText(text);
    return label;
}

Label* Label::createWithBMFont(const std::string& bmfontFilePath, const std::string& text,
                               TextHAlignment hAlignment, int maxLineWidth, const Vec2& imageOffset) {
    Label* label = create();
    if (!label || !label->setBMFontFilePath(bmfontFilePath, imageOffset)) return nullptr;
    label->_hAlignment = hAlignment;
    label->_maxLineWidth = static_cast<float>(maxLineWidth);
    label->assignText(text);
    return label;
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    Label* label = create();
    if (!label || !label->setCharMap(charMapFile, itemWidth, itemHeight, startCharMap)) return nullptr;
    return label;
}

bool Label::useOutlineFont(const text::FontFileRef& file, float size, LabelType type) {
    std::shared_ptr<text::OutlineFont> font = text::OutlineFont::create(file, size);
    if (!font) return false;
    _font = font;
    _type = type;
    return true;
}

bool Label::setTTFConfig(const TTFConfig& ttfConfig) {
    FileUtils* files = FileUtils::getInstance();
    if (ttfConfig.fontFilePath.empty() || !files->isFileExist(ttfConfig.fontFilePath)) {
        log("Label: the font file \"%s\" does not exist", ttfConfig.fontFilePath.c_str());
        return false;
    }
    const text::FontFileRef file{files->fullPathForFilename(ttfConfig.fontFilePath), 0};
    if (ttfConfig.fontSize <= 0.0f) {
        // A script that leaves the size out gets 0: the label exists and shows nothing.
        log("Label: font size %g of \"%s\" draws nothing", ttfConfig.fontSize, ttfConfig.fontFilePath.c_str());
        _font.reset();
        _type = LabelType::TTF;
    } else if (!useOutlineFont(file, ttfConfig.fontSize, LabelType::TTF)) {
        return false;
    }
    _config = ttfConfig;
    // A configuration with an outline draws one, black until told otherwise.
    if (ttfConfig.outlineSize > 0) _outlineSize = ttfConfig.outlineSize;
    relayout();
    return true;
}

void Label::setSystemFontName(const std::string& font) {
    _systemFont = font;
    useSystemFont();
}

void Label::setSystemFontSize(float fontSize) {
    _systemFontSize = fontSize;
    useSystemFont();
}

// Naming a system font or its size makes this a system-font label.
void Label::useSystemFont() {
    if (useOutlineFont(systemFontFile(_systemFont), _systemFontSize, LabelType::STRING_TEXTURE)) relayout();
    else log("Label: no installed font can stand for \"%s\" at size %g", _systemFont.c_str(), _systemFontSize);
}

bool Label::setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset) {
    std::shared_ptr<text::BitmapFont> font = text::BitmapFont::create(bmfontFilePath, imageOffset);
    if (!font) return false;
    _font = font;
    _type = LabelType::BMFONT;
    _bmFontPath = bmfontFilePath;
    relayout();
    return true;
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    std::shared_ptr<text::CharMapFont> font = text::CharMapFont::create(charMapFile, itemWidth, itemHeight, startCharMap);
    if (!font) return false;
    _font = font;
    _type = LabelType::CHARMAP;
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    // Scripts often set the same text every frame (a clock, a counter).
    if (text != _text) assignText(text);
}

void Label::assignText(const std::string& text) {
    _text = text;
    text::utf8ToUtf32(text, &_utf32);
    relayout();
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (hAlignment == _hAlignment && vAlignment == _vAlignment) return;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    relayout();
}

void Label::setMaxLineWidth(float maxLineWidth) {
    _maxLineWidth = maxLineWidth;
    relayout();
}

void Label::setDimensions(float width, float height) {
    _dimensions = Size(width, height);
    relayout();
}

void Label::setLineHeight(float lineHeight) {
    _lineHeight = lineHeight;
    relayout();
}

float Label::getLineHeight() const {
    if (_lineHeight > 0.0f) return _lineHeight;
    return _font ? _font->lineHeight() : 0.0f;
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    _breakWithoutSpace = breakWithoutSpace;
    relayout();
}

void Label::setTextColor(const Color4B& color) {
    _textColor = color;
    _quadsDirty = true;
    markSceneChanged();
}

void Label::enableOutline(const Color4B& outlineColor, int outlineSize) {
    _effectColor = outlineColor;
    _glowEnabled = false;
    if (outlineSize > 0) _outlineSize = outlineSize;
    else if (_outlineSize <= 0) _outlineSize = std::max(1, _config.outlineSize);
    relayout();
}

void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int blurRadius) {
    _shadowEnabled = true;
    _shadowColor = shadowColor;
    _shadowOffset = offset;
    _quadsDirty = true;
    markSceneChanged();
}

void Label::enableGlow(const Color4B& glowColor) {
    _effectColor = glowColor;
    _glowEnabled = true;
    _outlineSize = 0;
    relayout();
}

void Label::disableEffect() {
    _outlineSize = 0;
    _glowEnabled = false;
    _shadowEnabled = false;
    relayout();
}

Label::LabelEffect Label::getLabelEffectType() const {
    if (_outlineSize > 0) return LabelEffect::OUTLINE;
    if (_glowEnabled) return LabelEffect::GLOW;
    return _shadowEnabled ? LabelEffect::SHADOW : LabelEffect::NORMAL;
}

float Label::outlineMargin() const {
    return _font && _font->hasEffects() ? static_cast<float>(_outlineSize) : 0.0f;
}

void Label::relayout() {
    _quadsDirty = true;
    markSceneChanged();
    if (!_font) {
        _layout = text::TextLayout();
        setContentSize(_dimensions);
        return;
    }
    text::LayoutOptions options;
    options.maxLineWidth = _dimensions.width > 0.0f ? _dimensions.width : _maxLineWidth;
    options.boxWidth = _dimensions.width;
    options.boxHeight = _dimensions.height;
    options.lineHeight = _lineHeight;
    options.breakAnywhere = _breakWithoutSpace;
    options.hAlignment = _hAlignment;
    options.vAlignment = _vAlignment;
    text::layoutText(*_font, _utf32, options, &_layout);
    const float margin = outlineMargin();
    setContentSize(Size(_layout.width + 2.0f * margin, _layout.height + 2.0f * margin));
}

}  // namespace engine
