#pragma once
// The value records that bindings hand to LuaEngine::handleEvent inside a
// BasicScriptEventData, one shape per group of handler kinds. All are owned
// by the sender and valid only during the call.
#include <string>
#include <sys/types.h>
#include <vector>

namespace engine {

class Ref;
class Event;
class Touch;
class Acceleration;

/// Table-view and assets-manager events: the cell (23 to 26) or a pointer to
/// the cell index (27 to 29).
struct LuaTableViewEventData {
    void* value;
    explicit LuaTableViewEventData(void* v = nullptr) : value(v) {}
};

/// Armature events (kind 35): type 0 movement, 1 frame, 2 loading progress.
struct LuaArmatureWrapperEventData {
    enum { MOVEMENT_EVENT = 0, FRAME_EVENT = 1, FILE_ASYNC = 2 };
    int eventType;
    void* eventData;  // one of the two records below, or a float for loading progress
};

struct LuaArmatureMovementEventData {
    Ref* objTarget;  // the armature
    int movementType;
    std::string movementID;
};

struct LuaArmatureFrameEventData {
    Ref* objTarget;  // the bone
    std::string frameEventName;
    int originFrameIndex;
    int currentFrameIndex;
};

struct LuaEventAccelerationData {
    void* acc;  // Acceleration*
    Event* event;
};

struct LuaEventKeyboardData {
    int keyCode;
    Event* event;
};

struct LuaEventTouchData {
    Touch* touch;
    Event* event;
};

struct LuaEventTouchesData {
    const std::vector<Touch*>* touches;
    Event* event;
};

struct LuaEventMouseData {
    Event* event;
};

}  // namespace engine
