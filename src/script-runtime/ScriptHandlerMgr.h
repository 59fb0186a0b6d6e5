#pragma once
// Which Lua handler belongs to which engine object for which purpose.
// Bindings keep a Lua function as a handler id and record (object, kind, id)
// here; engine callbacks look the id up by object and kind. An object has at
// most one handler per fixed kind; custom callbacks get kinds of their own
// from 10000 up. Engine thread only.
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include <tolua++.h>

#include "engine/actions/ActionInstant.h"

namespace engine {

class Node;

/// The purposes of a handler. The numbers are fixed: scripts pass them too.
enum class ScriptHandlerKind : int {
    Node = 0,
    MenuClicked = 1,
    CallFunc = 2,
    Touches = 4,
    Keypad = 5,
    Accelerometer = 6,
    ControlEvent = 7,  // 7 to 15: ControlEvent + bit of the control event mask
    WebSocketOpen = 16,
    WebSocketMessage = 17,
    WebSocketClose = 18,
    WebSocketError = 19,
    GLNodeDraw = 20,
    ScrollViewScroll = 21,
    ScrollViewZoom = 22,
    TableCellTouched = 23,
    TableCellHighlight = 24,
    TableCellUnhighlight = 25,
    TableCellWillRecycle = 26,
    TableCellSizeForIndex = 27,
    TableCellAtIndex = 28,
    TableViewNumberOfCells = 29,
    XmlHttpRequest = 30,
    AssetsManagerProgress = 31,
    AssetsManagerSuccess = 32,
    AssetsManagerError = 33,
    ArmatureEvent = 35,
    EventAcceleration = 36,
    EventCustom = 37,
    EventKeyboardPressed = 38,
    EventKeyboardReleased = 39,
    EventTouchBegan = 40,
    EventTouchMoved = 41,
    EventTouchEnded = 42,
    EventTouchCancelled = 43,
    EventTouchesBegan = 44,
    EventTouchesMoved = 45,
    EventTouchesEnded = 46,
    EventTouchesCancelled = 47,
    EventMouseDown = 48,
    EventMouseUp = 49,
    EventMouseMove = 50,
    EventMouseScroll = 51,
    EventFocus = 57,
    SkeletonStart = 64,
    SkeletonInterrupt = 65,
    SkeletonEnd = 66,
    SkeletonDispose = 67,
    SkeletonComplete = 68,
    SkeletonEvent = 69,
    CustomFirst = 10000,
};

class ScriptHandlerMgr {
public:
    /// The one manager; created empty on first use, never destroyed.
    static ScriptHandlerMgr* getInstance();
    virtual ~ScriptHandlerMgr() = default;

    /// Records (kind, handler) for the object, releasing the handler it had
    /// of that kind. A null object does nothing.
    void addObjectHandler(void* object, int handler, ScriptHandlerKind kind);
    /// Appends (kind, handler) under a new kind: one above the object's last
    /// recorded kind, or 10000 for an object without handlers. Returns the kind.
    int addCustomHandler(void* object, int handler);
    /// Releases and forgets the object's handler of that kind (the object's
    /// entry stays).
    void removeObjectHandler(void* object, ScriptHandlerKind kind);
    /// The object's handler of that kind; 0 when there is none.
    int getObjectHandler(void* object, ScriptHandlerKind kind);
    /// Releases every handler of the object, in the order they were added,
    /// and forgets the object.
    void removeObjectAllHandlers(void* object);

private:
    ScriptHandlerMgr() = default;

    using HandlerPair = std::pair<ScriptHandlerKind, int>;
    std::map<void*, std::vector<HandlerPair>> _mapObjectHandlers;
};

/// The call-function action of scripts: its callback receives the action
/// and the target node, and its clone carries the action's CallFunc handler
/// over to the copy as a new handler id of the same Lua function.
class LuaCallFunc : public CallFuncN {
public:
    using Callback = std::function<void(void* self, Node* target)>;

    LuaCallFunc() = default;
    /// Releases the handlers recorded for the action.
    ~LuaCallFunc() override;

    /// Keeps a copy of the callback. Returns true.
    bool initWithCallback(const Callback& callback);
    /// With a callback: calls it with the action and its target; else the
    /// plain call-function behaviour.
    void execute() override;
    /// An autoreleased copy with the callback and a new id of the handler.
    LuaCallFunc* clone() const override;

private:
    Callback _functionLua;
};

}  // namespace engine
