#pragma once
// A node of the scene graph. It holds one reference to each child, keeps its
// children ordered by local z order and then by arrival, and knows its
// parent. While it belongs to the running scene it is "running": its
// scheduled callbacks, actions and scene-graph event listeners are live.
// The five phases of a node's life in the scene (enter, exit, enter
// transition finished, exit transition started, cleanup) go to the installed
// script engine as Node script events.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/AffineTransform.h"
#include "engine/base/Mat4.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Vector.h"
#include "engine/renderer/SceneChanges.h"
#include "engine/scene/Scheduler.h"

namespace engine {

class Action;
class ActionManager;
class Component;
class ComponentContainer;
class EventDispatcher;
class GLProgram;
class GLProgramState;
class Renderer;
class Touch;
class Scene;

/// The phases a node reports to the script engine (the value of its Node event).
enum {
    kNodeOnEnter = 0,
    kNodeOnExit,
    kNodeOnEnterTransitionDidFinish,
    kNodeOnExitTransitionDidStart,
    kNodeOnCleanup,
};

class Node : public Ref {
public:
    static const int INVALID_TAG = -1;

    /// An autoreleased node; null when its initialiser fails.
    static Node* create();
    virtual bool init();

    // Children.
    /// Retains the child; a null child, the node itself, or a child that
    /// already has a parent is refused (logged).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    /// Removes the child; with `cleanup` its actions and callbacks stop too.
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    /// Moves the child to its place for a new local z order.
    virtual void reorderChild(Node* child, int localZOrder);

    const Vector<Node*>& getChildren() const { return _children; }
    ssize_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    /// Calls `callback` for each node that the search path `name` reaches
    /// until it returns true: name patterns, "/" for the children of what
    /// matched, "//" for every descendant, ".." for the parent
    /// (NodeSearch.h). A path it cannot read is logged and reaches nothing.
    virtual void enumerateChildren(const std::string& name, const std::function<bool(Node*)>& callback) const;
    /// The scene the node belongs to (itself for a scene); null outside one.
    Scene* getScene() const;

    // Identity.
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    /// Any engine object, retained by the node.
    void setUserObject(Ref* userObject);
    Ref* getUserObject() const { return _userObject; }

    // Order.
    virtual void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return _localZOrder; }
    /// Orders event delivery and drawing across the whole scene (default 0).
    virtual void setGlobalZOrder(float globalZOrder) {
        if (globalZOrder != _globalZOrder) markSceneChanged();
        _globalZOrder = globalZOrder;
    }
    float getGlobalZOrder() const { return _globalZOrder; }
    /// Breaks ties between children of one local z order: the lower number
    /// draws first. Adding a child or giving it a new z order gives it the
    /// next number of a counter; a number set here takes effect at the
    /// parent's next sortAllChildren (or its next visit).
    void setOrderOfArrival(unsigned int orderOfArrival);
    unsigned int getOrderOfArrival() const { return _orderOfArrival; }
    /// Puts the children in order of local z order, then order of arrival.
    virtual void sortAllChildren();

    // Geometry.
    virtual void setPosition(const Vec2& position);
    virtual void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    /// The position through two out-pointers (either may be null).
    void getPosition(float* x, float* y) const;
    virtual void setContentSize(const Size& contentSize);
    const Size& getContentSize() const { return _contentSize; }
    /// Normalised (0..1) point of the content that sits at the position.
    virtual void setAnchorPoint(const Vec2& anchorPoint);
    /// A rotation in 3D, kept for drawing (the 2D transforms here ignore it).
    virtual void setRotationQuat(const Quaternion& quat) {
        _rotationQuat = quat;
        markSceneChanged();
    }
    const Quaternion& getRotationQuat() const { return _rotationQuat; }
    /// An extra transform for drawing (identity: none), kept as a matrix; the
    /// 2D transforms here ignore it.
    void setAdditionalTransform(const AffineTransform& additionalTransform);
    void setAdditionalTransform(const Mat4& additionalTransform);
    const Mat4& getAdditionalTransform() const { return _additionalTransform; }
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    /// When set, the position places the node's origin (as layers and scenes do).
    virtual void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
    virtual void setVisible(bool visible) {
        if (visible != _visible) markSceneChanged();
        _visible = visible;
    }
    bool isVisible() const { return _visible; }

    // Position by parts, and relative to the parent's content.
    virtual void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    virtual void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    /// The depth a node draws at (kept for drawing; ordering uses z orders).
    virtual void setPositionZ(float z);
    float getPositionZ() const { return _positionZ; }
    /// The position with its depth.
    virtual void setPosition3D(const Vec3& position);
    Vec3 getPosition3D() const { return Vec3(_position.x, _position.y, _positionZ); }
    /// A position in fractions of the parent's content size (0..1 on each
    /// axis); it follows the parent's size until an absolute position is set.
    virtual void setNormalizedPosition(const Vec2& position);
    const Vec2& getNormalizedPosition() const { return _normalizedPosition; }
    bool isUsingNormalizedPosition() const { return _usingNormalizedPosition; }

    // Scale, rotation and skew, all about the anchor point.
    virtual void setScale(float scale) { setScale(scale, scale); }
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX) { setScale(scaleX, _scaleY); }
    virtual void setScaleY(float scaleY) { setScale(_scaleX, scaleY); }
    virtual void setScaleZ(float scaleZ);
    /// The scale when both axes agree; the x scale otherwise (logged).
    float getScale() const;
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    float getScaleZ() const { return _scaleZ; }
    /// Degrees, clockwise on screen.
    virtual void setRotation(float degrees) { setRotationSkew(degrees, degrees); }
    /// The rotation of the x axis and of the y axis separately (degrees, clockwise).
    virtual void setRotationSkewX(float degrees) { setRotationSkew(degrees, _rotationY); }
    virtual void setRotationSkewY(float degrees) { setRotationSkew(_rotationX, degrees); }
    /// The rotation when both axes agree; the x rotation otherwise (logged).
    float getRotation() const;
    float getRotationSkewX() const { return _rotationX; }
    float getRotationSkewY() const { return _rotationY; }
    /// Shear angles in degrees: x moves with y by tan(skewX), y with x by tan(skewY).
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }

    // Opacity and colour. The displayed values are the node's own values
    // multiplied by its parent's displayed values when the parent cascades.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _realOpacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    /// Whether the node multiplies its colour by its opacity when drawing
    /// (premultiplied textures do); a plain node keeps no such mode.
    virtual void setOpacityModifyRGB(bool value) {}
    virtual bool isOpacityModifyRGB() const { return false; }

    /// Which cameras see the node (bit 1: the default camera).
    virtual void setCameraMask(unsigned short mask, bool applyChildren = true);
    unsigned short getCameraMask() const { return _cameraMask; }

    /// The content rectangle in the parent's space (the axis-aligned box
    /// around it when rotated or skewed). Nodes that draw beyond their
    /// content size (skeletons, armatures) give the box of what they draw.
    virtual Rect getBoundingBox() const;

    // Transforms.
    /// Position, rotation, skew and scale about the anchor point, then the
    /// additional transform; cached until one of them changes.
    virtual const Mat4& getNodeToParentTransform() const;
    Mat4 getNodeToWorldTransform() const;
    Mat4 getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    /// The same, measured from the anchor point.
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    /// A touch's location in the node's space (measured from the anchor point).
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(Touch* touch) const;

    // Life in the scene.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    /// Stops the node's actions and callbacks, and those of its children.
    virtual void cleanup();
    /// Functions called at the node's phases: on entering once the node
    /// runs, on the end of the entering transition after the children's,
    /// at the start of the exiting transition and of the exit, while it
    /// still runs. An empty function removes one.
    void setOnEnterCallback(const std::function<void()>& callback) { _onEnterCallback = callback; }
    void setOnExitCallback(const std::function<void()>& callback) { _onExitCallback = callback; }
    void setOnEnterTransitionDidFinishCallback(const std::function<void()>& callback) {
        _onEnterTransitionDidFinishCallback = callback;
    }
    void setOnExitTransitionDidStartCallback(const std::function<void()>& callback) {
        _onExitTransitionDidStartCallback = callback;
    }
    bool isRunning() const { return _running; }
    /// Bits of the flags that visit hands to draw and to the children.
    enum : uint32_t {
        /// The model-view transform may have changed since the last frame.
        FLAGS_TRANSFORM_DIRTY = 1 << 0,
        /// The content size may have changed since the last frame.
        FLAGS_CONTENT_SIZE_DIRTY = 1 << 1,
        FLAGS_DIRTY_MASK = FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY,
    };
    /// One frame of drawing: the visit below with the director's renderer,
    /// from the identity transform.
    virtual void visit();
    /// The same with the frame's renderer. An invisible node draws nothing,
    /// nor do its children. Otherwise, in local z order: the children below
    /// z 0 are visited, then the node queues its own drawing (draw) with its
    /// model-view transform (the parent's times its own), then the others
    /// are visited. Commands run in global z order (setGlobalZOrder).
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    /// Queues the node's drawing with the renderer; a plain node draws nothing.
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {}
    /// The model-view transform of the latest visit.
    const Mat4& getModelViewTransform() const { return _modelViewTransform; }
    /// The program the node draws with (retained; may be null). Another
    /// program than its state's gives the node a new state of that program.
    virtual void setGLProgram(GLProgram* program);
    GLProgram* getGLProgram() const { return _glProgram; }
    /// The program state the node draws with (retained; may be null); its
    /// program becomes the node's program.
    virtual void setGLProgramState(GLProgramState* state);
    GLProgramState* getGLProgramState() const { return _glProgramState; }

    // Engine services (the director's unless replaced).
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }

    // Actions.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag);
    ssize_t getNumberOfRunningActions() const;
    /// The running actions of that tag.
    ssize_t getNumberOfRunningActionsByTag(int tag) const;

    // Scheduling.
    /// Calls update(dt) every frame while the node runs.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    /// Per-frame updates that call the script handler through the Schedule
    /// script event; the handler id belongs to the node from now on.
    void scheduleUpdateWithPriorityLua(int handler, int priority);
    void unscheduleUpdate();
    void schedule(const ccSchedulerFunc& callback, float interval, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    virtual void update(float delta);

    /// Resumes (pauses) the node's callbacks, actions and event listeners.
    // Components.
    /// Attaches the component (retained) and schedules the node's update so
    /// that the component gets its per-frame calls; false when refused.
    virtual bool addComponent(Component* component);
    virtual bool removeComponent(const std::string& name);
    Component* getComponent(const std::string& name) const;

    virtual void resume();
    virtual void pause();

    ~Node() override;

protected:
    Node();

    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, ssize_t index, bool cleanup);
    void sendScriptEvent(int phase);
    void setRotationSkew(float rotationX, float rotationY);
    /// Called when the displayed colour or opacity changed (drawing nodes
    /// refresh their vertex colours).
    virtual void updateColor() {}
    /// The parent's displayed opacity and colour when it cascades them, else opaque white.
    uint8_t inheritedOpacity() const;
    Color3B inheritedColor() const;
    void markTransformDirty() {
        _transformDirty = true;
        markSceneChanged();
    }
    void releaseUpdateScriptHandler();

    Vector<Node*> _children;
    Node* _parent = nullptr;
    int _tag = INVALID_TAG;
    std::string _name;
    Ref* _userObject = nullptr;
    int _localZOrder = 0;
    float _globalZOrder = 0.0f;
    unsigned int _orderOfArrival = 0;
    /// A child's order of arrival changed: the children are sorted again.
    bool _reorderChildDirty = false;
    Vec2 _position;
    Size _contentSize;
    std::function<void()> _onEnterCallback;
    std::function<void()> _onExitCallback;
    std::function<void()> _onEnterTransitionDidFinishCallback;
    std::function<void()> _onExitTransitionDidStartCallback;
    Vec2 _anchorPoint;
    Vec2 _anchorPointInPoints;
    bool _ignoreAnchorPointForPosition = false;
    bool _visible = true;
    bool _running = false;
    bool _isTransitionFinished = false;
    int _updateScriptHandler = 0;
    ComponentContainer* _componentContainer = nullptr;  // owned, made on the first component
    Quaternion _rotationQuat;
    Mat4 _additionalTransform;
    float _positionZ = 0.0f;
    Vec2 _normalizedPosition;
    bool _usingNormalizedPosition = false;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _scaleZ = 1.0f;
    float _rotationX = 0.0f;
    float _rotationY = 0.0f;
    float _skewX = 0.0f;
    float _skewY = 0.0f;
    uint8_t _realOpacity = 255;
    uint8_t _displayedOpacity = 255;
    Color3B _realColor = Color3B::WHITE;
    Color3B _displayedColor = Color3B::WHITE;
    bool _cascadeOpacityEnabled = false;
    bool _cascadeColorEnabled = false;
    unsigned short _cameraMask = 1;
    mutable Mat4 _transform;
    mutable bool _transformDirty = true;
    Mat4 _modelViewTransform;
    /// The transform the latest visit drew with, to tell draw whether it moved.
    bool _modelViewKnown = false;

    EventDispatcher* _eventDispatcher = nullptr;  // retained
    GLProgram* _glProgram = nullptr;              // retained
    GLProgramState* _glProgramState = nullptr;    // retained
    Scheduler* _scheduler = nullptr;              // retained
    ActionManager* _actionManager = nullptr;      // retained
};

}  // namespace engine
