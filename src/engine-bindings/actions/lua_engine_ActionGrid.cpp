// Script classes of the grid effects: "cc.NodeGrid" (the node whose
// children they distort), its grids ("cc.GridBase", "cc.Grid3D",
// "cc.TiledGrid3D"), the bases of the grid actions ("cc.Grid3DAction",
// "cc.TiledGrid3DAction"), the effects on a sheet ("cc.Waves3D",
// "cc.FlipX3D", "cc.Lens3D", "cc.PageTurn3D", ...) and on tiles
// ("cc.ShakyTiles3D", "cc.FadeOutTRTiles", "cc.TurnOffTiles", ...), the
// amplitude actions and "cc.StopGrid", "cc.ReuseGrid".
#include "src/engine-bindings/actions/ActionBindings.h"

#include "engine/actions/ActionGrid3D.h"
#include "engine/actions/ActionTiledGrid.h"
#include "engine/scene/Grid.h"
#include "engine/scene/NodeGrid.h"
#include "src/script-runtime/binding/Bind.h"

using namespace engine;
using namespace engine::lua;

namespace {

// Each wrapper has one fixed argument list, so classForms gets one plain function per create form.
// nodeGrid and nodeGridOver call NodeGrid::create without and with a rect, and the grid3D and
// tiledGrid pairs do the same for the grids built from a size.
NodeGrid* nodeGrid() { return NodeGrid::create(); }
NodeGrid* nodeGridOver(const Rect& rect) { return NodeGrid::create(rect); }
Grid3D* grid3D(const Size& size) { return Grid3D::create(size); }
Grid3D* grid3DOver(const Size& size, const Rect& rect) { return Grid3D::create(size, rect); }
TiledGrid3D* tiledGrid(const Size& size) { return TiledGrid3D::create(size); }
TiledGrid3D* tiledGridOver(const Size& size, const Rect& rect) { return TiledGrid3D::create(size, rect); }
// The two-argument form of cc.TurnOffTiles.create, listed beside &TurnOffTiles::create in
// kTurnOffTilesFunctions.
TurnOffTiles* turnOffTiles(float duration, const Size& size) { return TurnOffTiles::create(duration, size); }

// Two create forms, without and with a grid rect, plus the node's grid, target and grid rect
// accessors.
const luaL_Reg kNodeGridFunctions[] = {
    {"create", classForms<OnClass<&nodeGrid>, OnClass<&nodeGridOver>>},
    {"getGrid", bind<&NodeGrid::getGrid>},
    {"setGrid", bind<&NodeGrid::setGrid>},
    {"setTarget", bind<&NodeGrid::setTarget>},
    {"getTarget", bind<&NodeGrid::getTarget>},
    {"getGridRect", bind<&NodeGrid::getGridRect>},
    {"setGridRect", bind<&NodeGrid::setGridRect>},
    {nullptr, nullptr},
};

// Registered on cc.GridBase, which cc.Grid3D and cc.TiledGrid3D name as base. It has no create, so
// scripts make grids through those two subclasses.
const luaL_Reg kGridBaseFunctions[] = {
    {"isActive", bind<&GridBase::isActive>},
    {"setActive", bind<&GridBase::setActive>},
    {"getReuseGrid", bind<&GridBase::getReuseGrid>},
    {"setReuseGrid", bind<&GridBase::setReuseGrid>},
    {"getGridSize", bind<&GridBase::getGridSize>},
    {"setGridSize", bind<&GridBase::setGridSize>},
    {"getStep", bind<&GridBase::getStep>},
    {"setStep", bind<&GridBase::setStep>},
    {"isTextureFlipped", bind<&GridBase::isTextureFlipped>},
    {"setTextureFlipped", bind<&GridBase::setTextureFlipped>},
    {"getGridRect", bind<&GridBase::getGridRect>},
    {"setGridRect", bind<&GridBase::setGridRect>},
    {"reuse", bind<&GridBase::reuse>},
    {"calculateVertexPoints", bind<&GridBase::calculateVertexPoints>},
    {nullptr, nullptr},
};

// Two create forms taking the grid size, without or with a rect, plus vertex get and set on top of
// what cc.GridBase registers.
const luaL_Reg kGrid3DFunctions[] = {
    {"create", classForms<OnClass<&grid3D>, OnClass<&grid3DOver>>},
    {"getVertex", bind<&Grid3D::getVertex>},
    {"getOriginalVertex", bind<&Grid3D::getOriginalVertex>},
    {"setVertex", bind<&Grid3D::setVertex>},
    {nullptr, nullptr},
};

// Registers nothing beyond its two create forms; the remaining grid methods are registered on
// cc.GridBase, its script base.
const luaL_Reg kTiledGrid3DFunctions[] = {
    {"create", classForms<OnClass<&tiledGrid>, OnClass<&tiledGridOver>>},
    {nullptr, nullptr},
};

// Vertex accessors on the action itself, for the sheet effects that name cc.Grid3DAction as base.
// There is no create here; each effect registers its own.
const luaL_Reg kGrid3DActionFunctions[] = {
    {"getVertex", bind<&Grid3DAction::getVertex>},
    {"getOriginalVertex", bind<&Grid3DAction::getOriginalVertex>},
    {"setVertex", bind<&Grid3DAction::setVertex>},
    {"getGridRect", bind<&Grid3DAction::getGridRect>},
    {nullptr, nullptr},
};

// A table holding only the terminator, used by cc.TiledGrid3DAction, which registers no functions
// of its own.
const luaL_Reg kNoFunctions[] = {{nullptr, nullptr}};

// Keyed by the create function rather than the class, so every distinct Create gets its own static
// table that stays valid after the register call returns.
template <auto Create>
const luaL_Reg* createOnly() {
    static const luaL_Reg functions[] = {{"create", bindClass<Create>}, {nullptr, nullptr}};
    return functions;
}

// create and the amplitude of a waving effect.
template <class T, auto Create>
const luaL_Reg* withAmplitude() {
    // T fixes which getAmplitude and setAmplitude are bound, while Create is passed separately.
    // Used for Waves3D, Liquid, Waves, WavesTiles3D and JumpTiles3D.
    static const luaL_Reg functions[] = {
        {"create", bindClass<Create>},
        {"getAmplitude", bind<&T::getAmplitude>},
        {"setAmplitude", bind<&T::setAmplitude>},
        {nullptr, nullptr},
    };
    return functions;
}

// The withAmplitude table plus getPosition and setPosition, used for Ripple3D and Twirl.
template <class T, auto Create>
const luaL_Reg* withAmplitudeAndPosition() {
    static const luaL_Reg functions[] = {
        {"create", bindClass<Create>},
        {"getAmplitude", bind<&T::getAmplitude>},
        {"setAmplitude", bind<&T::setAmplitude>},
        {"getPosition", bind<&T::getPosition>},
        {"setPosition", bind<&T::setPosition>},
        {nullptr, nullptr},
    };
    return functions;
}

// Lens3D has its own table because it pairs position with a lens effect instead of an amplitude;
// setConcave has no getter here.
const luaL_Reg kLens3DFunctions[] = {
    {"create", bindClass<&Lens3D::create>},
    {"getLensEffect", bind<&Lens3D::getLensEffect>},
    {"setLensEffect", bind<&Lens3D::setLensEffect>},
    {"setConcave", bind<&Lens3D::setConcave>},
    {"getPosition", bind<&Lens3D::getPosition>},
    {"setPosition", bind<&Lens3D::setPosition>},
    {nullptr, nullptr},
};

// Shared by the three amplitude actions. Only create changes with the instantiation; getRate and
// setRate are always the AccelDeccelAmplitude members.
template <auto Create>
const luaL_Reg* amplitudeActionFunctions() {
    static const luaL_Reg functions[] = {
        {"create", bindClass<Create>},
        {"getRate", bind<&AccelDeccelAmplitude::getRate>},
        {"setRate", bind<&AccelDeccelAmplitude::setRate>},
        {nullptr, nullptr},
    };
    return functions;
}

// cc.FadeOutBLTiles and cc.FadeOutUpTiles name this class as base, and cc.FadeOutDownTiles names
// cc.FadeOutUpTiles. Those three register only create, so testFunc, turnOnTile, turnOffTile and
// transformTile are registered on this class alone.
const luaL_Reg kFadeOutTRTilesFunctions[] = {
    {"create", bindClass<&FadeOutTRTiles::create>},
    {"testFunc", bind<&FadeOutTRTiles::testFunc>},
    {"turnOnTile", bind<&FadeOutTRTiles::turnOnTile>},
    {"turnOffTile", bind<&FadeOutTRTiles::turnOffTile>},
    {"transformTile", bind<&FadeOutTRTiles::transformTile>},
    {nullptr, nullptr},
};

// Two create forms: turnOffTiles with a duration and a size, then TurnOffTiles::create as
// declared.
const luaL_Reg kTurnOffTilesFunctions[] = {
    {"create", classForms<OnClass<&turnOffTiles>, OnClass<&TurnOffTiles::create>>},
    {"turnOnTile", bind<&TurnOffTiles::turnOnTile>},
    {"turnOffTile", bind<&TurnOffTiles::turnOffTile>},
    {nullptr, nullptr},
};

// Same row builder as the ease bindings: typeid(T) comes from the template argument, and the names
// and table come from the call.
template <class T>
ClassBinding effect(const char* className, const char* scriptName, const char* base, const luaL_Reg* functions) {
    return ClassBinding{className, scriptName, base, &typeid(T), functions};
}

}  // namespace

// Returns 0 for a null L and 1 after registering. cc.GridAction, the base of kSheet and kTiles, is
// not in this list; register_engine_curve_action_classes registers it before calling this
// function.
int register_engine_grid_action_classes(lua_State* L) {
    if (!L) return 0;
    // kSheet and kTiles are the script bases of the sheet effects and the tile effects. Derived
    // effects such as cc.FlipY3D and the fade tiles below cc.FadeOutTRTiles name another effect
    // instead.
    const char* kSheet = "cc.Grid3DAction";
    const char* kTiles = "cc.TiledGrid3DAction";
    // Within the array each base precedes the rows naming it: cc.GridBase before cc.Grid3D,
    // cc.FlipX3D before cc.FlipY3D, and cc.FadeOutUpTiles before cc.FadeOutDownTiles.
    const ClassBinding classes[] = {
        effect<NodeGrid>("NodeGrid", "cc.NodeGrid", "cc.Node", kNodeGridFunctions),
        effect<GridBase>("GridBase", "cc.GridBase", "cc.Ref", kGridBaseFunctions),
        effect<Grid3D>("Grid3D", "cc.Grid3D", "cc.GridBase", kGrid3DFunctions),
        effect<TiledGrid3D>("TiledGrid3D", "cc.TiledGrid3D", "cc.GridBase", kTiledGrid3DFunctions),
        effect<Grid3DAction>("Grid3DAction", kSheet, "cc.GridAction", kGrid3DActionFunctions),
        effect<TiledGrid3DAction>("TiledGrid3DAction", kTiles, "cc.GridAction", kNoFunctions),
        effect<AccelDeccelAmplitude>("AccelDeccelAmplitude", "cc.AccelDeccelAmplitude", "cc.ActionInterval",
                                     amplitudeActionFunctions<&AccelDeccelAmplitude::create>()),
        effect<AccelAmplitude>("AccelAmplitude", "cc.AccelAmplitude", "cc.ActionInterval",
                               amplitudeActionFunctions<&AccelAmplitude::create>()),
        effect<DeccelAmplitude>("DeccelAmplitude", "cc.DeccelAmplitude", "cc.ActionInterval",
                                amplitudeActionFunctions<&DeccelAmplitude::create>()),
        effect<StopGrid>("StopGrid", "cc.StopGrid", "cc.ActionInstant", createOnly<&StopGrid::create>()),
        effect<ReuseGrid>("ReuseGrid", "cc.ReuseGrid", "cc.ActionInstant", createOnly<&ReuseGrid::create>()),
        effect<Waves3D>("Waves3D", "cc.Waves3D", kSheet, withAmplitude<Waves3D, &Waves3D::create>()),
        effect<FlipX3D>("FlipX3D", "cc.FlipX3D", kSheet, createOnly<&FlipX3D::create>()),
        effect<FlipY3D>("FlipY3D", "cc.FlipY3D", "cc.FlipX3D", createOnly<&FlipY3D::create>()),
        effect<Lens3D>("Lens3D", "cc.Lens3D", kSheet, kLens3DFunctions),
        effect<Ripple3D>("Ripple3D", "cc.Ripple3D", kSheet, withAmplitudeAndPosition<Ripple3D, &Ripple3D::create>()),
        effect<Shaky3D>("Shaky3D", "cc.Shaky3D", kSheet, createOnly<&Shaky3D::create>()),
        effect<Liquid>("Liquid", "cc.Liquid", kSheet, withAmplitude<Liquid, &Liquid::create>()),
        effect<Waves>("Waves", "cc.Waves", kSheet, withAmplitude<Waves, &Waves::create>()),
        effect<Twirl>("Twirl", "cc.Twirl", kSheet, withAmplitudeAndPosition<Twirl, &Twirl::create>()),
        effect<PageTurn3D>("PageTurn3D", "cc.PageTurn3D", kSheet, createOnly<&PageTurn3D::create>()),
        effect<ShakyTiles3D>("ShakyTiles3D", "cc.ShakyTiles3D", kTiles, createOnly<&ShakyTiles3D::create>()),
        effect<ShatteredTiles3D>("ShatteredTiles3D", "cc.ShatteredTiles3D", kTiles,
                                 createOnly<&ShatteredTiles3D::create>()),
        effect<ShuffleTiles>("ShuffleTiles", "cc.ShuffleTiles", kTiles, createOnly<&ShuffleTiles::create>()),
        effect<FadeOutTRTiles>("FadeOutTRTiles", "cc.FadeOutTRTiles", kTiles, kFadeOutTRTilesFunctions),
        effect<FadeOutBLTiles>("FadeOutBLTiles", "cc.FadeOutBLTiles", "cc.FadeOutTRTiles",
                               createOnly<&FadeOutBLTiles::create>()),
        effect<FadeOutUpTiles>("FadeOutUpTiles", "cc.FadeOutUpTiles", "cc.FadeOutTRTiles",
                               createOnly<&FadeOutUpTiles::create>()),
        effect<FadeOutDownTiles>("FadeOutDownTiles", "cc.FadeOutDownTiles", "cc.FadeOutUpTiles",
                                 createOnly<&FadeOutDownTiles::create>()),
        effect<TurnOffTiles>("TurnOffTiles", "cc.TurnOffTiles", kTiles, kTurnOffTilesFunctions),
        effect<WavesTiles3D>("WavesTiles3D", "cc.WavesTiles3D", kTiles,
                             withAmplitude<WavesTiles3D, &WavesTiles3D::create>()),
        effect<JumpTiles3D>("JumpTiles3D", "cc.JumpTiles3D", kTiles, withAmplitude<JumpTiles3D, &JumpTiles3D::create>()),
        effect<SplitRows>("SplitRows", "cc.SplitRows", kTiles, createOnly<&SplitRows::create>()),
        effect<SplitCols>("SplitCols", "cc.SplitCols", kTiles, createOnly<&SplitCols::create>()),
    };
    // 33 rows, counted from the array size, so the list can grow without touching this call.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}
