// The view's own input, from real X events: the left button as touch 0,
// every button, move and wheel as mouse events, keys as keyboard events,
// typed text to the attached text-input delegate.
#include <X11/keysym.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/events/EventListener.h"
#include "engine/events/IMEDispatcher.h"
#include "engine/ui/TextField.h"
#include "tests/app-shell/input/InputFixture.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>

namespace input_tests {
namespace view_input_test {

struct TouchRecord {
    std::string phase;
    int id;
    engine::Vec2 location;
};

class ViewInputTest : public InputTest {
protected:
    /// A listener before the scene graph that claims every touch and records it.
    void recordTouches() {
        auto* listener = engine::EventListenerTouchOneByOne::create();
        auto record = [this](const char* phase) {
            return [this, phase](engine::Touch* t, engine::Event*) { touches.push_back({phase, t->getId(), t->getLocation()}); };
        };
        listener->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            touches.push_back({"began", t->getId(), t->getLocation()});
            return true;
        };
        listener->onTouchMoved = record("moved");
        listener->onTouchEnded = record("ended");
        listener->onTouchCancelled = record("cancelled");
        dispatcher()->addEventListenerWithFixedPriority(listener, -10);
    }

    void recordMouse() {
        auto* listener = engine::EventListenerMouse::create();
        auto record = [this](const char* kind) {
            return [this, kind](engine::EventMouse* e) {
                mouse.push_back(std::string(kind) + " " + std::to_string(e->getMouseButton()));
                last = *e;
            };
        };
        listener->onMouseDown = record("down");
        listener->onMouseUp = record("up");
        listener->onMouseScroll = record("scroll");
        listener->onMouseMove = [this](engine::EventMouse* e) { last = *e; };
        dispatcher()->addEventListenerWithFixedPriority(listener, -10);
    }

    std::vector<TouchRecord> touches;
    std::vector<std::string> mouse;
    engine::EventMouse last{engine::EventMouse::MouseEventType::MOUSE_NONE};
};

class ZoomedViewInputTest : public ViewInputTest, public ::testing::WithParamInterface<float> {};

TEST_P(ZoomedViewInputTest, LeftButtonIsTouchZeroAtTheGLPointOfThePixel) {
    open(GetParam());
    recordTouches();
    recordMouse();
    // A node like a sprite: its box holds the point clicked.
    auto* target = engine::Node::create();
    target->setContentSize(engine::Size(20, 20));
    target->setPosition(90, 110);
    scene->addChild(target);

    input.moveTo(screenAt(100, 120));
    input.press(1);
    input.moveTo(screenAt(140, 100));
    input.release(1);
    ASSERT_TRUE(pumpUntil([&] { return touches.size() >= 3 && touches.back().phase == "ended"; }));

    const float slack = 1.0f / GetParam();  // one window pixel
    ASSERT_EQ(touches.front().phase, "began");
    EXPECT_EQ(touches.front().id, 0);
    EXPECT_NEAR(touches.front().location.x, 100, slack);
    EXPECT_NEAR(touches.front().location.y, 120, slack);
    const engine::Vec2 local = target->convertToNodeSpace(touches.front().location);
    EXPECT_TRUE(engine::Rect(0, 0, 20, 20).containsPoint(local));
    EXPECT_EQ(touches[1].phase, "moved");
    EXPECT_NEAR(touches.back().location.x, 140, slack);
    EXPECT_NEAR(touches.back().location.y, 100, slack);
    EXPECT_EQ(touches.back().id, 0);

    // The same presses as mouse events, button 0, at the GL point.
    EXPECT_EQ(mouse, (std::vector<std::string>{"down 0", "up 0"}));
    EXPECT_NEAR(last.getCursorX(), 140, slack);
    EXPECT_NEAR(last.getCursorY(), 100, slack);
}

INSTANTIATE_TEST_SUITE_P(Zoom, ZoomedViewInputTest, ::testing::Values(1.0f, 0.5f));

// The window's procedure sees the requests for the context menu.
std::vector<std::pair<unsigned, intptr_t>> g_messages;
intptr_t recordMessage(engine::NativeWindow, unsigned message, uintptr_t, intptr_t lParam) {
    g_messages.emplace_back(message, lParam);
    return 0;
}

TEST_F(ViewInputTest, OtherButtonsAndTheWheelAreMouseEventsOnly) {
    open();
    recordTouches();
    recordMouse();
    g_messages.clear();
    engine::setWindowProc(view->getNativeWindow(), recordMessage);

    input.moveTo(screenAt(50, 50));
    input.press(3);
    input.release(3);
    input.press(4);  // the wheel turned away from the user
    input.release(4);
    ASSERT_TRUE(pumpUntil([&] { return mouse.size() >= 3; }));
    EXPECT_EQ(mouse, (std::vector<std::string>{"down 1", "up 1", "scroll -1"}));
    EXPECT_EQ(last.getScrollY(), -1.0f);
    EXPECT_TRUE(touches.empty());

    // The right button asked for the context menu at its screen point.
    std::vector<intptr_t> menus;
    for (const auto& m : g_messages)
        if (m.first == engine::WM_CONTEXTMENU) menus.push_back(m.second);
    ASSERT_EQ(menus.size(), 1u);
    const ScreenPoint at = screenAt(50, 50);
    EXPECT_EQ(menus[0] & 0xFFFF, at.x);
    EXPECT_EQ((menus[0] >> 16) & 0xFFFF, at.y);
}

TEST_F(ViewInputTest, LosingTheFocusCancelsTheTouch) {
    open();
    recordTouches();
    input.focus(view->getNativeWindow());
    input.moveTo(screenAt(60, 60));
    input.press(1);
    ASSERT_TRUE(pumpUntil([&] { return !touches.empty(); }));

    // Another window takes the keyboard.
    Display* d = input.display();
    Window other = XCreateSimpleWindow(d, DefaultRootWindow(d), 400, 300, 50, 50, 0, 0, 0);
    XMapWindow(d, other);
    XSync(d, False);
    input.focus(other);
    ASSERT_TRUE(pumpUntil([&] { return touches.back().phase == "cancelled"; }));
    input.release(1);
    pump(5);
    EXPECT_EQ(touches.back().phase, "cancelled");  // no end after the cancel
    XDestroyWindow(d, other);
    XSync(d, False);
}

TEST_F(ViewInputTest, KeysAreKeyboardEventsAndAHeldKeyRepeatsAsPressed) {
    open();
    std::vector<std::string> keys;
    auto* listener = engine::EventListenerKeyboard::create();
    listener->onKeyPressed = [&](engine::EventKeyboard::KeyCode code, engine::Event*) {
        keys.push_back("+" + std::to_string(static_cast<int>(code)));
    };
    listener->onKeyReleased = [&](engine::EventKeyboard::KeyCode code, engine::Event*) {
        keys.push_back("-" + std::to_string(static_cast<int>(code)));
    };
    dispatcher()->addEventListenerWithFixedPriority(listener, 1);
    input.moveTo(screenAt(10, 10));
    input.focus(view->getNativeWindow());

    input.tap(XK_a);
    input.tap(XK_Escape);  // the back key
    input.tap(XK_Menu);    // the menu key
    input.tap(XK_Return);
    // Held, the key repeats (the server's auto-repeat) as further presses.
    input.keyDown(XK_b);
    ASSERT_TRUE(pumpUntil([&] { return std::count(keys.begin(), keys.end(), "+125") >= 2; }));
    input.keyUp(XK_b);
    ASSERT_TRUE(pumpUntil([&] { return keys.back() == "-125"; }));
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"+124", "-124", "+6", "-6", "+18", "-18", "+164", "-164", "+125",
                                              "-125"}));
}

TEST_F(ViewInputTest, TypedTextReachesTheTextFieldThatWasTouched) {
    open();
    auto* field = engine::ui::TextField::create();
    field->setContentSize(engine::Size(120, 30));
    field->setPosition(160, 100);
    scene->addChild(field);
    std::vector<int> events;
    field->addEventListener([&](engine::Ref*, engine::ui::TextField::EventType type) {
        events.push_back(static_cast<int>(type));
    });
    pump(1);

    input.focus(view->getNativeWindow());
    input.click(screenAt(160, 100));
    ASSERT_TRUE(pumpUntil([&] { return field->getAttachWithIME(); }));
    input.type("aé€x");
    input.tap(XK_BackSpace);
    ASSERT_TRUE(pumpUntil([&] { return events.size() >= 6; }));
    EXPECT_EQ(field->getString(), "aé€");
    input.tap(XK_Return);  // ends the editing
    ASSERT_TRUE(pumpUntil([&] { return !field->getAttachWithIME(); }));

    using T = engine::ui::TextField::EventType;
    const std::vector<int> expected{static_cast<int>(T::ATTACH_WITH_IME), static_cast<int>(T::INSERT_TEXT),
                                    static_cast<int>(T::INSERT_TEXT),     static_cast<int>(T::INSERT_TEXT),
                                    static_cast<int>(T::INSERT_TEXT),     static_cast<int>(T::DELETE_BACKWARD),
                                    static_cast<int>(T::DETACH_WITH_IME)};
    EXPECT_EQ(events, expected);

    // A press elsewhere does not give it the keyboard; typing then goes nowhere.
    input.click(screenAt(10, 10));
    input.type("z");
    pump(5);
    EXPECT_EQ(field->getString(), "aé€");
}

}  // namespace view_input_test
}  // namespace input_tests
