// Script classes "ccui.RichText" and its elements: "ccui.RichElement",
// "ccui.RichElementText", "ccui.RichElementImage",
// "ccui.RichElementCustomNode" and "ccui.RichElementNewLine".
#include "src/engine-bindings/ui/UiBindings.h"

#include "engine/ui/RichText.h"
#include "src/script-runtime/binding/Bind.h"
#include "src/script-runtime/binding/ClassRegistrar.h"

using namespace engine;
using namespace engine::ui;
using namespace engine::lua;

namespace {

using Str = const std::string&;

// Argument `index` read as T; a wrong one raises its argument error.
template <class T>
T argument(lua_State* L, int index) {
    // The value is value-initialised, so a read that fails without raising an error returns the
    // type's zero.
    T value{};
    // If the read fails, test fills `err` and raises the argument error. If test accepts the
    // argument anyway, the zero value from above is returned.
    if (!Arg<T>::get(L, index, &value)) {
        tolua_Error err;
        if (!Arg<T>::test(L, index, &err)) raiseArgumentError(L, &err);
    }
    return value;
}

// Argument `index` when the call has it, else the fallback.
template <class T>
T optional(lua_State* L, int index, int argc, T fallback) {
    // Index 1 is the class table, so argument `index` exists once argc reaches index - 1. For
    // example, with argc 7, index 8 is read and index 9 takes the fallback.
    return index - 1 <= argc ? argument<T>(L, index) : fallback;
}

// create(tag, colour, opacity, text, font name, font size [, flags [, url
// [, outline colour [, outline size [, shadow colour [, shadow offset
// [, shadow blur [, glow colour]]]]]]]]).
int lua_engine_RichElementText_create(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    // Accepts six to fourteen arguments after the class, at indices 2 through 15; the error
    // message reports 6 as the expected count.
    if (argc < 6 || argc > 14) return raiseArgumentCount(L, argc, 6);
    // The class table is at index 1, so the tag is argument 2.
    const int tag = argument<int>(L, 2);
    const Color3B color = argument<Color3B>(L, 3);
    const uint8_t opacity = argument<uint8_t>(L, 4);
    const std::string text = argument<std::string>(L, 5);
    const std::string font = argument<std::string>(L, 6);
    const float size = argument<float>(L, 7);
    // Each trailing argument that is left out takes the default on its line. Seven arguments, for
    // example, set the flags but leave the url empty, the outline size at -1 and the shadow offset
    // at (2, -2).
    const uint32_t flags = optional<uint32_t>(L, 8, argc, 0);
    const std::string url = optional<std::string>(L, 9, argc, "");
    const Color3B outlineColor = optional<Color3B>(L, 10, argc, Color3B::WHITE);
    const int outlineSize = optional<int>(L, 11, argc, -1);
    const Color3B shadowColor = optional<Color3B>(L, 12, argc, Color3B::BLACK);
    const Size shadowOffset = optional<Size>(L, 13, argc, Size(2.0f, -2.0f));
    const int shadowBlur = optional<int>(L, 14, argc, 0);
    const Color3B glowColor = optional<Color3B>(L, 15, argc, Color3B::WHITE);
    // The new element is pushed typed as RichElementText*.
    Push<RichElementText*>::push(L, RichElementText::create(tag, color, opacity, text, font, size, flags, url,
                                                            outlineColor, outlineSize, shadowColor, shadowOffset,
                                                            shadowBlur, glowColor));
    return 1;
}

// Image elements made from a file, either with no url or with one (imageWithUrl); both sit beside
// the engine's own create form.
RichElementImage* imageOf(int tag, const Color3B& color, uint8_t opacity, Str file) {
    return RichElementImage::create(tag, color, opacity, file);
}
RichElementImage* imageWithUrl(int tag, const Color3B& color, uint8_t opacity, Str file, Str url) {
    return RichElementImage::create(tag, color, opacity, file, url);
}
// removeElement by position or by element. Both wrappers are listed together under removeElement
// in kRichTextFunctions.
void removeAt(RichText* self, int index) { self->removeElement(index); }
void removeOne(RichText* self, RichElement* element) { self->removeElement(element); }

const luaL_Reg kRichElementFunctions[] = {
    {"init", bind<&RichElement::init>},
    {nullptr, nullptr},
};

const luaL_Reg kRichElementTextFunctions[] = {
    {"create", lua_engine_RichElementText_create},
    {nullptr, nullptr},
};

const luaL_Reg kRichElementImageFunctions[] = {
    {"create", classForms<OnClass<&imageOf>, OnClass<&imageWithUrl>, OnClass<&RichElementImage::create>>},
    {"setWidth", bind<&RichElementImage::setWidth>},
    {"setHeight", bind<&RichElementImage::setHeight>},
    {"setUrl", bind<&RichElementImage::setUrl>},
    {nullptr, nullptr},
};

const luaL_Reg kRichElementCustomNodeFunctions[] = {
    {"create", bindClass<&RichElementCustomNode::create>},
    {nullptr, nullptr},
};

const luaL_Reg kRichElementNewLineFunctions[] = {
    {"create", bindClass<&RichElementNewLine::create>},
    {nullptr, nullptr},
};

const luaL_Reg kRichTextFunctions[] = {
    {"create", bindClass<&RichText::create>},
    {"pushBackElement", bind<&RichText::pushBackElement>},
    {"insertElement", bind<&RichText::insertElement>},
    {"removeElement", forms<WithSelf<&removeAt>, WithSelf<&removeOne>>},
    {"setVerticalSpace", bind<&RichText::setVerticalSpace>},
    {"setWrapMode", bind<&RichText::setWrapMode>},
    {"getWrapMode", bind<&RichText::getWrapMode>},
    {"setHorizontalAlignment", bind<&RichText::setHorizontalAlignment>},
    {"getHorizontalAlignment", bind<&RichText::getHorizontalAlignment>},
    {"formatText", bind<&RichText::formatText>},
    {nullptr, nullptr},
};

}  // namespace

void register_engine_ui_rich_text_classes(lua_State* L) {
    // Each entry gives the short name, script name, base class, C++ type and method table. Every
    // element derives from ccui.RichElement, and RichText from ccui.Widget.
    const ClassBinding classes[] = {
        {"RichElement", "ccui.RichElement", "cc.Ref", &typeid(RichElement), kRichElementFunctions},
        {"RichElementText", "ccui.RichElementText", "ccui.RichElement", &typeid(RichElementText),
         kRichElementTextFunctions},
        {"RichElementImage", "ccui.RichElementImage", "ccui.RichElement", &typeid(RichElementImage),
         kRichElementImageFunctions},
        {"RichElementCustomNode", "ccui.RichElementCustomNode", "ccui.RichElement", &typeid(RichElementCustomNode),
         kRichElementCustomNodeFunctions},
        {"RichElementNewLine", "ccui.RichElementNewLine", "ccui.RichElement", &typeid(RichElementNewLine),
         kRichElementNewLineFunctions},
        {"RichText", "ccui.RichText", "ccui.Widget", &typeid(RichText), kRichTextFunctions},
    };
    // The count comes from the array, so adding an entry needs no other change.
    registerClasses(L, "ccui", classes, sizeof(classes) / sizeof(classes[0]));
}
