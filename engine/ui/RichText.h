#pragma once
// Rich text: a run of elements (text in its own font, size, colour, opacity
// and effects; images; any node; line breaks) laid out in lines like a
// paragraph. With a width (ignoreContentAdaptWithSize(false) and
// setContentSize) the lines wrap at it, between words or between any two
// characters; without one each line runs as long as its elements. Every
// element of a line stands on the line's baseline: text by its own
// baseline, images and nodes by their bottom edge; a line is as tall as its
// tallest element above the baseline plus its deepest below. The height
// follows the lines (plus the vertical space between them), so a chat
// window reads getContentSize() after formatText() to place the line.
//
// The elements are drawn by the engine's labels and sprites, made again at
// each format: formatText() lays out at once, and a rich text that changed
// lays itself out before it is drawn.
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/ui/Widget.h"

namespace engine {

class Label;

namespace ui {

class RichElement : public Ref {
public:
    enum class Type { TEXT = 0, IMAGE = 1, CUSTOM = 2, NEWLINE = 3 };

    bool init(int tag, const Color3B& color, uint8_t opacity);
    Type getType() const { return _type; }
    int getTag() const { return _tag; }
    const Color3B& getColor() const { return _color; }
    uint8_t getOpacity() const { return _opacity; }

protected:
    explicit RichElement(Type type) : _type(type) {}

    Type _type;
    int _tag = 0;
    Color3B _color = Color3B::WHITE;
    uint8_t _opacity = 255;
};

class RichElementText : public RichElement {
public:
    enum : uint32_t {
        ITALICS_FLAG = 1 << 0,
        BOLD_FLAG = 1 << 1,
        UNDERLINE_FLAG = 1 << 2,
        STRIKETHROUGH_FLAG = 1 << 3,
        URL_FLAG = 1 << 4,
        OUTLINE_FLAG = 1 << 5,
        SHADOW_FLAG = 1 << 6,
        GLOW_FLAG = 1 << 7,
    };

    /// `fontName`: a font file, else an installed family. The effect
    /// colours and sizes count only with their flags; a URL is kept with
    /// the text (and underlines it) but opens nothing.
    static RichElementText* create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                   const std::string& fontName, float fontSize, uint32_t flags = 0,
                                   const std::string& url = "", const Color3B& outlineColor = Color3B::WHITE,
                                   int outlineSize = -1, const Color3B& shadowColor = Color3B::BLACK,
                                   const Size& shadowOffset = Size(2.0f, -2.0f), int shadowBlurRadius = 0,
                                   const Color3B& glowColor = Color3B::WHITE);

    const std::string& getText() const { return _text; }
    const std::string& getFontName() const { return _fontName; }
    float getFontSize() const { return _fontSize; }
    uint32_t getFlags() const { return _flags; }
    const std::string& getUrl() const { return _url; }
    /// A label showing `text` in this element's font, colour, opacity and effects.
    Label* makeLabel(const std::string& text) const;

private:
    RichElementText() : RichElement(Type::TEXT) {}

    std::string _text;
    std::string _fontName;
    float _fontSize = 0.0f;
    uint32_t _flags = 0;
    std::string _url;
    Color3B _outlineColor;
    int _outlineSize = -1;
    Color3B _shadowColor;
    Size _shadowOffset;
    int _shadowBlurRadius = 0;
    Color3B _glowColor;
};

class RichElementImage : public RichElement {
public:
    /// `filePath`: an image file, or a frame of the sprite-frame cache (PLIST).
    static RichElementImage* create(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath,
                                    const std::string& url = "", TextureResType texType = TextureResType::LOCAL);

    /// The image drawn this wide (high); 0 or less: its own size.
    void setWidth(int width) { _width = width; }
    void setHeight(int height) { _height = height; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }
    const std::string& getFilePath() const { return _filePath; }
    TextureResType getTextureType() const { return _texType; }

private:
    RichElementImage() : RichElement(Type::IMAGE) {}

    std::string _filePath;
    std::string _url;
    TextureResType _texType = TextureResType::LOCAL;
    int _width = -1;
    int _height = -1;
};

class RichElementCustomNode : public RichElement {
public:
    /// The node stands in the line by its bounding box; its colour and
    /// opacity are its own. Null for a null node.
    static RichElementCustomNode* create(int tag, const Color3B& color, uint8_t opacity, Node* customNode);
    Node* getCustomNode() const { return _customNode; }

private:
    RichElementCustomNode() : RichElement(Type::CUSTOM) {}

    RefPtr<Node> _customNode;
};

class RichElementNewLine : public RichElement {
public:
    /// Ends the line; the next element starts the next one.
    static RichElementNewLine* create(int tag, const Color3B& color, uint8_t opacity);

private:
    RichElementNewLine() : RichElement(Type::NEWLINE) {}
};

class RichText : public Widget {
public:
    enum class WrapMode { WRAP_PER_WORD = 0, WRAP_PER_CHAR = 1 };
    enum class HorizontalAlignment { LEFT = 0, CENTER = 1, RIGHT = 2 };

    static RichText* create();
    bool init() override;

    void pushBackElement(RichElement* element);
    /// At `index` (0 is the first; past the end: last). A null element is ignored.
    void insertElement(RichElement* element, int index);
    /// The element at `index`; nothing for an index out of the list.
    void removeElement(int index);
    void removeElement(RichElement* element);
    const std::vector<RefPtr<RichElement>>& getElements() const { return _elements; }

    /// Space between two lines.
    void setVerticalSpace(float space);
    float getVerticalSpace() const { return _verticalSpace; }
    void setWrapMode(WrapMode mode);
    WrapMode getWrapMode() const { return _wrapMode; }
    void setHorizontalAlignment(HorizontalAlignment alignment);
    HorizontalAlignment getHorizontalAlignment() const { return _alignment; }

    /// Lays the elements out now (when something changed since the last
    /// time); the content size is then the text's.
    void formatText();

    /// False: lines wrap at the width set with setContentSize.
    void ignoreContentAdaptWithSize(bool ignore) override;
    /// The width the lines wrap at (the height follows the text).
    void setContentSize(const Size& size) override;

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    RichText() = default;

private:
    struct Item;
    struct Line;
    void layOutText(const RichElementText& element, std::vector<Line>* lines, float wrapWidth);
    void layOutBox(Node* node, float width, float height, std::vector<Line>* lines, float wrapWidth);
    void placeLines(std::vector<Line>& lines, float wrapWidth);

    std::vector<RefPtr<RichElement>> _elements;
    RefPtr<Node> _container;  // holds what the elements draw
    Size _customSize;
    float _verticalSpace = 0.0f;
    WrapMode _wrapMode = WrapMode::WRAP_PER_WORD;
    HorizontalAlignment _alignment = HorizontalAlignment::LEFT;
    bool _formatDirty = true;
};

}  // namespace ui
}  // namespace engine
