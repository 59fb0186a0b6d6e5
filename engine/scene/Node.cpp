/*
 * Implements the scene-graph node: a tree whose children are kept in drawing order (local z order,
 * then order of arrival), with setters that mark the local transform dirty and the scene changed.
 * Opacity and colour are stored as real values and pushed down as displayed values wherever
 * cascading is on. The constructor retains the Director's event dispatcher, scheduler and action
 * manager; actions, scheduling and listeners are forwarded to them, and they are paused or resumed
 * with the node's enter and exit phases. addChild runs the enter phases at once when the parent is
 * already running. visit sorts the children if needed, draws those with negative z, then the node,
 * then the rest.
 */
#include "engine/scene/Node.h"
#include "engine/scene/NodeSearch.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/ScriptSupport.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentContainer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"

namespace engine {
namespace {
// The order of arrival the next child takes.
unsigned int s_globalOrderOfArrival = 1;

// Children in drawing order: by local z order, then by order of arrival.
bool drawsBefore(const Node* a, const Node* b) {
    // Local z decides first: a child at z -1 draws before one at z 0, whatever their arrival. At
    // equal z the smaller arrival number draws first, e.g. arrivals 3 and 5 at z 0 give the one
    // with 3 first.
    if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}
}  // namespace

// A failed init deletes the node. A node that succeeds is autoreleased, so a caller that keeps it
// past the frame must retain it or add it to a parent.
Node* Node::create() {
    Node* node = new Node();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

// The three Director services are retained here and released only at the very end of the
// destructor, so they outlive every call the node makes on them.
Node::Node() {
    Director* director = Director::getInstance();
    _eventDispatcher = director->getEventDispatcher();
    _scheduler = director->getScheduler();
    _actionManager = director->getActionManager();
    _eventDispatcher->retain();
    _scheduler->retain();
    _actionManager->retain();
}

bool Node::init() { return true; }

Node::~Node() {
    // The container is owned outright, not reference counted, so a plain delete ends it.
    delete _componentContainer;
    _componentContainer = nullptr;
    // Children that survive this node must not keep a pointer to freed memory; they become
    // parentless.
    for (Node* child : _children) child->_parent = nullptr;
    if (_userObject) _userObject->release();
    if (_glProgram) _glProgram->release();
    if (_glProgramState) _glProgramState->release();
    // The node is taken off the dispatcher, scheduler and action manager before those are released
    // below, so none of them calls into a destroyed node.
    _eventDispatcher->removeEventListenersForTarget(this);
    releaseUpdateScriptHandler();
    _scheduler->unscheduleAllForTarget(this);
    _actionManager->removeAllActionsFromTarget(this);
    Action::forgetNode(this);
    _eventDispatcher->release();
    _scheduler->release();
    _actionManager->release();
}

// Children --------------------------------------------------------------

void Node::insertChild(Node* child, int localZOrder) {
    // After every child of the same or a lower z order that arrived before
    // it. The children stay in order, so the place is found from the end,
    // where a new child usually goes (a node of many children, a tile
    // layer's sprites, is built in linear time).
    child->_localZOrder = localZOrder;
    // Each insertion takes a fresh number from the counter, so a reinserted child counts as newer
    // than its siblings at the same z.
    child->_orderOfArrival = s_globalOrderOfArrival++;
    // Example: children at z [0, 0, 2] and a new child at z 1. It draws before the z 2 child, so
    // index drops to 2. It does not draw before the z 0 child, so it is inserted at 2, giving [0,
    // 0, 1, 2].
    ssize_t index = _children.size();
    while (index > 0 && drawsBefore(child, _children.at(index - 1))) --index;
    _children.insert(index, child);
    markSceneChanged();
}

// The child is not moved here; the parent is flagged and re-sorts at its next visit.
void Node::setOrderOfArrival(unsigned int orderOfArrival) {
    if (_orderOfArrival == orderOfArrival) return;
    _orderOfArrival = orderOfArrival;
    markSceneChanged();
    if (_parent) _parent->_reorderChildDirty = true;
}

void Node::sortAllChildren() {
    // The flag is cleared first, so the sort runs at most once per change.
    _reorderChildDirty = false;
    // The references stay as they are: only their places change.
    if (!std::is_sorted(_children.begin(), _children.end(), drawsBefore))
        std::stable_sort(_children.begin(), _children.end(), drawsBefore);
}

// Walks to the root. The cast yields null when the root is not a Scene, e.g. a detached subtree.
Scene* Node::getScene() const {
    const Node* node = this;
    while (node->_parent) node = node->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

void Node::addChild(Node* child) {
    // Keeps the child's own z order and name.
    if (child) addChild(child, child->_localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder) {
    if (child) addChild(child, localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    addChild(child, localZOrder, child ? child->_name : std::string());
    // The tag is applied only when the add succeeded, which is known by the child now having this
    // node as parent.
    if (child && child->_parent == this) child->_tag = tag;
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    // Null, self, an already-parented child and an ancestor are each refused with a log, and
    // nothing changes.
    if (!child || child == this) {
        log("Node::addChild() - invalid child");
        return;
    }
    if (child->_parent) {
        log("Node::addChild() - child already added to a parent");
        return;
    }
    // A node's own ancestor below it would make the tree a ring that every
    // visit walks without end.
    for (Node* above = _parent; above; above = above->_parent) {
        if (above == child) {
            log("Node::addChild() - the child is an ancestor of this node");
            return;
        }
    }
    // Placement and the arrival number come first; the parent link and name follow.
    insertChild(child, localZOrder);
    child->_parent = this;
    child->_name = name;
    // The child's transform depends on its parent, e.g. a normalized position uses the parent's
    // size, so it is rebuilt.
    child->_transformDirty = true;
    // The child shows this node's opacity and colour only when they cascade
    // (and forgets those of an earlier parent).
    child->updateDisplayedOpacity(child->inheritedOpacity());
    child->updateDisplayedColor(child->inheritedColor());
    // A running parent makes the child enter now. The finished-transition phase follows only when
    // the parent itself has passed it.
    if (_running) {
        child->onEnter();
        if (_isTransitionFinished) child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(Node* child, ssize_t index, bool cleanup) {
    child->retain();  // the phases may run scripts that touch the tree
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The exit phases or cleanup may already have moved the child elsewhere. It is erased only if
    // it is still here.
    if (child->_parent == this) {
        child->_parent = nullptr;
        // The index passed in is looked up again, because the phases may have reordered or changed
        // the children.
        index = _children.getIndex(child);
        if (index >= 0) _children.erase(index);
        markSceneChanged();
    }
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    // A node that is not a child of this one is ignored without a log.
    if (!child || child->_parent != this) return;
    ssize_t index = _children.getIndex(child);
    if (index >= 0) detachChild(child, index, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    // Only the first child with that tag in drawing order is removed.
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    } else {
        log("Node::removeChildByTag(tag = %d): child not found!", tag);
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    } else {
        log("Node::removeChildByName(name = %s): child not found!", name.c_str());
    }
}

// Removal from the parent cleans up by default: actions and scheduled callbacks stop.
void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

// The loop runs over a copy, so removals during a child's phases do not disturb it. A child that
// already left during an earlier child's phases is skipped.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    Vector<Node*> children = _children;  // holds them through their phases
    for (Node* child : children) {
        if (child->_parent != this) continue;
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        if (child->_parent == this) {
            child->_parent = nullptr;
            _children.eraseObject(child);
            markSceneChanged();
        }
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    // The retain keeps the child alive between erase and insert. insertChild gives it a new
    // arrival number, so among siblings of equal z it now draws last.
    child->retain();
    _children.eraseObject(child);
    insertChild(child, localZOrder);
    child->release();
}

void Node::setLocalZOrder(int localZOrder) {
    if (_localZOrder == localZOrder) return;
    // With a parent, reorderChild sets the z through insertChild and keeps the sibling order
    // valid. Without one, only the value is stored.
    if (_parent) {
        _parent->reorderChild(this, localZOrder);
    } else {
        _localZOrder = localZOrder;
        markSceneChanged();
    }
}

Node* Node::getChildByTag(int tag) const {
    // A linear search; with duplicate tags or names, the first child in drawing order wins.
    for (Node* child : _children)
        if (child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : _children)
        if (child->_name == name) return child;
    return nullptr;
}

// findNodesByPath resolves the name. Any error aborts before a single callback runs. A callback
// that returns true stops the walk.
void Node::enumerateChildren(const std::string& name, const std::function<bool(Node*)>& callback) const {
    if (name.empty() || !callback) {
        log("Node::enumerateChildren() - the name and the callback should not be empty");
        return;
    }
    std::string error;
    // Held while the callbacks run: a callback may take found nodes out of the tree.
    Vector<Node*> found;
    for (Node* node : findNodesByPath(this, name, &error)) found.pushBack(node);
    if (!error.empty()) {
        log("Node::enumerateChildren() - %s", error.c_str());
        return;
    }
    for (Node* node : found)
        if (callback(node)) return;
}

void Node::setUserObject(Ref* userObject) {
    // The new object is retained before the old one is released, so setting the object already
    // held cannot free it on the way.
    if (userObject) userObject->retain();
    if (_userObject) _userObject->release();
    _userObject = userObject;
}

// Geometry --------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    // A switch from a normalized position to an absolute one counts as a change even at an equal
    // value, because the placement rule changes.
    if (position != _position || _usingNormalizedPosition) markSceneChanged();
    _position = position;
    _usingNormalizedPosition = false;
    _transformDirty = true;
}

void Node::setPositionZ(float z) {
    if (z != _positionZ) markSceneChanged();
    _positionZ = z;
    _transformDirty = true;
}

void Node::setPosition3D(const Vec3& position) {
    // Z is set first, then x and y through setPosition, which also leaves normalized mode.
    setPositionZ(position.z);
    setPosition(Vec2(position.x, position.y));
}

void Node::setNormalizedPosition(const Vec2& position) {
    if (position != _normalizedPosition || !_usingNormalizedPosition) markSceneChanged();
    _normalizedPosition = position;
    _usingNormalizedPosition = true;
    _transformDirty = true;
}

void Node::setContentSize(const Size& contentSize) {
    if (contentSize != _contentSize) markSceneChanged();
    _contentSize = contentSize;
    // Example: size 100x50 with anchor (0.5, 0.5) puts the anchor at (50, 25) in points.
    _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    _transformDirty = true;
    // Children placed by fractions of this size move with it.
    for (Node* child : _children)
        if (child->_usingNormalizedPosition) child->_transformDirty = true;
}

void Node::setAnchorPoint(const Vec2& anchorPoint) {
    if (anchorPoint != _anchorPoint) markSceneChanged();
    _anchorPoint = anchorPoint;
    _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    _transformDirty = true;
}

void Node::setScale(float scaleX, float scaleY) {
    if (scaleX != _scaleX || scaleY != _scaleY) markSceneChanged();
    _scaleX = scaleX;
    _scaleY = scaleY;
    _transformDirty = true;
}

void Node::setScaleZ(float scaleZ) {
    if (scaleZ != _scaleZ) markSceneChanged();
    _scaleZ = scaleZ;
    _transformDirty = true;
}

// Only the x scale is returned, even when the two differ.
float Node::getScale() const {
    if (_scaleX != _scaleY) log("Node::getScale() - the x and y scales differ, use getScaleX() or getScaleY()");
    return _scaleX;
}

void Node::setRotationSkew(float rotationX, float rotationY) {
    if (rotationX != _rotationX || rotationY != _rotationY) markSceneChanged();
    _rotationX = rotationX;
    _rotationY = rotationY;
    _transformDirty = true;
}

float Node::getRotation() const {
    if (_rotationX != _rotationY) log("Node::getRotation() - the x and y rotations differ, use getRotationSkewX()");
    return _rotationX;
}

void Node::setSkewX(float degrees) {
    if (degrees != _skewX) markSceneChanged();
    _skewX = degrees;
    _transformDirty = true;
}

void Node::setSkewY(float degrees) {
    if (degrees != _skewY) markSceneChanged();
    _skewY = degrees;
    _transformDirty = true;
}

// Opacity and colour ----------------------------------------------------

uint8_t Node::inheritedOpacity() const {
    // With no parent, or a parent that does not cascade, the node sees full opacity.
    return (_parent && _parent->_cascadeOpacityEnabled) ? _parent->_displayedOpacity : 255;
}

Color3B Node::inheritedColor() const {
    return (_parent && _parent->_cascadeColorEnabled) ? _parent->_displayedColor : Color3B::WHITE;
}

void Node::setOpacity(uint8_t opacity) {
    _realOpacity = opacity;
    updateDisplayedOpacity(inheritedOpacity());
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Integer arithmetic after promotion to int: real 128 under parent 128 gives 16384 / 255 = 64.
    const uint8_t displayed = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    if (displayed != _displayedOpacity) markSceneChanged();
    _displayedOpacity = displayed;
    // updateColor lets the node refresh whatever depends on its displayed values.
    updateColor();
    if (!_cascadeOpacityEnabled) return;
    // The node's own displayed value, not its real one, is passed down, so opacities multiply
    // through every cascading level.
    for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacityEnabled == enabled) return;
    _cascadeOpacityEnabled = enabled;
    if (enabled) {
        // Turning cascade on recomputes this node, and through it pushes its displayed opacity to
        // every child.
        updateDisplayedOpacity(inheritedOpacity());
    } else {
        // The children no longer see this node's opacity.
        for (Node* child : _children) child->updateDisplayedOpacity(255);
    }
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    updateDisplayedColor(inheritedColor());
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Channel by channel, e.g. real (255, 128, 0) under parent (128, 255, 255) shows (128, 128,
    // 0).
    const Color3B displayed(static_cast<uint8_t>(_realColor.r * parentColor.r / 255),
                            static_cast<uint8_t>(_realColor.g * parentColor.g / 255),
                            static_cast<uint8_t>(_realColor.b * parentColor.b / 255));
    if (displayed != _displayedColor) markSceneChanged();
    _displayedColor = displayed;
    updateColor();
    if (!_cascadeColorEnabled) return;
    for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColorEnabled == enabled) return;
    _cascadeColorEnabled = enabled;
    if (enabled) {
        updateDisplayedColor(inheritedColor());
    } else {
        for (Node* child : _children) child->updateDisplayedColor(Color3B::WHITE);
    }
}

void Node::setCameraMask(unsigned short mask, bool applyChildren) {
    if (mask != _cameraMask) markSceneChanged();
    _cameraMask = mask;
    if (!applyChildren) return;
    // Applies recursively, so the whole subtree gets the same mask.
    for (Node* child : _children) child->setCameraMask(mask, true);
}

void Node::getPosition(float* x, float* y) const {
    // Either pointer may be null; only the other coordinate is written.
    if (x) *x = _position.x;
    if (y) *y = _position.y;
}

void Node::setAdditionalTransform(const AffineTransform& t) {
    Mat4 m;
    // The affine values go into the column-major matrix: a and b form the image of x, c and d the
    // image of y, and tx and ty the translation column.
    m.m[0] = t.a;
    m.m[1] = t.b;
    m.m[4] = t.c;
    m.m[5] = t.d;
    m.m[12] = t.tx;
    m.m[13] = t.ty;
    setAdditionalTransform(m);
}

void Node::setAdditionalTransform(const Mat4& additionalTransform) {
    if (additionalTransform != _additionalTransform) markSceneChanged();
    _additionalTransform = additionalTransform;
    _transformDirty = true;
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    if (ignore != _ignoreAnchorPointForPosition) markSceneChanged();
    _ignoreAnchorPointForPosition = ignore;
    _transformDirty = true;
}

const Mat4& Node::getNodeToParentTransform() const {
    // A position by fractions depends on the parent's size, which the node
    // is not told about when it changes hands: always rebuild it.
    if (!_transformDirty && !_usingNormalizedPosition) return _transform;
    Vec2 position = _position;
    if (_usingNormalizedPosition && _parent) {
        const Size& size = _parent->getContentSize();
        // Example: normalized (0.5, 0.25) inside a parent of size 200x100 gives position (100,
        // 25).
        position.set(_normalizedPosition.x * size.width, _normalizedPosition.y * size.height);
    }
    // With the anchor ignored the position places the node's origin; the
    // anchor stays the pivot of rotation, skew and scale.
    Vec2 pivot = _anchorPointInPoints;
    // Position plus pivot, less the scaled pivot, lands the origin at the given position. At scale
    // 1 that is exactly the position.
    if (_ignoreAnchorPointForPosition) position += pivot;

    // Clockwise on screen: the x axis turns by -rotationX, the y axis by -rotationY.
    const float radiansX = -_rotationX * static_cast<float>(M_PI) / 180.0f;
    const float radiansY = -_rotationY * static_cast<float>(M_PI) / 180.0f;
    const float tanSkewX = std::tan(_skewX * static_cast<float>(M_PI) / 180.0f);
    const float tanSkewY = std::tan(_skewY * static_cast<float>(M_PI) / 180.0f);
    // The 2x2 part: rotation * skew * scale.
    const float rxx = std::cos(radiansX), rxy = std::sin(radiansX);  // image of x
    const float ryx = -std::sin(radiansY), ryy = std::cos(radiansY);  // image of y
    // skew * scale maps x to (sx, tanSkewY * sx) and y to (tanSkewX * sy, sy).
    const float ax = _scaleX, ay = tanSkewY * _scaleX;
    const float bx = tanSkewX * _scaleY, by = _scaleY;
    // These four are rotation applied to skew-times-scale, written out as two columns.
    const float a = rxx * ax + ryx * ay, b = rxy * ax + ryy * ay;  // column of x
    const float c = rxx * bx + ryx * by, d = rxy * bx + ryy * by;  // column of y

    Mat4& m = _transform;
    m.setIdentity();
    m.m[0] = a;
    m.m[1] = b;
    m.m[4] = c;
    m.m[5] = d;
    m.m[10] = _scaleZ;
    // The pivot stays where the position puts it.
    m.m[12] = position.x - (a * pivot.x + c * pivot.y);
    m.m[13] = position.y - (b * pivot.x + d * pivot.y);
    m.m[14] = _positionZ;
    // Multiplied on the right, so the extra transform acts in the node's own coordinates before
    // its rotation, scale and position.
    if (_additionalTransform != Mat4::IDENTITY) m = m * _additionalTransform;
    _transformDirty = false;
    return _transform;
}

Rect Node::getBoundingBox() const {
    // The content rectangle from the origin, mapped into the parent's space by the local
    // transform.
    return transformedBox(getNodeToParentTransform(), 0.0f, 0.0f, _contentSize.width, _contentSize.height);
}

Mat4 Node::getNodeToWorldTransform() const {
    Mat4 transform = getNodeToParentTransform();
    // Each ancestor's transform is multiplied on the left, so the root's is applied last.
    for (const Node* p = _parent; p; p = p->_parent) transform = p->getNodeToParentTransform() * transform;
    return transform;
}

Mat4 Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().getInversed(); }

namespace {
Vec2 transformPoint(const Mat4& transform, const Vec2& point) {
    // The point is taken on the z = 0 plane, and only x and y are returned.
    Vec3 p(point.x, point.y, 0.0f);
    transform.transformPoint(&p);
    return Vec2(p.x, p.y);
}
}  // namespace

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return transformPoint(getNodeToWorldTransform(), nodePoint);
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return transformPoint(getWorldToNodeTransform(), worldPoint);
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    // These take points relative to the anchor, not to the node's origin.
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const {
    // A null touch gives the zero vector.
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

// Life in the scene -----------------------------------------------------

void Node::sendScriptEvent(int phase) {
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    // With no script engine the phase is not reported.
    if (!engine) return;
    BasicScriptEventData data(this, &phase);
    ScriptEvent event(kNodeEvent, &data);
    engine->sendEvent(&event);
}

namespace {
// Calls a phase's function: a copy, so that the function may replace or
// remove itself. The function may take the node out of the tree: the node
// then lives to the end of the frame, past the phase (and a subclass's
// phase) that called it.
void runPhaseCallback(Node* node, const std::function<void()>& callback) {
    if (!callback) return;
    std::function<void()> call = callback;
    node->retain();
    node->autorelease();
    call();
}
}  // namespace

void Node::onEnter() {
    // Components enter first. Children enter before the node resumes and is marked running, and
    // its callback and script event come last.
    if (_componentContainer) _componentContainer->onEnter();
    _isTransitionFinished = false;
    // A copy is walked, so a child's phase can change this node's children without breaking the
    // loop.
    Vector<Node*> children = _children;
    for (Node* child : children) child->onEnter();
    resume();
    _running = true;
    runPhaseCallback(this, _onEnterCallback);
    sendScriptEvent(kNodeOnEnter);
}

void Node::onEnterTransitionDidFinish() {
    _isTransitionFinished = true;
    Vector<Node*> children = _children;
    for (Node* child : children) child->onEnterTransitionDidFinish();
    runPhaseCallback(this, _onEnterTransitionDidFinishCallback);
    sendScriptEvent(kNodeOnEnterTransitionDidFinish);
}

void Node::onExitTransitionDidStart() {
    // On exit the order is reversed: the node's callback runs before its children leave.
    runPhaseCallback(this, _onExitTransitionDidStartCallback);
    Vector<Node*> children = _children;
    for (Node* child : children) child->onExitTransitionDidStart();
    sendScriptEvent(kNodeOnExitTransitionDidStart);
}

void Node::onExit() {
    runPhaseCallback(this, _onExitCallback);
    if (_componentContainer) _componentContainer->onExit();
    // Pausing holds the node's actions, scheduled callbacks and listeners until the next onEnter
    // resumes them.
    pause();
    _running = false;
    Vector<Node*> children = _children;
    for (Node* child : children) child->onExit();
    sendScriptEvent(kNodeOnExit);
}

void Node::cleanup() {
    // Cleanup stops actions and every scheduled callback, including the script update handler,
    // then recurses through a copy of the children.
    stopAllActions();
    unscheduleAllCallbacks();
    sendScriptEvent(kNodeOnCleanup);
    Vector<Node*> children = _children;
    for (Node* child : children) child->cleanup();
}

// Visits from the root of the given space: the Director's renderer with an identity parent
// transform.
void Node::visit() { visit(Director::getInstance()->getRenderer(), Mat4::IDENTITY, 0); }

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    // The sort must precede the walk below, which relies on the negative-z children coming first.
    if (_reorderChildDirty) sortAllChildren();
    Mat4 modelView;
    Mat4::multiply(parentTransform, getNodeToParentTransform(), &modelView);
    uint32_t flags = parentFlags;
    // The dirty flag is raised when the model-view differs from the last visit or has never been
    // known. Passed in the flags, it reaches every descendant.
    if (!_modelViewKnown || modelView != _modelViewTransform) flags |= FLAGS_TRANSFORM_DIRTY;
    _modelViewTransform = modelView;
    _modelViewKnown = true;

    // The children keep their local z order (then arrival); a child may
    // leave the tree while it draws, so walk by index over a checked size.
    const ssize_t count = _children.size();
    ssize_t i = 0;
    for (; i < count && i < _children.size(); ++i) {
        Node* child = _children.at(i);
        // Because the children are sorted, the first child at z 0 or above ends the group drawn
        // beneath the node.
        if (child->_localZOrder >= 0) break;
        child->visit(renderer, _modelViewTransform, flags);
    }
    // Only a camera that sees the node draws it; its children may be seen
    // by other cameras.
    if (_cameraMask & Camera::getVisitingCameraMask()) draw(renderer, _modelViewTransform, flags);
    for (; i < count && i < _children.size(); ++i) _children.at(i)->visit(renderer, _modelViewTransform, flags);
}

void Node::setGLProgram(GLProgram* program) {
    // Nothing to do when the program is already held and either it is null or the current state
    // already wraps it.
    if (program == _glProgram && (!program || (_glProgramState && _glProgramState->getGLProgram() == program))) return;
    if (program && !(_glProgramState && _glProgramState->getGLProgram() == program)) {
        // A program of its own: the node draws with a state of it (the one
        // place its uniform values are kept).
        setGLProgramState(GLProgramState::getOrCreateWithGLProgram(program));
        return;
    }
    if (program) program->retain();
    if (_glProgram) _glProgram->release();
    _glProgram = program;
    markSceneChanged();
}

void Node::setGLProgramState(GLProgramState* state) {
    if (state == _glProgramState) return;
    if (state) state->retain();
    if (_glProgramState) _glProgramState->release();
    _glProgramState = state;
    markSceneChanged();
    // Keeps the held program in step with the state; setGLProgram sees the match and does not make
    // another state.
    if (state) setGLProgram(state->getGLProgram());
}

// Components ------------------------------------------------------------

bool Node::addComponent(Component* component) {
    // The container is made on first use. Scheduling the update lets update() visit the components
    // each frame.
    if (!_componentContainer) _componentContainer = new ComponentContainer(this);
    if (!_componentContainer->add(component)) return false;
    scheduleUpdate();
    return true;
}

bool Node::removeComponent(const std::string& name) {
    // False when there is no container or it has nothing by that name.
    return _componentContainer && _componentContainer->remove(name);
}

Component* Node::getComponent(const std::string& name) const {
    return _componentContainer ? _componentContainer->get(name) : nullptr;
}

void Node::resume() {
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

void Node::pause() {
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

// Actions ---------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction() - the action should not be null");
        return nullptr;
    }
    // Added paused when the node is not running; onEnter's resume starts it.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() { _actionManager->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { _actionManager->removeAction(action); }
void Node::stopActionByTag(int tag) { _actionManager->removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) { return _actionManager->getActionByTag(tag, this); }
ssize_t Node::getNumberOfRunningActions() const { return _actionManager->getNumberOfRunningActionsInTarget(this); }
ssize_t Node::getNumberOfRunningActionsByTag(int tag) const {
    return _actionManager->getNumberOfRunningActionsInTargetByTag(this, tag);
}

// Scheduling ------------------------------------------------------------

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

// Scheduled paused while the node is not running; resume in onEnter unpauses it.
void Node::scheduleUpdateWithPriority(int priority) { _scheduler->scheduleUpdate(this, priority, !_running); }

void Node::scheduleUpdateWithPriorityLua(int handler, int priority) {
    // Any earlier update, and its script handler, is dropped first, so only one handler is held.
    unscheduleUpdate();
    _updateScriptHandler = handler;
    _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::releaseUpdateScriptHandler() {
    int handler = _updateScriptHandler;
    // The field is cleared before the engine is asked to remove the handler, so a call that
    // re-enters here finds nothing left to release.
    _updateScriptHandler = 0;
    if (handler == 0) return;
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
        engine->removeScriptHandler(handler);
    }
}

void Node::unscheduleUpdate() {
    _scheduler->unscheduleUpdate(this);
    releaseUpdateScriptHandler();
}

void Node::schedule(const ccSchedulerFunc& callback, float interval, const std::string& key) {
    _scheduler->schedule(callback, this, interval, !_running, key);
}

void Node::unschedule(const std::string& key) { _scheduler->unschedule(key, this); }

void Node::unscheduleAllCallbacks() {
    // unscheduleUpdate also releases the script handler, which unscheduleAllForTarget alone would
    // not.
    unscheduleUpdate();
    _scheduler->unscheduleAllForTarget(this);
}

void Node::update(float delta) {
    // Components update first. The script handler, if one is set, then gets the same delta.
    if (_componentContainer) _componentContainer->visit(delta);
    if (_updateScriptHandler == 0) return;
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
        SchedulerScriptEventData data(_updateScriptHandler, delta);
        ScriptEvent event(kScheduleEvent, &data);
        engine->sendEvent(&event);
    }
}

}  // namespace engine
