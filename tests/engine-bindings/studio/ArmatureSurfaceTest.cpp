// What table code calls on armatures beyond playing a movement: the box and
// the bone at a point as the croupier draws, displays changed by index, by
// name and as nodes, bones added, moved and removed, movement lists and
// jumps, the loaded data as objects; and the named UI actions of layouts.
//
// The dealer: body (green, 32 x 32) at (600, 200), hand (blue, 16 x 16) 40
// to its right and above it; "deal" moves the hand 60 to the right by frame
// 15 and back by 30.
#include <algorithm>
#include <string>

#include "engine/studio/Armature.h"
#include "tests/engine-bindings/studio/StudioFixture.h"

namespace armature_surface_test {

using studio_fixture::StudioBindingsTest;

// Evaluates getBoundingBox in Lua and prints x, y, width and height with %g, so that whole numbers
// read without decimals, for example "584 184 64 32".
std::string boxOf(testing_support::LuaTestHost& host, const std::string& node) {
    return host.eval("(function(b) return string.format('%g %g %g %g', b.x, b.y, b.width, b.height) end)(" + node +
                     ":getBoundingBox())");
}

// The drawn quads (4 vertices each) of the last batch: left edge and width.
std::string quadsOf(const engine::RecordingRenderBackend& backend) {
    // The vertices come from the backend's last triangle batch, in groups of 4 per quad and in
    // draw order.
    const auto& vertices = backend.lastTriangleVertices;
    std::string out;
    // The test quad + 3 < size stops before a trailing group of fewer than 4 vertices.
    for (size_t quad = 0; quad + 3 < vertices.size(); quad += 4) {
        // Starting from ±1e9 lets the first vertex set both the left and the right edge.
        float left = 1e9f, right = -1e9f;
        for (size_t i = quad; i < quad + 4; ++i) {
            left = std::min(left, vertices[i].vertices.x);
            right = std::max(right, vertices[i].vertices.x);
        }
        char text[64];
        // Writes "left+width" with a space before every entry but the first. For example, a quad
        // spanning x 584 to 616 gives "584+32".
        std::snprintf(text, sizeof text, "%s%g+%g", out.empty() ? "" : " ", left, right - left);
        out += text;
    }
    return out;
}

// The body is 32 wide and centred on 600, so it spans 584 to 616. The hand is 16 wide at 640,
// spanning 632 to 648, so the union is 584 to 648, a width of 64. At frame 15 of "deal" the hand
// sits at 700 and spans 692 to 708, so the width becomes 708 - 584 = 124.
TEST_F(StudioBindingsTest, TheBoundingBoxIsTheUnionOfTheShownDisplaysAsTheyMove) {
    makeDealer();
    frames(1);
    EXPECT_EQ(boxOf(host, "dealer"), "584 184 64 32");
    host.run("dealer:getAnimation():play('deal')");
    frames(15);
    EXPECT_EQ(boxOf(host, "dealer"), "584 184 124 32") << "the hand reached 700";
    host.run("dealer:setPosition(-100, 50) dealer:getBone('hand'):changeDisplayWithIndex(-1)");
    // The body moved by (-100, 50) gives 484 and 234, and with the hand hidden the box is the
    // body's 32 x 32 alone.
    EXPECT_EQ(boxOf(host, "dealer"), "484 234 32 32") << "the body alone, moved";
    host.run("dealer:getBone('body'):changeDisplayWithIndex(-1)");
    EXPECT_EQ(boxOf(host, "dealer"), "-100 50 0 0") << "nothing shown: the node's own box";
}

// After the move the body covers x 484 to 516 and y 234 to 266, and the hand covers x 532 to 548.
// The corner point (484, 234) still counts as the body, and (540, 262) lies outside the hand's
// height, so it hits nothing.
TEST_F(StudioBindingsTest, TheBoneAtAPointIsTheTopmostDisplayThere) {
    makeDealer();
    host.run("dealer:setPosition(-100, 50)");
    frames(1);
    const struct {
        const char* point;
        const char* bone;
    } cases[] = {
        {"500, 250", "body"},  {"540, 250", "hand"},  {"546, 256", "hand"},
        {"540, 262", "nil"},   {"0, 0", "nil"},       {"484, 234", "body"},
    };
    for (const auto& c : cases) {
        // The wrapper turns a nil bone into the string 'nil', so the cases can compare a miss as
        // text.
        EXPECT_EQ(host.eval(std::string("(function(b) return b and b:getName() or 'nil' end)(dealer:getBoneAtPoint(") +
                            c.point + "))"),
                  c.bone)
            << c.point;
    }
}

// Display 1 of the hand is the body's 32-wide picture, so changing to it moves the hand's left
// edge from 632 to 640 - 16 = 624.
TEST_F(StudioBindingsTest, ABonesDisplayChangesByIndexByNameAndAsANode) {
    makeDealer();
    frames(1);
    EXPECT_EQ(quadsOf(backend), "584+32 632+16");
    host.run(R"(
        hand = dealer:getBone("hand")
        added = hand:addDisplay("body.png", 1)
        hand:changeDisplayWithIndex(1)
    )");
    EXPECT_EQ(host.eval("tostring(added)"), "true");
    frames(1);
    EXPECT_EQ(quadsOf(backend), "584+32 624+32") << "the hand shows the body's picture";
    // The movement's first key shows its own display again (the hand moves
    // 4 a frame)...
    host.run("dealer:getAnimation():play('deal')");
    // On its first frame "deal" shows the hand's own display again and moves it 4, so 632 + 4 =
    // 636.
    frames(1);
    EXPECT_EQ(quadsOf(backend), "584+32 636+16");
    // ...unless the change was forced.
    host.run("hand:changeDisplayWithIndex(1, true) dealer:getAnimation():play('deal')");
    // Sixteen frames is one past the turn at frame 15, so the offset is 60 - 4 = 56. The centre is
    // then 696, and the forced 32-wide display starts at 680.
    frames(16);
    EXPECT_EQ(quadsOf(backend), "584+32 680+32");
    host.run("hand:changeDisplayWithName('hand.png')");
    frames(1);
    // One frame more takes the hand back to 52, so changing by name to the 16-wide picture gives
    // 692 - 8 = 684.
    EXPECT_EQ(quadsOf(backend), "584+32 684+16");

    // A node as a display: the whole sheet (64 x 32), in the hand's place,
    // tinted as the script colours it.
    host.run(R"(
        dealer:getAnimation():stop()
        sheet = cc.Sprite:create(image)
        hand:addDisplay(sheet, 2)
        hand:changeDisplayWithIndex(2, true)
        shown = hand:getDisplayRenderNode()
        shown:setColor({r = 255, g = 0, b = 0})
        held = cc.Node:create()
        scene:addChild(held)
        refused = hand:addDisplay(held, 3)
    )");
    EXPECT_EQ(host.eval("tostring(rawequal(shown, sheet))"), "true");
    EXPECT_EQ(host.eval("tostring(refused)"), "false") << "a node with a parent";
    frames(1);
    // The animation stopped at an offset of 52, centre 692. The 64-wide sheet then spans 660 to
    // 724.
    EXPECT_EQ(quadsOf(backend), "584+32 660+64");
    // Vertex 4 is the first vertex of the second quad, which is the hand's.
    EXPECT_EQ(backend.lastTriangleVertices[4].colors.g, 0) << "the script's colour reaches the drawing";
    EXPECT_EQ(backend.lastTriangleVertices[4].colors.r, 255);

    host.log().clear();
    // An index out of range and an unknown name each log a line instead of raising.
    host.run("hand:changeDisplayWithIndex(7) hand:changeDisplayWithName('none.png')");
    EXPECT_TRUE(host.log().contains("Armature: bone hand has no display 7"));
    EXPECT_TRUE(host.log().contains("Armature: bone hand has no display none.png"));
    host.run("hand:removeDisplay(2)");
    EXPECT_EQ(host.eval("tolua.type(hand:getDisplayRenderNode())"), "cc.Sprite");
    // Index -1 shows no display, so the render node reads as nil.
    host.run("hand:changeDisplayWithIndex(-1)");
    EXPECT_EQ(host.eval("tostring(hand:getDisplayRenderNode())"), "nil");
}

// The chip is added under the hand with the hand's picture. At frame 15 both are centred on 700,
// and the chip is drawn after the hand.
TEST_F(StudioBindingsTest, BonesAreAddedMovedAndRemoved) {
    makeDealer();
    host.run(R"(
        chip = ccs.Bone:create("chip")
        chip:addDisplay("hand.png", 0)
        dealer:addBone(chip, "hand")
        dealer:getAnimation():play("deal")
    )");
    EXPECT_EQ(host.eval("tostring(rawequal(dealer:getBone('chip'), chip))"), "true");
    frames(15);
    // The chip sits on the hand and follows it; z: the hand's data, then the chip.
    EXPECT_EQ(quadsOf(backend), "584+32 692+16 692+16");
    host.run("dealer:changeBoneParent(chip, 'body')");
    frames(1);
    // Under the body the chip is centred on 600. The hand is one frame further, at 696 - 8 = 688,
    // and is drawn after the chip.
    EXPECT_EQ(quadsOf(backend), "584+32 592+16 688+16") << "the chip on the body, below the hand";

    host.log().clear();
    // The body is now an ancestor of the chip, so it cannot move below the chip. The second "chip"
    // repeats a name. "nobody" names no bone, for the new cup and for the chip alike.
    host.run(R"(
        dealer:changeBoneParent(dealer:getBone("body"), "chip")
        dealer:addBone(ccs.Bone:create("chip"), "")
        dealer:addBone(ccs.Bone:create("cup"), "nobody")
        dealer:changeBoneParent(chip, "nobody")
    )");
    EXPECT_TRUE(host.log().contains("Armature: bone body cannot go below itself"));
    EXPECT_TRUE(host.log().contains("Armature: a bone needs a name of its own in dealer"));
    EXPECT_TRUE(host.log().contains("Armature: no parent bone nobody"));

    // Removing the hand recursively leaves the chip, which now hangs from the body.
    host.run("dealer:removeBone(dealer:getBone('hand'), true)");
    EXPECT_EQ(host.eval("tostring(dealer:getBone('hand'))"), "nil");
    frames(1);
    EXPECT_EQ(quadsOf(backend), "584+32 592+16");
    // Without recursion the chip moves up to the root: at the origin.
    host.run("dealer:removeBone(dealer:getBone('body'), false)");
    frames(1);
    // The chip's 16-wide quad spans -8 to 8, so it is centred on 0.
    EXPECT_EQ(quadsOf(backend), "-8+16");
    EXPECT_EQ(host.eval("tostring(rawequal(dealer:getBone('chip'), chip))"), "true");
}

// In the list, "bow" (20 frames) runs from 1 to its completion at 20, and "deal" starts at 21 and
// completes at 50 without looping. The record ends there, and afterwards the current movement is
// still "deal".
TEST_F(StudioBindingsTest, MovementListsPlayInTurnAndJumpsMoveTheFrame) {
    makeDealer();
    host.run(R"(
        animation = dealer:getAnimation()
        animation:playWithNames({"bow", "deal", "fly"}, -1, false)
    )");
    frames(52);
    // Each in turn, once: the next starts in the frame the last completed
    // and reports its start with its first step.
    EXPECT_EQ(takeCalls(),
              "@1 move 0 bow dealer, @10 frame body down 10 10, @20 move 1 bow dealer, @21 move 0 deal dealer, "
              "@21 frame hand pick 0 1, @35 frame hand drop 15 15, @50 move 1 deal dealer");
    EXPECT_EQ(host.eval("tostring(animation:isComplete()) .. ' ' .. animation:getCurrentMovementID()"), "true deal");

    // By index, looping the list.
    host.run("animation:playWithIndexes({1}, 0, true)");
    frames(41);
    EXPECT_EQ(takeCalls(), "@53 move 0 bow dealer, @62 frame body down 10 10, @72 move 1 bow dealer, "
                           "@73 move 0 bow dealer, @82 frame body down 10 10, @92 move 1 bow dealer, "
                           "@93 move 0 bow dealer");

    host.run("animation:play('deal') animation:gotoAndPause(12)");
    frames(5);
    // While paused, five frames leave the index at 12.
    EXPECT_EQ(host.eval("animation:getCurrentFrameIndex() .. ' ' .. tostring(animation:isPlaying())"), "12 false");
    host.run("animation:gotoAndPlay(14)");
    frames(1);
    // gotoAndPlay(14) plays on, so one frame later the index is 15.
    EXPECT_EQ(host.eval("animation:getCurrentFrameIndex()"), "15");
    // Clears the record so that the calls above do not reach later checks.
    takeCalls();
    // The speed is set on the armature and read back through its animation.
    host.run("dealer:setSpeedScale(2)");
    EXPECT_EQ(host.eval("animation:getSpeedScale()"), "2");
}

TEST_F(StudioBindingsTest, LoadedDataReadsAsObjects) {
    makeDealer();
    // Each expression is evaluated and compared as text. The movement names come back in the order
    // "deal,bow", and both absent names ("croupier", "leg", "fly") give nil.
    const struct {
        const char* expression;
        const char* value;
    } cases[] = {
        {"manager:getArmatureData('dealer'):getName()", "dealer"},
        {"tolua.type(manager:getArmatureData('dealer'))", "ccs.ArmatureData"},
        {"tostring(manager:getArmatureData('croupier'))", "nil"},
        {"manager:getArmatureData('dealer'):getBoneData('hand').parent", "body"},
        {"manager:getArmatureData('dealer'):getBoneData('hand').x", "40"},
        {"manager:getArmatureData('dealer'):getBoneData('hand').zOrder", "1"},
        {"manager:getArmatureData('dealer'):getBoneData('hand').displays[1]", "hand.png"},
        {"tostring(manager:getArmatureData('dealer'):getBoneData('leg'))", "nil"},
        {"tolua.type(manager:getAnimationData('dealer'))", "ccs.AnimationData"},
        {"manager:getAnimationData('dealer'):getMovementCount()", "2"},
        {"table.concat(manager:getAnimationData('dealer'):getMovementNames(), ',')", "deal,bow"},
        {"manager:getAnimationData('dealer'):getMovement('bow').duration", "20"},
        {"tostring(manager:getAnimationData('dealer'):getMovement('bow').loop)", "false"},
        {"tostring(manager:getAnimationData('dealer'):getMovement('fly'))", "nil"},
        {"dealer:getArmatureData():getName()", "dealer"},
        {"tostring(ccs.Armature:create():getArmatureData())", "nil"},
    };
    // The manager must be a global before the cases, because each case is evaluated on its own.
    host.run("manager = ccs.ArmatureDataManager:getInstance()");
    for (const auto& c : cases) EXPECT_EQ(host.eval(c.expression), c.value) << c.expression;
    // The data outlives its export's removal while held.
    host.run("held = manager:getAnimationData('dealer') manager:removeArmatureFileInfo(config)");
    EXPECT_EQ(host.eval("tostring(manager:getAnimationData('dealer'))"), "nil");
    EXPECT_EQ(host.eval("held:getMovementCount()"), "2");
}

// The layout's "out" plays frames 0 to 15 of the chip's move from x 10 to 70
// over 30 frames.
TEST_F(StudioBindingsTest, NamedUiActionsPlayOnTheLoadedTree) {
    // The callback records the frame and the name of the node it gets, so done shows both when and
    // where the action ended.
    host.run(R"(
        root = cc.CSLoader:createNode(layout)
        scene:addChild(root)
        chip = root:getChildByName("chip")
        manager = ccs.ActionManagerEx:getInstance()
        action = manager:playActionByName("table.json", "out", cc.CallFunc:create(function(node)
            done = frame .. " " .. node:getName()
        end))
    )");
    EXPECT_EQ(host.eval("tolua.type(action) .. ' ' .. action:getName() .. ' ' .. tostring(action:isPlaying())"),
              "ccs.ActionObject out true");
    EXPECT_EQ(host.eval("tostring(rawequal(manager:getActionByName(layout, 'out'), action))"), "true");
    frames(8);
    // After 8 of the 30 frames the chip is at 10 + 60 × 8 / 30 = 26.
    EXPECT_EQ(host.eval("chip:getPositionX()"), "26");
    frames(8);
    // The span ends at frame 15, at 10 + 60 × 15 / 30 = 40. The callback then reports frame 15 and
    // the loaded root "table".
    EXPECT_EQ(host.eval("chip:getPositionX() .. ' ' .. tostring(action:isPlaying()) .. ' ' .. done"), "40 false 15 table");

    // The calls end with the action stopped and not looping, so the replay below runs the span
    // once.
    host.run("action:setLoop(true) action:play() action:pause() action:stop() action:setLoop(false)");
    host.run("ended = false manager:playActionByName('table.json', 'out', cc.CallFunc:create(function() ended = true end))");
    // Twenty frames are more than the 15-frame span, so the end callback has run.
    frames(20);
    EXPECT_EQ(host.eval("tostring(ended)"), "true");
    host.run("action:setLoop(true) action:play()");
    frames(20);
    // Set to loop, the action is still playing after 20 frames.
    EXPECT_EQ(host.eval("tostring(action:isPlaying()) .. ' ' .. tostring(action:getLoop())"), "true true");
    host.run("action:stop()");
    EXPECT_EQ(host.eval("tostring(action:isPlaying())"), "false");

    // An unknown action name, an unloaded layout file, and playing an unknown name each answer
    // nil.
    const struct {
        const char* expression;
        const char* value;
    } missing[] = {
        {"tostring(manager:getActionByName('table.json', 'in'))", "nil"},
        {"tostring(manager:getActionByName('lobby.json', 'out'))", "nil"},
        {"tostring(manager:playActionByName('table.json', 'in'))", "nil"},
    };
    for (const auto& c : missing) EXPECT_EQ(host.eval(c.expression), c.value) << c.expression;
    // releaseActions frees the actions the manager held, so the Lua handle reads null. The
    // still-playing action is also stopped on the root.
    host.run("action:play() manager:releaseActions()");
    EXPECT_EQ(host.eval("tostring(manager:getActionByName('table.json', 'out'))"), "nil");
    EXPECT_EQ(host.eval("tostring(tolua.isnull(action))"), "true") << "the manager held the action";
    EXPECT_EQ(host.eval("root:getNumberOfRunningActions()"), "0") << "and it stopped";
}

}  // namespace armature_surface_test
