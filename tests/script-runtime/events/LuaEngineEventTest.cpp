// The script engine's events: one table across every event kind (what the
// Lua handler receives and what the call returns), the result-reading table
// view calls, the engine's helper calls and the configuration hook.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/events/Event.h"
#include "engine/events/NotificationCenter.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Scene.h"
#include "src/script-registry/ScriptBindingRegistry.h"
#include "src/script-runtime/LuaEngine.h"
#include "tests/script-runtime/events/ScriptEventFixture.h"

using namespace engine;
using testing_support::ScriptEventTest;
using K = engine::ScriptHandlerKind;

namespace {

// Fixture helpers that create nodes held for the whole test and deliver events through the
// engine's two entry points: sendEvent with a ScriptEvent wrapper, or handleEvent with a handler
// kind.
class LuaEngineEventTest : public ScriptEventTest {
protected:
    LuaEngine* lua() { return host.engine(); }
    // The tag defaults to -1; the menu case passes 12 and sees it as the handler's first argument.
    Node* node(int tag = -1) {
        Node* n = hold(Node::create());
        n->setTag(tag);
        return n;
    }
    int send(ScriptEventKind kind, void* data) {
        ScriptEvent event(kind, data);
        return lua()->sendEvent(&event);
    }
    /// handleEvent with a basic record for a fresh node carrying `recorder` under `kind`.
    int handle(K kind, void* value) {
        Node* target = node();
        attach(target, kind);
        BasicScriptEventData data(target, value);
        // The basic record pairs the target with the kind-specific value, which handleEvent reads
        // according to the kind.
        return lua()->handleEvent(kind, &data);
    }
};

TEST_F(LuaEngineEventTest, EveryEventKindHandsItsArgumentsToTheHandler) {
    Touch* t1 = hold(new Touch());
    Touch* t2 = hold(new Touch());
    // hold added a retain on top of the reference from new, so releasing here leaves the fixture's
    // retain as the only reference, dropped in its destructor.
    t1->release();  // the test's hold is the one reference
    t2->release();
    // With the 480 x 320 view, the point (10, 20) reaches the handler as (10, 300) and (30, 40) as
    // (30, 280); in the touches table each touch's id follows its coordinates.
    t1->setTouchInfo(1, 10, 20);
    t2->setTouchInfo(2, 30, 40);
    const std::vector<Touch*> touches = {t1, t2};
    const std::vector<Touch*> noTouches;
    Scene* cell = hold(Scene::create());

    // Each helper builds a fresh node with recorder attached under the matching kind, so no case
    // depends on a handler attached by another case.
    auto nodeEvent = [this](int phase) {
        Node* n = node();
        attach(n, K::Node);
        BasicScriptEventData data(n, &phase);
        return send(kNodeEvent, &data);
    };
    auto touchEvent = [this, t1](int phase) {
        Node* layer = node();
        attach(layer, K::Touches);
        TouchScriptEventData data(phase, layer, t1, nullptr);
        return send(kTouchEvent, &data);
    };
    auto touchesEvent = [this](int phase, const std::vector<Touch*>* list) {
        Node* layer = node();
        attach(layer, K::Touches);
        TouchesScriptEventData data(phase, layer, list, nullptr);
        return send(kTouchesEvent, &data);
    };
    auto keypadEvent = [this](int keyCode) {
        Node* layer = node();
        attach(layer, K::Keypad);
        KeypadScriptEventData data(keyCode, layer);
        return send(kKeypadEvent, &data);
    };
    auto armatureEvent = [this](int type, void* eventData) {
        // The wrapper carries the armature event type (0 movement, 1 frame, 2 loading) with its
        // type-specific data; the cases show these calls return 0 even when the handler runs.
        LuaArmatureWrapperEventData wrapper{type, eventData};
        return handle(K::ArmatureEvent, &wrapper);
    };
    LuaArmatureMovementEventData movement{node(), 1, "walk"};
    LuaArmatureFrameEventData frame{node(), "hit", 3, 5};
    float loading = 0.5f;
    // Through the sendEvent accelerometer path the values arrive with float precision, so 0.1
    // prints as 0.10000000149012, while the acceleration listener path keeps 0.1.
    Acceleration acc(0.1, -0.25, 1, 2);
    EventAcceleration accEvent(acc);
    EventTouch touchEvt;
    EventKeyboard keyEvent(EventKeyboard::KeyCode::KEY_BACK, true);
    EventMouse mouseEvent(EventMouse::MouseEventType::MOUSE_DOWN);
    EventCustom customEvent("ping");
    // percent and errorCode reach the assets manager handlers as ints; anything only has to be a
    // non-null value for kinds that ignore it.
    int percent = 42, errorCode = -3, anything = 1;

    // Each case runs one delivery and states both the recorded calls and the returned value; an
    // empty calls string with result 0 means no handler was invoked.
    struct Case {
        const char* name;
        std::function<int()> send;
        std::string calls;  // what the handler received, one "(...)" per call
        int result;
    };
    const std::vector<Case> cases = {
        // sendEvent
        {"node enter", [&] { return nodeEvent(0); }, "(enter)", 7},
        {"node exit", [&] { return nodeEvent(1); }, "(exit)", 7},
        {"node enterTransitionFinish", [&] { return nodeEvent(2); }, "(enterTransitionFinish)", 7},
        {"node exitTransitionStart", [&] { return nodeEvent(3); }, "(exitTransitionStart)", 7},
        {"node cleanup", [&] { return nodeEvent(4); }, "(cleanup)", 7},
        {"node unknown phase", [&] { return nodeEvent(5); }, "", 0},
        {"menu clicked",
         [&] {
             // Tag 12 reaches the handler before the item itself.
             Node* item = node(12);
             attach(item, K::MenuClicked);
             BasicScriptEventData data(item);
             return send(kMenuClickedEvent, &data);
         },
         "(12,cc.Node)", 7},
        {"call func with target",
         [&] {
             // The action serves as the key under which the handler is registered; with a null
             // target, as in the next case, the handler is called with no arguments.
             CallFuncN* action = hold(CallFuncN::create(nullptr));
             attach(action, K::CallFunc);
             BasicScriptEventData data(action, node());
             return send(kCallFuncEvent, &data);
         },
         "(cc.Node)", 7},
        {"call func without target",
         [&] {
             CallFuncN* action = hold(CallFuncN::create(nullptr));
             attach(action, K::CallFunc);
             BasicScriptEventData data(action, nullptr);
             return send(kCallFuncEvent, &data);
         },
         "()", 7},
        {"schedule",
         [&] {
             SchedulerScriptEventData data(keep(), 0.5f);
             return send(kScheduleEvent, &data);
         },
         "(0.5)", 7},
        {"schedule without handler",
         [&] {
             // Handler id 0 holds no function, so nothing is called and the send returns 0.
             SchedulerScriptEventData data(0, 0.5f);
             return send(kScheduleEvent, &data);
         },
         "", 0},
        {"layer touch", [&] { return touchEvent(1); }, "(moved,10,300)", 7},
        {"layer touch, unknown phase", [&] { return touchEvent(4); }, "", 0},
        {"layer touches", [&] { return touchesEvent(0, &touches); }, "(began,{10,300,1,30,280,2})", 7},
        {"layer touches, none", [&] { return touchesEvent(2, &noTouches); }, "", 0},
        {"keypad back", [&] { return keypadEvent(6); }, "(backClicked)", 7},
        {"keypad menu", [&] { return keypadEvent(18); }, "(menuClicked)", 7},
        {"keypad other key", [&] { return keypadEvent(7); }, "", 0},
        {"accelerometer (floats)",
         [&] {
             Node* layer = node();
             attach(layer, K::Accelerometer);
             BasicScriptEventData data(layer, &acc);
             return send(kAccelerometerEvent, &data);
         },
         "(0.10000000149012,-0.25,1,2)", 7},
        {"control bits 0 and 2",
         [&] {
             Node* control = node();
             engine::ScriptHandlerMgr::getInstance()->addObjectHandler(control, keep(), K::ControlEvent);
             engine::ScriptHandlerMgr::getInstance()->addObjectHandler(
                 control, keep(), static_cast<K>(static_cast<int>(K::ControlEvent) + 2));
             // Mask 0x15 is 21: bits 0 and 2 have handlers at ControlEvent and ControlEvent + 2,
             // so recorder runs twice, each time receiving the control and the whole mask 21.
             int mask = 0x5 | 0x10;  // bit 4 has no handler
             BasicScriptEventData data(control, &mask);
             return send(kControlEvent, &data);
         },
         "(cc.Node,21)(cc.Node,21)", 7},
        {"common with source",
         [&] {
             // The empty last argument does not appear among the handler's arguments.
             CommonScriptEventData data(keep(), "clicked", node(), "");
             return send(kCommonEvent, &data);
         },
         "(clicked,cc.Node)", 7},
        {"common without source",
         [&] {
             CommonScriptEventData data(keep(), "clicked");
             return send(kCommonEvent, &data);
         },
         "(clicked)", 7},
        {"kind above 9",
         [&] {
             Node* n = node();
             attach(n, K::Node);
             BasicScriptEventData data(n, &anything);
             // An event kind of 10 is not dispatched and returns 0, even though a Node handler is
             // attached.
             return send(static_cast<ScriptEventKind>(10), &data);
         },
         "", 0},
        // handleEvent
        {"scroll view scroll", [&] { return handle(K::ScrollViewScroll, &anything); }, "(cc.Node)", 7},
        {"scroll view zoom", [&] { return handle(K::ScrollViewZoom, &anything); }, "(cc.Node)", 7},
        {"table cell touched",
         [&] {
             LuaTableViewEventData value(cell);
             return handle(K::TableCellTouched, &value);
         },
         "(cc.Node,cc.Scene)", 7},
        {"table cell will recycle, no cell",
         [&] {
             // A null cell skips the call entirely.
             LuaTableViewEventData value(nullptr);
             return handle(K::TableCellWillRecycle, &value);
         },
         "", 0},
        {"assets manager progress", [&] { return handle(K::AssetsManagerProgress, &percent); }, "(42)", 7},
        {"assets manager success", [&] { return handle(K::AssetsManagerSuccess, &anything); }, "()", 7},
        {"assets manager error", [&] { return handle(K::AssetsManagerError, &errorCode); }, "(-3)", 7},
        {"armature movement", [&] { return armatureEvent(0, &movement); }, "(cc.Node,1,walk)", 0},
        {"armature frame", [&] { return armatureEvent(1, &frame); }, "(cc.Node,hit,3,5)", 0},
        {"armature loading", [&] { return armatureEvent(2, &loading); }, "(0.5)", 0},
        {"armature unknown type", [&] { return armatureEvent(9, &loading); }, "", 0},
        {"acceleration listener (full precision)",
         [&] {
             LuaEventAccelerationData value{&acc, &accEvent};
             return handle(K::EventAcceleration, &value);
         },
         "(cc.EventAcceleration,0.1,-0.25,1,2)", 7},
        {"custom listener", [&] { return handle(K::EventCustom, &customEvent); }, "(cc.EventCustom)", 7},
        {"keyboard pressed",
         [&] {
             LuaEventKeyboardData value{6, &keyEvent};
             return handle(K::EventKeyboardPressed, &value);
         },
         "(6,cc.EventKeyboard)", 7},
        {"keyboard released",
         [&] {
             LuaEventKeyboardData value{18, &keyEvent};
             return handle(K::EventKeyboardReleased, &value);
         },
         "(18,cc.EventKeyboard)", 7},
        {"touch began",
         [&] {
             LuaEventTouchData value{t1, &touchEvt};
             return handle(K::EventTouchBegan, &value);
         },
         "(cc.Touch,cc.EventTouch)", 7},
        {"touch cancelled without event",
         [&] {
             // Without an EventTouch the listener call is skipped and returns 0; an empty touch
             // list does the same in the touches-ended case.
             LuaEventTouchData value{t1, nullptr};
             return handle(K::EventTouchCancelled, &value);
         },
         "", 0},
        {"touches moved",
         [&] {
             LuaEventTouchesData value{&touches, &touchEvt};
             return handle(K::EventTouchesMoved, &value);
         },
         "({cc.Touch,cc.Touch},cc.EventTouch)", 7},
        {"touches ended, none",
         [&] {
             LuaEventTouchesData value{&noTouches, &touchEvt};
             return handle(K::EventTouchesEnded, &value);
         },
         "", 0},
        {"mouse scroll",
         [&] {
             LuaEventMouseData value{&mouseEvent};
             return handle(K::EventMouseScroll, &value);
         },
         "(cc.EventMouse)", 7},
        {"focus (not an event of handleEvent)", [&] { return handle(K::EventFocus, &anything); }, "", 0},
        {"no value", [&] { return handle(K::EventMouseDown, nullptr); }, "", 0},
    };
    // After every case the Lua stack must be back at zero, so a dispatch path that leaves values
    // behind fails here under the case name.
    for (const Case& c : cases) {
        EXPECT_EQ(c.send(), c.result) << c.name;
        EXPECT_EQ(takeCalls(), c.calls) << c.name;
        EXPECT_EQ(lua_gettop(host.L()), 0) << c.name << ": the Lua stack is left empty";
    }
    // A null event is refused with 0.
    EXPECT_EQ(lua()->sendEvent(nullptr), 0);
}

TEST_F(LuaEngineEventTest, TableViewQuestionsReadTheHandlerResults) {
    // sizes records the view and index it was given and returns two numbers, which the reader
    // collects.
    host.run("function sizes(view, index) last = describe(view) .. ',' .. index return 30, 40 end");
    Node* view = node();
    engine::ScriptHandlerMgr::getInstance()->addObjectHandler(view, keep("sizes"), K::TableCellSizeForIndex);
    engine::ScriptHandlerMgr::getInstance()->addObjectHandler(view, keep("recorder"), K::TableViewNumberOfCells);

    ssize_t index = 5;
    // The table view value points at the index, 5, which the handler sees as its second argument.
    LuaTableViewEventData value(&index);
    BasicScriptEventData data(view, &value);
    std::vector<double> results;
    auto read = [&results](lua_State* L, int count) {
        // Reads from -count up to -1 so the results keep the order the handler returned them in,
        // then pops them so the stack stays balanced.
        for (int i = count; i >= 1; --i) results.push_back(lua_tonumber(L, -i));
        lua_pop(L, count);
    };
    // 1 is returned when the handler ran and its results were read; the calls below return 0 when
    // nothing was called.
    EXPECT_EQ(lua()->handleEvent(K::TableCellSizeForIndex, &data, 2, read), 1);
    EXPECT_EQ(results, (std::vector<double>{30, 40}));
    EXPECT_EQ(host.eval("last"), "cc.Node,5");

    // Without results to read nothing is called; other kinds are not of this form.
    EXPECT_EQ(lua()->handleEvent(K::TableViewNumberOfCells, &data, 0, read), 0);
    // TableCellTouched is not a result-reading kind, so even with a reader it calls nothing and
    // returns 0.
    EXPECT_EQ(lua()->handleEvent(K::TableCellTouched, &data, 1, read), 0);
    EXPECT_EQ(takeCalls(), "");
    results.clear();
    // recorder returns answer, so the single result read is 7.
    EXPECT_EQ(lua()->handleEvent(K::TableViewNumberOfCells, &data, 1, read), 1);
    EXPECT_EQ(takeCalls(), "(cc.Node)");
    EXPECT_EQ(results, std::vector<double>{7});
}

TEST_F(LuaEngineEventTest, ScheduleEventAndNotificationHelpers) {
    Node* source = node();
    // executeSchedule passes the interval 0.25 to the handler and returns its 7; handler 0 calls
    // nothing and returns 0.
    EXPECT_EQ(lua()->executeSchedule(keep(), 0.25f), 7);
    EXPECT_EQ(lua()->executeSchedule(0, 0.25f), 0);
    // The source node is an optional second argument, absent in the next call.
    EXPECT_EQ(lua()->executeEvent(keep(), "tap", source), 7);
    EXPECT_EQ(lua()->executeEvent(keep(), "tap"), 7);

    __NotificationCenter* center = __NotificationCenter::getInstance();
    center->registerScriptObserver(source, keep(), "note");
    EXPECT_EQ(lua()->executeNotificationEvent(center, "note"), 7);
    // A name with no registered script observer calls nothing and returns 0.
    EXPECT_EQ(lua()->executeNotificationEvent(center, "other"), 0);
    center->unregisterScriptObserver(source, "note");
    // All four successful calls land, in order, in one recorded string.
    EXPECT_EQ(takeCalls(), "(0.25)(tap,cc.Node)(tap)(note)");
}

TEST_F(LuaEngineEventTest, ParseConfigCallsTheScriptHook) {
    // Without a global __onParseConfig the call returns false and logs the Lua error.
    EXPECT_FALSE(lua()->parseConfig(ScriptEngineProtocol::ConfigType::STUDIO, "{}"));
    EXPECT_TRUE(host.log().has("[LUA ERROR] name '__onParseConfig' does not represent a Lua function"));

    // The hook receives the config kind as a number along with the text, and its boolean result
    // becomes parseConfig's result.
    host.run("function __onParseConfig(kind, text) seen = kind .. ':' .. text return text == 'yes' end");
    EXPECT_TRUE(lua()->parseConfig(ScriptEngineProtocol::ConfigType::STUDIO, "yes"));
    EXPECT_FALSE(lua()->parseConfig(ScriptEngineProtocol::ConfigType::NONE, "no"));
    // seen keeps only the last call: NONE arrived as kind 0 with the text no.
    EXPECT_EQ(host.eval("seen"), "0:no");
}

TEST_F(LuaEngineEventTest, ScriptModulesRegisterInOnePassAndTheProtobufHookLast) {
    // Registration returns 1, defines read_protobuf_file_c as a Lua function and leaves nothing on
    // the stack.
    EXPECT_EQ(registerScriptModules(host.L()), 1);
    EXPECT_EQ(host.eval("type(read_protobuf_file_c)"), "function");
    EXPECT_EQ(lua_gettop(host.L()), 0);
}

}  // namespace
