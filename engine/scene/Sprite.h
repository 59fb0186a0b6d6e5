#pragma once
// A node that shows a texture: an image file, a rectangle of it, a sprite
// frame of a sheet (rotated or trimmed), or the triangles of a polygon
// information. It draws one textured quad (or its triangles) through the
// renderer, which batches consecutive sprites of one texture, program and
// blend function into one draw call.
//
// The quad sits in the node's content (the frame's original size for a
// trimmed frame, the trimmed part placed by the frame's offset). Its colour
// is the displayed colour and opacity (cascaded from the parents), the
// colour multiplied by the opacity when the texture's alpha is
// premultiplied. Textures with premultiplied alpha blend with GL_ONE,
// GL_ONE_MINUS_SRC_ALPHA, others with GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA.
// A sprite without a texture shows a white rectangle (of its texture rect).
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/VertexTypes.h"
#include "engine/scene/AutoPolygon.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/BlendProtocol.h"

namespace engine {

class SpriteBatchNode;
class SpriteFrame;
class Texture2D;
class TextureAtlas;

class Sprite : public Node, public BlendProtocol {
public:
    Sprite() = default;
    ~Sprite() override;

    // Each create returns an autoreleased sprite, or null when it cannot be
    // made (a file that cannot be read is logged with its name).
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* create(const PolygonInfo& info);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// The frame of that name in the engine's frame cache; null when missing.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    /// An empty sprite (no texture, no size).
    bool init() override;
    /// Shows `rect` of the file's texture (a zero rectangle: all of it).
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    /// Shows the polygon's triangles of its file's texture.
    virtual bool initWithPolygon(const PolygonInfo& info);
    /// Shows `rect` of `texture` (a zero rectangle: the whole texture); the
    /// content size becomes the rectangle's size. False for a null texture.
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    /// Shows the frame. False for a null frame.
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    /// The texture shown (retained); null shows white (getTexture stays
    /// null). The blend function follows the texture's alpha.
    virtual void setTexture(Texture2D* texture);
    /// The texture of an image file (logged and kept as it is when it cannot be read).
    virtual void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return _texture; }

    /// The part of the texture shown (points, unrotated size) and the
    /// content size, which for a trimmed frame is the original size.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    /// Where the quad starts inside the content (trimmed frames).
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    /// Shows another frame (its texture, rectangle, rotation and trim).
    virtual void setSpriteFrame(SpriteFrame* frame);
    virtual void setSpriteFrame(const std::string& frameName);
    /// A new frame of what is shown now (autoreleased).
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;
    /// Shows frame `frameIndex` (from 0) of the animation of that name in the
    /// engine's animation cache; a missing animation or frame is logged and
    /// changes nothing.
    void setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex);

    /// The batch node the sprite draws in: its parent, or the batch of the
    /// sprite it is a child of; null otherwise.
    SpriteBatchNode* getBatchNode() const;
    /// The sprite's quad in its batch's atlas (SpriteBatchNode::getTextureAtlas);
    /// -1 outside a batch.
    ssize_t getAtlasIndex() const;
    /// Its batch's atlas (null outside a batch).
    TextureAtlas* getTextureAtlas() const;

    /// Mirrors the picture about the vertical (horizontal) axis of the content.
    void setFlippedX(bool flippedX);
    void setFlippedY(bool flippedY);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void setPolygonInfo(const PolygonInfo& info);
    const PolygonInfo& getPolygonInfo() const { return _polygonInfo; }

    void setBlendFunc(const BlendFunc& blendFunc) override {
        if (blendFunc != _blendFunc) markSceneChanged();
        _blendFunc = blendFunc;
    }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    /// The quad in node space, as drawn.
    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }
    /// The file the sprite was made from (empty otherwise).
    const std::string& getFileName() const { return _fileName; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    void updateColor() override;

private:
    /// The initialisers' common part; a null texture shows white.
    bool show(Texture2D* texture, const Rect& rect, bool rotated);
    void setTextureCoords(const Rect& rect);
    void setVertexRect(const Rect& rect);
    void updateBlendFunc();
    /// Places the quad (or the polygon's triangles) from rect, offset and flips.
    void updateVertices();
    void applyPolygonColors();

    Texture2D* _texture = nullptr;  // retained
    std::string _fileName;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _opacityModifyRGB = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    V3F_C4B_T2F_Quad _quad;
    PolygonInfo _polygonInfo;
    /// The polygon's vertices as drawn (flipped and coloured).
    std::vector<V3F_C4B_T2F> _polygonVertices;
    bool _usePolygon = false;
    bool _insideBounds = true;
    QuadCommand _quadCommand;
    TrianglesCommand _trianglesCommand;
};

/// A node for many sprites of one texture. The renderer draws consecutive
/// sprites of one texture in one call anyway; the batch node keeps the
/// texture and blend function its sprites share.
class SpriteBatchNode : public Node, public BlendProtocol {
public:
    static SpriteBatchNode* create();
    /// The batch of an image file's texture; null when it cannot be read.
    static SpriteBatchNode* create(const std::string& fileImage, ssize_t capacity = 29);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, ssize_t capacity = 29);
    ~SpriteBatchNode() override;

    bool initWithTexture(Texture2D* texture, ssize_t capacity = 29);
    bool initWithFile(const std::string& fileImage, ssize_t capacity = 29);
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);

    /// A sprite child takes the batch's blend function; one of another
    /// texture is logged (it still draws, in a call of its own).
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    using Node::addChild;

    /// Every sprite below this node, depth first in child order.
    std::vector<Sprite*> getDescendants() const;

    /// The batch's quads, one per sprite in the order of getDescendants, in
    /// the batch's space, brought up to date. The capacity grows by a third
    /// as sprites join beyond it.
    TextureAtlas* getTextureAtlas() const;
    /// Replaces the atlas (retained; its texture becomes the batch's); null is refused.
    void setTextureAtlas(TextureAtlas* atlas);
    /// Makes room for at least `newCapacity` quads.
    void reserveCapacity(ssize_t newCapacity);
    /// Grows the capacity by a third.
    void increaseAtlasCapacity();
    /// Removes the child at `index` of the children (logged when there is none).
    void removeChildAtIndex(ssize_t index, bool doCleanup);
    /// The atlas index of a sprite of the batch (-1 for another node).
    ssize_t atlasIndexForChild(Sprite* sprite) const;
    /// The lowest and highest atlas index of a sprite and the sprites below it.
    ssize_t lowestAtlasIndexInChild(Sprite* sprite) const;
    ssize_t highestAtlasIndexInChild(Sprite* sprite) const;

    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

private:
    /// Grows the capacity by thirds until `count` quads fit.
    void fitCapacity(ssize_t count) const;

    Texture2D* _texture = nullptr;  // retained
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    TextureAtlas* _textureAtlas = nullptr;  // retained
};

}  // namespace engine
