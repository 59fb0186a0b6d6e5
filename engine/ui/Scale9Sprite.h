#pragma once
// A picture that stretches without smearing its border: the nine-slice
// sprite. Cap insets cut the picture into a 3 x 3 grid; at any content size
// the four corners keep their own size, the top and bottom edges stretch
// along x only, the left and right edges along y only and the centre along
// both. (A size smaller than two corners shrinks the corners of that axis
// alike and leaves no centre.) Cap insets are a rectangle in the picture's
// own size, measured from its top-left corner: its x is the left inset, its
// y the top inset; the right and bottom insets are what is left. Zero cap
// insets cut the picture in thirds.
//
// The picture is an image file (or a rectangle of it) or a sprite frame of a
// sheet, rotated or trimmed. Without slicing (the simple rendering type) the
// whole picture is one quad stretched to the content size. It draws its
// quads in one command of the renderer's quad drawing, so that consecutive
// pictures of one texture batch with each other and with sprites. Its colour
// and opacity are the displayed ones, and it passes them on to its children.
// The grey state draws the picture in shades of grey.
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/VertexTypes.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/BlendProtocol.h"

namespace engine {

class Sprite;
class SpriteFrame;
class Texture2D;

namespace ui {

class Scale9Sprite : public Node, public BlendProtocol {
public:
    enum class State { NORMAL, GRAY };
    enum class RenderingType { SIMPLE, SLICE };

    // Each create returns an autoreleased picture, or null when its image
    // cannot be had (the file or frame is logged with its name).
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file);
    /// `rect` of the file's image (a zero rectangle: all of it).
    static Scale9Sprite* create(const std::string& file, const Rect& rect);
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    /// The frame of that name in the engine's frame cache.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);

    /// No picture, no size.
    bool init() override;
    bool initWithFile(const std::string& file, const Rect& rect = Rect::ZERO, const Rect& capInsets = Rect::ZERO);
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    bool initWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);

    /// Shows another picture with these cap insets; the content size becomes
    /// the picture's size. False (and nothing changed) for a null frame.
    bool setSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    /// Shows `rect` of the sprite's texture (stored rotated or not); the
    /// original size is the rectangle's. False for a sprite without texture.
    bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    /// The same for a trimmed part: `offset` of its centre from the original
    /// picture's centre (y up), and the original size.
    bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                          const Size& originalSize, const Rect& capInsets);
    /// A new picture of the same image with other cap insets, at this one's size.
    Scale9Sprite* resizableSpriteWithCapInsets(const Rect& capInsets) const;

    /// Cap insets as set (zero: thirds); cut to the picture.
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    void setInsetLeft(float inset);
    void setInsetTop(float inset);
    void setInsetRight(float inset);
    void setInsetBottom(float inset);
    float getInsetLeft() const { return _insetLeft; }
    float getInsetTop() const { return _insetTop; }
    float getInsetRight() const { return _insetRight; }
    float getInsetBottom() const { return _insetBottom; }

    /// The size the picture is drawn at (the content size).
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return _contentSize; }
    /// The picture's own size (a trimmed frame's untrimmed size).
    const Size& getOriginalSize() const { return _originalSize; }

    /// Slicing on (the default) or the whole picture stretched.
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _renderingType == RenderingType::SLICE; }
    void setRenderingType(RenderingType type);
    RenderingType getRenderingType() const { return _renderingType; }
    void setState(State state);
    State getState() const { return _state; }

    /// Mirrors the picture about the vertical (horizontal) middle of the content.
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    /// A sprite showing the whole picture unsliced (made on first use, not a child).
    Sprite* getSprite();
    Texture2D* getTexture() const { return _texture; }
    /// The part of the texture shown, in pixels (its size unrotated).
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rotated; }
    /// Whether there is a picture to draw.
    bool hasPicture() const { return _texture != nullptr; }

    void setBlendFunc(const BlendFunc& blendFunc) override {
        _blendFunc = blendFunc;
        markSceneChanged();
    }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    /// The quads as drawn (node space), built on demand.
    const std::vector<V3F_C4B_T2F_Quad>& getQuads();

    ~Scale9Sprite() override;

protected:
    Scale9Sprite() = default;
    void updateColor() override;

private:
    /// Takes the picture; the content size becomes its original size.
    bool show(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize,
              const Rect& capInsets);
    /// The insets from the cap insets (thirds for zero ones), cut to the picture.
    void updateInsets();
    void buildQuads();
    Color4B vertexColor() const;

    Texture2D* _texture = nullptr;  // retained
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
    Rect _capInsets;
    float _insetLeft = 0, _insetTop = 0, _insetRight = 0, _insetBottom = 0;
    RenderingType _renderingType = RenderingType::SLICE;
    State _state = State::NORMAL;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _opacityModifyRGB = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    RefPtr<Sprite> _sprite;

    std::vector<V3F_C4B_T2F_Quad> _quads;
    bool _quadsDirty = true;
    QuadCommand _command;
};

}  // namespace ui
}  // namespace engine
