// Stand-in for the engine's generated extension classes of "cc".
#include "engine/extension/AssetsManager.h"
#include "engine/extension/AssetsManagerEx.h"
#include "engine/extension/Control.h"
#include "engine/particles/ParticleSystem3D.h"
#include "engine/extension/ScrollView.h"
#include "engine/lua/Bind.h"
#include "engine/lua/ClassRegistrar.h"
#include "src/engine-bindings/modules/GeneratedClasses.h"
#include "src/script-runtime/LuaBasicConversions.h"

using namespace engine::extension;
using namespace modules;
using namespace binding;

namespace {

using engine::lua::bind;
using engine::lua::bindClass;
using engine::lua::bindSelf;
using engine::lua::classForms;
using engine::lua::forms;
using engine::lua::Member;
using engine::lua::OnClass;
using engine::lua::WithSelf;

// A free function taking only the view size, so it can sit beside ScrollView::create as one of the
// forms of "create" below.
ScrollView* scrollViewOf(const engine::Size& size) { return ScrollView::create(size); }
// The form of setContentOffset that takes the offset alone; it shares the "setContentOffset" entry
// with the member function.
void setOffset(ScrollView* self, const engine::Vec2& offset) { self->setContentOffset(offset); }
// Lua numbers arrive as double, so each index helper converts with engine::lua::toIntegral to
// ssize_t before calling the table view; the three helpers differ only in the method they call.
TableViewCell* cellAt(TableView* self, double idx) { return self->cellAtIndex(engine::lua::toIntegral<ssize_t>(idx)); }
engine::Size cellSizeAt(TableView* self, double idx) { return self->cellSizeAtIndex(engine::lua::toIntegral<ssize_t>(idx)); }
void touchCellAt(TableView* self, double idx) { self->touchCell(engine::lua::toIntegral<ssize_t>(idx)); }

// Methods of cc.Control: "create" goes through bindClass and every other entry through bind; like
// each table here it ends with the {nullptr, nullptr} entry that marks the end of a luaL_Reg
// array.
const luaL_Reg kControlFunctions[] = {
    {"create", bindClass<&Control::create>},
    {"sendActionsForControlEvents", bind<&Control::sendActionsForControlEvents>},
    {"setEnabled", bind<&Control::setEnabled>},
    {"isEnabled", bind<&Control::isEnabled>},
    {"setHighlighted", bind<&Control::setHighlighted>},
    {"isHighlighted", bind<&Control::isHighlighted>},
    {"setSelected", bind<&Control::setSelected>},
    {"isSelected", bind<&Control::isSelected>},
    {"isTouchInside", bind<&Control::isTouchInside>},
    {nullptr, nullptr},
};

// Two entries take more than one argument form: "create" lists two class-table forms and
// "setContentOffset" two instance forms.
const luaL_Reg kScrollViewFunctions[] = {
    {"create", classForms<OnClass<&scrollViewOf>, OnClass<&ScrollView::create>>},
    {"getViewSize", bind<&ScrollView::getViewSize>},
    {"setViewSize", bind<&ScrollView::setViewSize>},
    {"getContainer", bind<&ScrollView::getContainer>},
    {"getContainerSize", bind<&ScrollView::getContainerSize>},
    {"setContentOffset", forms<WithSelf<&setOffset>, Member<&ScrollView::setContentOffset>>},
    {"setContentOffsetInDuration", bind<&ScrollView::setContentOffsetInDuration>},
    {"getContentOffset", bind<&ScrollView::getContentOffset>},
    {"setZoomScale", bind<&ScrollView::setZoomScale>},
    {"getZoomScale", bind<&ScrollView::getZoomScale>},
    {"minContainerOffset", bind<&ScrollView::minContainerOffset>},
    {"maxContainerOffset", bind<&ScrollView::maxContainerOffset>},
    {"setDirection", bind<&ScrollView::setDirection>},
    {"getDirection", bind<&ScrollView::getDirection>},
    {"setBounceable", bind<&ScrollView::setBounceable>},
    {"isBounceable", bind<&ScrollView::isBounceable>},
    {"setTouchEnabled", bind<&ScrollView::setTouchEnabled>},
    {"isTouchEnabled", bind<&ScrollView::isTouchEnabled>},
    {"setClippingToBounds", bind<&ScrollView::setClippingToBounds>},
    {"isClippingToBounds", bind<&ScrollView::isClippingToBounds>},
    {"isDragging", bind<&ScrollView::isDragging>},
    {"isTouchMoved", bind<&ScrollView::isTouchMoved>},
    {nullptr, nullptr},
};

// No "create" here; the three index methods go through the helpers above instead of binding
// TableView members directly.
const luaL_Reg kTableViewFunctions[] = {
    {"reloadData", bind<&TableView::reloadData>},
    {"numberOfCells", bind<&TableView::numberOfCells>},
    {"cellAtIndex", bindSelf<&cellAt>},
    {"cellSizeAtIndex", bindSelf<&cellSizeAt>},
    {"touchCell", bindSelf<&touchCellAt>},
    {"dequeueCell", bind<&TableView::dequeueCell>},
    {"setVerticalFillOrder", bind<&TableView::setVerticalFillOrder>},
    {"getVerticalFillOrder", bind<&TableView::getVerticalFillOrder>},
    {nullptr, nullptr},
};
// "create" and "new" are the same binding, so both names make a cell through
// TableViewCell::create.
const luaL_Reg kCellFunctions[] = {
    {"create", bindClass<&TableViewCell::create>},
    {"new", bindClass<&TableViewCell::create>},
    {"reset", bind<&TableViewCell::reset>},
    {"getIdx", bind<&TableViewCell::getIdx>},
    {"setIdx", bind<&TableViewCell::setIdx>},
    {nullptr, nullptr},
};
// Only the generated "create", which pushes the result under the script type found by
// scriptTypeNameOf, with "cc.Ref" as fallback.
const luaL_Reg kParticleSystemFunctions[] = {{"create", generatedCreate<ParticleSystem3D>}, {nullptr, nullptr}};
// An empty table, for ParticlePool, which gets no functions.
const luaL_Reg kNoFunctions[] = {{nullptr, nullptr}};

}  // namespace

// Returns 0 and registers nothing for a null state; otherwise declares all six classes in "cc" and
// returns 1.
int register_all_engine_extension(lua_State* L) {
    if (!L) return 0;
    // Each entry gives the name in the module, the script type, its base (empty for none), the C++
    // type and the functions; cc.ScrollView comes before cc.TableView, which names it as base.
    const engine::lua::ClassBinding classes[] = {
        {"Control", "cc.Control", "cc.Node", &typeid(Control), kControlFunctions},
        {"ScrollView", "cc.ScrollView", "cc.Node", &typeid(ScrollView), kScrollViewFunctions},
        {"TableView", "cc.TableView", "cc.ScrollView", &typeid(TableView), kTableViewFunctions},
        {"TableViewCell", "cc.TableViewCell", "cc.Node", &typeid(TableViewCell), kCellFunctions},
        {"ParticleSystem3D", "cc.ParticleSystem3D", "cc.Node", &typeid(ParticleSystem3D), kParticleSystemFunctions},
        {"ParticlePool", "cc.ParticlePool", "", &typeid(ParticlePool), kNoFunctions},
    };
    // The count comes from the array size, six here, so adding an entry needs no other change.
    engine::lua::registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}
