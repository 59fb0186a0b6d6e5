#pragma once
// A node that shows an image file, a rectangle of it, or a traced polygon
// of it. The image must exist for the sprite to be made.
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/AutoPolygon.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/BlendProtocol.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node, public BlendProtocol {
public:
    ~Sprite() override;

    // Each create returns an autoreleased sprite, or null when it cannot be made.
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* create(const PolygonInfo& info);
    /// The frame of that name in the engine's frame cache; null when missing.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    virtual bool initWithPolygon(const PolygonInfo& info);
    /// Shows `rect` of `texture` (a zero rectangle: the whole texture); the
    /// content size becomes the rectangle's size. False for a null texture.
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    /// Shows the frame's rectangle of its texture. False for a null frame.
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    /// The texture shown (retained; may be null).
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }
    void setPolygonInfo(const PolygonInfo& info) { _polygonInfo = info; }
    const PolygonInfo& getPolygonInfo() const { return _polygonInfo; }

    const std::string& getFileName() const { return _fileName; }
    const Rect& getTextureRect() const { return _rect; }

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

private:
    std::string _fileName;
    Rect _rect;
    PolygonInfo _polygonInfo;
    BlendFunc _blendFunc;
    Texture2D* _texture = nullptr;
};

/// A node that draws its sprite descendants in one batch.
class SpriteBatchNode : public Node, public BlendProtocol {
public:
    static SpriteBatchNode* create();
    /// Every sprite below this node, depth first in child order.
    std::vector<Sprite*> getDescendants() const;

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

private:
    BlendFunc _blendFunc;
};

}  // namespace engine
