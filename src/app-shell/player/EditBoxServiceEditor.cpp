/*
 * Hands an engine edit box's editing to the window's edit-box service: open sets the font, format
 * and handlers and shows the field, and close clears both handlers before hiding it.
 */
#include "src/app-shell/player/EditBoxServiceEditor.h"

#include <cmath>

namespace player {

void EditBoxServiceEditor::open(const engine::Rect& windowRect, const std::string& text, const Style& style,
                                std::function<void(const std::string&)> onChange, std::function<void()> onReturn) {
    // The service takes points at its window's 96 pixels per inch.
    const int points = static_cast<int>(std::lround(style.fontPixels * 72.0 / PlayerEditBoxServiceWin::kPixelsPerInch));
    // Pixels become points at 72 per inch: 16 pixels at 96 per inch give lround(12.0) = 12 points.
    service->setFont(style.fontName, points);
    service->setInputFormat(style.password ? PlayerEditBoxServiceProtocol::kPasswordFormat
                                           : PlayerEditBoxServiceProtocol::kTextFormat);
    service->setChangeHandler(std::move(onChange));
    // The service passes its text to the return handler; onReturn takes none, so that text is
    // dropped here.
    service->setReturnHandler([onReturn](const std::string&) { onReturn(); });
    if (style.multiLine)
        service->showMultiLineEditBox(windowRect);
    else
        service->showSingleLineEditBox(windowRect);
    service->setText(text);  // the field shown last
}

void EditBoxServiceEditor::setText(const std::string& text) { service->setText(text); }

void EditBoxServiceEditor::close() {
    service->setChangeHandler(nullptr);
    service->setReturnHandler(nullptr);
    service->hide();
}

}  // namespace player
