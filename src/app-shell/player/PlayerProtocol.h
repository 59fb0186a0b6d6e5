#pragma once
// The player: the set of native desktop services of the main window (menus,
// message box, file dialogs, edit box, tasks). At most one per process.
#include "src/app-shell/player/PlayerEditBoxServiceProtocol.h"
#include "src/app-shell/player/PlayerFileDialogServiceProtocol.h"
#include "src/app-shell/player/PlayerMenuServiceProtocol.h"
#include "src/app-shell/player/PlayerMessageBoxServiceProtocol.h"
#include "src/app-shell/player/PlayerTaskServiceProtocol.h"

namespace player {

class PlayerProtocol {
public:
    virtual ~PlayerProtocol();

    virtual PlayerFileDialogServiceProtocol* getFileDialogService() = 0;
    virtual PlayerMessageBoxServiceProtocol* getMessageBoxService() = 0;
    virtual PlayerMenuServiceProtocol* getMenuService() = 0;
    virtual PlayerEditBoxServiceProtocol* getEditBoxService() = 0;
    virtual PlayerTaskServiceProtocol* getTaskService() = 0;

    /// The current player, or null.
    static PlayerProtocol* getInstance();

protected:
    /// Becomes the current player; a second one is a programming error.
    PlayerProtocol();
};

}  // namespace player
