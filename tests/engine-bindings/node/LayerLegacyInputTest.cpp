// The legacy input API of layers: the state a layer keeps, the listeners it
// installs in the engine's dispatcher, and the legacy script events that
// reach the handlers the layer registered.
#include <string>

#include <gtest/gtest.h>

#include "engine/base/Dictionary.h"
#include "engine/base/LegacyTypes.h"
#include "engine/events/Device.h"
#include "engine/events/Event.h"
#include "engine/scene/Layer.h"
#include "tests/engine-bindings/common/BindingFixture.h"

using corebind_test::BindingTest;
using engine::EventTouch;

namespace {

// Each test starts with a Lua global `layer` attached to the fixture's scene. The legacy settings
// live in a __Dictionary set as the layer's user object, and the helpers read that dictionary
// back.
class LayerLegacyInputTest : public BindingTest {
protected:
    LayerLegacyInputTest() { host.run("layer = cc.Layer:create() scene:addChild(layer)"); }

    engine::Layer* layer() { return global<engine::Layer>("layer"); }
    // Null when no user object is set, and also when the user object is of another type.
    engine::__Dictionary* state() { return dynamic_cast<engine::__Dictionary*>(layer()->getUserObject()); }
    template <class T>
    T* entry(const char* key) {
        // Null when there is no dictionary, when the key is missing, or when the stored object is
        // not a T.
        return state() ? dynamic_cast<T*>(state()->objectForKey(key)) : nullptr;
    }
    void key(engine::EventKeyboard::KeyCode code, bool pressed) {
        // A keyboard event built here goes straight to the dispatcher, with `pressed` telling
        // press from release.
        engine::EventKeyboard event(code, pressed);
        dispatcher()->dispatchEvent(&event);
    }
};

TEST_F(LayerLegacyInputTest, FreshLayerAnswersNothingUntilASettingIsStored) {
    for (const char* getter : {"getTouchMode", "isTouchEnabled", "isSwallowsTouches", "isKeyboardEnabled",
                               "isAccelerometerEnabled"}) {
        // Before any setter, each getter returns no values at all, not false; select('#') counts
        // zero.
        EXPECT_EQ(host.eval("select('#', layer:" + std::string(getter) + "())"), "0") << getter;
    }
    // Reading settings does not create the dictionary.
    EXPECT_EQ(layer()->getUserObject(), nullptr);

    // Once one setting is stored, the other getters answer false instead of nothing.
    host.run("layer:setTouchMode(1)");
    EXPECT_EQ(host.eval("layer:getTouchMode()"), "1");
    EXPECT_EQ(host.eval("layer:isTouchEnabled()"), "false");
    EXPECT_EQ(host.eval("layer:isKeyboardEnabled()"), "false");
}

TEST_F(LayerLegacyInputTest, SwallowingFalseOnAFreshLayerStoresNothing) {
    host.run("layer:setSwallowsTouches(false)");
    // false creates the dictionary but stores no entry, so the count stays 0.
    ASSERT_NE(state(), nullptr);
    EXPECT_EQ(state()->count(), 0u);
    host.run("layer:setSwallowsTouches(true)");
    EXPECT_EQ(host.eval("layer:isSwallowsTouches()"), "true");
}

TEST_F(LayerLegacyInputTest, DefaultTouchHandlerInstallsASwallowingOneByOneListener) {
    // With only the handler given, registering stores mode 1 and swallowing on. No listener is
    // built while touch is off.
    host.run("layer:registerScriptTouchHandler(record('touch', true))");
    ASSERT_NE(entry<engine::__Integer>("touchMode"), nullptr);
    EXPECT_EQ(entry<engine::__Integer>("touchMode")->getValue(), 1);
    EXPECT_EQ(entry<engine::__Integer>("swallowTouches")->getValue(), 1);
    EXPECT_EQ(entry<engine::EventListener>("touchListenerOneByOne"), nullptr);  // touch is still off

    // Enabling touch builds a swallowing one-by-one listener tied to the layer node and registers
    // it.
    host.run("layer:setTouchEnabled(true)");
    auto* listener = entry<engine::EventListenerTouchOneByOne>("touchListenerOneByOne");
    ASSERT_NE(listener, nullptr);
    EXPECT_TRUE(listener->isSwallowTouches());
    EXPECT_EQ(listener->getAssociatedNode(), layer());
    EXPECT_TRUE(listener->isRegistered());

    // Phase names and GL coordinates: view y 20 is 300 in a 320-point window.
    touch(EventTouch::EventCode::BEGAN, 10, 20);
    touch(EventTouch::EventCode::MOVED, 11, 21);
    touch(EventTouch::EventCode::ENDED, 12, 22);
    // y 21 and 22 map to 299 and 298 by the same 320 minus y.
    EXPECT_EQ(takeCalls(), "touch(began,10,300) touch(moved,11,299) touch(ended,12,298)");
}

TEST_F(LayerLegacyInputTest, MultiTouchHandlerWithPriorityInstallsAFixedAllAtOnceListener) {
    // The arguments after the handler are multi-touch true, priority -128 and swallowing false.
    // The listener gets the fixed priority and no associated node.
    host.run("layer:registerScriptTouchHandler(record('touches'), true, -128, false) layer:setTouchEnabled(true)");
    EXPECT_EQ(entry<engine::EventListener>("touchListenerOneByOne"), nullptr);
    auto* listener = entry<engine::EventListenerTouchAllAtOnce>("touchListenerAllAtOnce");
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->getFixedPriority(), -128);
    EXPECT_EQ(listener->getAssociatedNode(), nullptr);
    EXPECT_EQ(host.eval("layer:isSwallowsTouches()"), "false");

    touch(EventTouch::EventCode::BEGAN, 10, 20, 4);
    // The all-at-once handler gets the phase and a table of touches instead of coordinates.
    EXPECT_EQ(takeCalls(), "touches(began,table#3)");
}

// A listener with a fixed priority belongs to no node: it must leave the
// dispatcher when its layer goes, or its touches reach whatever comes to
// live at the layer's address.
TEST_F(LayerLegacyInputTest, FixedPriorityListenerGoesWithTheLayer) {
    host.run("layer:registerScriptTouchHandler(record('touch', true), false, -128) layer:setTouchEnabled(true)");
    auto* listener = entry<engine::EventListener>("touchListenerOneByOne");
    ASSERT_NE(listener, nullptr);
    // The retain keeps the listener readable after the layer frees it. It is released at the end.
    listener->retain();
    EXPECT_TRUE(listener->isRegistered());
    // `gone` keeps the userdata so tolua.isnull can report when the native layer is freed.
    host.run("gone = layer layer:removeFromParent() layer = nil");
    host.step();
    ASSERT_EQ(host.eval("tolua.isnull(gone)"), "true");
    EXPECT_FALSE(listener->isRegistered());
    touch(EventTouch::EventCode::BEGAN, 10, 20);
    // No call follows, because the listener left the dispatcher with the layer.
    EXPECT_EQ(takeCalls(), "");
    listener->release();
}

TEST_F(LayerLegacyInputTest, ModeChangeRebuildsTheListenerOnlyWhileTouchIsOn) {
    // Mode 0 set before touch is on is only stored; no listener is built.
    host.run("layer:registerScriptTouchHandler(record('touch', true)) layer:setTouchMode(0)");
    EXPECT_EQ(state()->objectForKey("touchListenerAllAtOnce"), nullptr);
    EXPECT_EQ(host.eval("layer:getTouchMode()"), "0");

    host.run("layer:setTouchEnabled(true)");
    auto* allAtOnce = entry<engine::EventListener>("touchListenerAllAtOnce");
    ASSERT_NE(allAtOnce, nullptr);
    // The retain keeps the old listener inspectable after the mode switch drops it from the
    // dictionary.
    allAtOnce->retain();
    // Switching mode while touch is on unregisters the old listener, removes its entry, and builds
    // and registers a one-by-one listener.
    host.run("layer:setTouchMode(1)");
    EXPECT_FALSE(allAtOnce->isRegistered());
    allAtOnce->release();
    EXPECT_EQ(state()->objectForKey("touchListenerAllAtOnce"), nullptr);
    ASSERT_NE(entry<engine::EventListener>("touchListenerOneByOne"), nullptr);
    EXPECT_TRUE(entry<engine::EventListener>("touchListenerOneByOne")->isRegistered());

    host.run("layer:setTouchEnabled(false)");
    EXPECT_EQ(host.eval("layer:isTouchEnabled()"), "false");
    touch(EventTouch::EventCode::BEGAN, 10, 20);
    // Disabling touch stops delivery to the handler.
    EXPECT_EQ(takeCalls(), "");
}

TEST_F(LayerLegacyInputTest, RefusedBeganKeepsTheRestOfThatTouch) {
    // The handler claims a touch only by returning true for "began" while the global `claim` is
    // true.
    host.run(R"lua(
        layer:registerScriptTouchHandler(function(phase, x, y)
            calls[#calls + 1] = phase
            return phase == "began" and claim
        end)
        layer:setTouchEnabled(true)
        claim = false
    )lua");
    touch(EventTouch::EventCode::BEGAN, 10, 20);
    touch(EventTouch::EventCode::MOVED, 11, 21);
    touch(EventTouch::EventCode::ENDED, 12, 22);
    // A refused began drops the moved and ended of that touch.
    EXPECT_EQ(takeCalls(), "began");
    host.run("claim = true");
    touch(EventTouch::EventCode::BEGAN, 10, 20);
    touch(EventTouch::EventCode::ENDED, 12, 22);
    // After a claimed began, ended arrives even though the handler returns false for it.
    EXPECT_EQ(takeCalls(), "began ended");
}

TEST_F(LayerLegacyInputTest, UnregisteringTheTouchHandlerTakesTheListenerOut) {
    // handlerCount is read before unregistering, so the difference shows the script handler id
    // being released.
    host.run("layer:registerScriptTouchHandler(record('touch', true)) layer:setTouchEnabled(true) "
             "before = handlerCount() layer:unregisterScriptTouchHandler()");
    auto* listener = entry<engine::EventListener>("touchListenerOneByOne");
    ASSERT_NE(listener, nullptr);  // the entry stays
    // The listener leaves the dispatcher, but isTouchEnabled still reports true.
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(host.eval("before - handlerCount()"), "1");
    EXPECT_EQ(host.eval("layer:isTouchEnabled()"), "true");
    touch(EventTouch::EventCode::BEGAN, 10, 20);
    EXPECT_EQ(takeCalls(), "");
}

TEST_F(LayerLegacyInputTest, KeyboardSwitchKeepsOneListenerAndReportsReleasedKeys) {
    // Enabling twice keeps one listener, so each key reaches the handler only once.
    host.run(R"lua(
        layer:registerScriptKeypadHandler(record("keypad"))
        layer:setKeyboardEnabled(true)
        layer:setKeyboardEnabled(true)
    )lua");
    EXPECT_TRUE(host.log().contains("come in the keyboardEnable"));
    EXPECT_EQ(host.eval("layer:isKeyboardEnabled()"), "true");
    key(engine::EventKeyboard::KeyCode::KEY_BACK, true);
    key(engine::EventKeyboard::KeyCode::KEY_BACK, false);
    key(engine::EventKeyboard::KeyCode::KEY_MENU, false);
    // Pressing BACK gives no call. Releasing BACK and MENU gives backClicked and menuClicked.
    EXPECT_EQ(takeCalls(), "keypad(backClicked) keypad(menuClicked)");

    host.run("layer:setKeyboardEnabled(false)");
    key(engine::EventKeyboard::KeyCode::KEY_BACK, false);
    // Once disabled, a release no longer reaches the handler.
    EXPECT_EQ(takeCalls(), "");
    EXPECT_EQ(host.eval("layer:isKeyboardEnabled()"), "false");
}

TEST_F(LayerLegacyInputTest, AccelerometerSwitchDrivesTheDeviceAndTheHandler) {
    host.run(R"lua(
        layer:registerScriptAccelerateHandler(record("acc"))
        layer:setAccelerometerInterval(0.5)
        layer:setAccelerometerEnabled(true)
    )lua");
    // The interval and the switch are passed on to Device.
    EXPECT_TRUE(engine::Device::isAccelerometerEnabled());
    EXPECT_FLOAT_EQ(engine::Device::getAccelerometerInterval(), 0.5f);
    engine::EventAcceleration event(engine::Acceleration(0.5, -1, 2, 7));
    dispatcher()->dispatchEvent(&event);
    // The event's four numbers reach the handler in order.
    EXPECT_EQ(takeCalls(), "acc(0.5,-1,2,7)");

    host.run("layer:unregisterScriptAccelerateHandler()");
    dispatcher()->dispatchEvent(&event);
    // Unregistering the handler stops calls while the accelerometer stays on. Disabling afterwards
    // turns the device off.
    EXPECT_EQ(takeCalls(), "");
    host.run("layer:setAccelerometerEnabled(false)");
    EXPECT_FALSE(engine::Device::isAccelerometerEnabled());
}

TEST_F(LayerLegacyInputTest, ForeignUserObjectIsLeftAlone) {
    auto* foreign = engine::__String::create("mine");
    layer()->setUserObject(foreign);
    host.run("layer:setTouchMode(1) layer:setTouchEnabled(true)");
    // A user object that is not the dictionary is kept. The setters log about it and store
    // nothing, so getters still answer no values.
    EXPECT_EQ(layer()->getUserObject(), foreign);
    EXPECT_EQ(host.eval("select('#', layer:getTouchMode())"), "0");
    EXPECT_TRUE(host.log().contains("user object"));
}

TEST_F(LayerLegacyInputTest, LegacyFunctionsSitBesideTheNodeFunctions) {
    // Found through the class chain: a layer sees its own row and the node's.
    EXPECT_EQ(host.eval("type(layer.registerScriptTouchHandler) .. type(layer.registerScriptHandler)"),
              "functionfunction");
    // rawget shows the legacy function is not in cc.Node's own table, so the layer finds it
    // through cc.Layer.
    EXPECT_EQ(host.eval("rawget(cc.Node, 'registerScriptTouchHandler')"), "nil");
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"layer:registerScriptTouchHandler(print, true, 1, true, 5)",
         "cc.Layer:registerScriptTouchHandler has wrong number of arguments: 5, was expecting 1\n"},
        {"layer:registerScriptTouchHandler(print, 1)",
         "error in function 'tolua_engine_Layer_registerScriptTouchHandler'.\n     argument #3 is 'number'; "
         "'boolean' expected.\n"},
        {"layer:setTouchEnabled()", "cc.Layer:setTouchEnabled has wrong number of arguments: 0, was expecting 1\n"},
        {"cc.Layer.setTouchMode(cc.Node:create(), 1)",
         "error in function 'lua_engine_Layer_setTouchMode'.\n     argument #1 is 'cc.Node'; 'cc.Layer' expected.\n"},
    };
    // Each message must match in full, after Lua's 'test:1: ' position.
    for (const Case& c : cases) EXPECT_EQ(host.runExpectingError(c.code), std::string("test:1: ") + c.message) << c.code;
}

}  // namespace
