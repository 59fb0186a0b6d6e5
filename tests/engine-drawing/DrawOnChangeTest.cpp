// The director draws a frame only when it could differ from the one on the
// screen. Frames run here as the application's loop runs them: the
// director's frame, then, when it drew one, the swap that shows it and the
// word that it is shown. A change of each kind makes the frames it needs
// (a one-off change one frame, a running action one a frame while it runs)
// and no more; what a drawn frame holds is read back before it is shown.
#include <functional>
#include <string>
#include <vector>

#include "DrawingFixture.h"
#include "engine/actions/ActionTransforms.h"
#include "engine/files/FileUtils.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/scene/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Utils.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/view/GLViewImpl.h"

namespace drawing {
namespace {

// A node whose drawing is a custom command: undescribed (as a script's GL
// drawing is), or described by a number that stands for its content (and
// which, like every content, marks the scene changed when it changes).
class CustomNode : public engine::Node {
public:
    // Returns the node already initialised and autoreleased, as the engine's own create functions
    // used in these tests do.
    static CustomNode* create() {
        auto* node = new CustomNode();
        node->init();
        node->autorelease();
        return node;
    }
    // The one command is initialised again at every draw with the node's global order. When
    // `described`, it also carries the bytes of `content` (one int), so two draws with equal
    // content give equal descriptions. Per the tests below, equal descriptions draw no new frame,
    // while an undescribed command is drawn at every frame.
    void draw(engine::Renderer* renderer, const engine::Mat4&, uint32_t) override {
        _command.init(_globalZOrder);
        if (described) _command.describeAs(&content, sizeof content);
        renderer->addCommand(&_command, this);
    }
    // Sets the value and marks the scene changed together. Assigning `content` directly skips the
    // mark, which the checking-mode test uses to make a change that no setter marked.
    void setContent(int value) {
        content = value;
        engine::markSceneChanged();
    }
    // Off by default, so a new node issues an undescribed command until a test turns this on.
    bool described = false;
    int content = 0;

private:
    // Reused by every draw; its address is handed to the renderer each time.
    engine::CustomCommand _command;
};

// Frames as the application's loop runs them.
class Loop {
public:
    // Keeps the director that exists at construction. The table-driven tests tear down and set up
    // again for each case, which destroys that director, so they build a new Loop after SetUp.
    explicit Loop(engine::GLViewImpl* view) : _view(view), _director(engine::Director::getInstance()) {}

    // One frame; `drawn` sees the frame's pixels before they are shown. True
    // when the frame was drawn.
    bool frame(const std::function<void()>& drawn = nullptr) {
        // Advances the scene by one sixtieth of a second, the step every frame in these tests
        // uses.
        _director->mainLoop(1.0f / 60.0f);
        // An undrawn frame is neither swapped nor reported shown, as in the application's loop.
        if (!_director->isFrameDrawn()) return false;
        // Runs before the swap, so `pixel` reads the frame just drawn rather than the one on
        // screen.
        if (drawn) drawn();
        _view->swapBuffers();
        // Tells the director that the drawn frame is on screen. The last test runs frames without
        // this call, and then every frame is drawn.
        _director->framePresented();
        return true;
    }
    // Frames drawn out of the next `frames`.
    int drawnOf(int frames) {
        // Example: after one move from rest, drawnOf(5) returns 1, because only the first of the
        // five frames is drawn.
        int drawn = 0;
        for (int i = 0; i < frames; ++i) drawn += frame() ? 1 : 0;
        return drawn;
    }
    // Runs frames until one is not drawn (the scene is at rest).
    ::testing::AssertionResult settled() {
        // Ten drawn frames in a row count as never settling. The first undrawn frame ends the
        // wait, so a settled scene has already run one still frame.
        for (int i = 0; i < 10; ++i)
            if (!frame()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the scene did not come to rest";
    }
    // Runs `frames` frames; success when each was drawn exactly when `state`
    // (read before and after the frame) says the scene changed in it.
    ::testing::AssertionResult drawnExactlyWhenChanged(int frames, const std::function<std::vector<float>()>& state,
                                                       int* changedFrames) {
        *changedFrames = 0;
        for (int i = 0; i < frames; ++i) {
            // Read before and after the frame. Vector comparison also sees a change in length, so
            // a change in the number of values (a particle born or gone) counts as a change too.
            const std::vector<float> before = state();
            const bool drawn = frame();
            const bool changed = state() != before;
            *changedFrames += changed ? 1 : 0;
            // Stops at the first frame whose drawing disagrees with the change and names it.
            // `changedFrames` then holds the changes counted up to and including that frame.
            if (drawn != changed)
                return ::testing::AssertionFailure() << "frame " << i << (drawn ? " drawn unchanged" : " changed undrawn");
        }
        return ::testing::AssertionSuccess();
    }
    engine::Director* director() const { return _director; }

private:
    engine::GLViewImpl* _view;
    engine::Director* _director;
};

// The still scene the tests change: `picture` (the quarters) as a sprite
// at (16, 16) and a label at (48, 48).
struct Still {
    engine::Sprite* sprite = nullptr;
    engine::Label* label = nullptr;
};

// Returns an empty Still when either node cannot be made, so callers need only check `sprite`. In
// that case nothing is added to the scene.
Still stillScene(engine::Scene* scene, const std::string& picture) {
    Still still;
    still.sprite = engine::Sprite::create(picture);
    still.label = engine::Label::createWithSystemFont("I", "DejaVu Sans", 12);
    if (!still.sprite || !still.label) return Still();
    still.sprite->setPosition(16, 16);
    scene->addChild(still.sprite);
    still.label->setPosition(48, 48);
    scene->addChild(still.label);
    return still;
}


// One row of the table below: a change made to the still scene and how many frames it must draw.
struct Change {
    const char* name;
    std::function<void(engine::Sprite*, engine::Label*)> make;
    int frames;  // drawn out of the 5 that follow
};

TEST_F(DrawingTest, EachKindOfChangeDrawsOneFrameAndNothingElseDrawsAny) {
    using engine::Label;
    using engine::Sprite;
    // Cases expecting 0 leave the picture as it was: a position set to its current value, moves
    // inside an invisible node, and a per-frame callback that touches nothing. Every other case
    // changes what is drawn and must give exactly one frame, not one frame per frame run.
    const Change changes[] = {
        {"nothing", [](Sprite*, Label*) {}, 0},
        {"the position it has", [](Sprite* s, Label*) { s->setPosition(16, 16); }, 0},
        {"a move", [](Sprite* s, Label*) { s->setPosition(40, 16); }, 1},
        {"a scale", [](Sprite* s, Label*) { s->setScale(1.5f); }, 1},
        {"a rotation", [](Sprite* s, Label*) { s->setRotation(90); }, 1},
        {"a skew", [](Sprite* s, Label*) { s->setSkewX(20); }, 1},
        {"a colour", [](Sprite* s, Label*) { s->setColor(engine::Color3B(255, 0, 0)); }, 1},
        {"an opacity", [](Sprite* s, Label*) { s->setOpacity(100); }, 1},
        {"hidden", [](Sprite* s, Label*) { s->setVisible(false); }, 1},
        {"a flip", [](Sprite* s, Label*) { s->setFlippedX(true); }, 1},
        {"another part of its texture",
         [](Sprite* s, Label*) { s->setTextureRect(engine::Rect(0, 0, 8, 8)); }, 1},
        {"a new child",
         [this](Sprite*, Label*) {
             // Made inside the change, after rest, so adding it is itself the change.
             engine::Sprite* more = engine::Sprite::create(quarters());
             more->setPosition(48, 16);
             scene->addChild(more);
         },
         1},
        {"a child that goes", [](Sprite* s, Label*) { s->removeFromParent(); }, 1},
        {"a child that goes below the others",
         [this](Sprite*, Label* l) { scene->reorderChild(l, -1); }, 1},
        {"a label's text", [](Sprite*, Label* l) { l->setString("W"); }, 1},
        {"a texture's pixels",
         [](Sprite* s, Label*) {
             // One opaque black texel written at the texture's origin changes the texture's pixels
             // without any setter being called on the sprite.
             const unsigned char black[4] = {0, 0, 0, 255};
             s->getTexture()->updateWithData(black, 0, 0, 1, 1);
         },
         1},
        {"a uniform value of its program state",
         [](Sprite* s, Label*) { s->getGLProgramState()->setUniformFloat("u_unused", 1.0f); },
         1},
        {"a redraw asked for", [](Sprite*, Label*) { engine::Director::getInstance()->requestRedraw(); }, 1},
        {"a hidden node's move",
         [this](Sprite*, Label*) {
             // An invisible parent with a sprite moved inside it. Nothing of it reaches the
             // screen, so no frame may be drawn.
             engine::Node* hidden = engine::Node::create();
             hidden->setVisible(false);
             scene->addChild(hidden);
             engine::Sprite* inside = engine::Sprite::create(quarters());
             hidden->addChild(inside);
             inside->setPosition(30, 30);
         },
         0},
        {"an update that changes nothing",
         [](Sprite* s, Label*) {
             // A callback every frame (interval 0, not paused) that changes nothing: the scheduler
             // runs, but no frame is drawn.
             engine::Director::getInstance()->getScheduler()->schedule([](float) {}, s, 0.0f, false, "idle");
         },
         0},
    };
    // Each case gets its own director and empty scene. The fixture ran SetUp once before the body,
    // so each case tears down and sets up again here. The TearDown that gtest runs after the body
    // cleans up the last case.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        TearDown();
        SetUp();
        // Built after SetUp, so it holds the new director.
        Loop loop(view);
        const Still still = stillScene(scene, quarters());
        ASSERT_NE(still.sprite, nullptr);
        // The frames that first draw the new scene run here, so that only the change's frames are
        // counted.
        ASSERT_TRUE(loop.settled());
        change.make(still.sprite, still.label);
        EXPECT_EQ(loop.drawnOf(5), change.frames);
    }
}

// A node that counts the walks that reach it.
class WalkCounter : public engine::Node {
public:
    static WalkCounter* create() {
        auto* node = new WalkCounter();
        node->init();
        node->autorelease();
        return node;
    }
    // Counts each draw walk that reaches the node. It adds no command, so it never changes what is
    // drawn.
    void draw(engine::Renderer*, const engine::Mat4&, uint32_t) override { ++walks; }
    int walks = 0;
};

// A still scene costs nothing per frame: it is not walked (let alone drawn)
// until something in it changes, and then once.
TEST_F(DrawingTest, AStillSceneIsNotWalkedUntilItChangesAndThenOnce) {
    Loop loop(view);
    // With checking mode off, still frames are not walked at all, which the walk counts below
    // depend on.
    loop.director()->setCheckStillFrames(false);  // which walks still frames
    const Still still = stillScene(scene, quarters());
    ASSERT_NE(still.sprite, nullptr);
    WalkCounter* counter = WalkCounter::create();
    scene->addChild(counter);
    ASSERT_TRUE(loop.settled());
    // The baseline is taken after settling, because building and settling the scene already walk
    // the node.
    const int settled = counter->walks;
    // Timers run, frames pass: no walk.
    engine::Director::getInstance()->getScheduler()->schedule([](float) {}, counter, 0.0f, false, "idle");
    // The idle callback runs ten times without marking the scene, so no frame is walked or drawn.
    EXPECT_EQ(loop.drawnOf(10), 0);
    EXPECT_EQ(counter->walks, settled);

    still.sprite->setPosition(30, 16);
    // One move gives one drawn frame and one walk.
    EXPECT_EQ(loop.drawnOf(10), 1);
    EXPECT_EQ(counter->walks, settled + 1);
    // A change that leaves the picture as it was is walked, not drawn.
    still.sprite->setPosition(31, 16);
    // Both moves fall before the same frame. The scene is marked changed, so it is walked once
    // (settled + 2 in total), but its commands match those on screen, so nothing is drawn.
    still.sprite->setPosition(30, 16);
    EXPECT_EQ(loop.drawnOf(10), 0);
    EXPECT_EQ(counter->walks, settled + 2);
}

// What each kind of node draws from, changed after the scene came to rest:
// each change is walked and drawn in one frame. `build` adds the node to the
// scene and gives the change; `other` is a second picture (yellow).
struct NodeChange {
    const char* name;
    // Called with the scene, the quarters picture and the yellow picture. It builds the node
    // before rest and returns the change to make after it.
    std::function<std::function<void()>(engine::Scene*, const std::string& picture, const std::string& other)> build;
};

TEST_F(DrawingTest, EachNodeKindsChangeAfterRestDrawsOneFrame) {
    using engine::Scene;
    using engine::Vec2;
    using Change = std::function<void()>;
    // Each case builds its node and settles. It then checks three frames that are neither drawn
    // nor walked, makes its change, and expects exactly one drawn frame out of five.
    const NodeChange changes[] = {
        {"a sprite's blending",
         [](Scene* scene, const std::string& picture, const std::string&) -> Change {
             engine::Sprite* sprite = engine::Sprite::create(picture);
             scene->addChild(sprite);
             return [sprite] { sprite->setBlendFunc(engine::BlendFunc::ADDITIVE); };
         }},
        {"a sprite's colour multiplied by its opacity",
         [](Scene* scene, const std::string& picture, const std::string&) -> Change {
             engine::Sprite* sprite = engine::Sprite::create(picture);
             // At half opacity, multiplying colours by opacity gives other colours. At full
             // opacity, toggling this would leave the picture as it was.
             sprite->setOpacity(128);
             scene->addChild(sprite);
             return [sprite] { sprite->setOpacityModifyRGB(!sprite->isOpacityModifyRGB()); };
         }},
        {"a sprite's texture",
         [](Scene* scene, const std::string& picture, const std::string& other) -> Change {
             engine::Sprite* sprite = engine::Sprite::create(picture);
             scene->addChild(sprite);
             return [sprite, other] { sprite->setTexture(other); };
         }},
        {"the global order of two sprites",
         [](Scene* scene, const std::string& picture, const std::string&) -> Change {
             // The two sprites overlap and the upper one is black. Raising the lower one's global
             // order puts its colours over the overlap.
             engine::Sprite* below = engine::Sprite::create(picture);
             engine::Sprite* above = engine::Sprite::create(picture);
             below->setPosition(16, 16);
             above->setPosition(20, 20);
             above->setColor(engine::Color3B(0, 0, 0));
             scene->addChild(below);
             scene->addChild(above);
             return [below] { below->setGlobalZOrder(1); };
         }},
        {"an extra transform",
         [](Scene* scene, const std::string& picture, const std::string&) -> Change {
             engine::Sprite* sprite = engine::Sprite::create(picture);
             scene->addChild(sprite);
             return [sprite] {
                 engine::Mat4 shift;
                 shift.m[12] = 5;
                 sprite->setAdditionalTransform(shift);
             };
         }},
        {"an opacity its parent cascades",
         [](Scene* scene, const std::string& picture, const std::string&) -> Change {
             engine::Node* parent = engine::Node::create();
             // The parent's opacity does not reach its sprite until cascading is turned on, so the
             // change is in the sprite's drawn opacity.
             parent->setOpacity(100);
             parent->addChild(engine::Sprite::create(picture));
             scene->addChild(parent);
             return [parent] { parent->setCascadeOpacityEnabled(true); };
         }},
        {"a uniform value",
         [](Scene* scene, const std::string& picture, const std::string&) -> Change {
             engine::Sprite* sprite = engine::Sprite::create(picture);
             sprite->setGLProgramState(engine::GLProgramState::create(sprite->getGLProgram()));
             scene->addChild(sprite);
             return [sprite] { sprite->getGLProgramState()->setUniformVec4("u_unused", engine::Vec4(1, 2, 3, 4)); };
         }},
        {"a gradient's end colour",
         [](Scene* scene, const std::string&, const std::string&) -> Change {
             engine::LayerGradient* gradient = engine::LayerGradient::create(engine::Color4B(255, 0, 0, 255),
                                                                               engine::Color4B(0, 0, 255, 255));
             gradient->setContentSize(engine::Size(32, 32));
             scene->addChild(gradient);
             return [gradient] { gradient->setEndColor(engine::Color3B(0, 255, 0)); };
         }},
        {"a progress timer's percentage",
         [](Scene* scene, const std::string& picture, const std::string&) -> Change {
             engine::ProgressTimer* timer = engine::ProgressTimer::create(engine::Sprite::create(picture));
             timer->setPercentage(30);
             timer->setPosition(32, 32);
             scene->addChild(timer);
             return [timer] { timer->setPercentage(70); };
         }},
        {"a dot drawn",
         [](Scene* scene, const std::string&, const std::string&) -> Change {
             engine::DrawNode* shapes = engine::DrawNode::create();
             scene->addChild(shapes);
             return [shapes] { shapes->drawDot(Vec2(20, 20), 4, engine::Color4F(1, 1, 1, 1)); };
         }},
        {"shapes cleared",
         [](Scene* scene, const std::string&, const std::string&) -> Change {
             engine::DrawNode* shapes = engine::DrawNode::create();
             shapes->drawSolidRect(Vec2(4, 4), Vec2(30, 30), engine::Color4F(1, 1, 1, 1));
             scene->addChild(shapes);
             return [shapes] { shapes->clear(); };
         }},
        {"a label's text colour",
         [](Scene* scene, const std::string&, const std::string&) -> Change {
             engine::Label* label = engine::Label::createWithSystemFont("Ag", "DejaVu Sans", 16);
             label->setPosition(32, 32);
             scene->addChild(label);
             return [label] { label->setTextColor(engine::Color4B(255, 0, 0, 255)); };
         }},
        {"a label's shadow",
         [](Scene* scene, const std::string&, const std::string&) -> Change {
             engine::Label* label = engine::Label::createWithSystemFont("Ag", "DejaVu Sans", 16);
             label->setPosition(32, 32);
             scene->addChild(label);
             return [label] { label->enableShadow(); };
         }},
        {"nine slices' insets",
         [](Scene* scene, const std::string& picture, const std::string&) -> Change {
             engine::ui::Scale9Sprite* slices = engine::ui::Scale9Sprite::create(picture);
             // A preferred size larger than the 16-pixel picture stretches the slices, which the
             // inset change then alters.
             slices->setPreferredSize(engine::Size(40, 40));
             slices->setPosition(32, 32);
             scene->addChild(slices);
             return [slices] { slices->setInsetLeft(2); };
         }},
        {"nine slices flipped",
         [](Scene* scene, const std::string& picture, const std::string&) -> Change {
             engine::ui::Scale9Sprite* slices = engine::ui::Scale9Sprite::create(picture);
             slices->setPosition(32, 32);
             scene->addChild(slices);
             return [slices] { slices->setFlippedX(true); };
         }},
        {"a layout's background colour",
         [](Scene* scene, const std::string&, const std::string&) -> Change {
             engine::ui::Layout* layout = engine::ui::Layout::create();
             layout->setContentSize(engine::Size(32, 32));
             scene->addChild(layout);
             return [layout] {
                 // Both calls happen before the next frame, so together they make a single drawn
                 // frame.
                 layout->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
                 layout->setBackGroundColor(engine::Color3B(0, 255, 0));
             };
         }},
        {"a margin in a vertical layout",
         [](Scene* scene, const std::string& picture, const std::string&) -> Change {
             engine::ui::Layout* layout = engine::ui::Layout::create();
             layout->setContentSize(engine::Size(64, 64));
             layout->setLayoutType(engine::ui::Layout::Type::VERTICAL);
             engine::ui::ImageView* image = engine::ui::ImageView::create(picture);
             // The change is made on the parameter, not the image. It reaches the drawing only
             // through the layout placing its child.
             engine::ui::LinearLayoutParameter* parameter = engine::ui::LinearLayoutParameter::create();
             image->setLayoutParameter(parameter);
             layout->addChild(image);
             scene->addChild(layout);
             return [parameter] { parameter->setMargin(engine::ui::Margin(10, 10, 0, 0)); };
         }},
        {"a clip turned inside out",
         [](Scene* scene, const std::string& picture, const std::string&) -> Change {
             engine::ClippingNode* clip = engine::ClippingNode::create(engine::Sprite::create(picture));
             clip->setPosition(24, 24);
             clip->addChild(engine::Sprite::create(picture));
             scene->addChild(clip);
             return [clip] { clip->setInverted(true); };
         }},
        {"a clip's alpha threshold",
         [](Scene* scene, const std::string& picture, const std::string&) -> Change {
             engine::ClippingNode* clip = engine::ClippingNode::create(engine::Sprite::create(picture));
             clip->setPosition(24, 24);
             clip->addChild(engine::Sprite::create(picture));
             scene->addChild(clip);
             return [clip] { clip->setAlphaThreshold(0.5f); };
         }},
        {"a label atlas's string",
         [](Scene* scene, const std::string& picture, const std::string&) -> Change {
             // Cells of 8 by 8 are taken from the picture, with '0' as the first character.
             // Swapping the two characters swaps the cells drawn.
             engine::LabelAtlas* digits = engine::LabelAtlas::create("01", picture, 8, 8, '0');
             digits->setPosition(8, 8);
             scene->addChild(digits);
             return [digits] { digits->setString("10"); };
         }},
        {"a page view's dot colour",
         [](Scene* scene, const std::string&, const std::string&) -> Change {
             engine::ui::PageView* pages = engine::ui::PageView::create();
             pages->setContentSize(engine::Size(64, 64));
             pages->addPage(engine::ui::Layout::create());
             pages->addPage(engine::ui::Layout::create());
             pages->setIndicatorEnabled(true);
             scene->addChild(pages);
             return [pages] { pages->setIndicatorSelectedIndexColor(engine::Color3B(255, 0, 0)); };
         }},
        {"a scroll bar's colour",
         [](Scene* scene, const std::string& picture, const std::string&) -> Change {
             engine::ui::ScrollView* view = engine::ui::ScrollView::create();
             view->setContentSize(engine::Size(64, 64));
             // An inner container taller than the view, with auto-hide off, gives the view a
             // scroll bar to recolour.
             view->setInnerContainerSize(engine::Size(64, 256));
             view->addChild(engine::Sprite::create(picture));
             view->setScrollBarAutoHideEnabled(false);
             scene->addChild(view);
             return [view] { view->setScrollBarColor(engine::Color3B(255, 0, 0)); };
         }},
        {"a notification over the scene",
         [](Scene*, const std::string& picture, const std::string&) -> Change {
             // Everything happens inside the change: the notification node is set only after rest.
             return [picture] {
                 engine::Sprite* toast = engine::Sprite::create(picture);
                 toast->setPosition(32, 32);
                 engine::Director::getInstance()->setNotificationNode(toast);
             };
         }},
        {"another running scene",
         [](Scene*, const std::string& picture, const std::string&) -> Change {
             // The scene is replaced only when the change runs; the new scene holds one sprite.
             return [picture] {
                 engine::Scene* next = engine::Scene::create();
                 next->addChild(engine::Sprite::create(picture));
                 engine::Director::getInstance()->replaceScene(next);
             };
         }},
    };
    // Rebuilds the director and scene for each case, as in the first table.
    for (const NodeChange& change : changes) {
        SCOPED_TRACE(change.name);
        TearDown();
        SetUp();
        Loop loop(view);
        loop.director()->setCheckStillFrames(false);  // which walks still frames
        WalkCounter* counter = WalkCounter::create();
        scene->addChild(counter);
        const std::function<void()> make =
            change.build(scene, quarters(), convert("other.png", {"-size", "16x16", "xc:yellow", "PNG32:"}));
        ASSERT_TRUE(loop.settled());
        // At rest the node is not even walked.
        const int walks = counter->walks;
        EXPECT_EQ(loop.drawnOf(3), 0);
        EXPECT_EQ(counter->walks, walks) << "a scene at rest was walked";
        make();
        // Exactly one: the change is drawn once and not again in the four frames after it.
        EXPECT_EQ(loop.drawnOf(5), 1);
    }
}

// In the checking mode a frame that nothing marked changed is walked all the
// same, and a change that no setter marked ends the program loudly.
TEST_F(DrawingTest, CheckingStillFramesCatchesAChangeNobodyMarked) {
    // The threadsafe style runs the death statement in a freshly started copy of the test binary,
    // instead of in a fork of this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Loop loop(view);
    loop.director()->setCheckStillFrames(false);
    CustomNode* custom = CustomNode::create();
    custom->described = true;
    scene->addChild(custom);
    ASSERT_TRUE(loop.settled());
    custom->content = 1;  // unmarked: a still frame, not walked
    EXPECT_EQ(loop.drawnOf(3), 0);
    // Marked, so even with checking off it is walked and drawn once.
    custom->setContent(2);
    EXPECT_EQ(loop.drawnOf(3), 1);

    // From here on, every frame is walked.
    loop.director()->setCheckStillFrames(true);
    EXPECT_EQ(loop.drawnOf(3), 0) << "walked and found unchanged";
    custom->content = 3;
    // The content changed without a mark. The checking walk finds it and ends the process with
    // this message.
    EXPECT_DEATH(loop.frame(), "nothing marked the scene changed");
}

// Clipping (a layout's scissor, a clipping node's stencil) is described by
// its rectangle and shape: a still scene that clips draws nothing more, and a
// move inside the clip draws one frame.
TEST_F(DrawingTest, ClipsAtRestDrawNothingAndAMoveInsideOneFrame) {
    Loop loop(view);
    engine::ui::Layout* scissored = engine::ui::Layout::create();
    scissored->setContentSize(engine::Size(32, 32));
    scissored->setClippingEnabled(true);
    scissored->setClippingType(engine::ui::Layout::ClippingType::SCISSOR);
    engine::Sprite* inScissor = engine::Sprite::create(quarters());
    ASSERT_NE(inScissor, nullptr);
    scissored->addChild(inScissor);
    scene->addChild(scissored);

    // The stencil is a sprite, and the clipped child is another sprite at the same place.
    engine::ClippingNode* stencilled = engine::ClippingNode::create(engine::Sprite::create(quarters()));
    stencilled->setPosition(48, 48);
    engine::Sprite* inStencil = engine::Sprite::create(quarters());
    stencilled->addChild(inStencil);
    scene->addChild(stencilled);

    ASSERT_TRUE(loop.settled());
    EXPECT_EQ(loop.drawnOf(5), 0);
    // Each move inside a clip is one change and draws one frame.
    inScissor->setPosition(8, 8);
    EXPECT_EQ(loop.drawnOf(5), 1);
    inStencil->setPosition(4, 4);
    EXPECT_EQ(loop.drawnOf(5), 1);
}

TEST_F(DrawingTest, TheFrameDrawnAfterAMoveShowsTheSpriteAtItsNewPlace) {
    Loop loop(view);
    const Still still = stillScene(scene, quarters());
    ASSERT_NE(still.sprite, nullptr);
    ASSERT_TRUE(loop.settled());
    // The sprite is 16 pixels on a side and centred on its position, as the capture check below
    // reads (12, 20) in its red quarter. At (48, 16) it spans x 40 to 56 and y 8 to 24.
    still.sprite->setPosition(48, 16);
    Rgba oldPlace, newPlace;
    ASSERT_TRUE(loop.frame([&] {
        // Read before the swap, with y counting up from the bottom. (12, 20) lay in the old red
        // quarter and is now background; (44, 20) falls in the red upper-left quarter at the new
        // place.
        oldPlace = pixel(12, 20);
        newPlace = pixel(44, 20);
    }));
    EXPECT_TRUE(near(oldPlace, kBlack));
    EXPECT_TRUE(near(newPlace, kRed));
}

TEST_F(DrawingTest, ARunningActionIsDrawnEveryFrameUntilItEnds) {
    Loop loop(view);
    const Still still = stillScene(scene, quarters());
    ASSERT_NE(still.sprite, nullptr);
    ASSERT_TRUE(loop.settled());
    // Moves 12 pixels in 0.1 s from x = 16, so x ends at 28.
    still.sprite->runAction(engine::MoveBy::create(0.1f, engine::Vec2(12, 0)));
    int moving = 0;
    // Twelve frames cover the action's six or so and the still frames after it, which must all be
    // undrawn.
    EXPECT_TRUE(loop.drawnExactlyWhenChanged(12, [&] { return std::vector<float>{still.sprite->getPositionX()}; }, &moving));
    EXPECT_GE(moving, 5);  // six frames of 1/60 s in 0.1 s
    EXPECT_FLOAT_EQ(still.sprite->getPositionX(), 28.0f);
}

TEST_F(DrawingTest, LivingParticlesAreDrawnEveryFrameAndAnEmptySystemNever) {
    Loop loop(view);
    const Still still = stillScene(scene, quarters());
    ASSERT_NE(still.sprite, nullptr);
    ASSERT_TRUE(loop.settled());
    // At most ten particles, each living 0.1 s, emitted at 100 a second for 0.05 s. That gives
    // about five particles over the first frames, all dead well inside the thirty frames run.
    auto* system = engine::ParticleSystemQuad::createWithTotalParticles(10);
    system->life = 0.1f;
    system->startSize = system->endSize = 4;
    system->startColor = system->endColor = engine::Color4F(1, 1, 1, 1);
    system->modeA.speed = 60;
    system->setEmissionRate(100);
    system->setDuration(0.05f);
    system->setPosition(32, 32);
    scene->addChild(system);
    int living = 0;
    EXPECT_TRUE(loop.drawnExactlyWhenChanged(30, [&] {
        // The state is every living particle's x and y, in order.
        std::vector<float> places;
        for (int i = 0; i < system->getParticleCount(); ++i) {
            places.push_back(system->getParticles()[i].pos.x);
            places.push_back(system->getParticles()[i].pos.y);
        }
        return places;
    }, &living));
    // The 0.1 s lifetime alone spans six steps of 1/60 s.
    EXPECT_GE(living, 6);
    EXPECT_EQ(system->getParticleCount(), 0);
    // An empty system still in the scene draws no frame.
    EXPECT_EQ(loop.drawnOf(5), 0);
}

TEST_F(DrawingTest, ScriptDrawingAndClockProgramsAreDrawnEveryFrameDescribedCommandsOnChange) {
    Loop loop(view);
    const Still still = stillScene(scene, quarters());
    ASSERT_NE(still.sprite, nullptr);
    ASSERT_TRUE(loop.settled());
    CustomNode* custom = CustomNode::create();
    scene->addChild(custom);
    EXPECT_EQ(loop.drawnOf(5), 5) << "what a custom command draws is unknown";

    custom->described = true;
    // One frame runs uncounted after the switch to a described command.
    loop.frame();
    EXPECT_EQ(loop.drawnOf(5), 0) << "described and unchanged";
    custom->setContent(7);
    EXPECT_EQ(loop.drawnOf(5), 1) << "described and changed";
    // Removal is a change; the uncounted frame after it draws it.
    custom->removeFromParent();
    loop.frame();

    // A program that reads the time is new at every draw.
    engine::GLProgram* clock = engine::GLProgram::createWithByteArrays(
        "attribute vec4 a_position; void main() { gl_Position = CC_MVPMatrix * a_position; }",
        "void main() { gl_FragColor = vec4(CC_SinTime.w, 0.0, 0.0, 1.0); }");
    ASSERT_NE(clock, nullptr);
    // Giving the still sprite the clock program makes every later frame drawn, though nothing else
    // changes.
    still.sprite->setGLProgram(clock);
    EXPECT_EQ(loop.drawnOf(5), 5);
}

TEST_F(DrawingTest, RenderTargetsScreenCapturesAndUnshownFramesAreDrawn) {
    Loop loop(view);
    const Still still = stillScene(scene, quarters());
    ASSERT_NE(still.sprite, nullptr);
    ASSERT_TRUE(loop.settled());
    // A render target's content, shown through its sprite.
    engine::RenderTexture* target = engine::RenderTexture::create(8, 8);
    ASSERT_NE(target, nullptr);
    target->setPosition(48, 16);
    scene->addChild(target);
    // Adding the target is drawn here, uncounted.
    loop.frame();
    EXPECT_EQ(loop.drawnOf(3), 0);
    // Clearing to opaque green changes the target's content; one frame shows it.
    target->clear(0, 1, 0, 1);
    Rgba green;
    ASSERT_TRUE(loop.frame([&] { green = pixel(48, 16); }));
    EXPECT_TRUE(near(green, kGreen));
    // The scene is back at rest after that one frame.
    EXPECT_EQ(loop.drawnOf(3), 0);

    // A screen capture reads the frame it asked for, drawn although unchanged.
    const std::string file = dir.file("capture.png");
    bool written = false;
    // The callback records whether the file was written. It is expected to have run once the next
    // frame is drawn.
    engine::utils::captureScreen([&](bool ok, const std::string&) { written = ok; }, file);
    EXPECT_EQ(loop.drawnOf(1), 1);
    ASSERT_TRUE(written);
    engine::Image captured;
    ASSERT_TRUE(captured.initWithImageFile(file));
    // Bytes per pixel come from the file's own bit depth, so RGB and RGBA files are both indexed
    // by the same code.
    const int bytes = captured.getBitPerPixel() / 8;
    const int row = captured.getWidth() * bytes;
    // (12, 20) from the bottom: in the sprite's red quarter.
    const unsigned char* p = captured.getData() + (kSide - 1 - 20) * row + 12 * bytes;
    EXPECT_TRUE(near(Rgba{p[0], p[1], p[2], 255}, kRed));

    // Once a drawn frame is not shown (no loop says it is), every frame is
    // drawn: the screen may not show what the director drew last.
    loop.director()->requestRedraw();
    int drawn = 0;
    for (int i = 0; i < 4; ++i) {
        loop.director()->mainLoop(1.0f / 60.0f);
        drawn += loop.director()->isFrameDrawn() ? 1 : 0;
    }
    EXPECT_EQ(drawn, 4);

    // And every frame when drawing every frame is asked for.
    ASSERT_TRUE(loop.settled());
    loop.director()->setDrawEveryFrame(true);
    // All four are drawn although nothing changed.
    EXPECT_EQ(loop.drawnOf(4), 4);
    loop.director()->setDrawEveryFrame(false);
    loop.frame();
    EXPECT_EQ(loop.drawnOf(4), 0);
}

}  // namespace
}  // namespace drawing
