// The node tree: child order, the five phases as the scene starts, changes
// and ends, names, transforms and the user object.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/engine/scene/RecordingScriptEngine.h"

using engine::Node;
using engine::Scene;
using engine::Vec2;
using testing_support::EngineSceneTest;

namespace {

std::string childNames(const Node* parent) {
    std::string names;
    for (Node* child : parent->getChildren()) names += child->getName();
    return names;
}

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : " ") + item;
    return text;
}

class NodeTest : public EngineSceneTest {};

TEST_F(NodeTest, ChildrenAreOrderedByLocalZOrderThenArrival) {
    Node* parent = make("p");
    parent->addChild(make("a"), 1);
    parent->addChild(make("b"), -1);
    parent->addChild(make("c"), 1);
    parent->addChild(make("d"));  // z 0
    parent->addChild(make("e"), -1);
    EXPECT_EQ(childNames(parent), "bedac");

    // A new z order puts the child behind those already of that order.
    parent->getChildByName("c")->setLocalZOrder(-1);
    EXPECT_EQ(childNames(parent), "becda");

    // Refused: a second parent, the node itself, null.
    Node* other = make("o");
    other->addChild(parent->getChildByName("a"));
    parent->addChild(parent);
    parent->addChild(nullptr);
    EXPECT_EQ(childNames(parent), "becda");
    EXPECT_EQ(other->getChildrenCount(), 0);
}

// A node cannot become the child of itself or of one of its descendants:
// the tree would be a ring that visits walk without end.
TEST_F(NodeTest, AnAncestorIsNeverAddedBelowItsDescendant) {
    engine::Node* root = engine::Node::create();
    engine::Node* middle = engine::Node::create();
    engine::Node* leaf = engine::Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    leaf->addChild(root);
    middle->addChild(middle);
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(leaf->getChildrenCount(), 0);
    EXPECT_EQ(middle->getChildrenCount(), 1);
    root->visit();  // ends
}

TEST_F(NodeTest, PhasesFollowTheSceneLifeInOrder) {
    Scene* scene = make<Scene>("s");
    Node* child = make("c");
    scene->addChild(child);
    director()->runWithScene(scene);
    EXPECT_TRUE(script->nodeEvents.empty()) << "the scene starts at the next frame";

    step();
    EXPECT_EQ(joined(script->nodeEvents), "c:enter s:enter c:enterTransitionFinish s:enterTransitionFinish");
    EXPECT_TRUE(scene->isRunning());
    EXPECT_TRUE(child->isRunning());

    // A node added to a running parent enters at once; removing it with
    // cleanup runs the three leaving phases.
    script->nodeEvents.clear();
    Node* late = make("l");
    child->addChild(late);
    child->removeChild(late);
    EXPECT_EQ(joined(script->nodeEvents), "l:enter l:enterTransitionFinish l:exitTransitionStart l:exit l:cleanup");
    EXPECT_FALSE(late->isRunning());
    EXPECT_EQ(late->getParent(), nullptr);

    // Replacing the scene: the old one leaves (children first for exit), the new one enters.
    script->nodeEvents.clear();
    director()->replaceScene(make<Scene>("n"));
    step();
    EXPECT_EQ(joined(script->nodeEvents),
              "c:exitTransitionStart s:exitTransitionStart c:exit s:exit s:cleanup c:cleanup n:enter "
              "n:enterTransitionFinish");
    EXPECT_FALSE(child->isRunning());

    // The end of the frame loop sends the running scene out too.
    script->nodeEvents.clear();
    director()->end();
    step();
    EXPECT_EQ(joined(script->nodeEvents), "n:exit n:cleanup");
    EXPECT_EQ(director()->getRunningScene(), nullptr);
}

TEST_F(NodeTest, EnumerateChildrenMatchesDirectChildrenOrEveryDescendant) {
    Node* root = make("root");
    Node* a = make("item");
    Node* b = make("box");
    Node* deep = make("item");
    Node* deeper = make("item");
    root->addChild(a);
    root->addChild(b);
    b->addChild(deep);
    deep->addChild(deeper);

    struct Case {
        std::string name;
        bool stopAtFirst;
        std::vector<Node*> expected;
    };
    const std::vector<Case> cases = {
        {"item", false, {a}},
        {"//item", false, {a, deep, deeper}},
        {"//item", true, {a}},
        {"//box", false, {b}},
        {"missing", false, {}},
        {"//", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        std::vector<Node*> seen;
        root->enumerateChildren(c.name, [&](Node* node) {
            seen.push_back(node);
            return c.stopAtFirst;
        });
        EXPECT_EQ(seen, c.expected) << c.name;
    }
}

// A table of six seats, each with a name label and a chip stack; a dealer
// button beside them. Search paths as table code writes them.
TEST_F(NodeTest, EnumerateChildrenFollowsPatternsAndPaths) {
    Node* table = make("table");
    std::vector<Node*> seats, names, chips;
    for (int i = 1; i <= 6; ++i) {
        Node* seat = make("seat" + std::to_string(i));
        Node* name = make("name");
        Node* stack = make("chips");
        Node* chip = make("chip" + std::to_string(i));
        seat->addChild(name);
        seat->addChild(stack);
        stack->addChild(chip);
        table->addChild(seat);
        seats.push_back(seat);
        names.push_back(name);
        chips.push_back(chip);
    }
    Node* stacksOf4 = seats[3]->getChildByName("chips");
    Node* dealer = make("dealer");
    Node* seat10 = make("seat10");
    table->addChild(dealer);
    table->addChild(seat10);

    struct Case {
        std::string path;
        std::vector<Node*> expected;
    };
    const std::vector<Case> cases = {
        {"seat[0-9]", {seats[0], seats[1], seats[2], seats[3], seats[4], seats[5]}},
        {"seat[0-9]+", {seats[0], seats[1], seats[2], seats[3], seats[4], seats[5], seat10}},
        {"seat[[:digit:]]{2}", {seat10}},
        {"seat[2-3]", {seats[1], seats[2]}},
        {"seat(1|6)", {seats[0], seats[5]}},
        {"seat[^1-5]", {seats[5]}},
        {"seat1/name", {names[0]}},
        {"seat.*/name", {names[0], names[1], names[2], names[3], names[4], names[5]}},
        {"seat2/chips/chip2", {chips[1]}},
        {"seat2/chips/chip3", {}},
        {"//chip[35]", {chips[2], chips[4]}},
        {"seat4//chip.", {stacksOf4, chips[3]}},  // "chips" too
        {"seat4//chip[0-9]", {chips[3]}},
        {"//chips/chip1", {chips[0]}},
        {"seat1/..", {table}},
        {"seat[12]/name/..", {seats[0], seats[1]}},
        {"seat3/chips/../name", {names[2]}},
        {"dealer|seat10", {dealer, seat10}},
        {".*", {seats[0], seats[1], seats[2], seats[3], seats[4], seats[5], dealer, seat10}},
        {"^dealer$", {dealer}},
        {"SEAT1", {}},
        {"seat", {}},  // whole names only
        // Paths it cannot read reach nothing.
        {"seat[1", {}},
        {"seat1/", {}},
        {"seat1//", {}},
        {"(seat", {}},
        {"seat)", {}},
        {"*seat", {}},
        {"seat{3,1}", {}},
        {"//..", {}},
    };
    for (const Case& c : cases) {
        std::vector<Node*> seen;
        table->enumerateChildren(c.path, [&](Node* node) {
            seen.push_back(node);
            return false;
        });
        EXPECT_EQ(seen, c.expected) << c.path;
    }

    // A callback that takes a found node out of the tree meets every node found all the same.
    int visits = 0;
    table->enumerateChildren("seat[0-9]", [&](Node* node) {
        ++visits;
        node->removeFromParent();
        return false;
    });
    EXPECT_EQ(visits, 6);
    EXPECT_EQ(table->getChildrenCount(), 2);
}

TEST_F(NodeTest, TransformsToWorldSpaceFollowPositionAndAnchor) {
    Node* parent = make("p");
    Node* child = make("c");
    parent->setPosition(100, 50);
    parent->setContentSize(engine::Size(40, 20));
    parent->setAnchorPoint(Vec2(0.5f, 0.5f));  // origin at (80, 40)
    child->setPosition(10, 10);
    parent->addChild(child);

    EXPECT_EQ(child->convertToWorldSpace(Vec2(0, 0)), Vec2(90, 50));
    EXPECT_EQ(child->convertToNodeSpace(Vec2(90, 50)), Vec2(0, 0));
    EXPECT_EQ(parent->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(100, 50));

    parent->ignoreAnchorPointForPosition(true);
    EXPECT_EQ(child->convertToWorldSpace(Vec2(0, 0)), Vec2(110, 60));

    // Layers and scenes are placed by their origin.
    auto* layer = engine::Layer::create();
    layer->setContentSize(engine::Size(40, 20));
    layer->setPosition(5, 5);
    EXPECT_EQ(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(5, 5));
}

// Where a point of a node's content lands in its parent, for each way of
// placing the node. Rotation is clockwise on screen; scale, skew and
// rotation turn about the anchor point.
TEST_F(NodeTest, ScaleRotationAndSkewTurnAboutTheAnchor) {
    struct Case {
        const char* name;
        void (*place)(Node*);
        Vec2 point;     // in the node's content (40 x 20, anchor at its middle)
        Vec2 expected;  // in the parent (the node stands at 100, 50)
    };
    const Case cases[] = {
        {"plain", [](Node*) {}, Vec2(20, 10), Vec2(100, 50)},
        {"scale 2 keeps the anchor", [](Node* n) { n->setScale(2); }, Vec2(20, 10), Vec2(100, 50)},
        {"scale 2 doubles distances", [](Node* n) { n->setScale(2); }, Vec2(40, 20), Vec2(140, 70)},
        {"scale x only", [](Node* n) { n->setScaleX(-1); }, Vec2(40, 20), Vec2(80, 60)},
        {"rotation 90 is clockwise", [](Node* n) { n->setRotation(90); }, Vec2(40, 10), Vec2(100, 30)},
        {"rotation skew x turns the x axis", [](Node* n) { n->setRotationSkewX(45); }, Vec2(40, 10),
         Vec2(114.1421f, 35.8579f)},
        {"rotation skew x leaves the y axis", [](Node* n) { n->setRotationSkewX(45); }, Vec2(20, 20), Vec2(100, 60)},
        {"skew x shears along x", [](Node* n) { n->setSkewX(45); }, Vec2(20, 20), Vec2(110, 60)},
        {"skew y shears along y", [](Node* n) { n->setSkewY(45); }, Vec2(40, 10), Vec2(120, 70)},
    };
    for (const Case& c : cases) {
        Node* node = make("n");
        node->setContentSize(engine::Size(40, 20));
        node->setAnchorPoint(Vec2(0.5f, 0.5f));
        node->setPosition(100, 50);
        c.place(node);
        Vec2 got = node->convertToWorldSpace(c.point);
        EXPECT_NEAR(got.x, c.expected.x, 1e-3) << c.name;
        EXPECT_NEAR(got.y, c.expected.y, 1e-3) << c.name;
        Vec2 back = node->convertToNodeSpace(got);
        EXPECT_NEAR(back.x, c.point.x, 1e-3) << c.name;
        EXPECT_NEAR(back.y, c.point.y, 1e-3) << c.name;
    }
}

TEST_F(NodeTest, TransformFollowsEveryChangeAndTheBoundingBoxWrapsIt) {
    Node* parent = make("p");
    Node* node = make("n");
    parent->addChild(node);
    node->setContentSize(engine::Size(40, 20));
    EXPECT_EQ(node->getBoundingBox(), engine::Rect(0, 0, 40, 20));
    node->setPosition(10, 10);  // cached transform must follow
    EXPECT_EQ(node->getBoundingBox(), engine::Rect(10, 10, 40, 20));
    node->setRotation(90);
    engine::Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 40, 1e-3);

    // A position by fractions follows the parent's size.
    node->setRotation(0);
    parent->setContentSize(engine::Size(200, 100));
    node->setNormalizedPosition(Vec2(0.5f, 0.5f));
    EXPECT_EQ(node->convertToWorldSpace(Vec2(0, 0)), Vec2(100, 50));
    parent->setContentSize(engine::Size(400, 100));
    EXPECT_EQ(node->convertToWorldSpace(Vec2(0, 0)), Vec2(200, 50));
    node->setPosition(1, 2);
    EXPECT_FALSE(node->isUsingNormalizedPosition());
    EXPECT_EQ(node->convertToWorldSpace(Vec2(0, 0)), Vec2(1, 2));
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    Node* parent = make("p");
    Node* child = make("c");
    Node* grandchild = make("g");
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setOpacity(128);
    parent->setColor(engine::Color3B(255, 0, 128));
    EXPECT_EQ(child->getDisplayedOpacity(), 255) << "no cascade by default";

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), engine::Color3B(255, 0, 128));
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255) << "the child does not cascade";

    child->setCascadeOpacityEnabled(true);
    child->setOpacity(128);
    EXPECT_EQ(child->getOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);

    // A node added later takes the parent's values; one moved away drops them.
    Node* late = make("l");
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
    parent->removeChild(late, false);
    make("other")->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 255);

    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128) << "its own opacity only";
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, UserObjectIsRetainedUntilReplaced) {
    Node* node = make("n");
    Node* payload = Node::create();
    unsigned int before = payload->getReferenceCount();
    node->setUserObject(payload);
    EXPECT_EQ(payload->getReferenceCount(), before + 1);
    node->setUserObject(nullptr);
    EXPECT_EQ(payload->getReferenceCount(), before);
}

}  // namespace
