// Script classes of the renderer's objects: programs, program states, the
// program cache, textures and images. The functions that take arrays or
// records (the uniform array setters, attribute pointers, texture
// parameters) are the hand-written ones of lua_ShaderManual.cpp.
#include <string>

#include "engine/image/Image.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Texture2D.h"
#include "src/engine-bindings/renderer/RendererBindings.h"
#include "src/script-runtime/binding/Bind.h"
#include "src/script-runtime/binding/ClassRegistrar.h"

using namespace engine;
using namespace engine::lua;

namespace {

// Plain new throws on failure, unlike the nothrow allocation in the hand-written
// cc.GLProgram:create.
template <class T>
T* autoreleasedNew() {
    auto* object = new T();
    // Each "new" binding returns an object that is already autoreleased, the same as the
    // hand-written create.
    object->autorelease();
    return object;
}

// ---- cc.GLProgram --------------------------------------------------------------

GLProgram* newProgram() { return autoreleasedNew<GLProgram>(); }
// The model-view form of setUniformsForBuiltins passes the script's matrix through unchanged.
void setUniformsForModelView(GLProgram* self, const Mat4& modelView) { self->setUniformsForBuiltins(modelView); }
// The no-argument form lets the engine choose its own matrices.
void setUniformsForDraw(GLProgram* self) { self->setUniformsForBuiltins(); }

// Several script names are aliases for one engine method: getUniformLocationForName, addAttribute
// and setUniformLocationI32.
const luaL_Reg kGLProgramFunctions[] = {
    {"new", bindClass<&newProgram>},
    {"createWithByteArrays", bindClass<&GLProgram::createWithByteArrays>},
    {"createWithFilenames", bindClass<&GLProgram::createWithFilenames>},
    {"initWithByteArrays", bind<&GLProgram::initWithByteArrays>},
    {"initWithFilenames", bind<&GLProgram::initWithFilenames>},
    {"link", bind<&GLProgram::link>},
    {"updateUniforms", bind<&GLProgram::updateUniforms>},
    {"use", bind<&GLProgram::use>},
    {"getUniformLocation", bind<&GLProgram::getUniformLocation>},
    {"getUniformLocationForName", bind<&GLProgram::getUniformLocation>},
    {"getAttribLocation", bind<&GLProgram::getAttribLocation>},
    {"bindAttribLocation", bind<&GLProgram::bindAttribLocation>},
    {"addAttribute", bind<&GLProgram::bindAttribLocation>},
    {"setUniformLocationWith1f", bind<&GLProgram::setUniformLocationWith1f>},
    {"setUniformLocationWith2f", bind<&GLProgram::setUniformLocationWith2f>},
    {"setUniformLocationWith3f", bind<&GLProgram::setUniformLocationWith3f>},
    {"setUniformLocationWith4f", bind<&GLProgram::setUniformLocationWith4f>},
    {"setUniformLocationWith1i", bind<&GLProgram::setUniformLocationWith1i>},
    {"setUniformLocationWith2i", bind<&GLProgram::setUniformLocationWith2i>},
    {"setUniformLocationWith3i", bind<&GLProgram::setUniformLocationWith3i>},
    {"setUniformLocationWith4i", bind<&GLProgram::setUniformLocationWith4i>},
    {"setUniformLocationI32", bind<&GLProgram::setUniformLocationWith1i>},
    {"setUniformsForBuiltins", forms<WithSelf<&setUniformsForDraw>, WithSelf<&setUniformsForModelView>>},
    {"getVertexShaderLog", bind<&GLProgram::getVertexShaderLog>},
    {"getFragmentShaderLog", bind<&GLProgram::getFragmentShaderLog>},
    {"getProgramLog", bind<&GLProgram::getProgramLog>},
    {nullptr, nullptr},
};

// ---- cc.GLProgramState ---------------------------------------------------------

using State = GLProgramState;
// The explicit signature picks one overload of an overloaded State setter, so the int and name
// forms can be bound separately.
template <class... A>
using StateSetter = Method<State, void, A...>;
using Name = const std::string&;

// Called with no matrix, apply uses the identity matrix as the model-view.
void applyWithIdentity(State* self) { self->apply(Mat4::IDENTITY); }
// The one-argument form of apply passes the script's model-view matrix through unchanged.
void applyWithModelView(State* self, const Mat4& modelView) { self->apply(modelView); }

// Each uniform setter takes a location (tried first: a name is never a
// number) or a name.
const luaL_Reg kGLProgramStateFunctions[] = {
    {"create", bindClass<&State::create>},
    {"getOrCreateWithGLProgram", bindClass<&State::getOrCreateWithGLProgram>},
    {"getOrCreateWithGLProgramName", bindClass<&State::getOrCreateWithGLProgramName>},
    {"getOrCreateWithShaders", bindClass<&State::getOrCreateWithShaders>},
    {"getGLProgram", bind<&State::getGLProgram>},
    {"setGLProgram", bind<&State::setGLProgram>},
    {"getUniformCount", bind<&State::getUniformCount>},
    {"getVertexAttribCount", bind<&State::getVertexAttribCount>},
    {"apply", forms<WithSelf<&applyWithIdentity>, WithSelf<&applyWithModelView>>},
    {"applyGLProgram", bind<&State::applyGLProgram>},
    {"applyAttributes", bind<&State::applyAttributes>},
    {"applyUniforms", bind<&State::applyUniforms>},
    {"setUniformFloat", forms<Member<StateSetter<int, float>(&State::setUniformFloat)>,
                              Member<StateSetter<Name, float>(&State::setUniformFloat)>>},
    {"setUniformInt", forms<Member<StateSetter<int, int>(&State::setUniformInt)>,
                            Member<StateSetter<Name, int>(&State::setUniformInt)>>},
    {"setUniformVec2", forms<Member<StateSetter<int, const Vec2&>(&State::setUniformVec2)>,
                             Member<StateSetter<Name, const Vec2&>(&State::setUniformVec2)>>},
    {"setUniformVec3", forms<Member<StateSetter<int, const Vec3&>(&State::setUniformVec3)>,
                             Member<StateSetter<Name, const Vec3&>(&State::setUniformVec3)>>},
    {"setUniformVec4", forms<Member<StateSetter<int, const Vec4&>(&State::setUniformVec4)>,
                             Member<StateSetter<Name, const Vec4&>(&State::setUniformVec4)>>},
    {"setUniformMat4", forms<Member<StateSetter<int, const Mat4&>(&State::setUniformMat4)>,
                             Member<StateSetter<Name, const Mat4&>(&State::setUniformMat4)>>},
    {"setUniformTexture", forms<Member<StateSetter<int, Texture2D*>(&State::setUniformTexture)>,
                                Member<StateSetter<Name, Texture2D*>(&State::setUniformTexture)>,
                                Member<StateSetter<int, unsigned int>(&State::setUniformTexture)>,
                                Member<StateSetter<Name, unsigned int>(&State::setUniformTexture)>>},
    {nullptr, nullptr},
};

// ---- cc.GLProgramCache ----------------------------------------------------------

const luaL_Reg kGLProgramCacheFunctions[] = {
    {"getInstance", bindClass<&GLProgramCache::getInstance>},
    {"getGLProgram", bind<&GLProgramCache::getGLProgram>},
    {"getProgram", bind<&GLProgramCache::getGLProgram>},
    {"addGLProgram", bind<&GLProgramCache::addGLProgram>},
    {"addProgram", bind<&GLProgramCache::addGLProgram>},
    {"loadDefaultGLPrograms", bind<&GLProgramCache::loadDefaultGLPrograms>},
    {"reloadDefaultGLPrograms", bind<&GLProgramCache::reloadDefaultGLPrograms>},
    {nullptr, nullptr},
};

// ---- cc.Texture2D ------------------------------------------------------------------

Texture2D* newTexture() { return autoreleasedNew<Texture2D>(); }
// This wrapper is the first form tried for initWithImage; the direct member binding is the
// fallback.
bool initTextureWithImage(Texture2D* self, Image* image) { return self->initWithImage(image); }
// The pixel format goes to the script as a name string from pixelFormatName rather than as a
// number.
const char* formatNameOf(Texture2D* self) { return pixelFormatName(self->getPixelFormat()); }

// Texture2D's default alpha format is set and read through class-level bindings, not through an
// instance.
const luaL_Reg kTexture2DFunctions[] = {
    {"new", bindClass<&newTexture>},
    {"initWithImage", forms<WithSelf<&initTextureWithImage>, Member<&Texture2D::initWithImage>>},
    {"setAntiAliasTexParameters", bind<&Texture2D::setAntiAliasTexParameters>},
    {"setAliasTexParameters", bind<&Texture2D::setAliasTexParameters>},
    {"generateMipmap", bind<&Texture2D::generateMipmap>},
    {"getDescription", bind<&Texture2D::getDescription>},
    {"getStringForFormat", bindSelf<&formatNameOf>},
    {"setDefaultAlphaPixelFormat", bindClass<&Texture2D::setDefaultAlphaPixelFormat>},
    {"getDefaultAlphaPixelFormat", bindClass<&Texture2D::getDefaultAlphaPixelFormat>},
    {nullptr, nullptr},
};

// ---- cc.Image ----------------------------------------------------------------------

Image* newImage() { return autoreleasedNew<Image>(); }
// The whole byte buffer and its size are passed on unchanged for the engine to decode as an
// encoded image file.
bool initImageWithData(Image* self, const Data& data) {
    return self->initWithImageData(data.getBytes(), data.getSize());
}
// Raw RGBA8888 pixels: the bytes of a string, its length as the script gives it.
bool initImageWithRawData(Image* self, const Data& data, ssize_t length, int width, int height, int bitsPerComponent,
                          bool premultiplied) {
    // The length is clamped to the bytes actually given; for example, a 10-byte string with a
    // length of 16 passes 10.
    if (length > data.getSize()) length = data.getSize();
    return self->initWithRawData(data.getBytes(), length, width, height, bitsPerComponent, premultiplied);
}
// The shorter form of initWithRawData treats the pixels as not premultiplied.
bool initImageWithStraightRawData(Image* self, const Data& data, ssize_t length, int width, int height,
                                  int bitsPerComponent) {
    return initImageWithRawData(self, data, length, width, height, bitsPerComponent, false);
}
// The pixels as a string of bytes (rows from the top, as getRenderFormat lays them out).
std::string imageData(Image* self) {
    // An image without pixel data gives the empty string rather than nil.
    const unsigned char* data = self->getData();
    return data ? std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(self->getDataLen()))
                : std::string();
}
// Reports one level whenever pixel data exists and zero otherwise, whatever the source file held.
int mipmapCount(Image* self) { return self->getData() ? 1 : 0; }
// Always reports false, for every image.
bool isCompressed(Image*) { return false; }
// Calls the one-argument saveToFile, leaving the choice of RGB output to the engine's default.
bool saveImage(Image* self, const std::string& file) { return self->saveToFile(file); }
// The two-argument form passes isToRGB on to the engine.
bool saveImageAs(Image* self, const std::string& file, bool isToRGB) { return self->saveToFile(file, isToRGB); }

// isPremultipliedAlpha is an alias for hasPremultipliedAlpha.
const luaL_Reg kImageFunctions[] = {
    {"new", bindClass<&newImage>},
    {"initWithImageFile", bind<&Image::initWithImageFile>},
    {"initWithImageData", bindSelf<&initImageWithData>},
    {"initWithRawData", forms<WithSelf<&initImageWithStraightRawData>, WithSelf<&initImageWithRawData>>},
    {"getData", bindSelf<&imageData>},
    {"getDataLen", bind<&Image::getDataLen>},
    {"getWidth", bind<&Image::getWidth>},
    {"getHeight", bind<&Image::getHeight>},
    {"hasAlpha", bind<&Image::hasAlpha>},
    {"hasPremultipliedAlpha", bind<&Image::hasPremultipliedAlpha>},
    {"isPremultipliedAlpha", bind<&Image::hasPremultipliedAlpha>},
    {"getBitPerPixel", bind<&Image::getBitPerPixel>},
    {"getFileType", bind<&Image::getFileType>},
    {"getRenderFormat", bind<&Image::getRenderFormat>},
    {"getFilePath", bind<&Image::getFilePath>},
    {"getNumberOfMipmaps", bindSelf<&mipmapCount>},
    {"isCompressed", bindSelf<&isCompressed>},
    {"saveToFile", forms<WithSelf<&saveImage>, WithSelf<&saveImageAs>>},
    {"setPNGPremultipliedAlphaEnabled", bindClass<&Image::setPNGPremultipliedAlphaEnabled>},
    {nullptr, nullptr},
};

}  // namespace

// Returns 0 for a null state without registering anything; otherwise it registers all five
// classes.
int register_engine_renderer_classes(lua_State* L) {
    if (!L) return 0;
    // Each entry gives the short name, the qualified script name, the base class, the C++ type and
    // the method table.
    const ClassBinding classes[] = {
        {"GLProgram", "cc.GLProgram", "cc.Ref", &typeid(GLProgram), kGLProgramFunctions},
        {"GLProgramState", "cc.GLProgramState", "cc.Ref", &typeid(GLProgramState), kGLProgramStateFunctions},
        // One cache for the program: no reference counting, no base.
        {"GLProgramCache", "cc.GLProgramCache", "", &typeid(GLProgramCache), kGLProgramCacheFunctions},
        {"Texture2D", "cc.Texture2D", "cc.Ref", &typeid(Texture2D), kTexture2DFunctions},
        {"Image", "cc.Image", "cc.Ref", &typeid(Image), kImageFunctions},
    };
    // The class count comes from the array size, so adding an entry above needs no other change
    // here.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    // Returns 1 once registerClasses has returned; its result is not checked.
    return 1;
}
