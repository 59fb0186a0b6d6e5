#pragma once
// Modal dialogs: message box, file open (one or several files), save, folder
// and a text input box. They block the calling thread until answered.
//
// Two back ends: the desktop toolkit's dialogs (GTK 3, see gtk/Toolkit.h)
// for people, which without a display answer as if closed at once, and a
// recording one for tests, chosen when $CLIENT_HOST_DIALOG_RECORD names a
// file. The recording back end shows nothing: it appends one JSON line per
// dialog to that file
//   {"kind":...,"caption":...,"text":...,"buttons":[...],"options":{...},"answer":...}
// and answers from a queue: first the answers given to queueDialogAnswer, then
// the lines of the file that $CLIENT_HOST_DIALOG_ANSWERS names, in order. An
// answer is a text:
//   message box      "ok", "cancel", "yes" or "no" (anything else: closed)
//   file dialogs     the chosen paths separated by a TAB; empty: cancelled
//   input box        the entered text
// With the queue empty every dialog is closed or cancelled.
#include <optional>
#include <string>
#include <vector>

#include "platform/Window.h"

namespace platform {

constexpr const char* kDialogRecordVariable = "CLIENT_HOST_DIALOG_RECORD";
constexpr const char* kDialogAnswersVariable = "CLIENT_HOST_DIALOG_ANSWERS";

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageResult { Ok, Cancel, Yes, No };

/// One entry of a file dialog's type list, e.g. {"Images", "*.png;*.jpg"}.
struct FileFilter {
    std::string description;
    std::string patterns;
};

/// Closing the box answers Cancel when it has that button, Ok for an OK box
/// and No for a Yes/No box.
MessageResult showMessageBox(WindowId owner, const std::string& caption, const std::string& text,
                             MessageButtons buttons);

/// Existing files to open; empty when cancelled. `directory` empty: the
/// current folder.
std::vector<std::string> showOpenFileDialog(WindowId owner, const std::string& title, const std::string& directory,
                                            const std::vector<FileFilter>& filters, bool multiple);
/// A path to save to (its folder exists); empty when cancelled.
std::string showSaveFileDialog(WindowId owner, const std::string& title, const std::string& path);
/// An existing folder; empty when cancelled.
std::string showFolderDialog(WindowId owner, const std::string& title, const std::string& directory);
/// The entered text, or nothing when cancelled.
std::optional<std::string> showInputBox(WindowId owner, const std::string& title, const std::string& message,
                                        const std::string& value);

/// Adds an answer for the recording back end (tests in this process).
void queueDialogAnswer(const std::string& answer);
/// Forgets queued answers and the answers file read so far.
void clearDialogAnswers();

}  // namespace platform
