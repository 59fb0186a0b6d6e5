// Script class "cc.Label": text from system fonts, font files, bitmap fonts
// and character maps, with its alignment, size, colour and effects. The
// "createWithTTF" forms come from the hand-written bindings.
#include "src/engine-bindings/label/LabelBindings.h"

#include "src/script-runtime/binding/Bind.h"
#include "engine/scene/Label.h"

using namespace engine;
using namespace engine::lua;

namespace {

using H = TextHAlignment;
using V = TextVAlignment;

Label* systemFont(const std::string& text, const std::string& font, float size) {
    return Label::createWithSystemFont(text, font, size);
}
Label* systemFontBoxed(const std::string& text, const std::string& font, float size, const Size& box) {
    return Label::createWithSystemFont(text, font, size, box);
}
Label* systemFontAligned(const std::string& text, const std::string& font, float size, const Size& box, H h) {
    return Label::createWithSystemFont(text, font, size, box, h);
}
Label* bmFont(const std::string& file, const std::string& text) { return Label::createWithBMFont(file, text); }
Label* bmFontAligned(const std::string& file, const std::string& text, H h) {
    return Label::createWithBMFont(file, text, h);
}
Label* bmFontWidth(const std::string& file, const std::string& text, H h, int width) {
    return Label::createWithBMFont(file, text, h, width);
}
void outline(Label* self, const Color4B& color) { self->enableOutline(color); }
void shadow(Label* self) { self->enableShadow(); }
void shadowColored(Label* self, const Color4B& color) { self->enableShadow(color); }
void shadowOffset(Label* self, const Color4B& color, const Size& offset) { self->enableShadow(color, offset); }
bool bmFontPath(Label* self, const std::string& file) { return self->setBMFontFilePath(file); }

// TTF configurations travel as tables ({fontFilePath = ..., fontSize = ...}).
struct TTFConfigArg {
    static bool test(lua_State* L, int i, tolua_Error* err) { return tolua_istable(L, i, 0, err) != 0; }
    static TTFConfig read(lua_State* L, int i) {
        TTFConfig config;
        luaToTTFConfig(L, i, &config, "");
        return config;
    }
};

int lua_engine_Label_setTTFConfig(lua_State* L) {
    auto* self = static_cast<Label*>(selfPointer(L));
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return raiseArgumentCount(L, argc, 1);
    tolua_Error err;
    if (!TTFConfigArg::test(L, 2, &err)) return raiseArgumentError(L, &err);
    lua_pushboolean(L, self->setTTFConfig(TTFConfigArg::read(L, 2)));
    return 1;
}

int lua_engine_Label_getTTFConfig(lua_State* L) {
    auto* self = static_cast<Label*>(selfPointer(L));
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return raiseArgumentCount(L, argc, 0);
    ttfConfigToLua(L, self->getTTFConfig());
    return 1;
}

const luaL_Reg kLabelFunctions[] = {
    {"create", bindClass<&Label::create>},
    {"createWithSystemFont", classForms<OnClass<&systemFont>, OnClass<&systemFontBoxed>, OnClass<&systemFontAligned>,
                                        OnClass<&Label::createWithSystemFont>>},
    {"createWithBMFont", classForms<OnClass<&bmFont>, OnClass<&bmFontAligned>, OnClass<&bmFontWidth>,
                                    OnClass<&Label::createWithBMFont>>},
    {"createWithCharMap", bindClass<static_cast<Label* (*)(const std::string&, int, int, int)>(&Label::createWithCharMap)>},
    {"setTTFConfig", lua_engine_Label_setTTFConfig},
    {"getTTFConfig", lua_engine_Label_getTTFConfig},
    {"setBMFontFilePath", forms<WithSelf<&bmFontPath>, Member<&Label::setBMFontFilePath>>},
    {"getBMFontFilePath", bind<&Label::getBMFontFilePath>},
    {"setCharMap", bind<Method<Label, bool, const std::string&, int, int, int>(&Label::setCharMap)>},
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
    {"setMaxLineWidth", bind<&Label::setMaxLineWidth>},
    {"getMaxLineWidth", bind<&Label::getMaxLineWidth>},
    {"setDimensions", bind<&Label::setDimensions>},
    {"getDimensions", bind<&Label::getDimensions>},
    {"setWidth", bind<&Label::setWidth>},
    {"setHeight", bind<&Label::setHeight>},
    {"setLineHeight", bind<&Label::setLineHeight>},
    {"getLineHeight", bind<&Label::getLineHeight>},
    {"setLineBreakWithoutSpace", bind<&Label::setLineBreakWithoutSpace>},
    {"setTextColor", bind<&Label::setTextColor>},
    {"getTextColor", bind<&Label::getTextColor>},
    {"enableOutline", forms<WithSelf<&outline>, Member<&Label::enableOutline>>},
    {"enableShadow", forms<WithSelf<&shadow>, WithSelf<&shadowColored>, WithSelf<&shadowOffset>,
                           Member<&Label::enableShadow>>},
    {"enableGlow", bind<&Label::enableGlow>},
    {"disableEffect", bind<&Label::disableEffect>},
    {"getLabelEffectType", bind<&Label::getLabelEffectType>},
    {"getEffectColor", bind<&Label::getEffectColor>},
    {"getOutlineSize", bind<&Label::getOutlineSize>},
    {"isShadowEnabled", bind<&Label::isShadowEnabled>},
    {"setBlendFunc", bind<&Label::setBlendFunc>},
    {"getBlendFunc", bind<&Label::getBlendFunc>},
    {nullptr, nullptr},
};

}  // namespace

int register_engine_label_classes(lua_State* L) {
    if (!L) return 0;
    const ClassBinding classes[] = {
        {"Label", "cc.Label", "cc.Node", &typeid(Label), kLabelFunctions},
    };
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}
