#pragma once
// Grid actions: effects that distort what a node grid (NodeGrid.h) draws by
// moving the vertices of its grid (Grid.h) over time. Starting on a node
// grid, a grid action gives it a new active grid of its kind and size,
// unless the node grid's grid is to be reused (ReuseGrid), in which case it
// goes on from the distortion the previous action left. The grid stays
// active after the action ends, showing its last state, until a StopGrid.
// On a node that is no node grid a grid action only takes its time (logged).
//
// The effects are in ActionGrid3D.h (one sheet) and ActionTiledGrid.h
// (loose tiles); here are their bases, the actions that change the
// amplitude of a waving effect over time, and the instants that stop or
// keep a grid.
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"
#include "engine/base/Vec3.h"
#include "engine/scene/Grid.h"

namespace engine {

class NodeGrid;

class GridAction : public ActionInterval {
public:
    /// A grid action of no grid: it takes its time and distorts nothing.
    static GridAction* create(float duration);
    GridAction* clone() const override;
    /// The same effect played backwards.
    ActionInterval* reverse() const override;
    void startWithTarget(Node* target) override;

    /// A new grid of the action's kind and size over the target's grid
    /// rectangle (autoreleased); null for a plain grid action.
    virtual GridBase* getGrid();
    const Size& getGridSize() const { return _gridSize; }
    bool initWithDuration(float duration, const Size& gridSize);

protected:
    GridAction() = default;
    /// The target as a node grid, or null.
    NodeGrid* gridNode() const;
    /// Whether `grid` is of this action's kind.
    virtual bool isOwnKind(GridBase* grid) const { return false; }

    Size _gridSize;
};

/// The effects on one sheet of vertices.
class Grid3DAction : public GridAction {
public:
    GridBase* getGrid() override;
    /// The vertices of the target's grid (see Grid3D); (0, 0, 0) without one.
    Vec3 getVertex(const Vec2& position) const;
    Vec3 getOriginalVertex(const Vec2& position) const;
    void setVertex(const Vec2& position, const Vec3& vertex);
    /// The rectangle the target's grid covers (the window without one).
    Rect getGridRect() const;

protected:
    bool isOwnKind(GridBase* grid) const override;
    Grid3D* grid3D() const;
    /// Calls `change(x, y, vertex)` for every vertex of the grid, the vertex
    /// starting at its undistorted place, and sets what it leaves.
    template <class Change>
    void forEachVertex(Change change);
};

/// The effects on loose tiles.
class TiledGrid3DAction : public GridAction {
public:
    GridBase* getGrid() override;
    Quad3 getTile(const Vec2& position) const;
    Quad3 getOriginalTile(const Vec2& position) const;
    void setTile(const Vec2& position, const Quad3& tile);

protected:
    bool isOwnKind(GridBase* grid) const override;
    TiledGrid3D* tiledGrid() const;
    /// Calls `change(x, y, tile)` for every tile of the grid, the tile
    /// starting undistorted, and sets what it leaves.
    template <class Change>
    void forEachTile(Change change);
};

/// Runs a waving grid action with its amplitude rising to full and falling
/// back (rate: the power of the curve, 1 by default).
class AccelDeccelAmplitude : public ActionInterval {
public:
    /// Autoreleased; null for a null action. Retains the action.
    static AccelDeccelAmplitude* create(ActionInterval* action, float duration);
    ~AccelDeccelAmplitude() override;
    bool initWithAction(ActionInterval* action, float duration);
    float getRate() const { return _rate; }
    void setRate(float rate) { _rate = rate; }

    AccelDeccelAmplitude* clone() const override;
    AccelDeccelAmplitude* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    AccelDeccelAmplitude() = default;
    /// The share of the amplitude at `time`.
    virtual float amplitudeAt(float time) const;

    ActionInterval* _other = nullptr;
    float _rate = 1.0f;
};

/// The amplitude rising from nothing to full.
class AccelAmplitude : public AccelDeccelAmplitude {
public:
    static AccelAmplitude* create(ActionInterval* action, float duration);
    AccelAmplitude* clone() const override;
    AccelAmplitude* reverse() const override;

protected:
    AccelAmplitude() = default;
    float amplitudeAt(float time) const override;
};

/// The amplitude falling from full to nothing.
class DeccelAmplitude : public AccelDeccelAmplitude {
public:
    static DeccelAmplitude* create(ActionInterval* action, float duration);
    DeccelAmplitude* clone() const override;
    DeccelAmplitude* reverse() const override;

protected:
    DeccelAmplitude() = default;
    float amplitudeAt(float time) const override;
};

/// Makes the target node grid draw plainly again.
class StopGrid : public ActionInstant {
public:
    static StopGrid* create();
    StopGrid* clone() const override;
    StopGrid* reverse() const override;
    void update(float time) override;

protected:
    StopGrid() = default;
};

/// Lets the next `times` grid actions on the target go on from its grid as
/// it stands.
class ReuseGrid : public ActionInstant {
public:
    static ReuseGrid* create(int times);
    ReuseGrid* clone() const override;
    ReuseGrid* reverse() const override;
    void update(float time) override;

protected:
    ReuseGrid() = default;
    int _times = 0;
};

template <class Change>
void Grid3DAction::forEachVertex(Change change) {
    Grid3D* grid = grid3D();
    if (!grid) return;
    const int columns = static_cast<int>(_gridSize.width), rows = static_cast<int>(_gridSize.height);
    for (int x = 0; x <= columns; ++x) {
        for (int y = 0; y <= rows; ++y) {
            const Vec2 at(static_cast<float>(x), static_cast<float>(y));
            Vec3 vertex = grid->getOriginalVertex(at);
            change(x, y, vertex);
            grid->setVertex(at, vertex);
        }
    }
}

template <class Change>
void TiledGrid3DAction::forEachTile(Change change) {
    TiledGrid3D* grid = tiledGrid();
    if (!grid) return;
    const int columns = static_cast<int>(_gridSize.width), rows = static_cast<int>(_gridSize.height);
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            const Vec2 at(static_cast<float>(x), static_cast<float>(y));
            Quad3 tile = grid->getOriginalTile(at);
            change(x, y, tile);
            grid->setTile(at, tile);
        }
    }
}

}  // namespace engine
