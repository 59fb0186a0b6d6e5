// A ui list view stacks its items once for all the items added since it last
// did (not once per item): its rows must still stand where a stack of them
// says, whenever the list is drawn, scrolled, or asked for its container's
// size or position, and a small list must show them there on the screen.
#include "DrawingFixture.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"

namespace drawing {
namespace {

using engine::Color3B;
using engine::Size;
using engine::Vec2;
using engine::ui::Layout;
using engine::ui::ListView;
using Direction = engine::ui::ScrollView::Direction;

constexpr float kMargin = 2;

Layout* row(float width, float height, const Color3B& colour) {
    Layout* item = Layout::create();
    item->setContentSize(Size(width, height));
    item->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    item->setBackGroundColor(colour);
    return item;
}

const Color3B kColours[] = {Color3B(255, 0, 0), Color3B(0, 255, 0), Color3B(0, 0, 255)};
const Rgba kRgba[] = {kRed, kGreen, kBlue};

// Where each item of the list must stand: stacked from the top (or the left)
// of the inner container, the margin between them.
void expectStacked(ListView* list, const std::string& when) {
    const bool vertical = list->getDirection() == Direction::VERTICAL;
    const Size inner = list->getInnerContainerSize();
    float along = 0;
    for (ssize_t i = 0; i < list->getItems().size(); ++i) {
        const engine::ui::Widget* item = list->getItem(i);
        const Size& size = item->getContentSize();
        along += i > 0 ? list->getItemsMargin() : 0;
        const Vec2 want = vertical ? Vec2(0, inner.height - along - size.height) : Vec2(along, inner.height - size.height);
        EXPECT_EQ(item->getPosition(), want) << when << ": item " << i;
        along += vertical ? size.height : size.width;
    }
    const float length = vertical ? inner.height : inner.width;
    const float view = vertical ? list->getContentSize().height : list->getContentSize().width;
    EXPECT_EQ(length, std::max(along, view)) << when;
}

// Items of differing sizes, added at the end, in the middle and at the
// start, some removed, in both directions; the list scrolled between.
TEST_F(DrawingTest, AListsItemsStandWhereTheirStackSaysAfterBuildingAndScrolling) {
    for (Direction direction : {Direction::VERTICAL, Direction::HORIZONTAL}) {
        ListView* list = ListView::create();
        list->setDirection(direction);
        list->setContentSize(Size(40, 30));
        list->setItemsMargin(kMargin);
        scene->addChild(list);
        const char* name = direction == Direction::VERTICAL ? "vertical" : "horizontal";
        for (int i = 0; i < 40; ++i) list->pushBackCustomItem(row(6 + i % 5, 5 + i % 7, kColours[i % 3]));
        expectStacked(list, std::string(name) + ", built");
        list->insertCustomItem(row(9, 9, kColours[0]), 20);
        list->insertCustomItem(row(4, 3, kColours[1]), 0);
        list->removeItem(7);
        list->removeLastItem();
        frame();
        expectStacked(list, std::string(name) + ", changed and drawn");
        const Size inner = list->getInnerContainerSize();
        if (direction == Direction::VERTICAL) list->jumpToBottom();
        else list->jumpToRight();
        frame();
        expectStacked(list, std::string(name) + ", scrolled to the end");
        // The end shows: the container's far edge meets the view's.
        const Vec2 at = list->getInnerContainerPosition();
        if (direction == Direction::VERTICAL) EXPECT_EQ(at.y, 0) << name;
        else EXPECT_EQ(at.x + inner.width, 40) << name;
        list->removeAllItems();
        expectStacked(list, std::string(name) + ", emptied");
        list->removeFromParent();
    }
}

// A small list on the screen: rows of 10 points, colours in turn, three
// and a half rows in sight. Rows added after the first frame, with nothing
// asked of the list before the next one, show in their places too.
TEST_F(DrawingTest, ASmallListShowsItsRowsWhereTheyStand) {
    ListView* list = ListView::create();
    list->setContentSize(Size(40, 36));
    list->setPosition(Vec2(12, 14));  // the view covers y 14 to 50
    scene->addChild(list);
    for (int i = 0; i < 3; ++i) list->pushBackCustomItem(row(40, 10, kColours[i % 3]));
    frame();
    // Three rows from the top of the view down; the view's rest is empty.
    auto rowCentre = [](int shown, float scrolled) { return static_cast<int>(50 - 10 * shown - 5 + scrolled); };
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(near(pixel(30, rowCentre(i, 0)), kRgba[i % 3])) << "row " << i;
    EXPECT_TRUE(near(pixel(30, 16), kBlack));

    for (int i = 3; i < 10; ++i) list->pushBackCustomItem(row(40, 10, kColours[i % 3]));
    frame();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(near(pixel(30, rowCentre(i, 0)), kRgba[i % 3])) << "row " << i;
    EXPECT_TRUE(near(pixel(30, 52), kBlack));  // clipped to the view
    EXPECT_TRUE(near(pixel(30, 12), kBlack));

    // Scrolled up by 23 points: row 2 is at the top, cut.
    list->setInnerContainerPosition(list->getInnerContainerPosition() + Vec2(0, 23));
    frame();
    for (int i = 2; i < 6; ++i) {
        const int y = rowCentre(i, 23);
        if (y > 49 || y < 15) continue;
        EXPECT_TRUE(near(pixel(30, y), kRgba[i % 3])) << "row " << i << " after the scroll";
    }
    expectStacked(list, "small list scrolled");
}

}  // namespace
}  // namespace drawing
