#pragma once
// A node whose children (and its target, a node drawn as if it were its
// first child) are drawn through a grid while the grid is active: the grid
// actions (ActionGrid.h) run on a node grid and distort what it draws.
// Without an active grid it draws like any node.
//
//   auto* cards = NodeGrid::create();
//   cards->addChild(hand);
//   cards->runAction(Waves3D::create(2, Size(15, 10), 3, 20));
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {

class GridBase;

class NodeGrid : public Node {
public:
    static NodeGrid* create();
    /// The grid of its actions covers `rect` (window points) only.
    static NodeGrid* create(const Rect& rect);
    ~NodeGrid() override;

    GridBase* getGrid() const { return _grid; }
    /// Retains the grid; null takes it away.
    void setGrid(GridBase* grid);
    /// A node drawn inside the grid before the children, without being one
    /// (retained; null takes it away).
    void setTarget(Node* target);
    Node* getTarget() const { return _gridTarget; }
    /// The part of the window the grids of its actions cover (no size: all).
    const Rect& getGridRect() const { return _gridRect; }
    void setGridRect(const Rect& rect) { _gridRect = rect; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    NodeGrid() = default;

private:
    GridBase* _grid = nullptr;    // retained
    Node* _gridTarget = nullptr;  // retained
    Rect _gridRect;
};

}  // namespace engine
