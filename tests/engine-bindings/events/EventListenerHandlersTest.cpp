// Script handlers of the engine's event listeners: registered from Lua,
// called as the engine's dispatcher delivers keys, touches, mouse,
// acceleration and custom events.
#include <string>

#include <gtest/gtest.h>

#include "engine/events/Event.h"
#include "src/script-runtime/ScriptHandlerMgr.h"
#include "tests/engine-bindings/common/BindingFixture.h"

using corebind_test::BindingTest;
using engine::EventTouch;
using K = engine::ScriptHandlerKind;

namespace {

// Fixture for event-listener bindings. Each helper builds its event on the stack and hands it to
// the fixture's dispatcher, so every handler has run by the time the helper returns and no handler
// can keep the event.
class EventListenerHandlersTest : public BindingTest {
protected:
    // pressed true sends a key press and false sends a release, so one call pair gives a listener
    // both halves of a keystroke.
    void key(engine::EventKeyboard::KeyCode code, bool pressed) {
        engine::EventKeyboard event(code, pressed);
        dispatcher()->dispatchEvent(&event);
    }
    void mouse(engine::EventMouse::MouseEventType type) {
        engine::EventMouse event(type);
        dispatcher()->dispatchEvent(&event);
    }
};

// Each kind number picks the script handler slot, so the same function could be registered under
// several kinds. The test checks that a kind outside the keyboard's set leaves the handler count
// unchanged.
TEST_F(EventListenerHandlersTest, KeyboardHandlersGetTheKeyCodeAndTheEvent) {
    host.run(R"lua(
        listener = cc.EventListenerKeyboard:create()
        before = handlerCount()
        listener:registerScriptHandler(record("touch"), 40)
        ignored = handlerCount() - before
        listener:registerScriptHandler(record("released"), 39)
        dispatcher:addEventListenerWithFixedPriority(listener, 1)
    )lua");
    // A kind the keyboard does not have takes no handler id.
    EXPECT_EQ(host.eval("ignored"), "0");
    // The press has no handler, because kind 40 was refused, so it records nothing. Only the
    // release below reaches a script function.
    key(engine::EventKeyboard::KeyCode::KEY_SPACE, true);
    key(engine::EventKeyboard::KeyCode::KEY_SPACE, false);
    // The handler receives the numeric key code, shown as 59 for the space key in this expected
    // string, followed by the event object.
    EXPECT_EQ(takeCalls(), "released(59,cc.EventKeyboard)");
}

// In one-by-one mode, the value the began handler returns decides whether the listener keeps the
// touch. Only a kept touch goes on to moved, ended or cancelled.
TEST_F(EventListenerHandlersTest, OneByOneTouchGoesOnOnlyAfterAClaim) {
    host.run(R"lua(
        function makeListener(answer)
            local l = cc.EventListenerTouchOneByOne:create()
            l:registerScriptHandler(record("began", answer), 40)
            l:registerScriptHandler(record("moved"), 41)
            l:registerScriptHandler(record("ended"), 42)
            l:registerScriptHandler(record("cancelled"), 43)
            return l
        end
        refusing = makeListener(false)
        dispatcher:addEventListenerWithFixedPriority(refusing, 1)
    )lua");
    // The refusing listener's began handler answers false, so the moved and ended calls on the
    // next lines reach no handler.
    touch(EventTouch::EventCode::BEGAN, 10, 20);
    touch(EventTouch::EventCode::MOVED, 11, 21);
    touch(EventTouch::EventCode::ENDED, 12, 22);
    EXPECT_EQ(takeCalls(), "began(cc.Touch,cc.EventTouch)");

    // The refusing listener is removed first so that only one listener at priority 1 records began
    // in the second round.
    host.run("dispatcher:removeEventListener(refusing) claiming = makeListener(true) "
             "dispatcher:addEventListenerWithFixedPriority(claiming, 1)");
    touch(EventTouch::EventCode::BEGAN, 10, 20);
    touch(EventTouch::EventCode::MOVED, 11, 21);
    // The touch ends with CANCELLED, not ENDED. The claimed touch therefore reaches the cancelled
    // handler, and the ended handler stays silent.
    touch(EventTouch::EventCode::CANCELLED, 12, 22);
    EXPECT_EQ(takeCalls(), "began(cc.Touch,cc.EventTouch) moved(cc.Touch,cc.EventTouch) "
                           "cancelled(cc.Touch,cc.EventTouch)");
}

// All-at-once handlers receive a Lua table of touches instead of a single touch. No handler is
// registered for kind 45, so the MOVED touch below records nothing.
TEST_F(EventListenerHandlersTest, AllAtOnceHandlersGetATableOfTouches) {
    host.run(R"lua(
        listener = cc.EventListenerTouchAllAtOnce:create()
        listener:registerScriptHandler(function(touches, event)
            calls[#calls + 1] = "began(" .. #touches .. "," .. touches[1]:getId() .. "," .. tolua.type(event) .. ")"
        end, 44)
        listener:registerScriptHandler(record("ended"), 46)
        dispatcher:addEventListenerWithFixedPriority(listener, 1)
    )lua");
    // The fourth argument becomes the touch id, which the began handler reads back as 3 through
    // touches[1]:getId().
    touch(EventTouch::EventCode::BEGAN, 10, 20, 3);
    touch(EventTouch::EventCode::MOVED, 11, 21, 3);
    touch(EventTouch::EventCode::ENDED, 12, 22, 3);
    EXPECT_EQ(takeCalls(), "began(1,3,cc.EventTouch) ended(table#1,cc.EventTouch)");
}

// A clone gets new handler ids for exactly the kinds its source has registered. Kinds left empty
// on the source stay empty on the copy.
TEST_F(EventListenerHandlersTest, CloneCopiesOnlyTheHandlersUnderFreshIds) {
    host.run(R"lua(
        source = cc.EventListenerMouse:create()
        source:registerScriptHandler(record("down"), 48)
        source:registerScriptHandler(record("scroll"), 51)
        before = handlerCount()
        copy = source:clone()
        added = handlerCount() - before
    )lua");
    EXPECT_EQ(host.eval("tolua.type(copy)"), "cc.EventListenerMouse");
    EXPECT_EQ(host.eval("added"), "2");
    auto* source = global<engine::EventListener>("source");
    auto* copy = global<engine::EventListener>("copy");
    auto* handlers = engine::ScriptHandlerMgr::getInstance();
    // A nonzero id proves the copy has a handler for that kind. An id different from the source's
    // proves the copy does not share the source's slot.
    for (K kind : {K::EventMouseDown, K::EventMouseScroll}) {
        EXPECT_NE(handlers->getObjectHandler(copy, kind), 0);
        EXPECT_NE(handlers->getObjectHandler(copy, kind), handlers->getObjectHandler(source, kind));
    }
    EXPECT_EQ(handlers->getObjectHandler(copy, K::EventMouseUp), 0);
    EXPECT_EQ(handlers->getObjectHandler(copy, K::EventMouseMove), 0);

    // The copy calls the same functions, also after the source is gone.
    host.run("dispatcher:addEventListenerWithFixedPriority(copy, 1) source = nil");
    // The frame step gives the autorelease pool its chance to let go of the source before the copy
    // is dispatched to, so the calls below do not depend on the source.
    host.step();
    // All four mouse types are sent, but only down and scroll have functions, so the log proves
    // that move and up stay silent.
    for (auto type : {engine::EventMouse::MouseEventType::MOUSE_DOWN, engine::EventMouse::MouseEventType::MOUSE_MOVE,
                      engine::EventMouse::MouseEventType::MOUSE_SCROLL, engine::EventMouse::MouseEventType::MOUSE_UP}) {
        mouse(type);
    }
    EXPECT_EQ(takeCalls(), "down(cc.EventMouse) scroll(cc.EventMouse)");
}

TEST_F(EventListenerHandlersTest, AccelerationAndCustomListenersCallTheirHandler) {
    host.run(R"lua(
        acc = cc.EventListenerAcceleration:create(record("acc"))
        dispatcher:addEventListenerWithFixedPriority(acc, 1)
        custom = cc.EventListenerCustom:create("game.over", record("custom"))
        dispatcher:addEventListenerWithFixedPriority(custom, 1)
    )lua");
    // The four constructor values reach the script handler unchanged and in the order given, as
    // the expected log below shows.
    engine::EventAcceleration accEvent(engine::Acceleration(0.5, -1, 2, 7));
    dispatcher()->dispatchEvent(&accEvent);
    dispatcher()->dispatchCustomEvent("game.over");
    // A custom listener hears only its own event name, so dispatching "game.on" reaches no
    // handler.
    dispatcher()->dispatchCustomEvent("game.on");
    EXPECT_EQ(takeCalls(), "acc(cc.EventAcceleration,0.5,-1,2,7) custom(cc.EventCustom)");
}

// The dispatcher's own shortcut: a custom listener at fixed priority 1 made
// from a name and a function; a dispatch from a script may carry a value.
TEST_F(EventListenerHandlersTest, CustomEventListenersFromTheDispatcher) {
    // From the script side, the second argument to dispatchCustomEvent becomes the event's user
    // data. With no second argument, getUserData gives nil. The "lobby.tables" dispatch must not
    // reach the "lobby.players" listener.
    host.run(R"lua(
        heard = {}
        listener = dispatcher:addCustomEventListener("lobby.players", function(event)
            heard[#heard + 1] = tolua.type(event) .. ":" .. event:getEventName() .. ":" .. tostring(event:getUserData())
        end)
        kind = tolua.type(listener)
        dispatcher:dispatchCustomEvent("lobby.players")
        dispatcher:dispatchCustomEvent("lobby.players", 42)
        dispatcher:dispatchCustomEvent("lobby.players", {count = 7})
        dispatcher:dispatchCustomEvent("lobby.tables", "other")
        countSeen = heard[3]
    )lua");
    EXPECT_EQ(host.eval("kind"), "cc.EventListenerCustom");
    EXPECT_EQ(host.eval("#heard"), "3");
    EXPECT_EQ(host.eval("heard[1]"), "cc.EventCustom:lobby.players:nil");
    EXPECT_EQ(host.eval("heard[2]"), "cc.EventCustom:lobby.players:42");
    // tostring of a table includes an address that changes from run to run, so only the "table:"
    // prefix is checked.
    EXPECT_EQ(host.eval("string.find(heard[3], 'table:') ~= nil"), "true");
    // The listener's handler is kept with it, and goes when it is removed.
    host.run("before = handlerCount() dispatcher:removeEventListener(listener) listener = nil");
    // Two frame steps give the pool time to release the removed listener. The forced collection on
    // the next line then frees the script's userdata before the last dispatch.
    host.step(2);
    host.run("collectgarbage('collect') dispatcher:dispatchCustomEvent('lobby.players')");
    EXPECT_EQ(host.eval("#heard"), "3");
    // A result of -1 means exactly one handler id went away with the listener.
    EXPECT_EQ(host.eval("handlerCount() - before"), "-1");

    const struct {
        const char* code;
        const char* message;
    } errors[] = {
        {"dispatcher:addCustomEventListener('x')",
         "cc.EventDispatcher:addCustomEventListener has wrong number of arguments: 1, was expecting 2 \n"},
        {"dispatcher:addCustomEventListener(1, print)",
         "error in function 'lua_engine_EventDispatcher_addCustomEventListener'.\n     argument #2 is 'number'; "
         "'string' expected.\n"},
        {"dispatcher:addCustomEventListener('x', 'y')",
         "error in function 'lua_engine_EventDispatcher_addCustomEventListener'.\n     argument #3 is 'string'; "
         "'[not function]' expected.\n"},
        {"dispatcher:dispatchCustomEvent()",
         "cc.EventDispatcher:dispatchCustomEvent has wrong number of arguments: 0, was expecting 1 \n"},
        {"dispatcher:dispatchCustomEvent({})",
         "error in function 'lua_engine_EventDispatcher_dispatchCustomEvent'.\n     argument #2 is 'table'; "
         "'string' expected.\n"},
    };
    // Each message gains the chunk name and line of the one-line snippet. In the argument numbers,
    // the dispatcher itself counts as #1, so the event name is #2.
    for (const auto& c : errors) EXPECT_EQ(host.runExpectingError(c.code), std::string("test:1: ") + c.message) << c.code;
}

TEST_F(EventListenerHandlersTest, HandlersGoWithTheirListener) {
    host.run(R"lua(
        before = handlerCount()
        do
            local l = cc.EventListenerKeyboard:create()
            l:registerScriptHandler(record("pressed"), 38)
            l:registerScriptHandler(record("released"), 39)
            local c = cc.EventListenerCustom:create("x", record("custom"))
        end
        during = handlerCount() - before
    )lua");
    // The count is three: the keyboard listener holds two handlers, and the custom listener's
    // create call registers the third.
    EXPECT_EQ(host.eval("during"), "3");
    host.step();  // the pool lets go of both listeners
    EXPECT_EQ(host.eval("handlerCount() - before"), "0");
}

// Each case runs a one-line snippet and compares the whole error text. Argument numbers count the
// receiver as #1, and the last case calls create with a dot so that another class is passed as the
// receiver.
TEST_F(EventListenerHandlersTest, BindingErrorsNameTheBinding) {
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"cc.EventListenerTouchOneByOne:create(1)",
         "cc.EventListenerTouchOneByOne:create has wrong number of arguments: 1, was expecting 0\n"},
        {"cc.EventListenerMouse:create():clone(1)",
         "cc.EventListenerMouse:clone has wrong number of arguments: 1, was expecting 0\n"},
        {"cc.EventListenerKeyboard:create():registerScriptHandler(print)",
         "cc.EventListenerKeyboard:registerScriptHandler has wrong number of arguments: 1, was expecting 2\n"},
        {"cc.EventListenerAcceleration:create()",
         "cc.EventListenerAcceleration:create has wrong number of arguments: 0, was expecting 1\n"},
        {"cc.EventListenerCustom:create(5, print)",
         "error in function 'tolua_engine_LuaEventListenerCustom_create'.\n     argument #2 is 'number'; "
         "'string' expected.\n"},
        {"cc.EventListenerKeyboard:create():registerScriptHandler(print, 'x')",
         "error in function 'tolua_engine_EventListenerKeyboard_registerScriptHandler'.\n     argument #3 is "
         "'string'; 'number' expected.\n"},
        {"cc.EventListenerMouse.create(cc.EventListenerKeyboard)",
         "error in function 'tolua_engine_EventListenerMouse_create'.\n     argument #1 is "
         "'class cc.EventListenerKeyboard'; 'cc.EventListenerMouse' expected.\n"},
    };
    // The "test:1: " prefix is the snippet's chunk name and line, added in front of each binding's
    // own message.
    for (const Case& c : cases) EXPECT_EQ(host.runExpectingError(c.code), std::string("test:1: ") + c.message) << c.code;
}

}  // namespace
