#pragma once
// File and folder choosers of the main window, shown through the platform's
// dialogs.
#include <vector>

#include "engine/view/WindowProcedure.h"
#include "platform/Dialogs.h"
#include "src/app-shell/player/PlayerFileDialogServiceProtocol.h"

namespace player {

class PlayerFileDialogServiceWin : public PlayerFileDialogServiceProtocol {
public:
    explicit PlayerFileDialogServiceWin(engine::NativeWindow hwnd) : hwnd(hwnd) {}

    std::string openFile(const std::string& title, const std::string& directory,
                         const std::string& extensions) override;
    std::vector<std::string> openMultiple(const std::string& title, const std::string& directory,
                                          const std::string& extensions) override;
    std::string saveFile(const std::string& title, const std::string& path) override;
    std::string openDirectory(const std::string& title, const std::string& directory) override;

    /// The type list of an extensions text: groups separated by ";", each a
    /// description and a pattern list around "|" (or the group for both),
    /// patterns separated by "," (kept with ";"). The dialog shows each entry
    /// as "description (patterns)"; an empty text gives "All Files (*.*)".
    static std::vector<platform::FileFilter> parseExtensions(const std::string& extensions);

private:
    std::vector<std::string> openMultipleInternal(const std::string& title, const std::string& directory,
                                                  const std::string& extensions, bool multiple);

    engine::NativeWindow hwnd;
};

}  // namespace player
