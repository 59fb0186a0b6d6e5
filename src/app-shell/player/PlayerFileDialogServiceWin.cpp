/*
 * Turns the service's arguments into platform dialog calls. The extensions text becomes a list of
 * description and pattern filters, and an empty folder becomes the current working folder. Both
 * open calls share one helper that asks for one file or many. openFile keeps only the first path
 * returned, while the save and folder choosers hand back the platform's result unchanged.
 */
#include "src/app-shell/player/PlayerFileDialogServiceWin.h"

#include <unistd.h>

#include <algorithm>

namespace player {

namespace {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        std::string::size_type end = text.find(separator, start);
        // Empty pieces are kept: "a;;b" gives "a", "", "b", and "" gives a single empty piece.
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// The initial folder: the given one, else the current one.
std::string initialFolder(const std::string& directory) {
    if (!directory.empty()) return directory;
    char buffer[4096];
    // If the current folder cannot be read, for example when its path does not fit the buffer, the
    // dialog gets an empty folder.
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

}  // namespace

std::vector<platform::FileFilter> PlayerFileDialogServiceWin::parseExtensions(const std::string& extensions) {
    std::vector<platform::FileFilter> filters;
    if (extensions.empty()) {
        filters.push_back({"All Files", "*.*"});
        return filters;
    }
    for (const std::string& group : split(extensions, ';')) {
        if (group.empty()) continue;  // "a;;b" or a final ";": no entry
        std::string description = group;
        // Without "|" the group serves as both description and patterns; for example, "*.txt"
        // gives {"*.txt", "*.txt"}.
        std::string patterns = group;
        std::string::size_type bar = group.find('|');
        if (bar != std::string::npos) {
            description = group.substr(0, bar);
            patterns = group.substr(bar + 1);
        }
        // Example: "Images|*.png,*.jpg" gives description "Images" and patterns "*.png;*.jpg".
        std::replace(patterns.begin(), patterns.end(), ',', ';');
        filters.push_back({description, patterns});
    }
    return filters;
}

std::vector<std::string> PlayerFileDialogServiceWin::openMultipleInternal(const std::string& title,
                                                                          const std::string& directory,
                                                                          const std::string& extensions,
                                                                          bool multiple) {
    // The platform's dialog hands back whole paths (folder and name joined)
    // and only existing files; a cancelled dialog gives none.
    return platform::showOpenFileDialog(hwnd, title, initialFolder(directory), parseExtensions(extensions), multiple);
}

std::string PlayerFileDialogServiceWin::openFile(const std::string& title, const std::string& directory,
                                                 const std::string& extensions) {
    std::vector<std::string> paths = openMultipleInternal(title, directory, extensions, false);
    // An empty list means the user cancelled, which is returned as an empty string.
    return paths.empty() ? std::string() : paths.front();
}

std::vector<std::string> PlayerFileDialogServiceWin::openMultiple(const std::string& title,
                                                                  const std::string& directory,
                                                                  const std::string& extensions) {
    return openMultipleInternal(title, directory, extensions, true);
}

std::string PlayerFileDialogServiceWin::saveFile(const std::string& title, const std::string& path) {
    return platform::showSaveFileDialog(hwnd, title, path);
}

std::string PlayerFileDialogServiceWin::openDirectory(const std::string& title, const std::string& directory) {
    return platform::showFolderDialog(hwnd, title, initialFolder(directory));
}

}  // namespace player
