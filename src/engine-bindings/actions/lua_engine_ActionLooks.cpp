// Script classes of the actions on a node's scale, rotation, skew,
// visibility, opacity and colour: "cc.ScaleTo", "cc.ScaleBy", "cc.RotateTo",
// "cc.RotateBy", "cc.SkewTo", "cc.SkewBy", "cc.Blink", "cc.FadeTo",
// "cc.FadeIn", "cc.FadeOut", "cc.TintTo", "cc.TintBy".
#include "src/engine-bindings/actions/ActionBindings.h"

#include "engine/actions/ActionAppearance.h"
#include "engine/actions/ActionTransforms.h"
#include "src/script-runtime/binding/Bind.h"

using namespace engine;
using namespace engine::lua;

namespace {

// Function pointer type used in a functional cast on an overloaded create. For example,
// Creator<ScaleTo, float, float>(&ScaleTo::create) selects the overload taking two floats, which a
// bare &ScaleTo::create could not name as one function.
template <class R, class... A>
using Creator = R* (*)(A...);

// Colour components arrive as numbers, whatever their range.
TintTo* createTintTo(float duration, int red, int green, int blue) {
    // Clamps each component into 0..255 before the narrowing cast: -20 gives 0, 300 gives 255, and
    // 128 stays 128. A plain cast of 300 to uint8_t would wrap to 44.
    auto clamp = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    return TintTo::create(duration, clamp(red), clamp(green), clamp(blue));
}

// Three forms taking two, three or four floats. Since every form takes only floats, the number of
// arguments is all that tells them apart.
const luaL_Reg kScaleToFunctions[] = {
    {"create", classForms<OnClass<Creator<ScaleTo, float, float>(&ScaleTo::create)>,
                          OnClass<Creator<ScaleTo, float, float, float>(&ScaleTo::create)>,
                          OnClass<Creator<ScaleTo, float, float, float, float>(&ScaleTo::create)>>},
    {nullptr, nullptr},
};

// The same three forms as cc.ScaleTo, each cast picking the matching ScaleBy overload.
const luaL_Reg kScaleByFunctions[] = {
    {"create", classForms<OnClass<Creator<ScaleBy, float, float>(&ScaleBy::create)>,
                          OnClass<Creator<ScaleBy, float, float, float>(&ScaleBy::create)>,
                          OnClass<Creator<ScaleBy, float, float, float, float>(&ScaleBy::create)>>},
    {nullptr, nullptr},
};

// Two forms, two or three floats; cc.RotateBy below offers the same pair.
const luaL_Reg kRotateToFunctions[] = {
    {"create", classForms<OnClass<Creator<RotateTo, float, float>(&RotateTo::create)>,
                          OnClass<Creator<RotateTo, float, float, float>(&RotateTo::create)>>},
    {nullptr, nullptr},
};

const luaL_Reg kRotateByFunctions[] = {
    {"create", classForms<OnClass<Creator<RotateBy, float, float>(&RotateBy::create)>,
                          OnClass<Creator<RotateBy, float, float, float>(&RotateBy::create)>>},
    {nullptr, nullptr},
};

const luaL_Reg kSkewToFunctions[] = {{"create", bindClass<&SkewTo::create>}, {nullptr, nullptr}};
const luaL_Reg kSkewByFunctions[] = {{"create", bindClass<&SkewBy::create>}, {nullptr, nullptr}};
const luaL_Reg kBlinkFunctions[] = {{"create", bindClass<&Blink::create>}, {nullptr, nullptr}};
const luaL_Reg kFadeToFunctions[] = {{"create", bindClass<&FadeTo::create>}, {nullptr, nullptr}};
const luaL_Reg kFadeInFunctions[] = {{"create", bindClass<&FadeIn::create>}, {nullptr, nullptr}};
const luaL_Reg kFadeOutFunctions[] = {{"create", bindClass<&FadeOut::create>}, {nullptr, nullptr}};

// Two forms: four arguments, a duration and three separate components clamped by createTintTo, or
// two arguments, a duration and one Color3B.
const luaL_Reg kTintToFunctions[] = {
    {"create", classForms<OnClass<&createTintTo>, OnClass<Creator<TintTo, float, const Color3B&>(&TintTo::create)>>},
    {nullptr, nullptr},
};

const luaL_Reg kTintByFunctions[] = {{"create", bindClass<&TintBy::create>}, {nullptr, nullptr}};

}  // namespace

// Rows are written as plain ClassBinding aggregates. cc.ScaleTo, cc.SkewTo and cc.FadeTo each come
// before the rows naming them as base. Returns 0 for a null L, otherwise 1.
int register_engine_looks_action_classes(lua_State* L) {
    if (!L) return 0;
    const char* kInterval = "cc.ActionInterval";
    const ClassBinding classes[] = {
        {"ScaleTo", "cc.ScaleTo", kInterval, &typeid(ScaleTo), kScaleToFunctions},
        {"ScaleBy", "cc.ScaleBy", "cc.ScaleTo", &typeid(ScaleBy), kScaleByFunctions},
        {"RotateTo", "cc.RotateTo", kInterval, &typeid(RotateTo), kRotateToFunctions},
        {"RotateBy", "cc.RotateBy", kInterval, &typeid(RotateBy), kRotateByFunctions},
        {"SkewTo", "cc.SkewTo", kInterval, &typeid(SkewTo), kSkewToFunctions},
        {"SkewBy", "cc.SkewBy", "cc.SkewTo", &typeid(SkewBy), kSkewByFunctions},
        {"Blink", "cc.Blink", kInterval, &typeid(Blink), kBlinkFunctions},
        {"FadeTo", "cc.FadeTo", kInterval, &typeid(FadeTo), kFadeToFunctions},
        {"FadeIn", "cc.FadeIn", "cc.FadeTo", &typeid(FadeIn), kFadeInFunctions},
        {"FadeOut", "cc.FadeOut", "cc.FadeTo", &typeid(FadeOut), kFadeOutFunctions},
        {"TintTo", "cc.TintTo", kInterval, &typeid(TintTo), kTintToFunctions},
        {"TintBy", "cc.TintBy", kInterval, &typeid(TintBy), kTintByFunctions},
    };
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}
