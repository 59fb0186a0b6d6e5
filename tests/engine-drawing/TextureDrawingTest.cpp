// Textures of every format, their sampling modes and mipmaps, and programs
// a script gives a sprite, on screen.
#include <GL/glew.h>

#include "DrawingFixture.h"
#include "engine/image/Image.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/SpriteShaders.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Sprite.h"

namespace drawing {
namespace {

engine::Sprite* show(engine::Scene* scene, engine::Texture2D* texture, float scale = 1.0f) {
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    sprite->setPosition(32, 32);
    sprite->setScale(scale);
    scene->addChild(sprite);
    return sprite;
}

TEST_F(DrawingTest, TexturesOfEveryFormatShowTheirPixels) {
    engine::Image* image = new engine::Image();
    ASSERT_TRUE(image->initWithImageFile(quarters()));
    struct Case {
        engine::PixelFormat format;
        Rgba topLeft;  // red, as the format keeps it
        Rgba bottomRight;  // white
    };
    const Case cases[] = {
        {engine::PixelFormat::RGBA8888, kRed, kWhite},
        {engine::PixelFormat::RGB888, kRed, kWhite},
        {engine::PixelFormat::RGB565, kRed, kWhite},
        {engine::PixelFormat::RGBA4444, kRed, kWhite},
        {engine::PixelFormat::RGB5A1, kRed, kWhite},
        {engine::PixelFormat::I8, Rgba{76, 76, 76, 255}, kWhite},    // the luminance of red
        {engine::PixelFormat::AI88, Rgba{76, 76, 76, 255}, kWhite},
        {engine::PixelFormat::A8, kBlack, kBlack},                    // alpha only: black ink
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::pixelFormatName(c.format));
        auto* texture = new engine::Texture2D();
        ASSERT_TRUE(texture->initWithImage(image, c.format));
        engine::Sprite* sprite = show(scene, texture);
        texture->release();
        frame();
        EXPECT_TRUE(near(pixel(28, 36), c.topLeft, 9));
        EXPECT_TRUE(near(pixel(36, 28), c.bottomRight, 9));
        sprite->removeFromParent();
    }
    image->release();
}

TEST_F(DrawingTest, AliasedTexturesStayCrispAndMipmapsShrinkSmoothly) {
    // A 2 x 2 checker of red and blue, shown 16 times larger.
    const unsigned char checker[16] = {255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255};
    auto* texture = new engine::Texture2D();
    ASSERT_TRUE(texture->initWithData(checker, 2, 2));
    engine::Sprite* sprite = show(scene, texture, 16.0f);
    texture->setAliasTexParameters();
    frame();
    EXPECT_TRUE(near(pixel(30, 33), kRed));  // just left of the middle: no blending
    EXPECT_TRUE(near(pixel(33, 33), kBlue));
    texture->setAntiAliasTexParameters();
    frame();
    const Rgba mixed = pixel(31, 33);
    EXPECT_GT(mixed.r, 40);
    EXPECT_GT(mixed.b, 40);  // linear sampling blends neighbours

    // Mipmaps: a 16 x 16 checker of one-pixel squares shrunk to 2 x 2 reads grey-purple.
    std::vector<unsigned char> fine(16 * 16 * 4);
    for (int i = 0; i < 256; ++i) {
        const bool red = ((i % 16) + (i / 16)) % 2 == 0;
        fine[i * 4] = red ? 255 : 0;
        fine[i * 4 + 2] = red ? 0 : 255;
        fine[i * 4 + 3] = 255;
    }
    auto* small = new engine::Texture2D();
    ASSERT_TRUE(small->initWithData(fine.data(), 16, 16));
    small->generateMipmap();
    EXPECT_TRUE(small->hasMipmaps());
    small->setTexParameters({GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE});
    sprite->setTexture(small);
    sprite->setTextureRect(engine::Rect(0, 0, 16, 16));
    sprite->setScale(0.125f);
    frame();
    const Rgba average = pixel(32, 32);
    EXPECT_NEAR(average.r, 128, 30);
    EXPECT_NEAR(average.b, 128, 30);
    small->release();
    texture->release();
}

TEST_F(DrawingTest, ASpriteDrawsWithTheProgramAndUniformsItIsGiven) {
    // Every default program a Part names is in the cache once the view runs.
    for (const char* name : {engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP,
                             engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR,
                             engine::GLProgram::SHADER_NAME_POSITION_COLOR,
                             engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST,
                             engine::GLProgram::SHADER_NAME_LABEL_NORMAL, engine::GLProgram::SHADER_NAME_LABEL_OUTLINE,
                             engine::GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL,
                             engine::GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW}) {
        engine::GLProgram* program = engine::GLProgramCache::getInstance()->getGLProgram(name);
        ASSERT_NE(program, nullptr) << name;
        EXPECT_NE(program->getProgram(), 0u) << name;
    }
    // A program of the script's own: the texture's alpha in a uniform colour.
    // Its source uses CC_Texture0 without declaring it, as shaders written
    // for the engine do.
    const char* tint = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_tint;
void main() { gl_FragColor = u_tint * texture2D(CC_Texture0, v_texCoord).a; }
)";
    engine::GLProgram* program = engine::GLProgram::createWithByteArrays(engine::ccPositionTextureColor_noMVP_vert, tint);
    ASSERT_NE(program, nullptr);
    engine::Sprite* sprite = engine::Sprite::create(quarters());
    sprite->setPosition(32, 32);
    scene->addChild(sprite);
    sprite->setGLProgram(program);
    sprite->getGLProgramState()->setUniformVec4("u_tint", engine::Vec4(0, 1, 1, 1));
    frame();
    EXPECT_TRUE(near(pixel(28, 36), Rgba{0, 255, 255, 255}));
    sprite->getGLProgramState()->setUniformVec4("u_tint", engine::Vec4(1, 1, 0, 1));
    frame();
    EXPECT_TRUE(near(pixel(36, 28), Rgba{255, 255, 0, 255}));
    // Back to the default program: the picture again.
    sprite->setGLProgramState(engine::GLProgramState::getOrCreateWithGLProgramName(
        engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    frame();
    EXPECT_TRUE(near(pixel(28, 36), kRed));
}

}  // namespace
}  // namespace drawing
