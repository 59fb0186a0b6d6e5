// The older label classes of "cc", cc.LabelTTF (a system or font-file font
// with a font definition's fill colour, stroke and shadow) and
// cc.LabelBMFont (a bitmap font, wrapped at a width): each draws through a
// cc.Label of its own and takes its size.
#include "src/engine-bindings/deprecated/DeprecatedBindings.h"

#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "src/script-runtime/binding/Bind.h"
#include "src/script-runtime/LuaBasicConversions.h"

using namespace engine;
using namespace engine::lua;

namespace {

using Str = const std::string&;
using H = TextHAlignment;
using V = TextVAlignment;

// Each wrapper fixes one overload of LabelTTF::create, because an overloaded function name cannot
// be a template argument without a cast. The create row below takes their addresses for the one-,
// three- and four-argument forms after the class.
LabelTTF* ttfOf(Str text, Str font, float size) { return LabelTTF::create(text, font, size); }
LabelTTF* ttfBoxed(Str text, Str font, float size, const Size& box) { return LabelTTF::create(text, font, size, box); }
LabelTTF* ttfAligned(Str text, Str font, float size, const Size& box, H h) {
    return LabelTTF::create(text, font, size, box, h);
}
// The object comes first as a plain parameter so WithSelf can bind it. The enableShadow,
// disableShadow, enableStroke, disableStroke and setFontFillColor rows each offer this form beside
// the member function itself.
void ttfShadow(LabelTTF* self, const Size& offset, float opacity, float blur) { self->enableShadow(offset, opacity, blur); }
void ttfNoShadow(LabelTTF* self) { self->disableShadow(); }
void ttfStroke(LabelTTF* self, const Color3B& color, float size) { self->enableStroke(color, size); }
void ttfNoStroke(LabelTTF* self) { self->disableStroke(); }
void ttfFill(LabelTTF* self, const Color3B& color) { self->setFontFillColor(color); }

LabelBMFont* bmOf(Str text, Str fnt) { return LabelBMFont::create(text, fnt); }
LabelBMFont* bmWidth(Str text, Str fnt, float width) { return LabelBMFont::create(text, fnt, width); }
LabelBMFont* bmAligned(Str text, Str fnt, float width, H alignment) {
    return LabelBMFont::create(text, fnt, width, alignment);
}
// The bool from setFntFile is passed back so a script can see whether the font file was taken.
bool bmFile(LabelBMFont* self, Str fnt) { return self->setFntFile(fnt); }

// Font definitions travel as tables (fontName, fontSize, fontFillColor,
// shadow..., stroke...).
int lua_engine_LabelTTF_createWithFontDefinition(lua_State* L) {
    // Slot 1 is the receiver, so it is not counted. For example,
    // cc.LabelTTF:createWithFontDefinition("hi", {...}) leaves 3 values on the stack, so argc is
    // 2.
    int argc = lua_gettop(L) - 1;
    if (argc != 2) return raiseArgumentCount(L, argc, 2);
    tolua_Error err;
    // Both arguments are checked before anything is converted, so a bad call raises an error
    // without building a label.
    if (!tolua_isstring(L, 2, 0, &err) || !tolua_istable(L, 3, 0, &err)) return raiseArgumentError(L, &err);
    // tolua_isstring also accepts numbers, and lua_tostring converts them. The null check turns a
    // failed conversion into empty text.
    const std::string text = lua_tostring(L, 2) ? lua_tostring(L, 2) : "";
    FontDefinition definition;
    luaToFontDefinition(L, 3, &definition, "cc.LabelTTF:createWithFontDefinition");
    // The new label is pushed as a cc.LabelTTF, which is the single result.
    binding::pushObject(L, LabelTTF::createWithFontDefinition(text, definition), "cc.LabelTTF");
    return 1;
}

int lua_engine_LabelTTF_setTextDefinition(lua_State* L) {
    // The receiver is read before the argument count is checked.
    auto* self = static_cast<LabelTTF*>(selfPointer(L));
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return raiseArgumentCount(L, argc, 1);
    tolua_Error err;
    if (!tolua_istable(L, 2, 0, &err)) return raiseArgumentError(L, &err);
    FontDefinition definition;
    luaToFontDefinition(L, 2, &definition, "cc.LabelTTF:setTextDefinition");
    self->setTextDefinition(definition);
    // Only the receiver is left on the stack, so returning 1 hands the label back to the script.
    lua_settop(L, 1);
    return 1;
}

int lua_engine_LabelTTF_getTextDefinition(lua_State* L) {
    auto* self = static_cast<LabelTTF*>(selfPointer(L));
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return raiseArgumentCount(L, argc, 0);
    // The label's current definition is converted into a table on the stack, the reverse of
    // luaToFontDefinition.
    fontDefinitionToLua(L, self->getTextDefinition());
    return 1;
}

// The create row lists five forms, from no arguments up to six. The static_casts pick the empty
// overload and the one taking text, font, size, box and both alignments.
const luaL_Reg kLabelTTFFunctions[] = {
    {"create", classForms<OnClass<static_cast<LabelTTF* (*)()>(&LabelTTF::create)>, OnClass<&ttfOf>,
                          OnClass<&ttfBoxed>, OnClass<&ttfAligned>,
                          OnClass<static_cast<LabelTTF* (*)(Str, Str, float, const Size&, H, V)>(&LabelTTF::create)>>},
    {"createWithFontDefinition", lua_engine_LabelTTF_createWithFontDefinition},
    {"setTextDefinition", lua_engine_LabelTTF_setTextDefinition},
    {"getTextDefinition", lua_engine_LabelTTF_getTextDefinition},
    {"setString", bind<&LabelTTF::setString>},
    {"getString", bind<&LabelTTF::getString>},
    {"getStringNumLines", bind<&LabelTTF::getStringNumLines>},
    {"setFontName", bind<&LabelTTF::setFontName>},
    {"getFontName", bind<&LabelTTF::getFontName>},
    {"setFontSize", bind<&LabelTTF::setFontSize>},
    {"getFontSize", bind<&LabelTTF::getFontSize>},
    {"setDimensions", bind<&LabelTTF::setDimensions>},
    {"getDimensions", bind<&LabelTTF::getDimensions>},
    {"setHorizontalAlignment", bind<&LabelTTF::setHorizontalAlignment>},
    {"getHorizontalAlignment", bind<&LabelTTF::getHorizontalAlignment>},
    {"setVerticalAlignment", bind<&LabelTTF::setVerticalAlignment>},
    {"getVerticalAlignment", bind<&LabelTTF::getVerticalAlignment>},
    {"enableShadow", forms<WithSelf<&ttfShadow>, Member<&LabelTTF::enableShadow>>},
    {"disableShadow", forms<WithSelf<&ttfNoShadow>, Member<&LabelTTF::disableShadow>>},
    {"enableStroke", forms<WithSelf<&ttfStroke>, Member<&LabelTTF::enableStroke>>},
    {"disableStroke", forms<WithSelf<&ttfNoStroke>, Member<&LabelTTF::disableStroke>>},
    {"setFontFillColor", forms<WithSelf<&ttfFill>, Member<&LabelTTF::setFontFillColor>>},
    {"setBlendFunc", bind<&LabelTTF::setBlendFunc>},
    {"getBlendFunc", bind<&LabelTTF::getBlendFunc>},
    {nullptr, nullptr},
};

// The last create form adds a Vec2 after the alignment, giving five forms in all.
const luaL_Reg kLabelBMFontFunctions[] = {
    {"create", classForms<OnClass<static_cast<LabelBMFont* (*)()>(&LabelBMFont::create)>, OnClass<&bmOf>,
                          OnClass<&bmWidth>, OnClass<&bmAligned>,
                          OnClass<static_cast<LabelBMFont* (*)(Str, Str, float, H, const Vec2&)>(&LabelBMFont::create)>>},
    {"setString", bind<&LabelBMFont::setString>},
    {"getString", bind<&LabelBMFont::getString>},
    {"getStringNumLines", bind<&LabelBMFont::getStringNumLines>},
    {"setFntFile", forms<WithSelf<&bmFile>, Member<&LabelBMFont::setFntFile>>},
    {"getFntFile", bind<&LabelBMFont::getFntFile>},
    {"setWidth", bind<&LabelBMFont::setWidth>},
    {"setAlignment", bind<&LabelBMFont::setAlignment>},
    {"setLineBreakWithoutSpace", bind<&LabelBMFont::setLineBreakWithoutSpace>},
    {"getLetter", bind<&LabelBMFont::getLetter>},
    {"setBlendFunc", bind<&LabelBMFont::setBlendFunc>},
    {"getBlendFunc", bind<&LabelBMFont::getBlendFunc>},
    {nullptr, nullptr},
};

}  // namespace

void registerDeprecatedLabelClasses(lua_State* L) {
    // Both classes derive from cc.Node, and their typeids tie engine objects to these script
    // types.
    const ClassBinding classes[] = {
        {"LabelBMFont", "cc.LabelBMFont", "cc.Node", &typeid(LabelBMFont), kLabelBMFontFunctions},
        {"LabelTTF", "cc.LabelTTF", "cc.Node", &typeid(LabelTTF), kLabelTTFFunctions},
    };
    // The count comes from the array itself, here 2.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
}
