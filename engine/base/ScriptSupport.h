#pragma once
// The engine's side of the script bridge: the records the engine hands to the
// installed script engine, the protocol that engine implements, and the
// manager that holds it.
#include <string>
#include <vector>

namespace engine {

class Ref;
class Node;
class Touch;
class Event;
class Acceleration;
class __NotificationCenter;

enum ScriptEventKind {
    kNodeEvent = 0,
    kMenuClickedEvent,
    kCallFuncEvent,
    kScheduleEvent,
    kTouchEvent,
    kTouchesEvent,
    kKeypadEvent,
    kAccelerometerEvent,
    kControlEvent,
    kCommonEvent,
};

struct BasicScriptEventData {
    void* nativeObject;  // the key in the script handler manager
    void* value;         // kind-specific
    BasicScriptEventData(void* object, void* v = nullptr) : nativeObject(object), value(v) {}
};

struct SchedulerScriptEventData {
    int handler;
    float elapse;
    SchedulerScriptEventData(int h, float e) : handler(h), elapse(e) {}
};

struct TouchScriptEventData {
    int actionType;  // 0 began, 1 moved, 2 ended, 3 cancelled
    void* nativeObject;
    Touch* touch;
    Event* event;
    TouchScriptEventData(int type, void* object, Touch* t, Event* e)
        : actionType(type), nativeObject(object), touch(t), event(e) {}
};

struct TouchesScriptEventData {
    int actionType;
    void* nativeObject;
    const std::vector<Touch*>* touches;
    Event* event;
    TouchesScriptEventData(int type, void* object, const std::vector<Touch*>* t, Event* e)
        : actionType(type), nativeObject(object), touches(t), event(e) {}
};

struct KeypadScriptEventData {
    int actionType;  // the engine's key code: 6 back, 18 menu
    void* nativeObject;
    KeypadScriptEventData(int type, void* object) : actionType(type), nativeObject(object) {}
};

struct CommonScriptEventData {
    int handler;
    char eventName[64];
    Ref* eventSource;
    char eventSourceClassName[64];  // empty means "cc.Ref"
    CommonScriptEventData(int h, const char* name, Ref* source = nullptr, const char* className = nullptr);
};

struct ScriptEvent {
    ScriptEventKind type;
    void* data;
    ScriptEvent(ScriptEventKind t, void* d) : type(t), data(d) {}
};

enum ccScriptType { kScriptTypeNone = 0, kScriptTypeLua, kScriptTypeJavascript };

class ScriptEngineProtocol {
public:
    enum class ConfigType { NONE, STUDIO };

    ScriptEngineProtocol() = default;
    virtual ~ScriptEngineProtocol() = default;

    virtual ccScriptType getScriptType() { return kScriptTypeNone; }
    virtual void retainScriptObject(Ref* owner, Ref* target) {}
    virtual void rootScriptObject(Ref* target) {}
    virtual void releaseScriptObject(Ref* owner, Ref* target) {}
    virtual void unrootScriptObject(Ref* target) {}
    virtual void releaseAllChildrenRecursive(Node* node) {}
    virtual void releaseAllNativeRefs(Ref* owner) {}
    virtual void removeScriptObjectByObject(Ref* object) = 0;
    virtual void removeScriptHandler(int handler) {}
    virtual int reallocateScriptHandler(int handler) { return 0; }
    virtual int executeString(const char* codes) = 0;
    virtual int executeScriptFile(const char* filename) = 0;
    virtual int executeGlobalFunction(const char* functionName) = 0;
    virtual int sendEvent(ScriptEvent* event) = 0;
    virtual bool handleAssert(const char* msg) = 0;
    virtual void setCalledFromScript(bool callFromScript) {}
    virtual bool isCalledFromScript() { return false; }
    virtual bool parseConfig(ConfigType type, const std::string& str) = 0;
    virtual void rootObject(Ref* obj) {}
    virtual void unrootObject(Ref* obj) {}
    virtual void removeObjectProxy(Ref* obj) {}
    virtual void garbageCollect() {}
};

class ScriptEngineManager {
public:
    ~ScriptEngineManager();
    static ScriptEngineManager* getInstance();
    static void destroyInstance();

    ScriptEngineProtocol* getScriptEngine() { return _scriptEngine; }
    /// Takes ownership; replaces (and deletes) the engine installed before.
    void setScriptEngine(ScriptEngineProtocol* engine);
    /// Deletes the installed engine.
    void removeScriptEngine();

    /// Offers a failed precondition to the script engine. Returns the engine's
    /// answer (false: no script call is running).
    static bool sendAssertToScript(const char* msg);

private:
    ScriptEngineManager() = default;
    ScriptEngineProtocol* _scriptEngine = nullptr;
};

}  // namespace engine

/// Offers a failed precondition to the script engine; true when a running
/// script call took it.
bool cc_assert_script_compatible(const char* msg);

namespace engine {
/// The usual form: offers the message and logs "Assert failed: %s" when no
/// script call took it.
void assertScriptCompatible(const char* msg);
}  // namespace engine
