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
#include "engine/base/Vector.h"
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
    /// Calls `callback` for each child named `name` until it returns true. A
    /// name that starts with "//" searches every descendant.
    virtual void enumerateChildren(const std::string& name, const std::function<bool(Node*)>& callback) const;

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
    virtual void setGlobalZOrder(float globalZOrder) { _globalZOrder = globalZOrder; }
    float getGlobalZOrder() const { return _globalZOrder; }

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
    virtual void setRotationQuat(const Quaternion& quat) { _rotationQuat = quat; }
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
    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }

    // Transforms.
    virtual Mat4 getNodeToParentTransform() const;
    Mat4 getNodeToWorldTransform() const;
    Mat4 getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    /// The same, measured from the anchor point.
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;

    // Life in the scene.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    /// Stops the node's actions and callbacks, and those of its children.
    virtual void cleanup();
    bool isRunning() const { return _running; }
    /// One frame of drawing: the visit below with the director's renderer,
    /// from the identity transform.
    virtual void visit();
    /// The same with the frame's renderer: the node queues its own drawing
    /// (draw) with its model-view transform, then visits its children.
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    /// Queues the node's drawing with the renderer; a plain node draws nothing.
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {}
    /// The program the node draws with (retained; may be null).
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
    void releaseUpdateScriptHandler();

    Vector<Node*> _children;
    Node* _parent = nullptr;
    int _tag = INVALID_TAG;
    std::string _name;
    Ref* _userObject = nullptr;
    int _localZOrder = 0;
    float _globalZOrder = 0.0f;
    Vec2 _position;
    Size _contentSize;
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

    EventDispatcher* _eventDispatcher = nullptr;  // retained
    GLProgram* _glProgram = nullptr;              // retained
    GLProgramState* _glProgramState = nullptr;    // retained
    Scheduler* _scheduler = nullptr;              // retained
    ActionManager* _actionManager = nullptr;      // retained
};

}  // namespace engine
