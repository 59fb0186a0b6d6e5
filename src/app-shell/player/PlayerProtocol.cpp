/*
 * Keeps the current player in a file-local pointer that each new player takes and that its
 * destructor clears.
 */
#include "src/app-shell/player/PlayerProtocol.h"

#include "engine/base/ScriptSupport.h"

namespace player {

namespace {
PlayerProtocol* g_player = nullptr;
}

PlayerProtocol::PlayerProtocol() {
    if (g_player) engine::assertScriptCompatible("CAN NOT CREATE MORE PLAYER INSTANCE");
    g_player = this;
}

PlayerProtocol::~PlayerProtocol() {
    // Cleared only when this player is still the current one, so a later player stays current.
    if (g_player == this) g_player = nullptr;
}

PlayerProtocol* PlayerProtocol::getInstance() { return g_player; }

}  // namespace player
