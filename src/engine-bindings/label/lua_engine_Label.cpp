// Script classes "cc.Label" (text from system fonts, font files, bitmap
// fonts and character maps, with its alignment, size, overflow, colour,
// effects and letters), "cc.AtlasNode" and "cc.LabelAtlas" (digits from a
// char map image). The "createWithTTF" forms come from the hand-written
// bindings.
#include "src/engine-bindings/label/LabelBindings.h"

#include "src/script-runtime/binding/Bind.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace engine::lua;

namespace {

using H = TextHAlignment;
using V = TextVAlignment;

// Label::createWithSystemFont is also listed below by address without a cast, so it has a single
// signature, and these shorter calls rely on its default arguments. A function pointer carries no
// defaults, so each argument count gets its own wrapper, which is then listed as a separate form
// under classForms.
Label* systemFont(const std::string& text, const std::string& font, float size) {
    return Label::createWithSystemFont(text, font, size);
}
Label* systemFontBoxed(const std::string& text, const std::string& font, float size, const Size& box) {
    return Label::createWithSystemFont(text, font, size, box);
}
// This is the five-argument form: text, font name, size, box and horizontal alignment. Any later
// parameters are left at their defaults.
Label* systemFontAligned(const std::string& text, const std::string& font, float size, const Size& box, H h) {
    return Label::createWithSystemFont(text, font, size, box, h);
}
// These wrappers exist for the same reason as the system font ones: createWithBMFont is listed
// below uncast, so the two-, three- and four-argument calls here fill the rest from its defaults.
Label* bmFont(const std::string& file, const std::string& text) { return Label::createWithBMFont(file, text); }
Label* bmFontAligned(const std::string& file, const std::string& text, H h) {
    return Label::createWithBMFont(file, text, h);
}
Label* bmFontWidth(const std::string& file, const std::string& text, H h, int width) {
    return Label::createWithBMFont(file, text, h, width);
}
// Each effect wrapper takes the label as its first parameter so WithSelf can call it as a method.
// Each passes fewer arguments than the full member call listed last in its forms list, leaving the
// rest to the engine's defaults.
void outline(Label* self, const Color4B& color) { self->enableOutline(color); }
void shadow(Label* self) { self->enableShadow(); }
void shadowColored(Label* self, const Color4B& color) { self->enableShadow(color); }
void shadowOffset(Label* self, const Color4B& color, const Size& offset) { self->enableShadow(color, offset); }
// This takes only the file path. Member<&Label::setBMFontFilePath> in the same forms list takes
// the full signature.
bool bmFontPath(Label* self, const std::string& file) { return self->setBMFontFilePath(file); }
using Str = const std::string&;
using Effect = Label::LabelEffect;

// TTF configurations travel as tables ({fontFilePath = ..., fontSize = ...}).
struct TTFConfigArg {
    // This only checks that the slot holds a table; field names and their types are not checked
    // here.
    static bool test(lua_State* L, int i, tolua_Error* err) { return tolua_istable(L, i, 0, err) != 0; }
    // The conversion's result is ignored and its function name is empty, so read always returns a
    // config, whatever the conversion reports.
    static TTFConfig read(lua_State* L, int i) {
        TTFConfig config;
        luaToTTFConfig(L, i, &config, "");
        return config;
    }
};

// Exactly one table must follow self; the bool from the engine's setTTFConfig is pushed as the
// single return value.
int lua_engine_Label_setTTFConfig(lua_State* L) {
    auto* self = static_cast<Label*>(selfPointer(L));
    // Slot 1 holds self, so label:setTTFConfig(t) has top 2 and argc 1.
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return raiseArgumentCount(L, argc, 1);
    tolua_Error err;
    if (!TTFConfigArg::test(L, 2, &err)) return raiseArgumentError(L, &err);
    lua_pushboolean(L, self->setTTFConfig(TTFConfigArg::read(L, 2)));
    return 1;
}

// This takes nothing after self and pushes the current configuration back as a table through
// ttfConfigToLua.
int lua_engine_Label_getTTFConfig(lua_State* L) {
    auto* self = static_cast<Label*>(selfPointer(L));
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return raiseArgumentCount(L, argc, 0);
    ttfConfigToLua(L, self->getTTFConfig());
    return 1;
}

// This is the method table of cc.Label; createWithTTF is not here and comes from the manual
// bindings. Overloads are told apart either by a cast to a full signature (createWithCharMap,
// setCharMap, setAlignment, disableEffect) or by the wrappers above. getTextAlignment is a second
// name that returns the horizontal alignment.
const luaL_Reg kLabelFunctions[] = {
    {"create", bindClass<&Label::create>},
    {"createWithSystemFont", classForms<OnClass<&systemFont>, OnClass<&systemFontBoxed>, OnClass<&systemFontAligned>,
                                        OnClass<&Label::createWithSystemFont>>},
    {"createWithBMFont", classForms<OnClass<&bmFont>, OnClass<&bmFontAligned>, OnClass<&bmFontWidth>,
                                    OnClass<&Label::createWithBMFont>>},
    {"createWithCharMap", classForms<OnClass<static_cast<Label* (*)(Str)>(&Label::createWithCharMap)>,
                                     OnClass<static_cast<Label* (*)(Str, int, int, int)>(&Label::createWithCharMap)>>},
    {"setTTFConfig", lua_engine_Label_setTTFConfig},
    {"getTTFConfig", lua_engine_Label_getTTFConfig},
    {"setBMFontFilePath", forms<WithSelf<&bmFontPath>, Member<&Label::setBMFontFilePath>>},
    {"getBMFontFilePath", bind<&Label::getBMFontFilePath>},
    {"setCharMap", forms<Member<Method<Label, bool, Str>(&Label::setCharMap)>,
                         Member<Method<Label, bool, Str, int, int, int>(&Label::setCharMap)>>},
    {"setBMFontSize", bind<&Label::setBMFontSize>},
    {"getBMFontSize", bind<&Label::getBMFontSize>},
    {"getRenderingFontSize", bind<&Label::getRenderingFontSize>},
    {"setSystemFontName", bind<&Label::setSystemFontName>},
    {"getSystemFontName", bind<&Label::getSystemFontName>},
    {"setSystemFontSize", bind<&Label::setSystemFontSize>},
    {"getSystemFontSize", bind<&Label::getSystemFontSize>},
    {"getLabelType", bind<&Label::getLabelType>},
    {"setString", bind<&Label::setString>},
    {"getString", bind<&Label::getString>},
    {"getStringLength", bind<&Label::getStringLength>},
    {"getStringNumLines", bind<&Label::getStringNumLines>},
    {"setAlignment", forms<Member<Method<Label, void, H>(&Label::setAlignment)>,
                           Member<Method<Label, void, H, V>(&Label::setAlignment)>>},
    {"setHorizontalAlignment", bind<&Label::setHorizontalAlignment>},
    {"setVerticalAlignment", bind<&Label::setVerticalAlignment>},
    {"getHorizontalAlignment", bind<&Label::getHorizontalAlignment>},
    {"getVerticalAlignment", bind<&Label::getVerticalAlignment>},
    {"getTextAlignment", bind<&Label::getHorizontalAlignment>},
    {"setMaxLineWidth", bind<&Label::setMaxLineWidth>},
    {"getMaxLineWidth", bind<&Label::getMaxLineWidth>},
    {"setDimensions", bind<&Label::setDimensions>},
    {"getDimensions", bind<&Label::getDimensions>},
    {"setWidth", bind<&Label::setWidth>},
    {"getWidth", bind<&Label::getWidth>},
    {"setHeight", bind<&Label::setHeight>},
    {"getHeight", bind<&Label::getHeight>},
    {"enableWrap", bind<&Label::enableWrap>},
    {"isWrapEnabled", bind<&Label::isWrapEnabled>},
    {"setOverflow", bind<&Label::setOverflow>},
    {"getOverflow", bind<&Label::getOverflow>},
    {"setLineHeight", bind<&Label::setLineHeight>},
    {"getLineHeight", bind<&Label::getLineHeight>},
    {"setLineSpacing", bind<&Label::setLineSpacing>},
    {"getLineSpacing", bind<&Label::getLineSpacing>},
    {"setAdditionalKerning", bind<&Label::setAdditionalKerning>},
    {"getAdditionalKerning", bind<&Label::getAdditionalKerning>},
    {"setLineBreakWithoutSpace", bind<&Label::setLineBreakWithoutSpace>},
    {"setClipMarginEnabled", bind<&Label::setClipMarginEnabled>},
    {"isClipMarginEnabled", bind<&Label::isClipMarginEnabled>},
    {"updateContent", bind<&Label::updateContent>},
    {"setTextColor", bind<&Label::setTextColor>},
    {"getTextColor", bind<&Label::getTextColor>},
    {"enableOutline", forms<WithSelf<&outline>, Member<&Label::enableOutline>>},
    {"enableShadow", forms<WithSelf<&shadow>, WithSelf<&shadowColored>, WithSelf<&shadowOffset>,
                           Member<&Label::enableShadow>>},
    {"enableGlow", bind<&Label::enableGlow>},
    {"enableBold", bind<&Label::enableBold>},
    {"enableItalics", bind<&Label::enableItalics>},
    {"enableUnderline", bind<&Label::enableUnderline>},
    {"enableStrikethrough", bind<&Label::enableStrikethrough>},
    {"disableEffect", forms<Member<Method<Label, void>(&Label::disableEffect)>,
                            Member<Method<Label, void, Effect>(&Label::disableEffect)>>},
    {"getLabelEffectType", bind<&Label::getLabelEffectType>},
    {"getEffectColor", bind<&Label::getEffectColor>},
    {"getOutlineSize", bind<&Label::getOutlineSize>},
    {"isShadowEnabled", bind<&Label::isShadowEnabled>},
    {"getShadowOffset", bind<&Label::getShadowOffset>},
    {"getShadowBlurRadius", bind<&Label::getShadowBlurRadius>},
    {"getShadowColor", bind<&Label::getShadowColor>},
    {"getLetter", bind<&Label::getLetter>},
    {"setBlendFunc", bind<&Label::setBlendFunc>},
    {"getBlendFunc", bind<&Label::getBlendFunc>},
    {nullptr, nullptr},
};

// This is a plain function with one fixed four-argument signature for bindClass, which exposes it
// as create on cc.AtlasNode.
AtlasNode* atlasNodeOf(Str tile, int tileWidth, int tileHeight, int itemsToRender) {
    return AtlasNode::create(tile, tileWidth, tileHeight, itemsToRender);
}

// Only a getter for the blend function is listed for cc.AtlasNode, with no setter.
const luaL_Reg kAtlasNodeFunctions[] = {
    {"create", bindClass<&atlasNodeOf>},
    {"getTexture", bind<&AtlasNode::getTexture>},
    {"setTexture", bind<&AtlasNode::setTexture>},
    {"getQuadsToDraw", bind<&AtlasNode::getQuadsToDraw>},
    {"setQuadsToDraw", bind<&AtlasNode::setQuadsToDraw>},
    {"updateAtlasValues", bind<&AtlasNode::updateAtlasValues>},
    {"getBlendFunc", bind<&AtlasNode::getBlendFunc>},
    {nullptr, nullptr},
};

// create takes zero, two or five arguments, and each form is cast to pick one overload. The third
// initWithString form takes a Texture2D where the others take a second string.
const luaL_Reg kLabelAtlasFunctions[] = {
    {"create", classForms<OnClass<static_cast<LabelAtlas* (*)()>(&LabelAtlas::create)>,
                          OnClass<static_cast<LabelAtlas* (*)(Str, Str)>(&LabelAtlas::create)>,
                          OnClass<static_cast<LabelAtlas* (*)(Str, Str, int, int, int)>(&LabelAtlas::create)>>},
    {"initWithString", forms<Member<Method<LabelAtlas, bool, Str, Str>(&LabelAtlas::initWithString)>,
                             Member<Method<LabelAtlas, bool, Str, Str, int, int, int>(&LabelAtlas::initWithString)>,
                             Member<Method<LabelAtlas, bool, Str, Texture2D*, int, int, int>(
                                 &LabelAtlas::initWithString)>>},
    {"setString", bind<&LabelAtlas::setString>},
    {"getString", bind<&LabelAtlas::getString>},
    {nullptr, nullptr},
};

}  // namespace

// Returns 0 without registering anything when L is null; otherwise it returns 1 after registering.
int register_engine_label_classes(lua_State* L) {
    if (!L) return 0;
    // Each entry gives the short name, the script name, the script parent class and the engine
    // type. cc.LabelAtlas derives from cc.AtlasNode, which is listed before it.
    const ClassBinding classes[] = {
        {"Label", "cc.Label", "cc.Node", &typeid(Label), kLabelFunctions},
        {"AtlasNode", "cc.AtlasNode", "cc.Node", &typeid(AtlasNode), kAtlasNodeFunctions},
        {"LabelAtlas", "cc.LabelAtlas", "cc.AtlasNode", &typeid(LabelAtlas), kLabelAtlasFunctions},
    };
    // The count is derived from the array size, here 3, so adding an entry needs no other change.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}
