/*
 * Implements Follow. At init it records the point in the window's middle where the followed node
 * should sit. For a world rectangle it also records the range of target positions that keeps the
 * window inside it. Each step moves the target by minus the followed node's position from that
 * point and clamps the result into the range, or pins it when the rectangle is smaller than the
 * window on both axes.
 */
#include "engine/actions/ActionFollow.h"

#include <algorithm>

#include "engine/actions/ActionSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {

Follow* Follow::create(Node* followedNode, const Rect& rect) { return createWithOffset(followedNode, 0, 0, rect); }

Follow* Follow::createWithOffset(Node* followedNode, float xOffset, float yOffset, const Rect& rect) {
    auto* follow = new Follow();
    if (!follow->initWithTargetAndOffset(followedNode, xOffset, yOffset, rect)) {
        delete follow;
        return nullptr;
    }
    return autoreleased(follow);
}

Follow::~Follow() {
    if (_followedNode) _followedNode->release();
}

bool Follow::initWithTargetAndOffset(Node* followedNode, float xOffset, float yOffset, const Rect& rect) {
    if (!followedNode) {
        log("Follow - the node to follow should not be null");
        return false;
    }
    retainInto(_followedNode, followedNode);
    _worldRect = rect;
    // Any nonzero size or origin counts as a boundary, so only the default Rect() means none.
    _boundarySet = rect.size.width > 0 || rect.size.height > 0 || rect.origin.x != 0 || rect.origin.y != 0;
    _boundaryFullyCovered = false;
    _offsetX = xOffset;
    _offsetY = yOffset;
    const Size win = Director::getInstance()->getWinSize();
    _halfScreenSize = Vec2(win.width / 2 + xOffset, win.height / 2 + yOffset);
    if (_boundarySet) {
        // The target's positions that keep the window inside the rectangle.
        _leftBoundary = -((rect.origin.x + rect.size.width) - win.width);
        _rightBoundary = -rect.origin.x;
        _topBoundary = -rect.origin.y;
        _bottomBoundary = -((rect.origin.y + rect.size.height) - win.height);
        // A rectangle smaller than the window: the target stays in its middle.
        if (_rightBoundary < _leftBoundary) _rightBoundary = _leftBoundary = (_leftBoundary + _rightBoundary) / 2;
        if (_topBoundary < _bottomBoundary) _topBoundary = _bottomBoundary = (_topBoundary + _bottomBoundary) / 2;
        _boundaryFullyCovered = _topBoundary == _bottomBoundary && _leftBoundary == _rightBoundary;
    }
    return true;
}

Follow* Follow::clone() const { return createWithOffset(_followedNode, _offsetX, _offsetY, _worldRect); }

Follow* Follow::reverse() const { return clone(); }

// Init refuses a null node, so the followed node is present here.
bool Follow::isDone() const { return !_followedNode->isRunning(); }

void Follow::step(float dt) {
    if (!_target) return;
    const Vec2& followed = _followedNode->getPosition();
    // A followed node at (300, 100) with half-size (240, 160) gives the target (-60, 60), which
    // puts the node in the middle of the window.
    Vec2 position(_halfScreenSize.x - followed.x, _halfScreenSize.y - followed.y);
    if (_boundarySet) {
        if (_boundaryFullyCovered) {
            position = Vec2(_leftBoundary, _bottomBoundary);
        } else {
            position.x = std::min(std::max(position.x, _leftBoundary), _rightBoundary);
            position.y = std::min(std::max(position.y, _bottomBoundary), _topBoundary);
        }
    }
    _target->setPosition(position);
}

}  // namespace engine
