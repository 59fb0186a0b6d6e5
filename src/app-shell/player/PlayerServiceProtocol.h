#pragma once
// Base of every desktop service the player offers for the main window.

namespace player {

class PlayerServiceProtocol {
public:
    virtual ~PlayerServiceProtocol() = default;
};

}  // namespace player
