// The engine's own touch handling under real mouse input: menus, ui widgets,
// the extension's scroll and table views and controls.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/extension/Control.h"
#include "engine/extension/ScrollView.h"
#include "engine/scene/Menu.h"
#include "engine/ui/Widgets.h"
#include "tests/app-shell/input/InputFixture.h"

namespace input_tests {
namespace widget_input_test {

using engine::Node;
using engine::Size;
using engine::Vec2;

class WidgetInputTest : public InputTest {
protected:
    // The manager owns the engine it is given.
    WidgetInputTest() : script(*new RecordingScriptEngine()) {
        engine::ScriptEngineManager::getInstance()->setScriptEngine(&script);
    }
    // Teardown runs in a fixed order: the director first, then the autoreleased objects still in
    // the pool, and the script engine last. `script` refers to that engine, so nothing may use it
    // after the last step.
    ~WidgetInputTest() override {
        engine::Director::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::ScriptEngineManager::getInstance()->removeScriptEngine();
    }

    /// A node of the size: what menu items and widgets show.
    static Node* box(float width, float height) {
        Node* node = Node::create();
        node->setContentSize(Size(width, height));
        return node;
    }

    // This is a reference, not an owner. It is valid from construction until the destructor
    // removes the engine from the manager.
    RecordingScriptEngine& script;
};

// The menu is at (160, 100) and its items are at ±50. That puts the first item's 60x30 box at x
// 80..140, y 85..115, and the second at x 180..240. So (110, 100) hits the first item, (160, 160)
// is above both, and (210, 100) hits the second.
TEST_F(WidgetInputTest, MenuSelectsOnPressFollowsTheTouchAndActivatesOnRelease) {
    open();
    auto* first = engine::MenuItemSprite::create(box(60, 30), box(60, 30));
    auto* second = engine::MenuItemSprite::create(box(60, 30), box(60, 30));
    std::vector<std::string> activated;
    first->setCallback([&](engine::Ref*) { activated.push_back("first"); });
    second->setCallback([&](engine::Ref*) { activated.push_back("second"); });
    first->setPosition(-50, 0);  // the menu's children are placed around its middle
    second->setPosition(50, 0);
    engine::Vector<engine::MenuItem*> items;
    items.pushBack(first);
    items.pushBack(second);
    auto* menu = engine::Menu::createWithArray(items);
    menu->setPosition(160, 100);
    scene->addChild(menu);
    // Behind the menu: sees only the touches the menu does not take.
    std::vector<Vec2> behind;
    // This listener has fixed priority 5 and declines every touch by returning false. It only
    // records where touches began, which shows which presses the menu left unclaimed.
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch* t, engine::Event*) {
        behind.push_back(t->getLocation());
        return false;
    };
    dispatcher()->addEventListenerWithFixedPriority(listener, 5);
    pump(1);

    input.moveTo(screenAt(110, 100));
    input.press(1);
    ASSERT_TRUE(pumpUntil([&] { return first->isSelected(); }));
    EXPECT_FALSE(first->getNormalImage()->isVisible());  // the selected image shows
    EXPECT_TRUE(first->getSelectedImage()->isVisible());
    input.moveTo(screenAt(160, 160));  // off both items
    ASSERT_TRUE(pumpUntil([&] { return !first->isSelected(); }));
    input.moveTo(screenAt(210, 100));
    ASSERT_TRUE(pumpUntil([&] { return second->isSelected(); }));
    input.release(1);
    // Activation happens on release over the item that is selected then. So only the second item's
    // callback runs, and the script engine records that same item as the single menu click.
    ASSERT_TRUE(pumpUntil([&] { return !activated.empty(); }));
    EXPECT_EQ(activated, std::vector<std::string>{"second"});
    EXPECT_EQ(script.menuClicks, std::vector<engine::Ref*>{second});
    EXPECT_TRUE(behind.empty());  // the menu kept its touch

    // A press beside the items is not the menu's; released off an item nothing runs.
    input.click(screenAt(20, 20));
    ASSERT_TRUE(pumpUntil([&] { return behind.size() == 1; }));
    // The press is on the first item and the release is at y 180, off both items, so no callback
    // may run. pump(5) gives a late activation some frames to show up.
    input.moveTo(screenAt(110, 100));
    input.press(1);
    input.moveTo(screenAt(110, 180));
    input.release(1);
    pump(5);
    EXPECT_EQ(activated.size(), 1u);
}

// The 80x40 button at (160, 100) spans x 120..200 and y 80..120, so (150, 95) is inside. Touch
// types are recorded as integers: 0 for began, 2 for ended.
TEST_F(WidgetInputTest, ButtonHighlightsWhilePressedAndClicksOnReleaseInside) {
    open();
    auto* button = engine::ui::Button::create();
    button->setContentSize(Size(80, 40));
    button->setPosition(160, 100);
    scene->addChild(button);
    std::vector<int> touches;
    int clicks = 0;
    button->addTouchEventListener([&](engine::Ref*, engine::ui::Widget::TouchEventType type) {
        touches.push_back(static_cast<int>(type));
    });
    button->addClickEventListener([&](engine::Ref*) { ++clicks; });
    pump(1);

    input.moveTo(screenAt(150, 95));
    input.press(1);
    ASSERT_TRUE(pumpUntil([&] { return button->isHighlighted(); }));
    input.release(1);
    ASSERT_TRUE(pumpUntil([&] { return clicks == 1; }));
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(touches, (std::vector<int>{0, 2}));  // BEGAN, ENDED

    // Dragged off before the release: no click, CANCELED.
    touches.clear();
    // The drag ends at (300, 20), far outside the button. The release there reports type 3
    // (canceled) instead of ended, and the click count stays at one.
    input.drag(screenAt(150, 95), screenAt(300, 20), 3);
    ASSERT_TRUE(pumpUntil([&] { return !touches.empty() && touches.back() == 3; }));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(touches.front(), 0);
}

// Three widgets sit apart in one scene. The check box spans x 25..55, the radio buttons are
// centred at x 100 and 150, and the slider bar covers x 60..260 and y 50..70.
TEST_F(WidgetInputTest, CheckBoxRadioButtonsAndSliderFollowClicksAndDrags) {
    open();
    auto* box = engine::ui::CheckBox::create();
    box->setContentSize(Size(30, 30));
    box->setPosition(40, 160);
    scene->addChild(box);
    std::vector<int> boxEvents;
    box->addEventListener([&](engine::ui::CheckBox*, engine::ui::CheckBox::EventType type) {
        boxEvents.push_back(static_cast<int>(type));
    });

    auto* group = engine::ui::RadioButtonGroup::create();
    scene->addChild(group);
    engine::ui::RadioButton* radios[2];
    for (int i = 0; i < 2; ++i) {
        radios[i] = engine::ui::RadioButton::create();
        radios[i]->setContentSize(Size(30, 30));
        radios[i]->setPosition(100 + 50 * i, 160);
        scene->addChild(radios[i]);
        group->addRadioButton(radios[i]);
    }
    std::vector<int> picked;
    group->addEventListener([&](engine::ui::RadioButton*, int index, engine::ui::RadioButtonGroup::EventType) {
        picked.push_back(index);
    });

    auto* slider = engine::ui::Slider::create();
    slider->setContentSize(Size(200, 20));
    slider->setPosition(160, 60);
    scene->addChild(slider);
    std::vector<int> sliderEvents;
    slider->addEventListener([&](engine::Ref*, engine::ui::Slider::EventType type) {
        sliderEvents.push_back(static_cast<int>(type));
    });
    pump(1);

    // Two clicks on the same check box select it and then unselect it. This gives event types 0
    // then 1 and leaves the box unselected.
    input.click(screenAt(40, 160));
    input.click(screenAt(40, 160));
    ASSERT_TRUE(pumpUntil([&] { return boxEvents.size() == 2; }));
    EXPECT_EQ(boxEvents, (std::vector<int>{0, 1}));  // SELECTED, UNSELECTED
    EXPECT_FALSE(box->isSelected());

    // Clicking the second radio button after the first moves the group's selection. The group
    // reports indices 0 then 1, and only radios[1] stays selected.
    input.click(screenAt(100, 160));
    input.click(screenAt(150, 160));
    ASSERT_TRUE(pumpUntil([&] { return picked.size() == 2; }));
    EXPECT_EQ(picked, (std::vector<int>{0, 1}));
    EXPECT_FALSE(radios[0]->isSelected());
    EXPECT_TRUE(radios[1]->isSelected());

    // The bar runs from x 60 to 260: pressed at 10 %, dragged to 80 %.
    input.drag(screenAt(80, 60), screenAt(220, 60), 4);
    ASSERT_TRUE(pumpUntil([&] { return !sliderEvents.empty() && sliderEvents.back() == 2; }));
    EXPECT_NEAR(slider->getPercent(), 80, 1);
    EXPECT_EQ(sliderEvents.front(), 1);  // ON_SLIDEBALL_DOWN
    EXPECT_EQ(sliderEvents[1], 0);       // ON_PERCENTAGE_CHANGED
}

// The 200x100 view at (60, 50) shows 100 points of a 600-high inner container. With the top in
// sight, the container's y is 100 - 600 = -500.
TEST_F(WidgetInputTest, ScrollViewDragScrollsGlidesAndSpringsBack) {
    open();
    auto* view = engine::ui::ScrollView::create();
    view->setContentSize(Size(200, 100));
    view->setInnerContainerSize(Size(200, 600));
    view->setBounceEnabled(true);
    view->setAnchorPoint(Vec2(0, 0));
    view->setPosition(60, 50);
    scene->addChild(view);
    auto* button = engine::ui::Button::create();
    button->setContentSize(Size(100, 40));
    // Inner y 550, plus the container's -500 and the view's 50, puts the button's middle at screen
    // y 100. On screen it covers x 110..210, y 80..120.
    button->setPosition(100, 550);  // near the top of the inner container, in sight
    view->addChild(button);
    int clicks = 0;
    button->addClickEventListener([&](engine::Ref*) { ++clicks; });
    std::vector<int> events;
    view->addEventListener([&](engine::Ref*, engine::ui::ScrollView::EventType type) {
        events.push_back(static_cast<int>(type));
    });
    pump(1);
    ASSERT_TRUE(button->isRunning());  // the content is in the scene, through the inner container
    const float top = view->getInnerContainerPosition().y;
    EXPECT_EQ(top, -500.0f);  // the top shows first

    // A drag upwards that starts on the button scrolls; the button does not click.
    input.drag(screenAt(160, 90), screenAt(160, 140), 5);
    ASSERT_TRUE(pumpUntil([&] { return view->getInnerContainerPosition().y > top + 40; }));
    const float released = view->getInnerContainerPosition().y;
    // It glides on after the release.
    ASSERT_TRUE(pumpUntil([&] { return view->getInnerContainerPosition().y > released + 5; }));
    EXPECT_EQ(clicks, 0);
    EXPECT_NE(std::find(events.begin(), events.end(), 4), events.end());  // SCROLLING

    // Pulled down past the top, it springs back to the top.
    ASSERT_TRUE(pumpUntil([&] { return !view->isAutoScrolling(); }));
    input.drag(screenAt(160, 140), screenAt(160, 40), 5);
    ASSERT_TRUE(pumpUntil([&] { return view->getInnerContainerPosition().y < top - 5; }));
    ASSERT_TRUE(pumpUntil([&] { return !view->isAutoScrolling() && view->getInnerContainerPosition().y == top; }));
    EXPECT_NE(std::find(events.begin(), events.end(), 5), events.end());  // BOUNCE_TOP
}

TEST_F(WidgetInputTest, ListViewSelectsAndPageViewTurns) {
    open();
    auto* list = engine::ui::ListView::create();
    list->setContentSize(Size(100, 120));
    list->setAnchorPoint(Vec2(0, 0));
    list->setPosition(10, 40);
    scene->addChild(list);
    for (int i = 0; i < 6; ++i) {
        auto* item = engine::ui::Widget::create();
        item->setContentSize(Size(100, 40));
        item->setTouchEnabled(true);
        list->pushBackCustomItem(item);
    }
    std::vector<int> listEvents;
    list->addEventListener([&](engine::Ref*, engine::ui::ListView::EventType type) {
        listEvents.push_back(static_cast<int>(type));
    });

    auto* pages = engine::ui::PageView::create();
    pages->setContentSize(Size(150, 100));
    pages->setAnchorPoint(Vec2(0, 0));
    pages->setPosition(160, 50);
    scene->addChild(pages);
    for (int i = 0; i < 3; ++i) pages->addPage(engine::ui::Widget::create());
    int turns = 0;
    pages->addEventListener([&](engine::Ref*, engine::ui::PageView::EventType) { ++turns; });
    pump(1);

    // The second item from the top lies at y 80..120.
    input.click(screenAt(60, 100));
    ASSERT_TRUE(pumpUntil([&] { return listEvents.size() == 2; }));
    EXPECT_EQ(listEvents, (std::vector<int>{0, 1}));
    EXPECT_EQ(list->getCurSelectedIndex(), 1);

    // A 100-point drag to the left across the page view turns to page 1. That page's container
    // offset is one page width, -150.
    input.drag(screenAt(290, 100), screenAt(190, 100), 5);
    ASSERT_TRUE(pumpUntil([&] { return turns == 1 && !pages->isAutoScrolling(); }));
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_EQ(pages->getInnerContainerPosition().x, -150.0f);
}

// One object serves as both data source and delegate. It reports ten 100x40 cells, makes a new
// cell on each request, logs cell callbacks in the order they arrive, and counts scroll reports.
class Delegate : public engine::extension::TableViewDataSource, public engine::extension::TableViewDelegate {
public:
    Size tableCellSizeForIndex(engine::extension::TableView*, ssize_t) override { return Size(100, 40); }
    engine::extension::TableViewCell* tableCellAtIndex(engine::extension::TableView*, ssize_t) override {
        return engine::extension::TableViewCell::create();
    }
    ssize_t numberOfCellsInTableView(engine::extension::TableView*) override { return 10; }
    void scrollViewDidScroll(engine::extension::ScrollView*) override { ++scrolls; }
    void tableCellTouched(engine::extension::TableView*, engine::extension::TableViewCell* cell) override {
        calls.push_back("touched " + std::to_string(cell->getIdx()));
    }
    void tableCellHighlight(engine::extension::TableView*, engine::extension::TableViewCell* cell) override {
        calls.push_back("highlight " + std::to_string(cell->getIdx()));
    }
    void tableCellUnhighlight(engine::extension::TableView*, engine::extension::TableViewCell* cell) override {
        calls.push_back("unhighlight " + std::to_string(cell->getIdx()));
    }
    int scrolls = 0;
    std::vector<std::string> calls;
};

// Ten 40-high cells make 400 points of content in a 120-high view. Filled top down, the offset 120
// - 400 = -280 shows cell 0 at the top, and the view at y 40 puts cell 1 at screen y 80..120.
TEST_F(WidgetInputTest, TableViewCellTouchesDragsAndAnimatedOffsets) {
    open();
    Delegate delegate;
    auto* table = engine::extension::TableView::create(&delegate, Size(100, 120));
    table->setDelegate(&delegate);
    table->setVerticalFillOrder(engine::extension::TableView::VerticalFillOrder::TOP_DOWN);
    table->setPosition(100, 40);
    scene->addChild(table);
    table->reloadData();
    pump(1);
    EXPECT_EQ(table->getContentOffset().y, -280.0f);  // cell 0 at the top

    // The second cell from the top: y 80..120 on the screen.
    input.click(screenAt(150, 100));
    ASSERT_TRUE(pumpUntil([&] { return delegate.calls.size() == 3; }));
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"highlight 1", "unhighlight 1", "touched 1"}));

    // A drag scrolls and touches no cell.
    delegate.calls.clear();
    delegate.scrolls = 0;
    // The drag moves 80 up from y 60, so the offset goes from -280 toward -200, and the wait also
    // needs dragging to have ended. A drag may highlight a cell and take it back, but it must not
    // report a touch.
    input.drag(screenAt(150, 60), screenAt(150, 140), 5);
    ASSERT_TRUE(pumpUntil([&] { return !table->isDragging() && table->getContentOffset().y > -210; }));
    EXPECT_GT(delegate.scrolls, 3);
    EXPECT_EQ(std::count(delegate.calls.begin(), delegate.calls.end(), "touched 0"), 0);
    EXPECT_EQ(delegate.calls.size() <= 2u, true);  // at most a highlight taken back

    // An animated offset reports on each frame until it arrives.
    pump(60);
    delegate.scrolls = 0;
    table->setContentOffset(Vec2(0, -100), true);
    ASSERT_TRUE(pumpUntil([&] { return table->getContentOffset().y == -100.0f; }));
    EXPECT_GE(delegate.scrolls, 3);
}

// A button in a table's content that reaches past the view: clicks land on
// the part in sight only.
TEST_F(WidgetInputTest, AWidgetInAScrollViewTakesNoTouchOutsideTheView) {
    open();
    // The view at (100, 60) is 60 high, covering screen y 60..120. Content offset -20 plus the
    // button's y 50 puts the button at view y 30..130, which is screen y 90..190.
    auto* view = engine::extension::ScrollView::create(Size(100, 60));
    view->setPosition(100, 60);
    view->setContentSize(Size(100, 200));
    view->setContentOffset(Vec2(0, -20));
    scene->addChild(view);
    auto* button = engine::ui::Button::create();
    button->setContentSize(Size(100, 100));
    button->setAnchorPoint(Vec2(0, 0));
    button->setPosition(0, 50);  // view y 30 to 130 of a 60-high view: its top half is out of sight
    view->getContainer()->addChild(button);
    int clicks = 0;
    button->addClickEventListener([&](engine::Ref*) { ++clicks; });
    pump(1);

    input.click(screenAt(150, 140));  // on the button, above the view
    input.click(screenAt(150, 100));  // on the button, in the view
    // Only the click inside the view may count. The extra frames give any handling of the first
    // click time to show before the count is checked.
    ASSERT_TRUE(pumpUntil([&] { return clicks > 0; }));
    pump(5);
    EXPECT_EQ(clicks, 1);
}

// Control events are read from the recording script engine. The test checks that each one reaches
// the script side, in order, as the touch moves in, out and back.
TEST_F(WidgetInputTest, ControlReportsTouchDownDragsAndTouchUp) {
    open();
    auto* control = engine::extension::Control::create();
    control->setContentSize(Size(80, 40));
    control->setPosition(160, 100);
    scene->addChild(control);
    pump(1);

    using E = engine::extension::Control::EventType;
    // The 80x40 control at (160, 100) covers y 80..120. y 105 stays inside, 180 and 185 are
    // outside, and 100 returns inside before the release.
    input.moveTo(screenAt(160, 100));
    input.press(1);
    input.moveTo(screenAt(160, 105));   // inside
    input.moveTo(screenAt(160, 180));   // leaves
    input.moveTo(screenAt(160, 185));   // outside
    input.moveTo(screenAt(160, 100));   // comes back
    input.release(1);
    ASSERT_TRUE(pumpUntil([&] { return script.controlEvents.size() >= 6; }));
    const std::vector<int> expected{static_cast<int>(E::TOUCH_DOWN), static_cast<int>(E::DRAG_INSIDE),
                                    static_cast<int>(E::DRAG_EXIT),  static_cast<int>(E::DRAG_OUTSIDE),
                                    static_cast<int>(E::DRAG_ENTER), static_cast<int>(E::TOUCH_UP_INSIDE)};
    EXPECT_EQ(script.controlEvents, expected);
}

}  // namespace widget_input_test
}  // namespace input_tests
