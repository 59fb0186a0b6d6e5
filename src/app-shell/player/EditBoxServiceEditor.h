#pragma once
// The editor of the engine's edit boxes on the window's edit-box service: an
// edit box being edited opens the service's single-line field (the
// multi-line one for boxes that take several lines) over itself, with its
// font, text and password mode; the field's changes and its Enter go back
// to the box.
#include "engine/ui/EditBox.h"
#include "src/app-shell/player/PlayerEditBoxServiceWin.h"

namespace player {

class EditBoxServiceEditor : public engine::ui::EditBoxEditor {
public:
    explicit EditBoxServiceEditor(PlayerEditBoxServiceWin* service) : service(service) {}

    void open(const engine::Rect& windowRect, const std::string& text, const Style& style,
              std::function<void(const std::string&)> onChange, std::function<void()> onReturn) override;
    void setText(const std::string& text) override;
    void close() override;

private:
    PlayerEditBoxServiceWin* service;  // not owned: the player keeps both
};

}  // namespace player
