#pragma once
// A named part of a texture that sprites show: the texture (retained, or
// loaded from its file on first use), the rectangle of it in pixels, whether
// the part is stored turned a quarter clockwise in the texture (sprite
// sheets pack frames so), and, for a frame whose transparent border was
// trimmed away, the offset of the kept part's centre from the centre of the
// original picture (y up) and the original size.
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/AutoPolygon.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    /// An autoreleased frame, or null for a null texture. Not rotated,
    /// untrimmed: the original size is the rectangle's.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);
    /// The same with the texture's file, loaded through TextureCache when
    /// the frame is first drawn; null for an empty name.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    ~SpriteFrame() override;

    /// The texture; a frame made from a file name loads it now (null when
    /// the file cannot be read).
    Texture2D* getTexture();
    Texture2D* getTexture() const { return const_cast<SpriteFrame*>(this)->getTexture(); }
    void setTexture(Texture2D* texture);
    const std::string& getTextureFilename() const { return _textureFilename; }

    /// The part of the texture, in pixels (its size unrotated).
    const Rect& getRect() const { return _rect; }
    const Rect& getRectInPixels() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffset() const { return _offset; }
    const Vec2& getOffsetInPixels() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    const Size& getOriginalSizeInPixels() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }
    /// The anchor point a sprite takes from the frame (only when one was set).
    bool hasAnchorPoint() const { return _hasAnchorPoint; }
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    void setAnchorPoint(const Vec2& anchorPoint) {
        _anchorPoint = anchorPoint;
        _hasAnchorPoint = true;
    }
    /// Triangles a sheet gave for the frame (polygon sprites); empty otherwise.
    const PolygonInfo& getPolygonInfo() const { return _polygonInfo; }
    void setPolygonInfo(const PolygonInfo& info) { _polygonInfo = info; }
    bool hasPolygonInfo() const { return !_polygonInfo.triangles.verts.empty(); }

    /// A copy (same texture, own geometry), autoreleased.
    SpriteFrame* clone() const;

private:
    SpriteFrame() = default;

    Texture2D* _texture = nullptr;  // retained
    std::string _textureFilename;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
    Vec2 _anchorPoint;
    bool _hasAnchorPoint = false;
    PolygonInfo _polygonInfo;
};

}  // namespace engine
