#pragma once
// Follow: moves its target (a layer or the scene) so that a node inside it
// stays in the middle of the window, as a camera that follows a player.
// With a world rectangle the view stays inside it: the target moves no
// further than where the rectangle's edge meets the window's. It runs until
// the followed node leaves the running scene.
#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

class Follow : public Action {
public:
    /// Autoreleased; null for a null node. A rectangle of no size sets no
    /// boundary. Retains the followed node.
    static Follow* create(Node* followedNode, const Rect& rect = Rect());
    /// The followed node is kept `xOffset`, `yOffset` points from the middle.
    static Follow* createWithOffset(Node* followedNode, float xOffset, float yOffset, const Rect& rect = Rect());
    ~Follow() override;

    bool isBoundarySet() const { return _boundarySet; }
    void setBoundarySet(bool value) { _boundarySet = value; }

    Follow* clone() const override;
    /// Following has no direction: a copy.
    Follow* reverse() const override;
    bool isDone() const override;
    void step(float dt) override;

protected:
    Follow() = default;
    bool initWithTargetAndOffset(Node* followedNode, float xOffset, float yOffset, const Rect& rect);

    Node* _followedNode = nullptr;  // retained
    bool _boundarySet = false;
    bool _boundaryFullyCovered = false;
    Vec2 _halfScreenSize;
    float _leftBoundary = 0.0f;
    float _rightBoundary = 0.0f;
    float _topBoundary = 0.0f;
    float _bottomBoundary = 0.0f;
    float _offsetX = 0.0f;
    float _offsetY = 0.0f;
    Rect _worldRect;
};

}  // namespace engine
