/*
 * A text node that lays text out with one of several font kinds. It holds the text as UTF-8 and
 * UTF-32, a font (outline faces for TTF and system fonts, image fonts for bitmap and char-map
 * files) and layout settings. Most setters store a value and call relayout, which picks a render
 * font, lays the text out, shrinks it into the box when asked, and sets the content size. Setters
 * that change only colours or style flags mark the quads dirty and the scene changed without a new
 * layout. getLetter hands out per-character LabelLetter children kept in _letters by character
 * index.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/LabelLetter.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/CharMapFont.h"
#include "engine/text/OutlineFont.h"
#include "engine/text/ScaledFont.h"
#include "engine/text/SystemFonts.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {

// The font file a system-font name stands for: a font file it names, else
// the installed font fontconfig picks for the family.
text::FontFileRef systemFontFile(const std::string& font) {
    FileUtils* files = FileUtils::getInstance();
    // A name that is an existing file is used directly, as face 0; any other name is passed on to
    // the family lookup.
    if (!font.empty() && files->isFileExist(font)) return {files->fullPathForFilename(font), 0};
    return text::findSystemFont(font);
}

// Shrinking tries this many sizes of an image font between its own and a twentieth of it.
constexpr int kShrinkSteps = 12;
// The lower end of the scale search; twelve halvings of 0.05 to 1 narrow it to about 0.00023.
constexpr float kSmallestShrink = 0.05f;

}  // namespace

// The label is centred on its position unless the anchor is changed later.
Label::Label() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Label::~Label() = default;

bool Label::init() {
    if (!Node::init()) return false;
    // Every label starts with the system font and size held in its fields; a font that cannot be
    // loaded is logged, but init still succeeds.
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
    // Set directly rather than through the setters, so that the single font load below already
    // uses the given size.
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
    // On failure the label, already autoreleased by create, is dropped and null returned.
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
    // No dimensions are set here, so when wrapping is enabled this width is the one lines wrap at.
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

Label* Label::createWithCharMap(const std::string& plistFile) {
    Label* label = create();
    if (!label || !label->setCharMap(plistFile)) return nullptr;
    return label;
}

bool Label::useOutlineFont(const text::FontFileRef& file, float size, LabelType type) {
    std::shared_ptr<text::OutlineFont> font = text::OutlineFont::create(file, size);
    // A face that cannot be made leaves the label's font, file, size and type unchanged.
    if (!font) return false;
    _font = font;
    _fontFile = file;
    _fontSize = size;
    _type = type;
    return true;
}

bool Label::setTTFConfig(const TTFConfig& ttfConfig) {
    FileUtils* files = FileUtils::getInstance();
    // A missing file keeps the previous font and configuration.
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
    // Stored even for a size that draws nothing.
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
    // On failure the previous font and layout stay, though _systemFont or _systemFontSize already
    // holds the new value.
    if (useOutlineFont(systemFontFile(_systemFont), _systemFontSize, LabelType::STRING_TEXTURE)) relayout();
    else log("Label: no installed font can stand for \"%s\" at size %g", _systemFont.c_str(), _systemFontSize);
}

bool Label::setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset) {
    // The outline font file and size are left as they were; renderFontAt does not use them for
    // image fonts.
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

bool Label::setCharMap(const std::string& plistFile) {
    text::CharMapFile file;
    // Both the file must read and the char map must load for true.
    return text::readCharMapFile(plistFile, &file) &&
           setCharMap(file.imageFile, file.itemWidth, file.itemHeight, file.startChar);
}

void Label::setBMFontSize(float fontSize) {
    // Only bitmap-font labels use this size, in renderFontAt.
    _bmFontSize = fontSize;
    relayout();
}

float Label::getBMFontSize() const {
    if (_type != LabelType::BMFONT || !_font) return 0.0f;
    // A size set here wins; otherwise the font's own size, or its line height when the file gives
    // no size. Other label types report 0.
    if (_bmFontSize > 0.0f) return _bmFontSize;
    const auto& config = static_cast<const text::BitmapFont&>(*_font).config();
    return static_cast<float>(config.fontSize > 0 ? config.fontSize : config.lineHeight);
}

// The size after any shrinking, not the size requested.
float Label::getRenderingFontSize() const { return _render.fontSize; }

void Label::setString(const std::string& text) {
    // Scripts often set the same text every frame (a clock, a counter).
    if (text != _text) assignText(text);
}

void Label::assignText(const std::string& text) {
    _text = text;
    // The UTF-32 copy is what layout and letter indices use.
    text::utf8ToUtf32(text, &_utf32);
    relayout();
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // Unchanged alignments skip the relayout.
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

void Label::enableWrap(bool enable) {
    _wrapEnabled = enable;
    relayout();
}

void Label::setOverflow(Overflow overflow) {
    _overflow = overflow;
    // A box that grows with the text needs lines that wrap at its width.
    if (overflow == Overflow::RESIZE_HEIGHT) _wrapEnabled = true;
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

void Label::setLineSpacing(float spacing) {
    _lineSpacing = spacing;
    relayout();
}

void Label::setAdditionalKerning(float space) {
    _additionalKerning = space;
    relayout();
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    _breakWithoutSpace = breakWithoutSpace;
    relayout();
}

void Label::setClipMarginEnabled(bool enabled) {
    _clipMargin = enabled;
    relayout();
}

void Label::setTextColor(const Color4B& color) {
    _textColor = color;
    // Colour changes need new quads but not a new layout, since no size moves.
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
    // A shadow changes no sizes, so no relayout.
    _shadowBlur = blurRadius;
    _quadsDirty = true;
    markSceneChanged();
}

void Label::enableGlow(const Color4B& glowColor) {
    _effectColor = glowColor;
    _glowEnabled = true;
    // Clearing the outline makes getLabelEffectType report GLOW and takes the outline margin out
    // of the content size.
    _outlineSize = 0;
    relayout();
}

void Label::enableBold() {
    if (_bold) return;
    _bold = true;
    // Relayout runs only when bold was off.
    relayout();  // the characters move apart
}

void Label::enableItalics() {
    _italics = true;
    _quadsDirty = true;
    markSceneChanged();
}

void Label::enableUnderline() {
    _underline = true;
    _quadsDirty = true;
    markSceneChanged();
}

void Label::enableStrikethrough() {
    _strikethrough = true;
    _quadsDirty = true;
    markSceneChanged();
}

void Label::disableEffect() {
    _outlineSize = 0;
    _glowEnabled = false;
    _shadowEnabled = false;
    _bold = _italics = _underline = _strikethrough = false;
    // Relayout is needed because outline and bold change the size.
    relayout();
}

void Label::disableEffect(LabelEffect effect) {
    switch (effect) {
        // NORMAL returns before the relayout; ALL delegates to the full reset, which relayouts
        // itself.
        case LabelEffect::NORMAL: return;
        case LabelEffect::OUTLINE: _outlineSize = 0; break;
        case LabelEffect::SHADOW: _shadowEnabled = false; break;
        case LabelEffect::GLOW: _glowEnabled = false; break;
        case LabelEffect::ITALICS: _italics = false; break;
        case LabelEffect::BOLD: _bold = false; break;
        case LabelEffect::UNDERLINE: _underline = false; break;
        case LabelEffect::STRIKETHROUGH: _strikethrough = false; break;
        case LabelEffect::ALL: disableEffect(); return;
    }
    relayout();
}

Label::LabelEffect Label::getLabelEffectType() const {
    // Only one type is reported when several are on: outline before glow before shadow.
    if (_outlineSize > 0) return LabelEffect::OUTLINE;
    if (_glowEnabled) return LabelEffect::GLOW;
    return _shadowEnabled ? LabelEffect::SHADOW : LabelEffect::NORMAL;
}

float Label::outlineMargin() const {
    // Only fonts with effects, the outline faces, pad by the outline size; image fonts get 0.
    return _render.font && _render.font->hasEffects() ? static_cast<float>(_outlineSize) : 0.0f;
}

float Label::getFirstBaseline() const {
    if (!_render.font) return 0.0f;
    // The first baseline moves down by the outline margin and up by the ink clipped off above the
    // text.
    return outlineMargin() + _layout.firstBaseline - _inkShift;
}

Label::RenderFont Label::renderFontAt(float factor) const {
    RenderFont render;
    if (!_font) return render;
    if (_font->hasEffects()) {
        // Outline fonts are drawn at whole pixel sizes when they shrink: each
        // size is a face of its own, kept for the process.
        render.font = _font;
        render.fontSize = _fontSize;
        if (factor < 1.0f) {
            // For example, size 30 at factor 0.47 gives floor(14.1) = 14, and the factor becomes
            // 14 / 30, about 0.467, so line heights follow the real size.
            const float size = std::max(1.0f, std::floor(_fontSize * factor));
            // When the smaller face cannot be made, the full-size font is used.
            if (auto smaller = text::OutlineFont::create(_fontFile, size)) {
                render.font = smaller;
                render.fontSize = size;
                render.factor = size / _fontSize;
            }
        }
        render.glyphScale = 1.0f;
        return render;
    }
    // Image fonts: their pictures scaled, to the bitmap-font size set and by the factor.
    float ownSize = _font->lineHeight();
    float scale = factor;
    if (_type == LabelType::BMFONT) {
        const auto& config = static_cast<const text::BitmapFont&>(*_font).config();
        ownSize = static_cast<float>(config.fontSize > 0 ? config.fontSize : config.lineHeight);
        // For example, a bitmap font of own size 32 with a set size of 16 at factor 1 gives scale
        // 0.5 and a rendering size of 16.
        if (_bmFontSize > 0.0f) scale *= _bmFontSize / ownSize;
    }
    // A scale of exactly 1 uses the font itself, without a scaling wrapper.
    render.font = scale == 1.0f ? _font : std::make_shared<text::ScaledFont>(_font, scale);
    render.glyphScale = scale;
    render.fontSize = ownSize * scale;
    render.factor = factor;
    return render;
}

text::LayoutOptions Label::layoutOptions(const RenderFont& render) const {
    text::LayoutOptions options;
    // When wrapping, lines wrap at the box width if it is set, otherwise at the maximum line
    // width; 0 means no wrap width.
    options.maxLineWidth = _wrapEnabled ? (_dimensions.width > 0.0f ? _dimensions.width : _maxLineWidth) : 0.0f;
    options.boxWidth = _dimensions.width;
    // Growing boxes get no height limit, so the layout's height decides.
    options.boxHeight = _overflow == Overflow::RESIZE_HEIGHT ? 0.0f : _dimensions.height;
    // A line height the script set shrinks with the text.
    options.lineHeight = _lineHeight * render.factor;
    options.lineSpacing = _lineSpacing;
    // Bold adds the font's widening to each letter gap, which is why enableBold relayouts.
    options.letterSpacing = _additionalKerning + (_bold ? render.font->boldWidening() : 0.0f);
    options.breakAnywhere = _breakWithoutSpace;
    options.hAlignment = _hAlignment;
    options.vAlignment = _vAlignment;
    return options;
}

bool Label::fitsBox(const text::TextLayout& layout) const {
    // A layout that had to cut words never fits, whatever its size.
    if (layout.cutWords) return false;
    // Half a point of slack covers rounding; a box side of 0 sets no limit.
    if (_dimensions.width > 0.0f && layout.textWidth > _dimensions.width + 0.5f) return false;
    return !(_dimensions.height > 0.0f && layout.textHeight > _dimensions.height + 0.5f);
}

// The largest size at which the text fits the box: whole pixel sizes of
// outline fonts, a scale of image fonts.
void Label::shrinkToBox() {
    // Text that fits at full size keeps the layout relayout made.
    if (fitsBox(_layout)) return;
    text::TextLayout probe;
    auto fitsAt = [&](float factor) {
        const RenderFont render = renderFontAt(factor);
        text::layoutText(*render.font, _utf32, layoutOptions(render), &probe);
        return fitsBox(probe);
    };
    float best = 0.0f;
    if (_font->hasEffects()) {
        // Binary search over whole pixel sizes below the font's own. For size 30 it tries 1 to 29,
        // starting at 15; if none fits, it falls back to 1 pixel.
        int low = 1, high = static_cast<int>(std::ceil(_fontSize)) - 1;
        best = 1.0f / _fontSize;
        while (low <= high) {
            const int size = (low + high) / 2;
            if (fitsAt(static_cast<float>(size) / _fontSize)) {
                best = static_cast<float>(size) / _fontSize;
                low = size + 1;
            } else {
                high = size - 1;
            }
        }
    } else {
        float low = kSmallestShrink, high = 1.0f;
        for (int step = 0; step < kShrinkSteps; ++step) {
            const float middle = (low + high) / 2.0f;
            (fitsAt(middle) ? low : high) = middle;
        }
        best = low;
    }
    _render = renderFontAt(best);
    // Laid out again because probe holds the last size tried, not the best.
    text::layoutText(*_render.font, _utf32, layoutOptions(_render), &_layout);
}

void Label::relayout() {
    _quadsDirty = true;
    markSceneChanged();
    // Reset so that only the clip-margin pass below can set it.
    _inkShift = 0.0f;
    _render = renderFontAt(1.0f);
    // With no font, such as a TTF size of 0, the layout is empty and the content size is the box.
    if (!_render.font) {
        _layout = text::TextLayout();
        setContentSize(_dimensions);
        return;
    }
    text::layoutText(*_render.font, _utf32, layoutOptions(_render), &_layout);
    // Shrinking applies only when the box has at least one side.
    if (_overflow == Overflow::SHRINK && (_dimensions.width > 0.0f || _dimensions.height > 0.0f)) shrinkToBox();
    // The box height follows the text; layoutOptions gives a growing box no height limit, so this
    // value does not constrain the next layout.
    if (_overflow == Overflow::RESIZE_HEIGHT) _dimensions.height = _layout.height;

    float height = _layout.height;
    const bool heightFollowsText = _dimensions.height <= 0.0f || _overflow == Overflow::RESIZE_HEIGHT;
    // Clipping to ink only happens when the height is not fixed by the box.
    if (_clipMargin && heightFollowsText && !_layout.glyphs.empty()) {
        // The box from the top of the highest ink to the bottom of the lowest.
        float inkTop = 0.0f, inkBottom = 0.0f;
        bool inked = false;
        const float scale = _render.glyphScale;
        for (const text::PlacedGlyph& placed : _layout.glyphs) {
            const text::GlyphImage* image = _render.font->image(placed.glyph, text::GlyphStyle());
            if (!image) continue;
            // Layout y grows downwards here, so the top is above the baseline by the glyph offset
            // and the image's scaled top, and the bottom is below it.
            const float top = placed.baselineY - placed.glyph.offsetY - image->top * scale;
            const float bottom = top + static_cast<float>(image->rect.height) * scale;
            inkTop = inked ? std::min(inkTop, top) : top;
            inkBottom = inked ? std::max(inkBottom, bottom) : bottom;
            inked = true;
        }
        if (inked) {
            // The content then starts at the highest ink; getFirstBaseline subtracts this shift.
            _inkShift = inkTop;
            height = inkBottom - inkTop;
        }
    }
    const float margin = outlineMargin();
    // The outline margin pads every side; for example, a 100-point-wide layout with outline 2 is
    // 104 wide.
    setContentSize(Size(_layout.width + 2.0f * margin, height + 2.0f * margin));
}

void Label::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    // Letters show the label's colour whether or not it cascades to its other children.
    if (!_cascadeColorEnabled)
        for (auto& entry : _letters) entry.second->updateDisplayedColor(_displayedColor);
}

void Label::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    // The same for opacity.
    if (!_cascadeOpacityEnabled)
        for (auto& entry : _letters) entry.second->updateDisplayedOpacity(_displayedOpacity);
}

Sprite* Label::getLetter(int letterIndex) {
    // Indices count UTF-32 characters, not bytes.
    if (letterIndex < 0 || static_cast<size_t>(letterIndex) >= _utf32.size()) return nullptr;
    // The quads must match the current layout before they are searched.
    if (_quadsDirty) rebuildQuads();
    auto known = _letters.find(letterIndex);
    LabelLetter* letter = known != _letters.end() ? known->second.get() : nullptr;
    if (!letter) {
        // Only a character that draws something has a letter.
        const bool draws = std::any_of(_quads.begin(), _quads.end(), [&](const LabelQuad& q) {
            return q.glyph >= 0 && _layout.glyphs[static_cast<size_t>(q.glyph)].glyph.cluster ==
                                       static_cast<uint32_t>(letterIndex);
        });
        if (!draws) return nullptr;
        letter = LabelLetter::create();
        if (!letter) return nullptr;
        _letters[letterIndex] = letter;
    }
    // A known letter that is still this label's child is returned without rebuilding quads.
    if (known != _letters.end() && letter->getParent() == this) return letter;
    // A letter held elsewhere is moved back under this label.
    if (letter->getParent()) letter->removeFromParent();
    addChild(letter);
    letter->updateDisplayedColor(_displayedColor);
    letter->updateDisplayedOpacity(_displayedOpacity);
    // The letter takes its character's rectangles now, so that its place can be read at once.
    rebuildQuads();
    return letter;
}

}  // namespace engine
