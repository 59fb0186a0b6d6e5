#pragma once
// The player of the main window: creates its five services for the window
// and hands them out. One per process; it lives until the process ends. The
// engine's edit boxes edit through its edit-box service.
#include "engine/base/Ref.h"
#include <memory>

#include "engine/view/WindowProcedure.h"
#include "src/app-shell/player/EditBoxServiceEditor.h"
#include "src/app-shell/player/PlayerEditBoxServiceWin.h"
#include "src/app-shell/player/PlayerFileDialogServiceWin.h"
#include "src/app-shell/player/PlayerMenuServiceWin.h"
#include "src/app-shell/player/PlayerMessageBoxServiceWin.h"
#include "src/app-shell/player/PlayerProtocol.h"
#include "src/app-shell/player/PlayerTaskServiceWin.h"

namespace player {

class PlayerWin : public PlayerProtocol, public engine::Ref {
public:
    /// The player of `hwnd` with its services; null (and reported) when a
    /// player exists already.
    static PlayerWin* create(engine::NativeWindow hwnd);
    ~PlayerWin() override;

    PlayerFileDialogServiceProtocol* getFileDialogService() override { return fileDialogService; }
    PlayerMessageBoxServiceProtocol* getMessageBoxService() override { return messageBoxService; }
    PlayerMenuServiceProtocol* getMenuService() override { return menuService; }
    PlayerEditBoxServiceProtocol* getEditBoxService() override { return editBoxService; }
    PlayerTaskServiceProtocol* getTaskService() override { return taskService; }

    engine::NativeWindow getWindow() const { return hwnd; }

protected:
    PlayerWin() = default;
    void initServices();

    PlayerMenuServiceWin* menuService = nullptr;
    PlayerMessageBoxServiceWin* messageBoxService = nullptr;
    PlayerFileDialogServiceWin* fileDialogService = nullptr;
    PlayerEditBoxServiceWin* editBoxService = nullptr;
    PlayerTaskServiceWin* taskService = nullptr;
    std::unique_ptr<EditBoxServiceEditor> editBoxEditor;  // installed for the engine's edit boxes
    engine::NativeWindow hwnd = 0;
};

}  // namespace player
