/*
 * Keeps a record for each of two edit fields, one single-line and one multi-line. When a window is
 * given and the platform can create them, it also keeps a platform edit field for each. Showing a
 * field stores its rectangle, shows and focuses the platform field, and starts a per-frame
 * callback that pumps both fields' input; hide stops that callback. The setters update the record
 * and any platform field, while getText reads the platform field when there is one and otherwise
 * the record. One heap font is shared by both records and replaced on every setFont.
 */
#include "src/app-shell/player/PlayerEditBoxServiceWin.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace player {

namespace {
constexpr unsigned kErrorInvalidParameter = 87;
}

PlayerEditBoxServiceWin::PlayerEditBoxServiceWin(engine::NativeWindow window) : hwnd(window) {
    singleLineEdit.multiLine = false;
    multiLineEdit.multiLine = true;
    // With window 0, or when a field reports it is not valid, that pointer stays null and only the
    // records change.
    if (window != 0) {
        singleLineField.reset(new platform::x11::EditField(window, false));
        multiLineField.reset(new platform::x11::EditField(window, true));
        if (!singleLineField->valid()) singleLineField.reset();
        if (!multiLineField->valid()) multiLineField.reset();
    }
}

PlayerEditBoxServiceWin::~PlayerEditBoxServiceWin() {
    // The per-frame callback captures this, so it is unscheduled before the object goes.
    schedulePump(false);
    detachFont();
}

platform::x11::EditField* PlayerEditBoxServiceWin::fieldOf(const EditWindow* edit) const {
    if (edit == &singleLineEdit) return singleLineField.get();
    if (edit == &multiLineEdit) return multiLineField.get();
    return nullptr;
}

void PlayerEditBoxServiceWin::show(EditWindow& edit, const engine::Rect& rect) {
    // Coordinates are truncated to whole pixels; for example, 10.7 becomes 10.
    edit.x = static_cast<int>(rect.origin.x);
    edit.y = static_cast<int>(rect.origin.y);
    edit.width = static_cast<int>(rect.size.width);
    edit.height = static_cast<int>(rect.size.height);
    edit.visible = true;
    focus = &edit;
    if (platform::x11::EditField* field = fieldOf(&edit)) {
        field->place(edit.x, edit.y, edit.width, edit.height);
        field->show();
        field->focus();
        // Pumping starts only when a platform field exists, so record-only fields schedule
        // nothing.
        schedulePump(true);
    }
}

void PlayerEditBoxServiceWin::hide() {
    for (EditWindow* edit : {&singleLineEdit, &multiLineEdit}) {
        edit->visible = false;
        if (platform::x11::EditField* field = fieldOf(edit)) field->hide();
    }
    focus = nullptr;
    schedulePump(false);
}

void PlayerEditBoxServiceWin::setText(const std::string& text) {
    // With no focus, as after hide, the text goes to the single-line field.
    EditWindow* edit = focus == &multiLineEdit ? &multiLineEdit : &singleLineEdit;
    edit->text = text;
    if (platform::x11::EditField* field = fieldOf(edit)) field->setText(text);
}

std::string PlayerEditBoxServiceWin::getText() const {
    const EditWindow* edit = focus == &multiLineEdit ? &multiLineEdit : &singleLineEdit;
    // The record's text is not refreshed from the platform field here; it only holds what setText
    // stored.
    if (platform::x11::EditField* field = fieldOf(edit)) {
        field->pump();  // what was typed since the last frame
        return field->text();
    }
    return edit->text;
}

void PlayerEditBoxServiceWin::setReturnHandler(std::function<void(const std::string&)> handler) {
    // The multi-line field gets no return handler.
    if (singleLineField) singleLineField->setReturnHandler(std::move(handler));
}

void PlayerEditBoxServiceWin::setChangeHandler(std::function<void(const std::string&)> handler) {
    for (platform::x11::EditField* field : {singleLineField.get(), multiLineField.get()})
        if (field) field->setChangeHandler(handler);
}

void PlayerEditBoxServiceWin::setInputFormat(int format) {
    inputFormat = format;
    for (platform::x11::EditField* field : {singleLineField.get(), multiLineField.get()})
        if (field) field->setMasked(format == kPasswordFormat);
}

void PlayerEditBoxServiceWin::schedulePump(bool on) {
    // The flag keeps at most one schedule, and repeated calls with the same value do nothing.
    if (on == pumping) return;
    pumping = on;
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    if (!on) {
        scheduler->unscheduleUpdate(this);
        return;
    }
    // The callback is keyed by this, which is what unscheduleUpdate(this) above removes.
    scheduler->schedulePerFrame(
        [this](float) {
            if (singleLineField) singleLineField->pump();
            if (multiLineField) multiLineField->pump();
        },
        this, 0, false);
}

void PlayerEditBoxServiceWin::showSingleLineEditBox(const engine::Rect& rect) { show(singleLineEdit, rect); }

void PlayerEditBoxServiceWin::showMultiLineEditBox(const engine::Rect& rect) { show(multiLineEdit, rect); }

void PlayerEditBoxServiceWin::detachFont() {
    singleLineEdit.font = nullptr;
    multiLineEdit.font = nullptr;
    delete font;
    font = nullptr;
}

void PlayerEditBoxServiceWin::setFont(const std::string& name, int size) {
    // The old font is released first, so a face name that is too long leaves no font at all.
    detachFont();
    if (name.size() > kMaxFaceName) {
        engine::log("PlayerEditBoxServiceWin::setFont() - create HFONT for font \"%s\" failed, error code = 0x%08x",
                    name.c_str(), kErrorInvalidParameter);
        return;
    }
    font = new EditFont();
    font->faceName = name;
    // Points to pixels, rounded to the nearest pixel.
    font->height = static_cast<int>(std::lround(static_cast<double>(size) * kPixelsPerInch / 72.0));
    // Example of the height above: size 12 gives 12 * 96 / 72 = 16 pixels, and size 10 gives
    // 13.33, which rounds to 13.
    font->weight = 400;
    singleLineEdit.font = font;
    multiLineEdit.font = font;
    // The platform fields get only the name and the pixel height; the weight stays in the record.
    for (platform::x11::EditField* field : {singleLineField.get(), multiLineField.get()})
        if (field) field->setFont(name, font->height);
}

}  // namespace player
