/*
 * Creates node grids and draws them: visit brackets the target and the children between the active
 * grid's beforeDraw and afterDraw, so both are drawn through it. The node holds one reference each
 * to its grid and target, released on destruction.
 */
#include "engine/scene/NodeGrid.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Grid.h"

namespace engine {

NodeGrid* NodeGrid::create() { return create(Rect()); }

NodeGrid* NodeGrid::create(const Rect& rect) {
    auto* node = new NodeGrid();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->_gridRect = rect;
    node->autorelease();
    return node;
}

NodeGrid::~NodeGrid() {
    if (_grid) _grid->release();
    if (_gridTarget) _gridTarget->release();
}

void NodeGrid::setGrid(GridBase* grid) {
    // Flags the scene only when the grid changes; resetting the same grid does not.
    if (grid != _grid) markSceneChanged();
    retainInto(_grid, grid);
}

void NodeGrid::setTarget(Node* target) {
    if (target != _gridTarget) markSceneChanged();
    retainInto(_gridTarget, target);
}

void NodeGrid::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    // Held for the visit: an action stepped by a callback could drop it.
    RefPtr<GridBase> grid(_grid && _grid->isActive() ? _grid : nullptr);
    if (grid) grid->beforeDraw(renderer);
    // The target gets this node's own transform on top of the parent's, as a child would, before
    // the real children draw.
    if (_gridTarget) _gridTarget->visit(renderer, parentTransform * getNodeToParentTransform(), parentFlags);
    Node::visit(renderer, parentTransform, parentFlags);
    if (grid) grid->afterDraw(renderer, _globalZOrder);
}

}  // namespace engine
