#pragma once
// The dialogs as GTK shows them (platform/Dialogs.h describes what each one
// answers). Each returns false, with its result untouched, when the toolkit
// is not available; otherwise it waits until the user has answered.
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace platform {
namespace gtk {

/// `result` is empty when the box was closed without a button.
bool messageBox(WindowId owner, const std::string& caption, const std::string& text, MessageButtons buttons,
                std::optional<MessageResult>* result);
bool openFiles(WindowId owner, const std::string& title, const std::string& directory,
               const std::vector<FileFilter>& filters, bool multiple, std::vector<std::string>* chosen);
bool saveFile(WindowId owner, const std::string& title, const std::string& path, std::string* chosen);
bool chooseFolder(WindowId owner, const std::string& title, const std::string& directory, std::string* chosen);
bool inputBox(WindowId owner, const std::string& title, const std::string& message, const std::string& value,
              std::optional<std::string>* entered);

/// The GTK form of a file pattern as Windows reads it: "*.*" is every file,
/// letters match either case, and "[" stands for itself.
std::string filePattern(const std::string& pattern);

}  // namespace gtk
}  // namespace platform
