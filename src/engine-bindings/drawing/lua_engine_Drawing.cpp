// Script classes of what scripts draw with: "cc.LayerColor",
// "cc.LayerGradient", "cc.DrawNode", "cc.RenderTexture", "cc.ClippingNode" and
// "cc.MotionStreak". The drawing
// node's point-list functions and the two-number "setBlendFunc" come from
// the hand-written bindings.
#include "src/engine-bindings/drawing/DrawingBindings.h"

#include "engine/image/Image.h"
#include "src/script-runtime/binding/Bind.h"
#include "engine/scene/RenderTexture.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace engine::lua;

namespace {

// Creator, C4F and V2 only shorten the casts below, which pick one overload of create or of a draw
// method by its parameter list.
template <class R, class... A>
using Creator = R* (*)(A...);
using C4F = const Color4F&;
using V2 = const Vec2&;

// Free wrappers give each RenderTexture create form its own function pointer, so classForms can
// hold the forms side by side.
RenderTexture* renderTexture(int width, int height) { return RenderTexture::create(width, height); }
// The width, height and pixel-format form. The wrapper below adds the depth-stencil number on top
// of this.
RenderTexture* renderTextureOfFormat(int width, int height, PixelFormat format) {
    return RenderTexture::create(width, height, format);
}
// The depth-stencil format as a GL number (0: none).
RenderTexture* renderTextureWithDepthStencil(int width, int height, PixelFormat format, unsigned int depthStencil) {
    // Only zero versus nonzero matters. The number itself is not passed on: 0 passes false, and
    // any other value, such as 1, passes true.
    return RenderTexture::create(width, height, format, depthStencil != 0);
}
// The image is the script's for the frame (retain keeps it longer).
Image* autoreleased(Image* image) {
    // A null image passes through untouched; a non-null one is autoreleased before being returned
    // to the script.
    if (image) image->autorelease();
    return image;
}
// Both newImage forms route the engine's new image through autoreleased. The bare form calls
// newImage with no argument, and the other passes the flip flag.
Image* newImage(RenderTexture* self) { return autoreleased(self->newImage()); }
Image* newImageFlipped(RenderTexture* self, bool flip) { return autoreleased(self->newImage(flip)); }
// These three wrappers each fix one argument list of saveToFile and take the texture as their
// first parameter, so the saveToFile forms can choose among them.
bool saveToFile(RenderTexture* self, const std::string& file) { return self->saveToFile(file); }
bool saveToFileRgba(RenderTexture* self, const std::string& file, bool rgba) { return self->saveToFile(file, rgba); }
// The format form. The fourth saveToFile entry binds the engine overload that takes a format and a
// bool directly, with its parameter list spelled out in the cast.
bool saveToFileAs(RenderTexture* self, const std::string& file, Image::Format format) {
    return self->saveToFile(file, format);
}

// Three create forms: no argument, a colour, or a colour with width and height.
const luaL_Reg kLayerColorFunctions[] = {
    {"create", classForms<OnClass<Creator<LayerColor>(&LayerColor::create)>,
                          OnClass<Creator<LayerColor, const Color4B&>(&LayerColor::create)>,
                          OnClass<Creator<LayerColor, const Color4B&, float, float>(&LayerColor::create)>>},
    {"changeWidth", bind<&LayerColor::changeWidth>},
    {"changeHeight", bind<&LayerColor::changeHeight>},
    {"changeWidthAndHeight", bind<&LayerColor::changeWidthAndHeight>},
    {"getBlendFunc", bind<&LayerColor::getBlendFunc>},
    {nullptr, nullptr},
};

// Three create forms: no argument, start and end colours, or those two colours with a Vec2.
const luaL_Reg kLayerGradientFunctions[] = {
    {"create",
     classForms<OnClass<Creator<LayerGradient>(&LayerGradient::create)>,
                OnClass<Creator<LayerGradient, const Color4B&, const Color4B&>(&LayerGradient::create)>,
                OnClass<Creator<LayerGradient, const Color4B&, const Color4B&, const Vec2&>(&LayerGradient::create)>>},
    {"setStartColor", bind<&LayerGradient::setStartColor>},
    {"getStartColor", bind<&LayerGradient::getStartColor>},
    {"setEndColor", bind<&LayerGradient::setEndColor>},
    {"getEndColor", bind<&LayerGradient::getEndColor>},
    {"setStartOpacity", bind<&LayerGradient::setStartOpacity>},
    {"getStartOpacity", bind<&LayerGradient::getStartOpacity>},
    {"setEndOpacity", bind<&LayerGradient::setEndOpacity>},
    {"getEndOpacity", bind<&LayerGradient::getEndOpacity>},
    {"setVector", bind<&LayerGradient::setVector>},
    {"getVector", bind<&LayerGradient::getVector>},
    {"setCompressedInterpolation", bind<&LayerGradient::setCompressedInterpolation>},
    {"isCompressedInterpolation", bind<&LayerGradient::isCompressedInterpolation>},
    {nullptr, nullptr},
};

// drawRect takes either two or four Vec2 arguments before the colour. The two circle functions
// accept an optional extra pair of floats just before the colour. The point-table draw functions
// come from drawNodeManualMethods instead.
const luaL_Reg kDrawNodeFunctions[] = {
    {"create", bindClass<&DrawNode::create>},
    {"drawPoint", bind<&DrawNode::drawPoint>},
    {"drawLine", bind<&DrawNode::drawLine>},
    {"drawRect", forms<Member<Method<DrawNode, void, V2, V2, C4F>(&DrawNode::drawRect)>,
                       Member<Method<DrawNode, void, V2, V2, V2, V2, C4F>(&DrawNode::drawRect)>>},
    {"drawSolidRect", bind<&DrawNode::drawSolidRect>},
    {"drawTriangle", bind<&DrawNode::drawTriangle>},
    {"drawCircle",
     forms<Member<Method<DrawNode, void, V2, float, float, unsigned int, bool, C4F>(&DrawNode::drawCircle)>,
           Member<Method<DrawNode, void, V2, float, float, unsigned int, bool, float, float, C4F>(&DrawNode::drawCircle)>>},
    {"drawSolidCircle",
     forms<Member<Method<DrawNode, void, V2, float, float, unsigned int, C4F>(&DrawNode::drawSolidCircle)>,
           Member<Method<DrawNode, void, V2, float, float, unsigned int, float, float, C4F>(&DrawNode::drawSolidCircle)>>},
    {"drawDot", bind<&DrawNode::drawDot>},
    {"drawSegment", bind<&DrawNode::drawSegment>},
    {"drawQuadBezier", bind<&DrawNode::drawQuadBezier>},
    {"drawCubicBezier", bind<&DrawNode::drawCubicBezier>},
    {"clear", bind<&DrawNode::clear>},
    {"setLineWidth", bind<&DrawNode::setLineWidth>},
    {"getLineWidth", bind<&DrawNode::getLineWidth>},
    {"getBlendFunc", bind<&DrawNode::getBlendFunc>},
    {nullptr, nullptr},
};

// "end" and "endToLua" are both bound to RenderTexture::end, so scripts may use either name.
// beginWithClear accepts four, five or six numbers, and saveToFile accepts four argument shapes.
const luaL_Reg kRenderTextureFunctions[] = {
    {"create", classForms<OnClass<&renderTexture>, OnClass<&renderTextureOfFormat>, OnClass<&RenderTexture::create>,
                          OnClass<&renderTextureWithDepthStencil>>},
    {"begin", bind<&RenderTexture::begin>},
    {"beginWithClear",
     forms<Member<Method<RenderTexture, void, float, float, float, float>(&RenderTexture::beginWithClear)>,
           Member<Method<RenderTexture, void, float, float, float, float, float>(&RenderTexture::beginWithClear)>,
           Member<Method<RenderTexture, void, float, float, float, float, float, int>(&RenderTexture::beginWithClear)>>},
    {"end", bind<&RenderTexture::end>},
    {"endToLua", bind<&RenderTexture::end>},
    {"isDrawing", bind<&RenderTexture::isDrawing>},
    {"clear", bind<&RenderTexture::clear>},
    {"clearDepth", bind<&RenderTexture::clearDepth>},
    {"clearStencil", bind<&RenderTexture::clearStencil>},
    {"saveToFile", forms<WithSelf<&saveToFile>, WithSelf<&saveToFileRgba>, WithSelf<&saveToFileAs>,
                         Member<Method<RenderTexture, bool, const std::string&, Image::Format, bool>(
                             &RenderTexture::saveToFile)>>},
    {"getTexture", bind<&RenderTexture::getTexture>},
    {"getSprite", bind<&RenderTexture::getSprite>},
    {"setSprite", bind<&RenderTexture::setSprite>},
    {"newImage", forms<WithSelf<&newImage>, WithSelf<&newImageFlipped>>},
    {"setKeepMatrix", bind<&RenderTexture::setKeepMatrix>},
    {"isKeepMatrix", bind<&RenderTexture::isKeepMatrix>},
    {"setVirtualViewport", bind<&RenderTexture::setVirtualViewport>},
    {"getWidth", bind<&RenderTexture::getWidth>},
    {"getHeight", bind<&RenderTexture::getHeight>},
    {"setAutoDraw", bind<&RenderTexture::setAutoDraw>},
    {"isAutoDraw", bind<&RenderTexture::isAutoDraw>},
    {"setClearFlags", bind<&RenderTexture::setClearFlags>},
    {"getClearFlags", bind<&RenderTexture::getClearFlags>},
    {"setClearColor", bind<&RenderTexture::setClearColor>},
    {"getClearColor", bind<&RenderTexture::getClearColor>},
    {"setClearDepth", bind<&RenderTexture::setClearDepth>},
    {"getClearDepth", bind<&RenderTexture::getClearDepth>},
    {"setClearStencil", bind<&RenderTexture::setClearStencil>},
    {"getClearStencil", bind<&RenderTexture::getClearStencil>},
    {nullptr, nullptr},
};

// create takes no argument, or a Node used as the stencil.
const luaL_Reg kClippingNodeFunctions[] = {
    {"create", classForms<OnClass<Creator<ClippingNode>(&ClippingNode::create)>,
                          OnClass<Creator<ClippingNode, Node*>(&ClippingNode::create)>>},
    {"getStencil", bind<&ClippingNode::getStencil>},
    {"setStencil", bind<&ClippingNode::setStencil>},
    {"getAlphaThreshold", bind<&ClippingNode::getAlphaThreshold>},
    {"setAlphaThreshold", bind<&ClippingNode::setAlphaThreshold>},
    {"isInverted", bind<&ClippingNode::isInverted>},
    {"setInverted", bind<&ClippingNode::setInverted>},
    {"hasContent", bind<&ClippingNode::hasContent>},
    {nullptr, nullptr},
};

using StreakOfFile = MotionStreak* (*)(float, float, float, const engine::Color3B&, const std::string&);
using StreakOfTexture = MotionStreak* (*)(float, float, float, const engine::Color3B&, engine::Texture2D*);
// The two create forms share three floats and a colour, and end in either a file name or a
// Texture2D. The aliases above pick between the two overloads.
const luaL_Reg kMotionStreakFunctions[] = {
    {"create", classForms<OnClass<StreakOfFile(&MotionStreak::create)>, OnClass<StreakOfTexture(&MotionStreak::create)>>},
    {"tintWithColor", bind<&MotionStreak::tintWithColor>},
    {"reset", bind<&MotionStreak::reset>},
    {"getTexture", bind<&MotionStreak::getTexture>},
    {"setTexture", bind<&MotionStreak::setTexture>},
    {"getBlendFunc", bind<&MotionStreak::getBlendFunc>},
    {"setFastMode", bind<&MotionStreak::setFastMode>},
    {"isFastMode", bind<&MotionStreak::isFastMode>},
    {"getStroke", bind<&MotionStreak::getStroke>},
    {"setStroke", bind<&MotionStreak::setStroke>},
    {"isStartingPositionInitialized", bind<&MotionStreak::isStartingPositionInitialized>},
    {"setStartingPositionInitialized", bind<&MotionStreak::setStartingPositionInitialized>},
    {nullptr, nullptr},
};

}  // namespace

// Registers six classes into "cc". LayerGradient's row follows LayerColor's, the base it names.
// Returns 0 for a null state and 1 otherwise.
int register_engine_drawing_classes(lua_State* L) {
    if (!L) return 0;
    const ClassBinding classes[] = {
        {"LayerColor", "cc.LayerColor", "cc.Layer", &typeid(LayerColor), kLayerColorFunctions},
        {"LayerGradient", "cc.LayerGradient", "cc.LayerColor", &typeid(LayerGradient), kLayerGradientFunctions},
        {"DrawNode", "cc.DrawNode", "cc.Node", &typeid(DrawNode), kDrawNodeFunctions},
        {"RenderTexture", "cc.RenderTexture", "cc.Node", &typeid(RenderTexture), kRenderTextureFunctions},
        {"ClippingNode", "cc.ClippingNode", "cc.Node", &typeid(ClippingNode), kClippingNodeFunctions},
        {"MotionStreak", "cc.MotionStreak", "cc.Node", &typeid(MotionStreak), kMotionStreakFunctions},
    };
    // sizeof gives the row count, six here, so adding a row needs no other change.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}
