#pragma once
// Text edit fields laid over the game view.
#include <string>

#include "engine/base/Geometry.h"
#include "src/app-shell/player/PlayerServiceProtocol.h"

namespace player {

class PlayerEditBoxServiceProtocol : public PlayerServiceProtocol {
public:
    /// Places the field at `rect` (window pixels), shows it and focuses it.
    virtual void showSingleLineEditBox(const engine::Rect& rect) = 0;
    virtual void showMultiLineEditBox(const engine::Rect& rect) = 0;
    virtual void hide() = 0;
    virtual void setText(const std::string& text) = 0;
    virtual void setFont(const std::string& name, int size) = 0;
    virtual void setFontColor(unsigned color) = 0;
    /// What the fields show of their text: the text itself, or a star per
    /// character (kPasswordFormat).
    virtual void setInputFormat(int format) = 0;

    static constexpr int kTextFormat = 0;
    static constexpr int kPasswordFormat = 1;
};

}  // namespace player
