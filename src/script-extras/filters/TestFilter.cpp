#include "src/script-extras/filters/TestFilter.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "src/script-extras/filters/BlurFilterShaders.h"

namespace engine {
namespace extension {

namespace {
// The sprite's sample blended with "u_texture1", weighted by the mask's alpha.
const char* const ccFilterShader_test_frag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform sampler2D u_texture1;
uniform sampler2D u_mask;
void main() {
    vec4 picture = texture2D(CC_Texture0, v_texCoord);
    vec4 second = texture2D(u_texture1, v_texCoord);
    float weight = texture2D(u_mask, v_texCoord).a;
    gl_FragColor = v_fragmentColor * mix(picture, second, weight);
}
)";
}  // namespace

TestFilter::TestFilter() { _shaderName = "ccFilterShader_test"; }

TestFilter* TestFilter::create() {
    auto* filter = new (std::nothrow) TestFilter();
    if (filter) filter->autorelease();
    return filter;
}

TestFilter* TestFilter::create(float) { return create(); }

void TestFilter::initSprite(FilteredSprite*) {
    _textureWidth = 480.0f;
    _textureHeight = 320.0f;
    initProgram();
    // Without its two extra textures the program would sample nothing.
    setUniforms(getProgram());
}

GLProgram* TestFilter::loadShader() {
    auto* program = new (std::nothrow) GLProgram();
    if (!program) return nullptr;
    if (!program->initWithByteArrays(ccFilterShader_drop_shadow_vert, ccFilterShader_test_frag)) {
        delete program;
        return nullptr;
    }
    log("TestFilter::loadShader, program: %p", static_cast<void*>(program));
    program->autorelease();
    return program;
}

void TestFilter::setAttributes(GLProgram* program) {
    log("TestFilter::setAttributes");
    bindAttributes(program, AttributeOrder::PositionTexCoordColor);
}

void TestFilter::setUniforms(GLProgram* program) {
    TextureCache* textures = TextureCache::getInstance();
    Texture2D* mask = textures->addImage("mask10.png");
    Texture2D* dirt = textures->addImage("dirt.png");
    const unsigned int kGLLinear = 0x2601;
    TexParams antiAliased{kGLLinear, kGLLinear, 0x812F, 0x812F};  // linear filters, clamp to edge
    if (mask) mask->setTexParameters(antiAliased);
    if (dirt) dirt->setTexParameters(antiAliased);
    auto locationOf = [program](const char* name) {
        Uniform* uniform = program ? program->getUniform(name) : nullptr;
        return uniform ? uniform->location : -1;
    };
    log("TestFilter::setUniforms u_mask:%d, u_texture1:%d, CC_Texture0:%d", locationOf("u_mask"),
        locationOf("u_texture1"), locationOf("CC_Texture0"));
    // The program state binds the two textures before every draw of the
    // sprite: "u_texture1" takes unit 1 and "u_mask" unit 2 (units are given
    // in the order the samplers are first set); the sprite's own texture
    // stays on unit 0.
    if (_pProgramState) {
        _pProgramState->setUniformTexture("u_texture1", dirt);
        _pProgramState->setUniformTexture("u_mask", mask);
    }
    log("TestFilter::setUniforms _textureWidth:%.5f,_textureHeight:%.5f", _textureWidth, _textureHeight);
}

}  // namespace extension
}  // namespace engine
