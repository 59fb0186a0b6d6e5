/*
 * Drives the Lua bindings of the UI widgets through a shared script host. Most tests run a script
 * that creates widgets and registers Lua listeners, then raise engine events from C++ on the
 * native object fetched by its global name and read back what the listeners recorded. Event types
 * reach Lua as plain integers, so expectations are strings such as "ccui.Button0". Several tests
 * compare the host's count of kept Lua functions before and after, to check that each registered
 * function is released when its widget or handler goes.
 */
#include <string>

#include "tests/engine-bindings/common/ModulesFixture.h"
#include "engine/ui/EventListenerFocus.h"
#include "engine/ui/Widgets.h"

using engine::ScriptHandlerKind;
using testing_support::ModulesTest;

namespace ui_event_bindings_test {
using namespace engine::ui;

// Adds nothing to ModulesTest; the tests use its host, which runs and evaluates Lua, and its
// helpers native<T>, handlerOf and keptFunctionCount.
class UiEventBindingsTest : public ModulesTest {};

// The touch listener is called once per phase with the sender's Lua type and the phase as an
// integer, and the click listener fires after the ENDED phase.
TEST_F(UiEventBindingsTest, ButtonTouchPhasesAndClick) {
    // The button is retained from Lua so it stays alive across the C++ calls below; the last line
    // releases it to balance that.
    host.run(R"(
        button = ccui.Button:create()
        button:retain()
        calls = {}
        button:addTouchEventListener(function(sender, type)
            calls[#calls + 1] = tolua.type(sender) .. type
        end)
        button:addClickEventListener(function(sender) calls[#calls + 1] = "click" end)
    )");
    auto* button = native<Button>("button");
    button->emitTouchEvent(Widget::TouchEventType::BEGAN);
    button->emitTouchEvent(Widget::TouchEventType::MOVED);
    button->emitTouchEvent(Widget::TouchEventType::ENDED);
    // BEGAN, MOVED and ENDED arrive as 0, 1 and 2 in the order emitted, and the click is appended
    // only after ENDED, so it comes last.
    EXPECT_EQ(host.eval("table.concat(calls, ',')"), "ccui.Button0,ccui.Button1,ccui.Button2,click");
    host.run("button:release()");
}

// A scroll view whose inner container was taken out by the node's own
// removal (the fuzzer reached it from scripts: seed 5, round 30) goes on
// working on the container it keeps.
TEST_F(UiEventBindingsTest, ScrollViewWorksAfterLosingItsInnerContainer) {
    host.run("views = {ccui.ScrollView:create(), ccui.PageView:create(), ccui.ListView:create()}\n"
             "for _, view in ipairs(views) do view:retain() end\n"
             "scroll, page, list = views[1], views[2], views[3]");
    // The qualified call runs Node's removeAllChildren rather than any override in the scroll view
    // classes, so the inner container is removed like any other child.
    for (const char* name : {"scroll", "page", "list"}) native<ScrollView>(name)->engine::Node::removeAllChildren();
    host.step();
    host.run(R"(
        for _, view in ipairs(views) do
            view:removeAllChildren()
            view:addChild(cc.Node:create())
            view:release()
        end
        done = true
    )");
    // done is set only if every call in the loop returned without raising, so "true" means each
    // view got through removeAllChildren, addChild and release.
    EXPECT_EQ(host.eval("done"), "true");
}

// Each case creates a widget of the named class, adds a two-argument listener, raises one event
// from C++ and expects the sender's Lua type, a space and the event type's integer value.
TEST_F(UiEventBindingsTest, SenderAndEventTypeListeners) {
    struct Case {
        const char* type;
        // Takes the widget as a Ref and casts it to the class the case names; the cast holds only
        // because the script has just created that class under the global widget.
        std::function<void(engine::Ref*)> emit;
        const char* expected;
    } cases[] = {
        {"ccui.CheckBox", [](engine::Ref* w) { static_cast<CheckBox*>(w)->emitEvent(CheckBox::EventType::UNSELECTED); },
         "ccui.CheckBox 1"},
        {"ccui.RadioButton",
         [](engine::Ref* w) { static_cast<RadioButton*>(w)->emitEvent(RadioButton::EventType::SELECTED); },
         "ccui.RadioButton 0"},
        {"ccui.Slider", [](engine::Ref* w) { static_cast<Slider*>(w)->emitEvent(Slider::EventType::ON_SLIDEBALL_UP); },
         "ccui.Slider 2"},
        {"ccui.TextField",
         [](engine::Ref* w) { static_cast<TextField*>(w)->emitEvent(TextField::EventType::INSERT_TEXT); },
         "ccui.TextField 2"},
        {"ccui.PageView", [](engine::Ref* w) { static_cast<PageView*>(w)->emitEvent(PageView::EventType::TURNING); },
         "ccui.PageView 0"},
        {"ccui.ScrollView",
         [](engine::Ref* w) { static_cast<ScrollView*>(w)->emitScrollEvent(ScrollView::EventType::SCROLLING); },
         "ccui.ScrollView 4"},
        {"ccui.ListView",
         [](engine::Ref* w) { static_cast<ListView*>(w)->emitEvent(ListView::EventType::ON_SELECTED_ITEM_END); },
         "ccui.ListView 1"},
    };
    // Each pass overwrites the globals widget and got, so a listener that does not fire leaves got
    // nil and the failure names the class.
    for (const Case& c : cases) {
        host.run(std::string("widget = ") + c.type + R"(:create()
            got = nil
            widget:addEventListener(function(sender, type) got = tolua.type(sender) .. " " .. type end)
        )");
        c.emit(native<engine::Ref>("widget"));
        EXPECT_EQ(host.eval("got"), c.expected) << c.type;
    }
}

// A list view holds two separate listeners, one for item selection and one for scrolling; each
// event reaches only its own, as "item0,scroll1" shows.
TEST_F(UiEventBindingsTest, ListViewScrollListenerIsSeparate) {
    host.run(R"(
        list = ccui.ListView:create()
        calls = {}
        list:addEventListener(function(s, t) calls[#calls + 1] = "item" .. t end)
        list:addScrollViewEventListener(function(s, t) calls[#calls + 1] = "scroll" .. t end)
    )");
    auto* list = native<ListView>("list");
    list->emitEvent(ListView::EventType::ON_SELECTED_ITEM_START);
    list->emitScrollEvent(ScrollView::EventType::SCROLL_TO_BOTTOM);
    EXPECT_EQ(host.eval("table.concat(calls, ',')"), "item0,scroll1");
}

// The group's listener gets three arguments: the selected button, its index and the event type;
// select('#', ...) counts them, so a missing or extra one shows in the string.
TEST_F(UiEventBindingsTest, RadioButtonGroupHandsButtonIndexAndType) {
    host.run(R"(
        group = ccui.RadioButtonGroup:create()
        first, second = ccui.RadioButton:create(), ccui.RadioButton:create()
        group:addRadioButton(first)
        group:addRadioButton(second)
        group:addEventListener(function(...)
            local button, index, type = ...
            got = select('#', ...) .. " " .. tostring(button == second) .. " " .. index .. " " .. type
        end)
    )");
    // Index 1 is the second button added, as the expected "true 1" shows.
    native<RadioButtonGroup>("group")->setSelectedButton(1);
    EXPECT_EQ(host.eval("got"), "3 true 1 0");
}

// A second listener becomes the one called, yet the first stays held under its own handler id
// until the box itself is collected.
TEST_F(UiEventBindingsTest, SecondListenerReplacesTheFirstButBothStayRecorded) {
    int kept = keptFunctionCount();
    host.run(R"(
        box = ccui.CheckBox:create()
        calls = ""
        box:addEventListener(function() calls = calls .. "a" end)
        box:addEventListener(function() calls = calls .. "b" end)
    )");
    auto* box = native<CheckBox>("box");
    // Both handler kinds hold a nonzero id, so the replaced function was not dropped when the
    // second was added.
    EXPECT_NE(handlerOf(box, static_cast<ScriptHandlerKind>(10000)), 0);
    EXPECT_NE(handlerOf(box, static_cast<ScriptHandlerKind>(10001)), 0);
    box->emitEvent(CheckBox::EventType::SELECTED);
    EXPECT_EQ(host.eval("calls"), "b");
    host.run("box = nil");
    host.step();  // the box goes, and both ids with it
    // Back at the baseline: collecting the box released both kept functions, not just the active
    // one.
    EXPECT_EQ(keptFunctionCount(), kept);
}

// A copy of a widget (a list's row made from a model row) calls the
// listeners its model had, with itself as the sender; once the model is gone
// its functions are, and the copy's touches call nothing and end nothing.
TEST_F(UiEventBindingsTest, ACopyOfAWidgetCallsTheListenersOfItsModel) {
    // The model is local and not retained, so after this script only the copy stays reachable from
    // Lua.
    host.run(R"(
        local model = ccui.Button:create()
        calls = {}
        model:addTouchEventListener(function(sender, type) calls[#calls + 1] = sender:getName() .. type end)
        model:addClickEventListener(function(sender) calls[#calls + 1] = "click " .. sender:getName() end)
        copy = model:clone()
        copy:setName("copy")
        copy:retain()
    )");
    auto* copy = native<Button>("copy");
    copy->emitTouchEvent(Widget::TouchEventType::BEGAN);
    copy->emitTouchEvent(Widget::TouchEventType::ENDED);
    // The functions are the model's, but the sender is the copy, so getName() gives "copy" in each
    // entry.
    EXPECT_EQ(host.eval("table.concat(calls, ',')"), "copy0,copy2,click copy");
    host.step();  // the model goes with the frame's pool drain
    // With the model's functions gone, this touch calls nothing: the count stays at 3, with no
    // touch entry and no click.
    copy->emitTouchEvent(Widget::TouchEventType::ENDED);
    EXPECT_EQ(host.eval("#calls"), "3");
    host.run("copy:release()");
}

// A margin table may name only some sides; the others read back as 0, and a full table reads back
// unchanged.
TEST_F(UiEventBindingsTest, MarginsReadAndWrite) {
    host.run(R"(
        p = ccui.LayoutParameter:create()
        p:setMargin({left = 5})
        local m = p:getMargin()
        a = m.left .. "," .. m.top .. "," .. m.right .. "," .. m.bottom
        p:setMargin({left = 1, top = 2, right = 3, bottom = 4})
        m = p:getMargin()
        b = m.left .. "," .. m.top .. "," .. m.right .. "," .. m.bottom
    )");
    EXPECT_EQ(host.eval("a"), "5,0,0,0");
    EXPECT_EQ(host.eval("b"), "1,2,3,4");
}

TEST_F(UiEventBindingsTest, EditBoxHandlerSlot) {
    int kept = keptFunctionCount();
    host.run("box = ccui.EditBox:create() box:retain() box:registerScriptEditBoxHandler(function() end)");
    auto* box = native<EditBox>("box");
    EXPECT_NE(box->getScriptEditBoxHandler(), 0);
    // Registering adds exactly one kept function, and unregistering returns the count to the
    // baseline.
    EXPECT_EQ(keptFunctionCount(), kept + 1);
    host.run("box:unregisterScriptEditBoxHandler()");
    EXPECT_EQ(box->getScriptEditBoxHandler(), 0);
    EXPECT_EQ(keptFunctionCount(), kept);
    host.run("box:release()");
}

// A cloned focus listener gets a handler id of its own for the same Lua function, and both ids
// call it with the lost and gained widgets.
TEST_F(UiEventBindingsTest, FocusListenerAndItsClone) {
    host.run(R"(
        listener = cc.EventListenerFocus:create()
        listener:retain()
        calls = {}
        listener:registerScriptHandler(function(lost, gained)
            calls[#calls + 1] = tostring(lost == nil) .. " " .. tolua.type(gained)
        end)
        copy = listener:clone()
        copy:retain()
        copyType = tolua.type(copy)
        widget = ccui.Widget:create()
    )");
    EXPECT_EQ(host.eval("copyType"), "cc.EventListenerFocus");
    auto* listener = native<engine::EventListenerFocus>("listener");
    auto* copy = native<engine::EventListenerFocus>("copy");
    int original = handlerOf(listener, ScriptHandlerKind::EventFocus);
    int reallocated = handlerOf(copy, ScriptHandlerKind::EventFocus);
    EXPECT_NE(reallocated, 0);
    // Different ids show the clone registered the function again instead of sharing the original's
    // id.
    EXPECT_NE(reallocated, original);
    auto* widget = native<Widget>("widget");
    listener->notifyFocusChanged(nullptr, widget);
    copy->notifyFocusChanged(nullptr, widget);
    // Each notification calls the function once; the null lost widget arrives as Lua nil, hence
    // "true", and the gained one arrives as ccui.Widget.
    EXPECT_EQ(host.eval("table.concat(calls, ',')"), "true ccui.Widget,true ccui.Widget");
    host.run("listener:release() copy:release()");
}

// The clone calls the function through its own handler id: it keeps working
// after the listener it was cloned from is gone.
TEST_F(UiEventBindingsTest, FocusListenerCloneOutlivesItsOriginal) {
    host.run(R"(
        local listener = cc.EventListenerFocus:create()
        calls = 0
        listener:registerScriptHandler(function(lost, gained) calls = calls + 1 end)
        copy = listener:clone()
        copy:retain()
        widget = ccui.Widget:create()
        widget:retain()
    )");
    host.step();  // the original goes with the frame's pool drain
    auto* copy = native<engine::EventListenerFocus>("copy");
    // Cleared so the check below sees only what this notification logs.
    host.log().clear();
    copy->notifyFocusChanged(nullptr, native<Widget>("widget"));
    EXPECT_EQ(host.eval("calls"), "1");
    // No such line means the clone's handler id still resolved to a live Lua function.
    EXPECT_FALSE(host.log().contains("does not reference a Lua function"));
    host.run("copy:release() widget:release()");
}

TEST_F(UiEventBindingsTest, BindingErrors) {
    host.run("widget = ccui.Widget:create() box = ccui.CheckBox:create() group = ccui.RadioButtonGroup:create()");
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"widget:addTouchEventListener()",
         "'addTouchEventListener' function of Widget has wrong number of arguments: 0, was expecting 1"},
        {"widget:addClickEventListener(1)", "error in function 'addClickEventListener'."},
        {"box:addEventListener(print, print)",
         "'addEventListener' function of CheckBox has wrong number of arguments: 2, was expecting 1"},
        {"group:addEventListener()",
         "'addEventListener' function of RadioButtonGroup has wrong number of arguments: 0, was expecting 1"},
        {"ccui.ListView:create():addScrollViewEventListener('x')", "error in function 'addScrollViewEventListener'."},
        {"ccui.CheckBox.addEventListener(cc.Node:create(), print)", "error in function 'addEventListener'."},
        {"ccui.LayoutParameter:create():getMargin(1)",
         "'getMargin' function of LayoutParameter has wrong number of arguments: 1, was expecting 0"},
        {"ccui.LayoutParameter:create():setMargin(5)", "error in function 'setMargin'."},
        {"ccui.EditBox:create():registerScriptEditBoxHandler()",
         "ccui.EditBox:registerScriptEditBoxHandler function of EditBox  has wrong number of arguments: 0, was "
         "expecting 1"},
        {"cc.EventListenerFocus:create(1)", "cc.EventListenerFocus:create has wrong number of arguments: 1, was expecting 0"},
        {"cc.EventListenerFocus:create():clone(1)",
         "cc.EventListenerFocus:clone has wrong number of arguments: 1, was expecting 0"},
    };
    for (const Case& c : cases) {
        // Matching a substring tolerates any text the host adds around the raised message.
        std::string error = host.runExpectingError(c.code);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.code << " raised: " << error;
    }
}

}  // namespace ui_event_bindings_test
