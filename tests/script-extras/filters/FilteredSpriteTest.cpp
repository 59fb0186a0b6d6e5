// The one-filter sprite: applying, replacing and clearing its filter.
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "script-extras/filters/FilterFixture.h"
#include "src/script-extras/filters/ColourFilters.h"
#include "src/script-extras/filters/FilteredSpriteWithOne.h"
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
    EXPECT_EQ(sprite->getGLProgramState(), nullptr);
    EXPECT_EQ(sprite->getGLProgram(), defaultProgram);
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
