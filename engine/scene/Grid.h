#pragma once
// The grids that grid actions (ActionGrid.h) distort. A node grid
// (NodeGrid.h) with an active grid draws its children into a window-sized
// texture first, then shows that texture through the grid: a mesh of
// vertices in window points that the running action moves. Grid3D is one
// sheet of (columns + 1) x (rows + 1) shared vertices (waves, lenses,
// twirls, page curls); TiledGrid3D is columns x rows loose tiles of four
// corners each (shaking, shuffling, fading tiles).
//
// Vertices have a depth: the mesh is seen in perspective from a point in
// front of the window's middle (as a scene seen by the default 3D camera),
// so that a vertex raised towards the viewer looks larger, and nearer
// triangles cover farther ones.
//
// The texture is drawn again only when what the children draw changed
// (their commands, or a picture change outside them), so a grid that stands
// still costs no redraw of the window.
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec3.h"
#include "engine/renderer/FrameSignature.h"
#include "engine/renderer/SceneChanges.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class Renderer;
class RenderTexture;

/// The four corners of a tile.
struct Quad3 {
    Vec3 bl, br, tl, tr;
};

class GridBase : public Ref {
public:
    /// Grids larger than this (vertices of one mesh) are refused.
    static const int kMostVertices = 65536;

    ~GridBase() override;

    /// Whether its node draws through it.
    bool isActive() const { return _active; }
    void setActive(bool active) {
        if (active != _active) markSceneChanged();
        _active = active;
    }
    /// How many of the next grid actions take this grid as it stands
    /// (distortion included) instead of starting from a new one.
    int getReuseGrid() const { return _reuseGrid; }
    void setReuseGrid(int reuseGrid) { _reuseGrid = reuseGrid; }
    /// Columns and rows. A new size is refused (logged) when not positive
    /// or too large; the vertices start over undistorted.
    const Size& getGridSize() const { return _gridSize; }
    void setGridSize(const Size& gridSize);
    /// The size of one cell in points.
    const Vec2& getStep() const { return _step; }
    void setStep(const Vec2& step) {
        _step = step;
        markSceneChanged();
    }
    /// Shows the texture upside down.
    bool isTextureFlipped() const { return _textureFlipped; }
    void setTextureFlipped(bool flipped) {
        if (flipped != _textureFlipped) markSceneChanged();
        _textureFlipped = flipped;
    }
    /// The part of the window (points) the grid covers; a rectangle of no
    /// size covers the whole window.
    const Rect& getGridRect() const { return _gridRect; }
    void setGridRect(const Rect& rect);

    /// The grid's node starts drawing its children: they are gathered.
    void beforeDraw(Renderer* renderer);
    /// They are drawn into the texture (when changed), and the grid's mesh
    /// is queued at `globalZOrder`.
    void afterDraw(Renderer* renderer, float globalZOrder);

    /// The present distortion becomes the grid's undistorted state.
    virtual void reuse() = 0;
    /// Puts every vertex back at its undistorted place.
    virtual void calculateVertexPoints() = 0;

protected:
    GridBase() = default;
    bool initWithSize(const Size& gridSize, const Rect& rect);
    /// Whether `size` may be used: whole, positive and within kMostVertices.
    virtual bool acceptsSize(const Size& size) const = 0;
    /// The mesh: vertices in window points (depth kept), texture
    /// coordinates, and triangles (three indices each).
    virtual void buildMesh(std::vector<V3F_C4B_T2F>* vertices, std::vector<unsigned short>* indices) const = 0;
    /// A vertex at a window point, textured with the picture at that point.
    V3F_C4B_T2F meshVertex(const Vec3& position, const Vec3& picturePoint) const;

    bool _active = false;
    int _reuseGrid = 0;
    Size _gridSize;
    Vec2 _step;
    bool _textureFlipped = false;
    Rect _gridRect;

private:
    bool ensureTarget();
    void queueMesh(Renderer* renderer, float globalZOrder);

    RenderTexture* _target = nullptr;  // retained
    Size _targetSize;
    bool _captured = false;
    FrameSignature _capturedSignature;
    uint64_t _capturedOutsideChanges = 0;
    std::vector<V3F_C4B_T2F> _meshVertices;
    std::vector<unsigned short> _meshIndices;
    TrianglesCommand _command;
};

/// One sheet of shared vertices.
class Grid3D : public GridBase {
public:
    /// Autoreleased; null (logged) for a size that is refused. The rectangle
    /// as for setGridRect.
    static Grid3D* create(const Size& gridSize, const Rect& rect = Rect());
    /// Whether a grid of `gridSize` can be made (logged when not).
    static bool acceptable(const Size& gridSize);

    /// The vertex at column x, row y (0 to the size, inclusive); outside the
    /// grid: (0, 0, 0), logged; a set there is ignored.
    Vec3 getVertex(const Vec2& position) const;
    Vec3 getOriginalVertex(const Vec2& position) const;
    void setVertex(const Vec2& position, const Vec3& vertex);

    void reuse() override;
    void calculateVertexPoints() override;

protected:
    Grid3D() = default;
    bool acceptsSize(const Size& size) const override;
    void buildMesh(std::vector<V3F_C4B_T2F>* vertices, std::vector<unsigned short>* indices) const override;

private:
    int indexOf(const Vec2& position, const char* what) const;

    std::vector<Vec3> _vertices;
    std::vector<Vec3> _originalVertices;
};

/// Loose tiles.
class TiledGrid3D : public GridBase {
public:
    static TiledGrid3D* create(const Size& gridSize, const Rect& rect = Rect());
    static bool acceptable(const Size& gridSize);

    /// The tile at column x, row y (0 to the size, exclusive); outside the
    /// grid: an empty tile, logged; a set there is ignored.
    Quad3 getTile(const Vec2& position) const;
    Quad3 getOriginalTile(const Vec2& position) const;
    void setTile(const Vec2& position, const Quad3& tile);

    void reuse() override;
    void calculateVertexPoints() override;

protected:
    TiledGrid3D() = default;
    bool acceptsSize(const Size& size) const override;
    void buildMesh(std::vector<V3F_C4B_T2F>* vertices, std::vector<unsigned short>* indices) const override;

private:
    int indexOf(const Vec2& position, const char* what) const;

    std::vector<Quad3> _tiles;
    std::vector<Quad3> _originalTiles;
};

}  // namespace engine
