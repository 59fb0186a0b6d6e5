/*
 * Builds the one player for a window and wires up its services: create refuses when any player
 * exists, initServices makes the five services once and installs the edit-box editor, and the
 * destructor undoes both.
 */
#include "src/app-shell/player/PlayerWin.h"

#include "engine/base/ScriptSupport.h"

namespace player {

PlayerWin* PlayerWin::create(engine::NativeWindow hwnd) {
    // Checked before construction, because constructing a PlayerProtocol makes the new object the
    // current player.
    if (PlayerProtocol::getInstance()) {
        engine::assertScriptCompatible("CAN NOT CREATE MORE PLAYER INSTANCE");
        return nullptr;
    }
    auto* player = new PlayerWin();
    player->hwnd = hwnd;
    player->initServices();
    return player;
}

PlayerWin::~PlayerWin() {
    // Uninstalled only while the engine still uses this player's editor, so an editor installed by
    // other code is left in place.
    if (engine::ui::EditBox::getEditor() == editBoxEditor.get()) engine::ui::EditBox::setEditor(nullptr);
    editBoxEditor.reset();
    // The editor goes first because it was built on editBoxService.
    delete taskService;
    delete editBoxService;
    delete fileDialogService;
    delete messageBoxService;
    delete menuService;
}

void PlayerWin::initServices() {
    // menuService is made first, so its being set shows that the services already exist.
    if (menuService) {
        engine::assertScriptCompatible("CAN'T INITIALIZATION SERVICES MORE THAN ONCE");
        return;
    }
    menuService = new PlayerMenuServiceWin(hwnd);
    messageBoxService = new PlayerMessageBoxServiceWin(hwnd);
    fileDialogService = new PlayerFileDialogServiceWin(hwnd);
    editBoxService = new PlayerEditBoxServiceWin(hwnd);
    editBoxEditor.reset(new EditBoxServiceEditor(editBoxService));
    engine::ui::EditBox::setEditor(editBoxEditor.get());
    taskService = new PlayerTaskServiceWin(hwnd);
}

}  // namespace player
