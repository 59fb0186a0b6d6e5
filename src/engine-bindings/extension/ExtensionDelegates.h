#pragma once
// Delegates of the extension widgets that forward each callback to the Lua
// handler recorded for it: a table view's data source and delegate and a
// scroll view's delegate look the handler up under the view; the assets
// manager's delegate under itself.
#include "engine/base/Ref.h"
#include "engine/extension/AssetsManager.h"
#include "engine/extension/AssetsManagerEx.h"
#include "engine/extension/Control.h"
#include "engine/extension/ScrollView.h"

class LUA_TableViewDataSource : public engine::Ref, public engine::extension::TableViewDataSource {
public:
    ~LUA_TableViewDataSource() override = default;
    engine::Size tableCellSizeForIndex(engine::extension::TableView* table, ssize_t idx) override;
    engine::extension::TableViewCell* tableCellAtIndex(engine::extension::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(engine::extension::TableView* table) override;
};

class LUA_TableViewDelegate : public engine::Ref, public engine::extension::TableViewDelegate {
public:
    ~LUA_TableViewDelegate() override = default;
    void scrollViewDidScroll(engine::extension::ScrollView* view) override;
    void scrollViewDidZoom(engine::extension::ScrollView* view) override;
    void tableCellTouched(engine::extension::TableView* table, engine::extension::TableViewCell* cell) override;
    void tableCellHighlight(engine::extension::TableView* table, engine::extension::TableViewCell* cell) override;
    void tableCellUnhighlight(engine::extension::TableView* table, engine::extension::TableViewCell* cell) override;
    void tableCellWillRecycle(engine::extension::TableView* table, engine::extension::TableViewCell* cell) override;
};

class LuaScrollViewDelegate : public engine::Ref, public engine::extension::ScrollViewDelegate {
public:
    ~LuaScrollViewDelegate() override = default;
    void scrollViewDidScroll(engine::extension::ScrollView* view) override;
    void scrollViewDidZoom(engine::extension::ScrollView* view) override;
};

class LuaAssetsManagerDelegateProtocol : public engine::Ref, public engine::extension::AssetsManagerDelegateProtocol {
public:
    /// Releases the handlers recorded under the delegate: it is never seen
    /// by Lua, so nothing else would.
    ~LuaAssetsManagerDelegateProtocol() override;
    void onError(ErrorCode errorCode) override;
    void onProgress(int percent) override;
    void onSuccess() override;
};
