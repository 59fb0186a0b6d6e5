#pragma once
// A node that draws cells of one texture, all of one size (`tileWidth` x
// `tileHeight`, row by row from the texture's top-left), as quads it keeps:
// subclasses fill the quads (updateAtlasValues), the node draws the first
// getQuadsToDraw() of them in one call, tinted with its displayed colour
// and opacity. Premultiplied textures blend with GL_ONE,
// GL_ONE_MINUS_SRC_ALPHA and take the colour times the opacity.
#include <string>
#include <vector>

#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/VertexTypes.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/BlendProtocol.h"

namespace engine {

class Texture2D;

class AtlasNode : public Node, public BlendProtocol {
public:
    /// Null (logged) when the image cannot be read or a cell does not fit it.
    static AtlasNode* create(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender);
    ~AtlasNode() override;

    bool initWithTileFile(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender);
    bool initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender);

    /// Fills the quads from what the node shows; the base node shows nothing.
    virtual void updateAtlasValues() {}

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    /// How many of the quads are drawn.
    void setQuadsToDraw(ssize_t count) {
        if (count != _quadsToDraw) markSceneChanged();
        _quadsToDraw = count;
    }
    ssize_t getQuadsToDraw() const { return _quadsToDraw; }

    void setBlendFunc(const BlendFunc& blendFunc) override {
        if (blendFunc != _blendFunc) markSceneChanged();
        _blendFunc = blendFunc;
    }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    AtlasNode() = default;
    /// Cell `index` (row by row) placed at `origin` in the node's space; the
    /// quads grow as needed.
    void setQuad(size_t quad, int index, const Vec2& origin);
    void updateColor() override;

    std::vector<V3F_C4B_T2F_Quad> _quads;
    ssize_t _quadsToDraw = 0;
    int _itemWidth = 0;
    int _itemHeight = 0;
    int _itemsPerRow = 0;
    int _itemsPerColumn = 0;

private:
    Color4B quadColour() const;

    Texture2D* _texture = nullptr;  // retained
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    QuadCommand _command;
};

}  // namespace engine
