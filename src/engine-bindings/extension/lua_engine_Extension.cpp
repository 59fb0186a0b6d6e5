// Script classes of the extension in "cc": the control, the scroll and
// table views with their cells, and the 3D particle system with its pool.
#include "src/engine-bindings/extension/ExtensionBindings.h"
#include "src/engine-bindings/common/NoFunctions.h"

#include "engine/extension/Control.h"
#include "engine/extension/ScrollView.h"
#include "src/script-runtime/binding/Bind.h"
#include "src/script-runtime/binding/ClassRegistrar.h"
#include "engine/particles/ParticleSystem3D.h"

using namespace engine::extension;
using namespace engine::lua;

namespace {

// Size-only create form: a function pointer carries no default arguments and cannot pick an
// overload, so create(size) gets its own wrapper, listed before the full ScrollView::create.
ScrollView* scrollViewOf(const engine::Size& size) { return ScrollView::create(size); }
// Same reason for setContentOffset: this form takes just the offset and leaves the rest to the
// method, while the Member form below takes its full argument list.
void setOffset(ScrollView* self, const engine::Vec2& offset) { self->setContentOffset(offset); }
// Script indices arrive as Lua numbers, hence double; toIntegral converts them to the ssize_t the
// table view takes, and bindSelf passes the view as self.
TableViewCell* cellAt(TableView* self, double idx) { return self->cellAtIndex(toIntegral<ssize_t>(idx)); }
engine::Size cellSizeAt(TableView* self, double idx) { return self->cellSizeAtIndex(toIntegral<ssize_t>(idx)); }
void touchCellAt(TableView* self, double idx) { self->touchCell(toIntegral<ssize_t>(idx)); }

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

// forms and classForms list alternative signatures under one script name; setZoomScale picks its
// two overloads through Method<> casts, since &ScrollView::setZoomScale alone would be ambiguous.
const luaL_Reg kScrollViewFunctions[] = {
    {"create", classForms<OnClass<&scrollViewOf>, OnClass<&ScrollView::create>>},
    {"getViewSize", bind<&ScrollView::getViewSize>},
    {"setViewSize", bind<&ScrollView::setViewSize>},
    {"getContainer", bind<&ScrollView::getContainer>},
    {"getContainerSize", bind<&ScrollView::getContainerSize>},
    {"setContentOffset", forms<WithSelf<&setOffset>, Member<&ScrollView::setContentOffset>>},
    {"setContentOffsetInDuration", bind<&ScrollView::setContentOffsetInDuration>},
    {"getContentOffset", bind<&ScrollView::getContentOffset>},
    {"setZoomScale", forms<Member<Method<ScrollView, void, float>(&ScrollView::setZoomScale)>,
                           Member<Method<ScrollView, void, float, bool>(&ScrollView::setZoomScale)>>},
    {"setZoomScaleInDuration", bind<&ScrollView::setZoomScaleInDuration>},
    {"isNodeVisible", bind<&ScrollView::isNodeVisible>},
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

// There is no create row; TableView is registered under cc.ScrollView and gets the scroll methods
// from there. cellAtIndex, cellSizeAtIndex and touchCell go through the double-to-ssize_t wrappers
// above, while the update, insert and remove rows bind the engine methods directly.
const luaL_Reg kTableViewFunctions[] = {
    {"reloadData", bind<&TableView::reloadData>},
    {"numberOfCells", bind<&TableView::numberOfCells>},
    {"cellAtIndex", bindSelf<&cellAt>},
    {"cellSizeAtIndex", bindSelf<&cellSizeAt>},
    {"touchCell", bindSelf<&touchCellAt>},
    {"dequeueCell", bind<&TableView::dequeueCell>},
    {"updateCellAtIndex", bind<&TableView::updateCellAtIndex>},
    {"insertCellAtIndex", bind<&TableView::insertCellAtIndex>},
    {"removeCellAtIndex", bind<&TableView::removeCellAtIndex>},
    {"setVerticalFillOrder", bind<&TableView::setVerticalFillOrder>},
    {"getVerticalFillOrder", bind<&TableView::getVerticalFillOrder>},
    {nullptr, nullptr},
};
// new is an alias of create, so both names build the cell the same way.
const luaL_Reg kCellFunctions[] = {
    {"create", bindClass<&TableViewCell::create>},
    {"new", bindClass<&TableViewCell::create>},
    {"reset", bind<&TableViewCell::reset>},
    {"getIdx", bind<&TableViewCell::getIdx>},
    {"setIdx", bind<&TableViewCell::setIdx>},
    {nullptr, nullptr},
};
// Only create is bound here.
const luaL_Reg kParticleSystemFunctions[] = {
    {"create", bindClass<&ParticleSystem3D::create>},
    {nullptr, nullptr},
};

}  // namespace

// Returns 0 when L is null; otherwise it registers the six classes into cc and returns 1.
int register_engine_extension_classes(lua_State* L) {
    if (!L) return 0;
    // ParticlePool has an empty parent name and the engineNoFunctions rows, so this table gives it
    // no parent and no methods of its own.
    const ClassBinding classes[] = {
        {"Control", "cc.Control", "cc.Node", &typeid(Control), kControlFunctions},
        {"ScrollView", "cc.ScrollView", "cc.Node", &typeid(ScrollView), kScrollViewFunctions},
        {"TableView", "cc.TableView", "cc.ScrollView", &typeid(TableView), kTableViewFunctions},
        {"TableViewCell", "cc.TableViewCell", "cc.Node", &typeid(TableViewCell), kCellFunctions},
        {"ParticleSystem3D", "cc.ParticleSystem3D", "cc.Node", &typeid(ParticleSystem3D),
         kParticleSystemFunctions},
        {"ParticlePool", "cc.ParticlePool", "", &typeid(ParticlePool), engineNoFunctions()},
    };
    // The count is computed from the array with sizeof, so a new row needs no other change.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}
