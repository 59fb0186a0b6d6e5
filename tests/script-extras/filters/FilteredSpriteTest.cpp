// The one-filter sprite: applying, replacing and clearing its filter.
#include "engine/base/AutoreleasePool.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "script-extras/filters/FilterFixture.h"
#include "src/script-extras/filters/ColourFilters.h"
#include "src/script-extras/filters/FilteredSpriteWithMulti.h"
#include "src/script-extras/filters/MaskFilter.h"
#include "src/script-extras/filters/TestFilter.h"
#include "src/script-extras/filters/FilteredSpriteWithOne.h"
#include "engine/scene/RenderTexture.h"
#include "support/LogCapture.h"

using namespace engine::extension;

TEST_F(RecordedFilterTest, OneFilterSpriteDrawsWithItsFilterUntilCleared) {
    auto* defaultProgram = engine::GLProgram::createWithByteArrays("v", "f");
    engine::GLProgramCache::getInstance()->addGLProgram(defaultProgram,
                                                        engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    FilteredSpriteWithOne* sprite = FilteredSpriteWithOne::create();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getFilter(), nullptr);

    BrightnessFilter* brightness = BrightnessFilter::create(0.5f);
    sprite->setFilter(brightness);
    EXPECT_EQ(sprite->getGLProgramState(), brightness->getGLProgramState());
    EXPECT_EQ(sprite->getGLProgram(), brightness->getProgram());
    for (unsigned int index : {0u, 1u, 7u}) EXPECT_EQ(sprite->getFilter(index), brightness) << index;

    // A filter without parameters is built when applied.
    HueFilter* hue = HueFilter::create();
    ASSERT_EQ(hue->getProgram(), nullptr);
    sprite->setFilter(hue);
    EXPECT_NE(hue->getProgram(), nullptr);
    EXPECT_EQ(sprite->getGLProgram(), hue->getProgram());
    EXPECT_EQ(sprite->getFilters().size(), 1);

    sprite->clearFilter();
    EXPECT_EQ(sprite->getFilter(), nullptr);
    EXPECT_EQ(sprite->getGLProgram(), defaultProgram);
    // The sprite draws with a state of the default program again.
    ASSERT_NE(sprite->getGLProgramState(), nullptr);
    EXPECT_EQ(sprite->getGLProgramState()->getGLProgram(), defaultProgram);
}

TEST_F(RecordedFilterTest, OneFilterSpriteRefusesMisuse) {
    testing_support::LogCapture log;
    FilteredSpriteWithOne* sprite = FilteredSpriteWithOne::create();
    GrayFilter* gray = GrayFilter::create();
    sprite->setFilter(gray);

    engine::Vector<Filter*> two;
    two.pushBack(RGBFilter::create());
    two.pushBack(SepiaFilter::create());
    sprite->setFilters(two);
    EXPECT_TRUE(log.has("Assert failed: setFilters on FilteredSpriteWithOne is forbidden!"));
    sprite->setFilter(nullptr);
    EXPECT_TRUE(log.has("Assert failed: The object should not be nullptr"));
    EXPECT_EQ(sprite->getFilter(), gray);
    EXPECT_EQ(sprite->getFilters().size(), 1);

    // Nothing to apply: false, after the precondition.
    FilteredSpriteWithOne* empty = FilteredSpriteWithOne::create();
    log.clear();
    EXPECT_FALSE(empty->updateFilters());
    EXPECT_TRUE(log.has("Assert failed: Invalid Filter!"));
}

// The texture and frame creators: what the sprite shows and what misuse logs.
TEST_F(RecordedFilterTest, OneFilterSpriteCreatorsShowTexturesAndFrames) {
    testing_support::LogCapture log;
    auto* texture = new engine::Texture2D();
    ASSERT_TRUE(texture->initWithData(nullptr, 64, 32));
    texture->autorelease();

    struct Case {
        const char* what;
        FilteredSpriteWithOne* sprite;
        engine::Size size;
    };
    engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(texture, engine::Rect(8, 4, 16, 8));
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, "chip.png");
    const Case cases[] = {
        {"whole texture", FilteredSpriteWithOne::createWithTexture(texture), engine::Size(64, 32)},
        {"part of texture", FilteredSpriteWithOne::createWithTexture(texture, engine::Rect(0, 0, 10, 20)),
         engine::Size(10, 20)},
        {"frame", FilteredSpriteWithOne::createWithSpriteFrame(frame), engine::Size(16, 8)},
        {"frame name", FilteredSpriteWithOne::createWithSpriteFrameName("chip.png"), engine::Size(16, 8)},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.sprite, nullptr) << c.what;
        EXPECT_EQ(c.sprite->getTexture(), texture) << c.what;
        EXPECT_EQ(c.sprite->getContentSize(), c.size) << c.what;
    }
    EXPECT_FALSE(log.has("Assert failed"));

    EXPECT_EQ(FilteredSpriteWithOne::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(FilteredSpriteWithOne::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(FilteredSpriteWithOne::createWithSpriteFrameName("missing.png"), nullptr);
    EXPECT_TRUE(log.has("Assert failed: Invalid spriteFrameName: missing.png"));
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
}

namespace {
engine::Texture2D* makeTexture(int width, int height) {
    auto* texture = new engine::Texture2D();
    texture->initWithData(nullptr, width, height);
    texture->autorelease();
    return texture;
}

engine::Vector<Filter*> filtersOf(std::initializer_list<Filter*> list) {
    engine::Vector<Filter*> filters;
    for (Filter* filter : list) filters.pushBack(filter);
    return filters;
}
}  // namespace

// A chain of n filters runs one pass per update and shows its result in the
// (n+1)-th update; the pass sprites are gone afterwards.
TEST_F(RecordedFilterTest, MultiFilterSpriteRunsItsChainOnePassPerFrame) {
    engine::Texture2D* source = makeTexture(64, 32);
    FilteredSpriteWithMulti* sprite = FilteredSpriteWithMulti::createWithTexture(source);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTSRect().size, engine::Size(64, 32));
    EXPECT_EQ(sprite->getTexture(), nullptr);

    engine::Vector<Filter*> three = filtersOf({GrayFilter::create(), SepiaFilter::create(), HueFilter::create()});
    sprite->setFilters(three);
    ASSERT_EQ(sprite->getPassIndex(), 0);
    ASSERT_NE(sprite->getRenderTexture(), nullptr);
    EXPECT_EQ(sprite->getRenderTexture()->getWidth(), 64);
    EXPECT_EQ(sprite->getRenderTexture()->getHeight(), 32);

    for (int frame = 1; frame <= 3; ++frame) {
        sprite->update(0.016f);
        EXPECT_EQ(sprite->getPassIndex(), frame);
        EXPECT_EQ(sprite->getTexture(), nullptr) << "frame " << frame;
        EXPECT_FALSE(sprite->getRenderTexture()->isDrawing());
    }
    sprite->update(0.016f);
    EXPECT_EQ(sprite->getPassIndex(), -1);
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_NE(sprite->getTexture(), source);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(64, 32));
    EXPECT_EQ(sprite->getFilter(2), three.at(2));
    EXPECT_EQ(sprite->getFilter(3), nullptr);

    // Idle again: later updates change nothing; clearFilter shows the source.
    engine::Texture2D* result = sprite->getTexture();
    sprite->update(0.016f);
    EXPECT_EQ(sprite->getTexture(), result);
    sprite->clearFilter();
    EXPECT_EQ(sprite->getTexture(), source);
    EXPECT_EQ(sprite->getFilters().size(), 0);
}

TEST_F(RecordedFilterTest, MultiFilterSpriteMisuseAndMissingSources) {
    testing_support::LogCapture log;
    // One filter: misuse, but the single pass still runs.
    engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(makeTexture(20, 10), engine::Rect(0, 0, 8, 6));
    FilteredSpriteWithMulti* fromFrame = FilteredSpriteWithMulti::createWithSpriteFrame(frame);
    engine::Vector<Filter*> one = filtersOf({BrightnessFilter::create(0.2f)});
    fromFrame->setFilters(one);
    EXPECT_TRUE(log.has("Assert failed: Invalid Filter!"));
    EXPECT_EQ(fromFrame->getRenderTexture()->getWidth(), 8);
    fromFrame->update(0);
    fromFrame->update(0);
    EXPECT_EQ(fromFrame->getPassIndex(), -1);
    EXPECT_EQ(fromFrame->getContentSize(), engine::Size(8, 6));

    // setFilter is forbidden and changes nothing.
    log.clear();
    fromFrame->setFilter(GrayFilter::create());
    EXPECT_TRUE(log.has("Assert failed: setFilter on FilteredSpriteWithMulti is forbidden!"));
    EXPECT_EQ(fromFrame->getFilters().size(), 1);

    // No source at all: false, and the sprite stays idle.
    FilteredSpriteWithMulti* empty = FilteredSpriteWithMulti::create();
    engine::Vector<Filter*> two = filtersOf({GrayFilter::create(), SepiaFilter::create()});
    empty->setFilters(two);
    EXPECT_FALSE(empty->updateFilters());
    EXPECT_EQ(empty->getPassIndex(), -1);
    empty->update(0);
    EXPECT_EQ(empty->getTexture(), nullptr);

    // A missing frame name is misuse; the sprite stands without a source.
    log.clear();
    FilteredSpriteWithMulti* unnamed = FilteredSpriteWithMulti::createWithSpriteFrameName("nowhere.png");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->getTSFrame(), nullptr);
    EXPECT_TRUE(log.has("Assert failed: Invalid spriteFrameName: nowhere.png"));

    // Filters removed before the first pass: the chain ends at the next update.
    FilteredSpriteWithMulti* cleared = FilteredSpriteWithMulti::createWithTexture(makeTexture(4, 4));
    cleared->setFilters(two);
    cleared->getFilters().clear();
    cleared->update(0);
    EXPECT_EQ(cleared->getPassIndex(), -1);
    EXPECT_NE(cleared->getTexture(), nullptr);
}

// Runs of a chain at one size make no GL texture or frame buffer after the
// first and read nothing back: each pass's picture and the result are
// drawn into the render targets the first run made. A new size makes them again;
// whatever was made is deleted by the time the sprite goes.
TEST_F(RecordedFilterTest, MultiFilterSpriteMakesItsTexturesOncePerSize) {
    engine::Texture2D* small = makeTexture(16, 8);
    engine::Texture2D* large = makeTexture(24, 8);
    small->retain();
    large->retain();
    auto count = [this](const char* call) { return backend.callsStartingWith(call).size(); };
    auto run = [](FilteredSpriteWithMulti* sprite) {
        engine::Vector<Filter*> two = filtersOf({GrayFilter::create(), SepiaFilter::create()});
        sprite->setFilters(two);
        // As frames do: what an update autoreleased goes before the next.
        for (int i = 0; i < 3; ++i) {
            sprite->update(0);
            engine::PoolManager::getInstance()->getCurrentPool()->clear();
        }
        ASSERT_EQ(sprite->getPassIndex(), -1);
    };
    backend.clear();
    {
        FilteredSpriteWithMulti* sprite = FilteredSpriteWithMulti::createWithTexture(small);
        sprite->retain();
        run(sprite);
        // The target's texture and frame buffer, the pass picture's and the result's.
        EXPECT_EQ(count("createTexture("), 3u);
        EXPECT_EQ(count("createFramebuffer("), 3u);
        const size_t made = backend.calls().size();
        for (int again = 0; again < 3; ++again) run(sprite);
        EXPECT_EQ(count("createTexture("), 3u);
        EXPECT_EQ(count("createFramebuffer("), 3u);
        EXPECT_EQ(count("readPixels("), 0u);
        EXPECT_GT(backend.calls().size(), made);

        sprite->setTSTexture(large);
        run(sprite);
        EXPECT_EQ(count("createTexture("), 6u);
        EXPECT_EQ(count("createFramebuffer("), 6u);
        // The old target and pictures went when the size changed.
        EXPECT_EQ(count("deleteFramebuffer("), 3u);
        EXPECT_EQ(count("deleteTexture("), 3u);
        sprite->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    EXPECT_EQ(count("deleteFramebuffer("), 6u);
    EXPECT_EQ(count("deleteTexture("), 6u);
    small->release();
    large->release();
}

// The mask filter gives the sprite a new texture of the picture frame's size,
// taking its mask from the frame cache or from a file as it is told.
TEST_F(RecordedFilterTest, MaskFilterGivesTheSpriteTheMaskedPicture) {
    testing_support::LogCapture log;
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFrame(engine::SpriteFrame::createWithTexture(makeTexture(16, 16), engine::Rect(0, 0, 16, 16)),
                           "mask.png");

    MaskFilter* byFrame = MaskFilter::createWithSpriteFrameName("mask.png");
    EXPECT_TRUE(byFrame->isSpriteFrame());
    EXPECT_FALSE(MaskFilter::create("mask.png")->isSpriteFrame());

    // Without the picture frame nothing changes.
    FilteredSpriteWithOne* sprite = FilteredSpriteWithOne::createWithTexture(makeTexture(8, 8));
    engine::Texture2D* own = sprite->getTexture();
    sprite->setFilter(byFrame);
    EXPECT_EQ(sprite->getTexture(), own);
    EXPECT_TRUE(log.contains("helloworld.png"));

    frames->addSpriteFrame(engine::SpriteFrame::createWithTexture(makeTexture(30, 20), engine::Rect(0, 0, 30, 20)),
                           "helloworld.png");
    sprite->setFilter(byFrame);
    ASSERT_NE(sprite->getTexture(), own);
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 30);
    EXPECT_EQ(sprite->getTexture()->getPixelsHigh(), 20);
    EXPECT_EQ(sprite->getGLProgramState(), nullptr);

    // The same name read as a file: no such file, so the texture stays.
    engine::Texture2D* masked = sprite->getTexture();
    byFrame->setIsSpriteFrame(false);
    sprite->setFilter(byFrame);
    EXPECT_EQ(sprite->getTexture(), masked);
    frames->removeSpriteFrames();
}

TEST_F(RecordedFilterTest, TestFilterBuildsItsOwnProgramWhenApplied) {
    testing_support::LogCapture log;
    TestFilter* filter = TestFilter::create(3.0f);
    filter->setParameter(7.0f);
    EXPECT_EQ(filter->getTextureWidth(), 0.0f);
    FilteredSpriteWithOne* sprite = FilteredSpriteWithOne::create();
    sprite->setFilter(filter);
    EXPECT_EQ(filter->getTextureWidth(), 480.0f);
    EXPECT_EQ(filter->getTextureHeight(), 320.0f);
    ASSERT_NE(filter->getProgram(), nullptr);
    EXPECT_EQ(sprite->getGLProgram(), filter->getProgram());
    EXPECT_TRUE(log.contains("TestFilter::loadShader, program: "));
    // A second filter of the kind meets the cached program.
    TestFilter* again = TestFilter::create();
    again->initSprite(sprite);
    EXPECT_EQ(again->getProgram(), filter->getProgram());
}
