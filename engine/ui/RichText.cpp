/*
 * Lays out a rich text of text runs, images, custom nodes and line breaks. Each edit marks the
 * format dirty, and the next visit runs formatText once for all pending edits. formatText empties
 * the container child and flows the elements in order into Lines of Items, each measured by its
 * width and its height above and below a baseline. Text wraps between words or characters, and
 * boxes move to the next line when they do not fit. placeLines then stacks the lines top down,
 * aligns each one, adds every node to the container and sizes the widget to the text.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace ui {

// ---- elements -------------------------------------------------------------

namespace {

template <class T>
T* made(T* element, int tag, const Color3B& color, uint8_t opacity) {
    // Every element factory goes through here, so every element comes back initialised and
    // autoreleased.
    element->init(tag, color, opacity);
    element->autorelease();
    return element;
}

// The alpha is always 255; a label's opacity is set separately from the element's opacity.
Color4B opaque(const Color3B& c) { return Color4B(c.r, c.g, c.b, 255); }

}  // namespace

bool RichElement::init(int tag, const Color3B& color, uint8_t opacity) {
    _tag = tag;
    _color = color;
    _opacity = opacity;
    return true;
}

RichElementText* RichElementText::create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                         const std::string& fontName, float fontSize, uint32_t flags,
                                         const std::string& url, const Color3B& outlineColor, int outlineSize,
                                         const Color3B& shadowColor, const Size& shadowOffset, int shadowBlurRadius,
                                         const Color3B& glowColor) {
    auto* element = made(new RichElementText(), tag, color, opacity);
    element->_text = text;
    element->_fontName = fontName;
    element->_fontSize = fontSize;
    element->_flags = flags;
    element->_url = url;
    element->_outlineColor = outlineColor;
    element->_outlineSize = outlineSize;
    element->_shadowColor = shadowColor;
    element->_shadowOffset = shadowOffset;
    element->_shadowBlurRadius = shadowBlurRadius;
    element->_glowColor = glowColor;
    return element;
}

Label* RichElementText::makeLabel(const std::string& text) const {
    // A font name that names an existing file is loaded as TrueType; any other name is taken as a
    // system font.
    Label* label = FileUtils::getInstance()->isFileExist(_fontName)
                       ? Label::createWithTTF(text, _fontName, _fontSize)
                       : Label::createWithSystemFont(text, _fontName, _fontSize);
    if (!label) return nullptr;
    label->setTextColor(opaque(_color));
    label->setOpacity(_opacity);
    if (_flags & BOLD_FLAG) label->enableBold();
    if (_flags & ITALICS_FLAG) label->enableItalics();
    // A link is underlined the same way as underlined text.
    if (_flags & (UNDERLINE_FLAG | URL_FLAG)) label->enableUnderline();
    if (_flags & STRIKETHROUGH_FLAG) label->enableStrikethrough();
    if (_flags & OUTLINE_FLAG) label->enableOutline(opaque(_outlineColor), _outlineSize);
    if (_flags & SHADOW_FLAG) label->enableShadow(opaque(_shadowColor), _shadowOffset, _shadowBlurRadius);
    if (_flags & GLOW_FLAG) label->enableGlow(opaque(_glowColor));
    return label;
}

RichElementImage* RichElementImage::create(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath,
                                           const std::string& url, TextureResType texType) {
    auto* element = made(new RichElementImage(), tag, color, opacity);
    element->_filePath = filePath;
    element->_url = url;
    element->_texType = texType;
    return element;
}

RichElementCustomNode* RichElementCustomNode::create(int tag, const Color3B& color, uint8_t opacity,
                                                     Node* customNode) {
    // Refusing a null node means every custom element holds a node, which formatText uses without
    // a check.
    if (!customNode) return nullptr;
    auto* element = made(new RichElementCustomNode(), tag, color, opacity);
    element->_customNode = customNode;
    return element;
}

RichElementNewLine* RichElementNewLine::create(int tag, const Color3B& color, uint8_t opacity) {
    return made(new RichElementNewLine(), tag, color, opacity);
}

// ---- the rich text ----------------------------------------------------------

// What one element draws in a line, standing on the line's baseline.
struct RichText::Item {
    RefPtr<Node> node;
    float width = 0.0f;
    float ascent = 0.0f;   // above the baseline
    float descent = 0.0f;  // below it
    Vec2 shift;            // from the item's bottom-left corner to the node's position
};

struct RichText::Line {
    std::vector<Item> items;
    // The sum of the line's item widths, compared with the wrap width as items are added.
    float width = 0.0f;
};

RichText* RichText::create() {
    auto* text = new RichText();
    // A failed init deletes the object instead of handing back a half-built widget.
    if (!text->init()) {
        delete text;
        return nullptr;
    }
    text->autorelease();
    return text;
}

bool RichText::init() {
    if (!Widget::init()) return false;
    _container = Node::create();
    // All laid-out nodes live under this one child, so formatText clears a whole format with a
    // single removeAllChildren.
    addChild(_container);
    // Fading the rich text fades what it shows.
    _container->setCascadeOpacityEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void RichText::pushBackElement(RichElement* element) { insertElement(element, static_cast<int>(_elements.size())); }

void RichText::insertElement(RichElement* element, int index) {
    if (!element) return;
    // The index is clamped: -3 becomes 0, and 9 with two elements becomes 2, the end.
    const size_t at = std::min(static_cast<size_t>(std::max(0, index)), _elements.size());
    _elements.insert(_elements.begin() + static_cast<ptrdiff_t>(at), RefPtr<RichElement>(element));
    _formatDirty = true;
    markSceneChanged();
}

void RichText::removeElement(int index) {
    if (index < 0 || static_cast<size_t>(index) >= _elements.size()) return;
    _elements.erase(_elements.begin() + index);
    _formatDirty = true;
    markSceneChanged();
}

void RichText::removeElement(RichElement* element) {
    auto it = std::find_if(_elements.begin(), _elements.end(),
                           [element](const RefPtr<RichElement>& e) { return e.get() == element; });
    if (it == _elements.end()) return;
    _elements.erase(it);
    _formatDirty = true;
    markSceneChanged();
}

void RichText::setVerticalSpace(float space) {
    _verticalSpace = space;
    _formatDirty = true;
    markSceneChanged();
}

void RichText::setWrapMode(WrapMode mode) {
    _wrapMode = mode;
    _formatDirty = true;
    markSceneChanged();
}

void RichText::setHorizontalAlignment(HorizontalAlignment alignment) {
    _alignment = alignment;
    _formatDirty = true;
    markSceneChanged();
}

void RichText::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    _formatDirty = true;
    markSceneChanged();
}

void RichText::setContentSize(const Size& size) {
    // The given size is kept as the wrap width; the size actually shown is set again by placeLines
    // after formatting.
    _customSize = size;
    _formatDirty = true;
    markSceneChanged();
    Widget::setContentSize(size);
}

void RichText::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Formatting waits until drawing, so many edits in a row cost only one layout.
    if (_formatDirty) formatText();
    Widget::visit(renderer, parentTransform, parentFlags);
}

// Text flows into the lines: each paragraph (text between line feeds) is
// shaped once to measure it, then cut where the line is full, between words
// (or characters), and each piece becomes a label of its own.
void RichText::layOutText(const RichElementText& element, std::vector<Line>* lines, float wrapWidth) {
    const std::u32string all = text::utf8ToUtf32(element.getText());
    const bool perChar = _wrapMode == WrapMode::WRAP_PER_CHAR;
    size_t paragraphStart = 0;
    // The loop runs to the text's size inclusive, so the end of the text closes the last paragraph
    // like a line feed.
    for (size_t end = 0; end <= all.size(); ++end) {
        if (end < all.size() && !text::isLineFeed(all[end])) continue;
        // The first paragraph continues the current line, after any earlier element; each later
        // one starts a new line, so "ab\ncd" puts "cd" under "ab".
        if (paragraphStart > 0) lines->emplace_back();
        const std::u32string chars = all.substr(paragraphStart, end - paragraphStart);
        paragraphStart = end + 1;
        // Two line feeds in a row still add a line, which stays empty and takes the default line
        // height.
        if (chars.empty()) continue;
        RefPtr<Label> whole = element.makeLabel(text::utf32ToUtf8(chars));
        if (!whole) return;
        // The pen position before each character; NaN inside a cluster of several.
        const text::TextLayout& layout = whole->getLayout();
        std::vector<float> penAt(chars.size() + 1, NAN);
        float penEnd = 0.0f;
        for (const text::PlacedGlyph& placed : layout.glyphs) {
            // Glyphs of one cluster share the start of the cluster's first character and keep the
            // smallest pen position. The other characters in the cluster stay NaN, so no break
            // falls inside it.
            float& at = penAt[std::min<size_t>(placed.glyph.cluster, chars.size())];
            at = std::isnan(at) ? placed.penX : std::min(at, placed.penX);
            penEnd = std::max(penEnd, placed.penX + placed.glyph.advance);
        }
        // The end slot holds the right edge of the last glyph, so a piece reaching the end of the
        // paragraph is measured in full.
        penAt[chars.size()] = penEnd;
        const float extra = whole->getContentSize().width - layout.width;  // an outline's margins
        // The width of the characters [from, to) without the spaces at its end.
        auto widthOf = [&](size_t from, size_t to) {
            while (to > from && text::isBreakingSpace(chars[to - 1])) --to;
            return to == from ? 0.0f : penAt[to] - penAt[from] + extra;
        };
        // A piece ending a line drops its spaces at the end; elsewhere they
        // count, so that "Alice: " keeps its space before the next element.
        auto place = [&](size_t from, size_t to, bool endsLine, Label* label) {
            size_t inkTo = to;
            while (inkTo > from && text::isBreakingSpace(chars[inkTo - 1])) --inkTo;
            if (endsLine) to = inkTo;
            if (to == from) return;
            // The whole paragraph's label is reused when it fits untouched; otherwise each piece
            // is shaped again as a label of its own.
            RefPtr<Label> piece = label ? label : element.makeLabel(text::utf32ToUtf8(chars, from, to));
            if (!piece) return;
            const float advance = penAt[to] - penAt[from] + extra;
            Item item;
            piece->setAnchorPoint(Vec2::ZERO);
            item.node = piece.get();
            // A piece whose ends are not both character starts has no measured advance and falls
            // back to its label's own width.
            item.width = std::isnan(advance) ? piece->getContentSize().width : advance;
            item.ascent = piece->getFirstBaseline();
            item.descent = piece->getContentSize().height - item.ascent;
            lines->back().items.push_back(item);
            lines->back().width += item.width;
        };
        size_t start = 0;
        while (start < chars.size()) {
            Line& line = lines->back();
            const float room = wrapWidth - line.width;
            // A wrap width of zero or less turns wrapping off, so everything goes on one line. The
            // 0.01 allows for rounding in the pen sums.
            if (wrapWidth <= 0.0f || widthOf(start, chars.size()) <= room + 0.01f) {
                place(start, chars.size(), false, start == 0 ? whole.get() : nullptr);
                break;
            }
            // The last place to break at that leaves the piece inside the line.
            size_t breakAt = 0;
            // Candidates are scanned left to right and the scan stops at the first break past the
            // room. With room 60 and breaks at widths 30, 55 and 70, the piece ends at 55.
            for (size_t b = start + 1; b < chars.size(); ++b) {
                if (std::isnan(penAt[b]) || !text::canBreakBetween(chars[b - 1], chars[b], perChar)) continue;
                if (widthOf(start, b) > room + 0.01f) break;
                breakAt = b;
            }
            // A word that does not fit after other items moves to a fresh line and is tried again
            // with the full width.
            if (breakAt == 0 && !line.items.empty()) {
                lines->emplace_back();  // the word starts the next line
                continue;
            }
            if (breakAt == 0) {
                // A word longer than a whole line is cut where the line is full.
                breakAt = start + 1;
                for (size_t b = start + 2; b <= chars.size(); ++b) {
                    if (std::isnan(penAt[b])) continue;
                    if (widthOf(start, b) > room + 0.01f) break;
                    breakAt = b;
                }
            }
            place(start, breakAt, true, nullptr);
            lines->emplace_back();
            // The spaces at the break are skipped so that the next line does not start with them.
            start = breakAt;
            while (start < chars.size() && text::isBreakingSpace(chars[start])) ++start;
        }
    }
}

// An image or a node: a box standing on the baseline, on the next line when
// it does not fit this one.
void RichText::layOutBox(Node* node, float width, float height, std::vector<Line>* lines, float wrapWidth) {
    // A box wraps only after other items, so a box wider than the line still gets a line of its
    // own.
    if (wrapWidth > 0.0f && !lines->back().items.empty() && lines->back().width + width > wrapWidth + 0.01f)
        lines->emplace_back();
    Item item;
    item.node = node;
    item.width = width;
    // The box stands on the baseline with nothing below it, its whole height counted as ascent.
    item.ascent = height;
    const Rect box = node->getBoundingBox();
    // The shift puts the box's bottom-left corner at the item's corner whatever the anchor or
    // scale. A 20 by 10 node anchored at its middle and standing at 0,0 gets a shift of 10,5.
    item.shift = node->getPosition() - box.origin;
    lines->back().items.push_back(item);
    lines->back().width += width;
}

void RichText::placeLines(std::vector<Line>& lines, float wrapWidth) {
    // An empty line is as high as a line of the default text.
    RefPtr<Label> sample = Label::createWithSystemFont("", "", 12);
    const float emptyLine = sample ? sample->getLineHeight() : 12.0f;
    float textWidth = 0.0f, textHeight = 0.0f;
    std::vector<float> ascents, descents;
    for (const Line& line : lines) {
        float ascent = 0.0f, descent = 0.0f;
        for (const Item& item : line.items) {
            ascent = std::max(ascent, item.ascent);
            descent = std::max(descent, item.descent);
        }
        // An empty line, from a line feed or a newline element, still takes the height of a line
        // of the default text.
        if (line.items.empty()) ascent = emptyLine;
        ascents.push_back(ascent);
        descents.push_back(descent);
        textWidth = std::max(textWidth, line.width);
        textHeight += ascent + descent;
    }
    // Lines always holds at least one line, since formatText starts with one, so the count less
    // one never wraps below zero.
    textHeight += _verticalSpace * static_cast<float>(lines.size() - 1);
    // Wrapped text is as wide as the wrap width; unwrapped text is as wide as its widest line.
    const float width = wrapWidth > 0.0f ? wrapWidth : textWidth;
    const float share = _alignment == HorizontalAlignment::CENTER ? 0.5f
                        : _alignment == HorizontalAlignment::RIGHT ? 1.0f
                                                                    : 0.0f;
    float top = textHeight;
    for (size_t l = 0; l < lines.size(); ++l) {
        const float baseline = top - ascents[l];
        // For example, a 150-point line in a 200-point width starts at 25 when centred and at 50
        // when right-aligned.
        float x = std::round((width - lines[l].width) * share);
        for (const Item& item : lines[l].items) {
            Node* node = item.node;
            // Whole points keep the glyphs on the pixels they were drawn for.
            node->setPosition(Vec2(std::round(x), std::round(baseline - item.descent)) + item.shift);
            _container->addChild(node);
            x += item.width;
        }
        top = baseline - descents[l] - _verticalSpace;
    }
    // The base setter is called so that the kept custom size, the wrap width, stays as set and the
    // format is not marked dirty again.
    Widget::setContentSize(Size(width, textHeight));
}

void RichText::formatText() {
    // The flag is cleared before the work, so a format runs once per batch of changes.
    if (!_formatDirty) return;
    _formatDirty = false;
    if (_container->getParent() != this) {
        _container->removeFromParent();
        addChild(_container);
    }
    _container->removeAllChildren();
    // Text wraps only when size adaptation is off and a positive width was set.
    const float wrapWidth = !_ignoreSize && _customSize.width > 0.0f ? _customSize.width : 0.0f;
    // The first line is made here so that every layOut call can append to lines->back().
    std::vector<Line> lines(1);
    for (const RefPtr<RichElement>& element : _elements) {
        switch (element->getType()) {
            case RichElement::Type::TEXT:
                layOutText(static_cast<const RichElementText&>(*element), &lines, wrapWidth);
                break;
            case RichElement::Type::IMAGE: {
                const auto& image = static_cast<const RichElementImage&>(*element);
                Sprite* sprite = image.getTextureType() == TextureResType::PLIST
                                     ? Sprite::createWithSpriteFrameName(image.getFilePath())
                                     : Sprite::create(image.getFilePath());
                if (!sprite) {
                    log("RichText: the image \"%s\" cannot be shown", image.getFilePath().c_str());
                    break;
                }
                sprite->setAnchorPoint(Vec2::ZERO);
                const Size own = sprite->getContentSize();
                // A given width or height overrides the image's own, so a 32-point image with
                // width 64 scales by 2 across. Zero keeps the image's own size on that side.
                if (image.getWidth() > 0 && own.width > 0.0f) sprite->setScaleX(image.getWidth() / own.width);
                if (image.getHeight() > 0 && own.height > 0.0f) sprite->setScaleY(image.getHeight() / own.height);
                sprite->setColor(image.getColor());
                sprite->setOpacity(image.getOpacity());
                layOutBox(sprite, own.width * sprite->getScaleX(), own.height * sprite->getScaleY(), &lines, wrapWidth);
                break;
            }
            case RichElement::Type::CUSTOM: {
                Node* node = static_cast<const RichElementCustomNode&>(*element).getCustomNode();
                // A node shown elsewhere (or by an earlier format) moves here.
                if (node->getParent()) node->removeFromParent();
                const Rect box = node->getBoundingBox();
                layOutBox(node, box.size.width, box.size.height, &lines, wrapWidth);
                break;
            }
            case RichElement::Type::NEWLINE:
                // A newline element always starts a new line, so two in a row leave an empty line
                // between.
                lines.emplace_back();
                break;
        }
    }
    placeLines(lines, wrapWidth);
}

}  // namespace ui
}  // namespace engine
