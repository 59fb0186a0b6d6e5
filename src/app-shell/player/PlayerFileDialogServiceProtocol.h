#pragma once
// File and folder choosers owned by the main window. Paths are UTF-8; an
// empty result means the user cancelled.
#include <string>
#include <vector>

#include "src/app-shell/player/PlayerServiceProtocol.h"

namespace player {

class PlayerFileDialogServiceProtocol : public PlayerServiceProtocol {
public:
    /// `extensions`: groups separated by ";", each "description|pattern,pattern"
    /// or a bare pattern list; empty: every file.
    virtual std::string openFile(const std::string& title, const std::string& directory,
                                 const std::string& extensions) = 0;
    virtual std::vector<std::string> openMultiple(const std::string& title, const std::string& directory,
                                                  const std::string& extensions) = 0;
    virtual std::string saveFile(const std::string& title, const std::string& path) = 0;
    virtual std::string openDirectory(const std::string& title, const std::string& directory) = 0;
};

}  // namespace player
