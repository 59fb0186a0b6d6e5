/*
 * Forwards the callbacks of the extension widgets to Lua handlers. Each call looks up a handler
 * recorded in ScriptHandlerMgr for an owner object and a ScriptHandlerKind, and does nothing when
 * no Lua engine exists or no handler is recorded. Table view calls go through
 * LuaEngine::handleEvent, with the view and the cell or index packed as event data. The
 * data-source calls also read the handler's results back through a reader that checks the count
 * and pops what it read. The scroll view delegate instead sends a common event built from the
 * handler id, and the assets manager delegate keys its handlers under itself.
 */
#include "src/engine-bindings/extension/ExtensionDelegates.h"

#include "engine/base/ScriptSupport.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/tolua_fix.h"

using engine::ScriptHandlerKind;
using engine::ScriptHandlerMgr;
using engine::extension::ScrollView;
using engine::extension::TableView;
using engine::extension::TableViewCell;

namespace {

// Every sender checks for a null result and then drops the callback instead of creating an engine.
engine::LuaEngine* scriptEngine() { return engine::LuaEngine::getInstanceIfCreated(); }

// A null owner counts as having no handler; otherwise a handler id of 0 means nothing is recorded
// for that kind.
bool hasHandler(void* owner, ScriptHandlerKind kind) {
    return owner && ScriptHandlerMgr::getInstance()->getObjectHandler(owner, kind) != 0;
}

// Kinds 21 to 26: the view, and the cell for 23 to 26.
void sendTableViewEvent(ScriptHandlerKind kind, engine::Ref* view, engine::Ref* cell) {
    engine::LuaEngine* engine = scriptEngine();
    if (!engine || !hasHandler(view, kind)) return;
    // Both event records are locals passed by address, so a handler can use them only while
    // handleEvent runs.
    engine::LuaTableViewEventData eventData(cell);
    engine::BasicScriptEventData data(view, &eventData);
    engine->handleEvent(kind, &data);
}

// Kinds 27 to 29: the view and (for 27 and 28) the index, with results.
bool askDataSource(ScriptHandlerKind kind, TableView* table, ssize_t* idx, int numResults,
                   const engine::LuaStack::ResultReader& reader) {
    engine::LuaEngine* engine = scriptEngine();
    // On this early return the reader never runs, so each caller returns its preset result: a
    // default-constructed size, a null cell or a count of 0.
    if (!engine || !hasHandler(table, kind)) return false;
    // The index goes by address; numberOfCellsInTableView passes null because it has no index.
    engine::LuaTableViewEventData eventData(idx);
    engine::BasicScriptEventData data(table, &eventData);
    return engine->handleEvent(kind, &data, numResults, reader) != 0;
}

}  // namespace

engine::Size LUA_TableViewDataSource::tableCellSizeForIndex(TableView* table, ssize_t idx) {
    // Default-constructed, and returned unchanged when no handler answers or the result count is
    // wrong.
    engine::Size size;
    askDataSource(ScriptHandlerKind::TableCellSizeForIndex, table, &idx, 2, [&size](lua_State* L, int numReturn) {
        // Any other count pops everything the handler returned, which keeps the Lua stack
        // balanced, and leaves the default size.
        if (numReturn != 2) {
            engine::assertScriptCompatible("tableCellSizeForIndex return count error");
            lua_pop(L, numReturn);
            return;
        }
        // The last result first: (width, height).
        size.height = static_cast<float>(lua_tonumber(L, -1));
        // Example: a handler returning 100, 40 leaves 40 at -1 and 100 at -2, giving width 100 and
        // height 40; lua_tonumber reads a non-number as 0.
        size.width = static_cast<float>(lua_tonumber(L, -2));
        lua_pop(L, 2);
    });
    return size;
}

TableViewCell* LUA_TableViewDataSource::tableCellAtIndex(TableView* table, ssize_t idx) {
    // Stays null unless the handler returns exactly one value that is a cc.TableViewCell engine
    // object.
    TableViewCell* cell = nullptr;
    askDataSource(ScriptHandlerKind::TableCellAtIndex, table, &idx, 1, [&cell](lua_State* L, int numReturn) {
        if (numReturn != 1) {
            engine::assertScriptCompatible("tableCellAtIndex return count error");
            lua_pop(L, numReturn);
            return;
        }
        // Only an engine object that is a cell counts as one; a userdata of
        // another library holds no engine object at all.
        cell = static_cast<TableViewCell*>(toluafix_castable_object(L, -1, "cc.TableViewCell"));
        // The pointer is taken before the pop, which removes only the stack slot.
        lua_pop(L, 1);
    });
    return cell;
}

ssize_t LUA_TableViewDataSource::numberOfCellsInTableView(TableView* table) {
    ssize_t count = 0;
    askDataSource(ScriptHandlerKind::TableViewNumberOfCells, table, nullptr, 1, [&count](lua_State* L, int numReturn) {
        if (numReturn != 1) {
            engine::assertScriptCompatible("numberOfCellsInTableView return count error");
            lua_pop(L, numReturn);
            return;
        }
        // lua_tointeger reads a non-number as 0, which gives an empty table; a result of 12 gives
        // 12 cells.
        count = static_cast<ssize_t>(lua_tointeger(L, -1));
        lua_pop(L, 1);
    });
    return count;
}

// Scroll and zoom use the same path as the cell events, with a null cell, so the handler is looked
// up under the view passed in.
void LUA_TableViewDelegate::scrollViewDidScroll(ScrollView* view) {
    sendTableViewEvent(ScriptHandlerKind::ScrollViewScroll, view, nullptr);
}

void LUA_TableViewDelegate::scrollViewDidZoom(ScrollView* view) {
    sendTableViewEvent(ScriptHandlerKind::ScrollViewZoom, view, nullptr);
}

// For the cell events, too, the handler is keyed on the table and not on the cell.
void LUA_TableViewDelegate::tableCellTouched(TableView* table, TableViewCell* cell) {
    sendTableViewEvent(ScriptHandlerKind::TableCellTouched, table, cell);
}

void LUA_TableViewDelegate::tableCellHighlight(TableView* table, TableViewCell* cell) {
    sendTableViewEvent(ScriptHandlerKind::TableCellHighlight, table, cell);
}

void LUA_TableViewDelegate::tableCellUnhighlight(TableView* table, TableViewCell* cell) {
    sendTableViewEvent(ScriptHandlerKind::TableCellUnhighlight, table, cell);
}

void LUA_TableViewDelegate::tableCellWillRecycle(TableView* table, TableViewCell* cell) {
    sendTableViewEvent(ScriptHandlerKind::TableCellWillRecycle, table, cell);
}

namespace {
// Unlike sendTableViewEvent, this builds a common event from the handler id and a string, so the
// view itself is not packed into the event data.
void sendScrollViewEvent(ScrollView* view, ScriptHandlerKind kind) {
    engine::LuaEngine* engine = scriptEngine();
    if (!engine || !view) return;
    int handler = ScriptHandlerMgr::getInstance()->getObjectHandler(view, kind);
    if (handler == 0) return;
    engine::CommonScriptEventData data(handler, "");
    engine::ScriptEvent event(engine::kCommonEvent, &data);
    engine->sendEvent(&event);
}
}  // namespace

void LuaScrollViewDelegate::scrollViewDidScroll(ScrollView* view) {
    sendScrollViewEvent(view, ScriptHandlerKind::ScrollViewScroll);
}

void LuaScrollViewDelegate::scrollViewDidZoom(ScrollView* view) {
    sendScrollViewEvent(view, ScriptHandlerKind::ScrollViewZoom);
}

namespace {
// The value is a copy on this frame, passed by address, so a handler can read it only during
// handleEvent.
void sendAssetsManagerEvent(void* delegate, ScriptHandlerKind kind, int value) {
    engine::LuaEngine* engine = scriptEngine();
    if (!engine || !hasHandler(delegate, kind)) return;
    engine::BasicScriptEventData data(delegate, &value);
    engine->handleEvent(kind, &data);
}
}  // namespace

LuaAssetsManagerDelegateProtocol::~LuaAssetsManagerDelegateProtocol() {
    // The cast to Ref gives the same base address that the senders below use, so removal hits the
    // entries they look up.
    ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(static_cast<engine::Ref*>(this));
}

// The error code is narrowed to int so it travels in the same int slot as the progress percent.
void LuaAssetsManagerDelegateProtocol::onError(ErrorCode errorCode) {
    sendAssetsManagerEvent(static_cast<engine::Ref*>(this), ScriptHandlerKind::AssetsManagerError,
                           static_cast<int>(errorCode));
}

void LuaAssetsManagerDelegateProtocol::onProgress(int percent) {
    sendAssetsManagerEvent(static_cast<engine::Ref*>(this), ScriptHandlerKind::AssetsManagerProgress, percent);
}

// Success has no payload; 0 fills the int slot.
void LuaAssetsManagerDelegateProtocol::onSuccess() {
    sendAssetsManagerEvent(static_cast<engine::Ref*>(this), ScriptHandlerKind::AssetsManagerSuccess, 0);
}
