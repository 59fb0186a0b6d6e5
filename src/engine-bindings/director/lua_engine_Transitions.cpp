// Script classes of the transition scenes: "cc.TransitionScene", the
// oriented ones, the moves and slides, the fades, the zooms, the flips, the
// grid transitions (tiles, splits, the page turn) and the progress wipes.
#include "src/engine-bindings/director/DirectorBindings.h"

#include "engine/actions/ActionInterval.h"
#include "engine/scene/TransitionGrid.h"
#include "engine/scene/TransitionProgress.h"
#include "engine/scene/TransitionScene.h"
#include "src/script-runtime/binding/Bind.h"

using namespace engine;
using namespace engine::lua;

namespace {

using Orientation = TransitionScene::Orientation;

// Methods of the root class only. Every other row in the register list names "cc.TransitionScene"
// as its base, either directly or through an intermediate such as "cc.TransitionMoveIn" or
// "cc.TransitionGridScene".
const luaL_Reg kTransitionSceneFunctions[] = {
    {"create", bindClass<&TransitionScene::create>},
    {"finish", bind<&TransitionScene::finish>},
    {"hideOutShowIn", bind<&TransitionScene::hideOutShowIn>},
    {"getInScene", bind<&TransitionScene::getInScene>},
    {"getOutScene", bind<&TransitionScene::getOutScene>},
    {"getDuration", bind<&TransitionScene::getDuration>},
    {nullptr, nullptr},
};

// The default method table of transition(): a lone "create" bound to T::create. It is a
// function-local static, one per instantiated T, so the returned pointer stays valid after the
// call and repeated calls for the same T share one table.
template <class T>
const luaL_Reg* transitionCreate() {
    static const luaL_Reg functions[] = {{"create", bindClass<&T::create>}, {nullptr, nullptr}};
    return functions;
}

// A plain function-pointer type. Casting &T::create to one of these picks a single overload of an
// overloaded create, which would otherwise be ambiguous as a template argument.
template <class R, class... A>
using Creator = R* (*)(A...);

// With the colour to fade through, or black.
const luaL_Reg kTransitionFadeFunctions[] = {
    {"create", classForms<OnClass<Creator<TransitionFade, float, Scene*>(&TransitionFade::create)>,
                          OnClass<Creator<TransitionFade, float, Scene*, const Color3B&>(&TransitionFade::create)>>},
    {nullptr, nullptr},
};

// Gives the oriented base its own create and getOrientation. The six flip rows name
// "cc.TransitionSceneOriented" as their base, while their own tables hold only the two create
// forms.
const luaL_Reg kSceneOrientedFunctions[] = {
    {"create", bindClass<&TransitionSceneOriented::create>},
    {"getOrientation", bind<&TransitionSceneOriented::getOrientation>},
    {nullptr, nullptr},
};

// The flips: with an orientation, or the kind's usual one.
template <class T>
const luaL_Reg* flipCreate() {
    // One static table per flip type. The two create forms differ only in the trailing
    // Orientation, and classForms is handed both of them.
    static const luaL_Reg functions[] = {
        {"create", classForms<OnClass<Creator<T, float, Scene*>(&T::create)>,
                              OnClass<Creator<T, float, Scene*, Orientation>(&T::create)>>},
        {nullptr, nullptr},
    };
    return functions;
}

// Holds no create entry: the grid base only adds easeActionWithAction.
// "cc.TransitionTurnOffTiles", which names it as base, gets the create-only default table.
const luaL_Reg kGridSceneFunctions[] = {
    {"easeActionWithAction", bind<&TransitionGridScene::easeActionWithAction>},
    {nullptr, nullptr},
};

// "cc.TransitionFadeBL", "cc.TransitionFadeUp" and "cc.TransitionFadeDown" register only their own
// create and name "cc.TransitionFadeTR" as base, so actionWithSize is listed just here.
const luaL_Reg kFadeTRFunctions[] = {
    {"create", bindClass<&TransitionFadeTR::create>},
    {"actionWithSize", bind<&TransitionFadeTR::actionWithSize>},
    {nullptr, nullptr},
};

// As with the fade tiles, "action" appears only in this class's table. "cc.TransitionSplitRows"
// names this class as base and adds only its create.
const luaL_Reg kSplitColsFunctions[] = {
    {"create", bindClass<&TransitionSplitCols::create>},
    {"action", bind<&TransitionSplitCols::action>},
    {nullptr, nullptr},
};

// The page turn is registered with "cc.TransitionScene" as its base, not the grid base, so
// easeActionWithAction is absent from its own table.
const luaL_Reg kPageTurnFunctions[] = {
    {"create", bindClass<&TransitionPageTurn::create>},
    {"actionWithSize", bind<&TransitionPageTurn::actionWithSize>},
    {nullptr, nullptr},
};

// Only the terminator. It is used for "cc.TransitionMoveIn" and "cc.TransitionSlideIn", which
// register no create of their own but serve as the base named by their four directional rows.
const luaL_Reg kNoFunctions[] = {{nullptr, nullptr}};

// Builds one registration row. The default argument is evaluated at each call with that row's T,
// so transition<TransitionMoveInL>(...) gets a create bound to TransitionMoveInL::create. Rows
// with extra methods pass their table explicitly.
template <class T>
ClassBinding transition(const char* className, const char* scriptName, const char* base,
                        const luaL_Reg* functions = transitionCreate<T>()) {
    // Fields in aggregate order: C++ class name, script name, script base, the C++ type, and the
    // method table ending in a null entry.
    return ClassBinding{className, scriptName, base, &typeid(T), functions};
}

}  // namespace

// Registers every transition class into "cc" in one call. Returns 0 without touching the state
// when it is null, and 1 after registering.
int register_engine_transition_classes(lua_State* L) {
    if (!L) return 0;
    // Script names used as a base by several rows are held once, so the base spellings in the rows
    // cannot drift apart.
    const char* kScene = "cc.TransitionScene";
    const char* kOriented = "cc.TransitionSceneOriented";
    const char* kMoveIn = "cc.TransitionMoveIn";
    const char* kSlideIn = "cc.TransitionSlideIn";
    const char* kGrid = "cc.TransitionGridScene";
    const char* kFadeTR = "cc.TransitionFadeTR";
    const char* kSplitCols = "cc.TransitionSplitCols";
    const char* kProgress = "cc.TransitionProgress";
    // Every row whose base is defined in this list comes below the row that registers that base.
    // For example, "cc.TransitionMoveIn" precedes "cc.TransitionSlideIn", which in turn precedes
    // its L, R, T and B rows. The PageTurn row is the one grid-looking class based on kScene.
    const ClassBinding classes[] = {
        transition<TransitionScene>("TransitionScene", kScene, "cc.Scene", kTransitionSceneFunctions),
        transition<TransitionMoveIn>("TransitionMoveIn", kMoveIn, kScene, kNoFunctions),
        transition<TransitionMoveInL>("TransitionMoveInL", "cc.TransitionMoveInL", kMoveIn),
        transition<TransitionMoveInR>("TransitionMoveInR", "cc.TransitionMoveInR", kMoveIn),
        transition<TransitionMoveInT>("TransitionMoveInT", "cc.TransitionMoveInT", kMoveIn),
        transition<TransitionMoveInB>("TransitionMoveInB", "cc.TransitionMoveInB", kMoveIn),
        transition<TransitionSlideIn>("TransitionSlideIn", kSlideIn, kMoveIn, kNoFunctions),
        transition<TransitionSlideInL>("TransitionSlideInL", "cc.TransitionSlideInL", kSlideIn),
        transition<TransitionSlideInR>("TransitionSlideInR", "cc.TransitionSlideInR", kSlideIn),
        transition<TransitionSlideInT>("TransitionSlideInT", "cc.TransitionSlideInT", kSlideIn),
        transition<TransitionSlideInB>("TransitionSlideInB", "cc.TransitionSlideInB", kSlideIn),
        transition<TransitionFade>("TransitionFade", "cc.TransitionFade", kScene, kTransitionFadeFunctions),
        transition<TransitionCrossFade>("TransitionCrossFade", "cc.TransitionCrossFade", kScene),
        transition<TransitionSceneOriented>("TransitionSceneOriented", kOriented, kScene, kSceneOrientedFunctions),
        transition<TransitionRotoZoom>("TransitionRotoZoom", "cc.TransitionRotoZoom", kScene),
        transition<TransitionJumpZoom>("TransitionJumpZoom", "cc.TransitionJumpZoom", kScene),
        transition<TransitionShrinkGrow>("TransitionShrinkGrow", "cc.TransitionShrinkGrow", kScene),
        transition<TransitionFlipX>("TransitionFlipX", "cc.TransitionFlipX", kOriented, flipCreate<TransitionFlipX>()),
        transition<TransitionFlipY>("TransitionFlipY", "cc.TransitionFlipY", kOriented, flipCreate<TransitionFlipY>()),
        transition<TransitionFlipAngular>("TransitionFlipAngular", "cc.TransitionFlipAngular", kOriented,
                                          flipCreate<TransitionFlipAngular>()),
        transition<TransitionZoomFlipX>("TransitionZoomFlipX", "cc.TransitionZoomFlipX", kOriented,
                                        flipCreate<TransitionZoomFlipX>()),
        transition<TransitionZoomFlipY>("TransitionZoomFlipY", "cc.TransitionZoomFlipY", kOriented,
                                        flipCreate<TransitionZoomFlipY>()),
        transition<TransitionZoomFlipAngular>("TransitionZoomFlipAngular", "cc.TransitionZoomFlipAngular", kOriented,
                                              flipCreate<TransitionZoomFlipAngular>()),
        transition<TransitionGridScene>("TransitionGridScene", kGrid, kScene, kGridSceneFunctions),
        transition<TransitionTurnOffTiles>("TransitionTurnOffTiles", "cc.TransitionTurnOffTiles", kGrid),
        transition<TransitionFadeTR>("TransitionFadeTR", kFadeTR, kGrid, kFadeTRFunctions),
        transition<TransitionFadeBL>("TransitionFadeBL", "cc.TransitionFadeBL", kFadeTR),
        transition<TransitionFadeUp>("TransitionFadeUp", "cc.TransitionFadeUp", kFadeTR),
        transition<TransitionFadeDown>("TransitionFadeDown", "cc.TransitionFadeDown", kFadeTR),
        transition<TransitionSplitCols>("TransitionSplitCols", kSplitCols, kGrid, kSplitColsFunctions),
        transition<TransitionSplitRows>("TransitionSplitRows", "cc.TransitionSplitRows", kSplitCols),
        transition<TransitionPageTurn>("TransitionPageTurn", "cc.TransitionPageTurn", kScene, kPageTurnFunctions),
        transition<TransitionProgress>("TransitionProgress", kProgress, kScene),
        transition<TransitionProgressRadialCCW>("TransitionProgressRadialCCW", "cc.TransitionProgressRadialCCW",
                                                kProgress),
        transition<TransitionProgressRadialCW>("TransitionProgressRadialCW", "cc.TransitionProgressRadialCW",
                                               kProgress),
        transition<TransitionProgressHorizontal>("TransitionProgressHorizontal", "cc.TransitionProgressHorizontal",
                                                 kProgress),
        transition<TransitionProgressVertical>("TransitionProgressVertical", "cc.TransitionProgressVertical",
                                               kProgress),
        transition<TransitionProgressInOut>("TransitionProgressInOut", "cc.TransitionProgressInOut", kProgress),
        transition<TransitionProgressOutIn>("TransitionProgressOutIn", "cc.TransitionProgressOutIn", kProgress),
    };
    // The element count comes from sizeof (39 rows here), so adding or removing a row needs no
    // other change.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}
