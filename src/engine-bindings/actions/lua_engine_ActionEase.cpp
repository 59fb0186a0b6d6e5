// Script classes of the ease actions: "cc.ActionEase", the rate eases
// ("cc.EaseIn", "cc.EaseOut", "cc.EaseInOut"), the elastic eases with their
// period, the curve eases (exponential, sine, bounce, back, quadratic to
// quintic, circle) and "cc.EaseBezierAction".
#include "src/engine-bindings/actions/ActionBindings.h"

#include "engine/actions/ActionEase.h"
#include "src/script-runtime/binding/Bind.h"

using namespace engine;
using namespace engine::lua;

namespace {

// Builds T from its inner action alone, calling create with that single argument, so elasticCreate
// has a distinct one-argument function to list beside &T::create.
template <class T>
T* withDefaultPeriod(ActionInterval* action) {
    return T::create(action);
}

// Methods of cc.ActionEase. Every other class in this file names it as base, either directly or
// through cc.EaseRateAction or cc.EaseElastic. It registers no create of its own here.
const luaL_Reg kActionEaseFunctions[] = {
    {"getInnerAction", bind<&ActionEase::getInnerAction>},
    {nullptr, nullptr},
};

// cc.EaseIn, cc.EaseOut and cc.EaseInOut register only their own create and name cc.EaseRateAction
// as base, where setRate and getRate are registered.
const luaL_Reg kEaseRateActionFunctions[] = {
    {"create", bindClass<&EaseRateAction::create>},
    {"setRate", bind<&EaseRateAction::setRate>},
    {"getRate", bind<&EaseRateAction::getRate>},
    {nullptr, nullptr},
};

// Only the period accessors. Each elastic subclass gets its create from elasticCreate, and
// cc.EaseElastic itself registers no create here.
const luaL_Reg kEaseElasticFunctions[] = {
    {"setPeriod", bind<&EaseElastic::setPeriod>},
    {"getPeriod", bind<&EaseElastic::getPeriod>},
    {nullptr, nullptr},
};

// cc.EaseBezierAction is the only curve ease in this file that registers a method besides create.
const luaL_Reg kEaseBezierFunctions[] = {
    {"create", bindClass<&EaseBezierAction::create>},
    {"setBezierParamer", bind<&EaseBezierAction::setBezierParamer>},
    {nullptr, nullptr},
};

// There is one table per T. The function-local static array lives for the whole program, so the
// pointer returned here stays valid after register_engine_ease_classes returns and its local
// classes array is gone.
template <class T>
const luaL_Reg* createOnly() {
    static const luaL_Reg functions[] = {{"create", bindClass<&T::create>}, {nullptr, nullptr}};
    return functions;
}

// Two create forms for each elastic ease: the first goes through withDefaultPeriod with the inner
// action only, the second is T::create as declared. Like createOnly, the static table outlives the
// registration call.
template <class T>
const luaL_Reg* elasticCreate() {
    static const luaL_Reg functions[] = {
        {"create", classForms<OnClass<&withDefaultPeriod<T>>, OnClass<&T::create>>},
        {nullptr, nullptr},
    };
    return functions;
}

// Builds one row from the three script-side names and typeid(T), so each row states its C++ type
// once, as the template argument.
template <class T>
ClassBinding ease(const char* className, const char* scriptName, const char* base, const luaL_Reg* functions) {
    return ClassBinding{className, scriptName, base, &typeid(T), functions};
}

}  // namespace

// Returns 0 without registering anything when L is null. Otherwise it hands every row to
// registerClasses under "cc" and returns 1.
int register_engine_ease_classes(lua_State* L) {
    if (!L) return 0;
    // Script base of most eases here; the rate and elastic eases reach it through
    // cc.EaseRateAction and cc.EaseElastic.
    const char* kEase = "cc.ActionEase";
    // Each base comes before the rows that name it: cc.ActionEase first, then cc.EaseRateAction
    // before its three rate eases, and cc.EaseElastic before its three elastic ones.
    const ClassBinding classes[] = {
        ease<ActionEase>("ActionEase", kEase, "cc.ActionInterval", kActionEaseFunctions),
        ease<EaseRateAction>("EaseRateAction", "cc.EaseRateAction", kEase, kEaseRateActionFunctions),
        ease<EaseIn>("EaseIn", "cc.EaseIn", "cc.EaseRateAction", createOnly<EaseIn>()),
        ease<EaseOut>("EaseOut", "cc.EaseOut", "cc.EaseRateAction", createOnly<EaseOut>()),
        ease<EaseInOut>("EaseInOut", "cc.EaseInOut", "cc.EaseRateAction", createOnly<EaseInOut>()),
        ease<EaseElastic>("EaseElastic", "cc.EaseElastic", kEase, kEaseElasticFunctions),
        ease<EaseElasticIn>("EaseElasticIn", "cc.EaseElasticIn", "cc.EaseElastic", elasticCreate<EaseElasticIn>()),
        ease<EaseElasticOut>("EaseElasticOut", "cc.EaseElasticOut", "cc.EaseElastic",
                             elasticCreate<EaseElasticOut>()),
        ease<EaseElasticInOut>("EaseElasticInOut", "cc.EaseElasticInOut", "cc.EaseElastic",
                               elasticCreate<EaseElasticInOut>()),
        ease<EaseExponentialIn>("EaseExponentialIn", "cc.EaseExponentialIn", kEase, createOnly<EaseExponentialIn>()),
        ease<EaseExponentialOut>("EaseExponentialOut", "cc.EaseExponentialOut", kEase,
                                 createOnly<EaseExponentialOut>()),
        ease<EaseExponentialInOut>("EaseExponentialInOut", "cc.EaseExponentialInOut", kEase,
                                   createOnly<EaseExponentialInOut>()),
        ease<EaseSineIn>("EaseSineIn", "cc.EaseSineIn", kEase, createOnly<EaseSineIn>()),
        ease<EaseSineOut>("EaseSineOut", "cc.EaseSineOut", kEase, createOnly<EaseSineOut>()),
        ease<EaseSineInOut>("EaseSineInOut", "cc.EaseSineInOut", kEase, createOnly<EaseSineInOut>()),
        ease<EaseBounceIn>("EaseBounceIn", "cc.EaseBounceIn", kEase, createOnly<EaseBounceIn>()),
        ease<EaseBounceOut>("EaseBounceOut", "cc.EaseBounceOut", kEase, createOnly<EaseBounceOut>()),
        ease<EaseBounceInOut>("EaseBounceInOut", "cc.EaseBounceInOut", kEase, createOnly<EaseBounceInOut>()),
        ease<EaseBackIn>("EaseBackIn", "cc.EaseBackIn", kEase, createOnly<EaseBackIn>()),
        ease<EaseBackOut>("EaseBackOut", "cc.EaseBackOut", kEase, createOnly<EaseBackOut>()),
        ease<EaseBackInOut>("EaseBackInOut", "cc.EaseBackInOut", kEase, createOnly<EaseBackInOut>()),
        ease<EaseQuadraticActionIn>("EaseQuadraticActionIn", "cc.EaseQuadraticActionIn", kEase,
                                    createOnly<EaseQuadraticActionIn>()),
        ease<EaseQuadraticActionOut>("EaseQuadraticActionOut", "cc.EaseQuadraticActionOut", kEase,
                                     createOnly<EaseQuadraticActionOut>()),
        ease<EaseQuadraticActionInOut>("EaseQuadraticActionInOut", "cc.EaseQuadraticActionInOut", kEase,
                                       createOnly<EaseQuadraticActionInOut>()),
        ease<EaseCubicActionIn>("EaseCubicActionIn", "cc.EaseCubicActionIn", kEase, createOnly<EaseCubicActionIn>()),
        ease<EaseCubicActionOut>("EaseCubicActionOut", "cc.EaseCubicActionOut", kEase,
                                 createOnly<EaseCubicActionOut>()),
        ease<EaseCubicActionInOut>("EaseCubicActionInOut", "cc.EaseCubicActionInOut", kEase,
                                   createOnly<EaseCubicActionInOut>()),
        ease<EaseQuarticActionIn>("EaseQuarticActionIn", "cc.EaseQuarticActionIn", kEase,
                                  createOnly<EaseQuarticActionIn>()),
        ease<EaseQuarticActionOut>("EaseQuarticActionOut", "cc.EaseQuarticActionOut", kEase,
                                   createOnly<EaseQuarticActionOut>()),
        ease<EaseQuarticActionInOut>("EaseQuarticActionInOut", "cc.EaseQuarticActionInOut", kEase,
                                     createOnly<EaseQuarticActionInOut>()),
        ease<EaseQuinticActionIn>("EaseQuinticActionIn", "cc.EaseQuinticActionIn", kEase,
                                  createOnly<EaseQuinticActionIn>()),
        ease<EaseQuinticActionOut>("EaseQuinticActionOut", "cc.EaseQuinticActionOut", kEase,
                                   createOnly<EaseQuinticActionOut>()),
        ease<EaseQuinticActionInOut>("EaseQuinticActionInOut", "cc.EaseQuinticActionInOut", kEase,
                                     createOnly<EaseQuinticActionInOut>()),
        ease<EaseCircleActionIn>("EaseCircleActionIn", "cc.EaseCircleActionIn", kEase,
                                 createOnly<EaseCircleActionIn>()),
        ease<EaseCircleActionOut>("EaseCircleActionOut", "cc.EaseCircleActionOut", kEase,
                                  createOnly<EaseCircleActionOut>()),
        ease<EaseCircleActionInOut>("EaseCircleActionInOut", "cc.EaseCircleActionInOut", kEase,
                                    createOnly<EaseCircleActionInOut>()),
        ease<EaseBezierAction>("EaseBezierAction", "cc.EaseBezierAction", kEase, kEaseBezierFunctions),
    };
    // The count comes from the array size, 37 rows here, so adding or removing a row needs no
    // other change.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}
