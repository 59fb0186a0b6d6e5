// Script classes of the application's services: "cc.Application",
// "cc.GLView", "cc.Console" and "cc.TextureCache" with "cc.Texture2D"'s
// queries. The hand-written bindings add the console's "wait", "send" and
// "addCommand", the view's "getAllTouches" and the cache's "addImageAsync".
#include "src/engine-bindings/services/ServiceBindings.h"

#include "engine/image/Image.h"
#include "engine/scene/Console.h"
#include "src/script-runtime/binding/Bind.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/view/Application.h"
#include "engine/view/GLView.h"

using namespace engine;
using namespace engine::lua;

namespace {

// Wraps the director's console getter as a free function taking self, in the form bindSelf
// expects.
Console* directorConsole(Director* self) { return self->getConsole(); }
// A desktop window has no retina display: one pixel a point.
bool isRetinaDisplay(GLView*) { return false; }
// A factor of 1 means point and pixel sizes are equal.
float retinaFactor(GLView*) { return 1.0f; }

const luaL_Reg kApplicationFunctions[] = {
    {"getInstance", bindClass<&Application::getInstance>},
    {"getTargetPlatform", bind<&Application::getTargetPlatform>},
    {"getCurrentLanguage", bind<&Application::getCurrentLanguage>},
    {"getCurrentLanguageCode", bind<&Application::getCurrentLanguageCode>},
    {"openURL", bind<&Application::openURL>},
    {"getVersion", bind<&Application::getVersion>},
    {nullptr, nullptr},
};

const luaL_Reg kGLViewFunctions[] = {
    {"getFrameSize", bind<&GLView::getFrameSize>},
    {"setFrameSize", bind<&GLView::setFrameSize>},
    {"getFrameZoomFactor", bind<&GLView::getFrameZoomFactor>},
    {"setFrameZoomFactor", bind<&GLView::setFrameZoomFactor>},
    {"setDesignResolutionSize", bind<&GLView::setDesignResolutionSize>},
    {"getDesignResolutionSize", bind<&GLView::getDesignResolutionSize>},
    {"getResolutionPolicy", bind<&GLView::getResolutionPolicy>},
    {"getVisibleSize", bind<&GLView::getVisibleSize>},
    {"getVisibleOrigin", bind<&GLView::getVisibleOrigin>},
    {"getVisibleRect", bind<&GLView::getVisibleRect>},
    {"getScaleX", bind<&GLView::getScaleX>},
    {"getScaleY", bind<&GLView::getScaleY>},
    {"getViewPortRect", bind<&GLView::getViewPortRect>},
    {"setViewPortInPoints", bind<&GLView::setViewPortInPoints>},
    {"getViewName", bind<&GLView::getViewName>},
    {"isOpenGLReady", bind<&GLView::isOpenGLReady>},
    {"setCursorVisible", bind<&GLView::setCursorVisible>},
    {"windowShouldClose", bind<&GLView::windowShouldClose>},
    {"isRetinaDisplay", bindSelf<&isRetinaDisplay>},
    {"getRetinaFactor", bindSelf<&retinaFactor>},
    {nullptr, nullptr},
};

const luaL_Reg kConsoleFunctions[] = {
    {"listenOnTCP", bind<&Console::listenOnTCP>},
    {"getListeningPort", bind<&Console::getListeningPort>},
    {"stop", bind<&Console::stop>},
    {nullptr, nullptr},
};

const luaL_Reg kTextureCacheFunctions[] = {
    {"getInstance", bindClass<&TextureCache::getInstance>},
    {"addImage", forms<Member<Method<TextureCache, Texture2D*, const std::string&>(&TextureCache::addImage)>,
                       Member<Method<TextureCache, Texture2D*, Image*, const std::string&>(&TextureCache::addImage)>>},
    {"unbindImageAsync", bind<&TextureCache::unbindImageAsync>},
    {"unbindAllImageAsync", bind<&TextureCache::unbindAllImageAsync>},
    {"getTextureForKey", bind<&TextureCache::getTextureForKey>},
    {"removeTexture", bind<&TextureCache::removeTexture>},
    {"removeTextureForKey", bind<&TextureCache::removeTextureForKey>},
    {"removeUnusedTextures", bind<&TextureCache::removeUnusedTextures>},
    {"removeAllTextures", bind<&TextureCache::removeAllTextures>},
    {"getCachedTextureInfo", bind<&TextureCache::getCachedTextureInfo>},
    {nullptr, nullptr},
};

const luaL_Reg kTexture2DFunctions[] = {
    {"getName", bind<&Texture2D::getName>},
    {"getPixelsWide", bind<&Texture2D::getPixelsWide>},
    {"getPixelsHigh", bind<&Texture2D::getPixelsHigh>},
    {"getPixelFormat", bind<&Texture2D::getPixelFormat>},
    {"getContentSize", bind<&Texture2D::getContentSize>},
    {"getContentSizeInPixels", bind<&Texture2D::getContentSizeInPixels>},
    {"getMaxS", bind<&Texture2D::getMaxS>},
    {"getMaxT", bind<&Texture2D::getMaxT>},
    {"hasPremultipliedAlpha", bind<&Texture2D::hasPremultipliedAlpha>},
    {"hasMipmaps", bind<&Texture2D::hasMipmaps>},
    {"getBitsPerPixelForFormat", bind<&Texture2D::getBitsPerPixelForFormat>},
    {"getPath", bind<&Texture2D::getPath>},
    {nullptr, nullptr},
};

const luaL_Reg kDirectorConsoleFunctions[] = {
    {"getConsole", bindSelf<&directorConsole>},
    {nullptr, nullptr},
};

}  // namespace

int register_engine_service_classes(lua_State* L) {
    // With no Lua state nothing is registered and 0 is returned; otherwise the result is 1.
    if (!L) return 0;
    const ClassBinding classes[] = {
        {"Application", "cc.Application", "", &typeid(Application), kApplicationFunctions},
        {"GLView", "cc.GLView", "cc.Ref", &typeid(GLView), kGLViewFunctions},
        {"Console", "cc.Console", "cc.Ref", &typeid(Console), kConsoleFunctions},
        {"TextureCache", "cc.TextureCache", "cc.Ref", &typeid(TextureCache), kTextureCacheFunctions},
    };
    // The element count comes from the array size, so a class added to the list is registered with
    // no other change.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    // cc.Director and cc.Texture2D are not created here: these calls add functions to classes
    // named by their script names.
    addBoundFunctions(L, "Director", "cc.Director", kDirectorConsoleFunctions);
    addBoundFunctions(L, "Texture2D", "cc.Texture2D", kTexture2DFunctions);
    return 1;
}
