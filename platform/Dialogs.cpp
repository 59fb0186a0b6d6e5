/*
 * Shows message, file, folder and input dialogs through the gtk helpers, unless an environment
 * variable names a record file. In that case no window opens: each dialog takes its answer from
 * nextAnswer, which serves answers queued with queueDialogAnswer first and then lines of a file
 * named by a second environment variable, read once. Each recorded dialog then appends one JSON
 * line describing its kind, caption, text, buttons, options and the answer it returned. Because
 * the variable is read on every call, setting it while running switches the mode for the next
 * dialog.
 */
#include "platform/Dialogs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>

#include "platform/gtk/GtkDialogs.h"

namespace platform {

namespace {

// ---- Recording back end ---------------------------------------------------

std::mutex g_answersMutex;
// Answers queued in code; they are used before any file line.
std::deque<std::string> g_queued;
std::deque<std::string> g_fileAnswers;
// The file is read at most once until clearDialogAnswers resets this flag.
bool g_fileRead = false;

std::string envValue(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// An unset or empty variable, or a file that cannot be opened, yields no lines, so answers then
// run out and nullopt is returned. Empty lines are kept as empty answers, and a trailing CR is
// dropped so CRLF files work.
std::optional<std::string> nextAnswer() {
    std::lock_guard<std::mutex> lock(g_answersMutex);
    if (!g_queued.empty()) {
        std::string a = g_queued.front();
        g_queued.pop_front();
        return a;
    }
    if (!g_fileRead) {
        g_fileRead = true;
        std::string path = envValue(kDialogAnswersVariable);
        if (!path.empty()) {
            std::ifstream in(path);
            std::string line;
            while (std::getline(in, line)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                g_fileAnswers.push_back(line);
            }
        }
    }
    if (g_fileAnswers.empty()) return std::nullopt;
    std::string a = g_fileAnswers.front();
    g_fileAnswers.pop_front();
    return a;
}

std::string jsonString(const std::string& s) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string jsonArray(const std::vector<std::string>& items) {
    std::string out = "[";
    // {"a", "b"} becomes ["a","b"]; an empty list becomes [].
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + jsonString(items[i]);
    return out + "]";
}

std::string recordPath() { return envValue(kDialogRecordVariable); }

// Appends one line with a single write, so that lines of several processes
// sharing the file never interleave.
void record(const std::string& path, const std::string& kind, const std::string& caption, const std::string& text,
            const std::vector<std::string>& buttons, const std::string& options, const std::string& answer) {
    // options and answer are inserted as they are, so callers must pass them already as JSON.
    std::string line = "{\"kind\":" + jsonString(kind) + ",\"caption\":" + jsonString(caption) +
                       ",\"text\":" + jsonString(text) + ",\"buttons\":" + jsonArray(buttons) +
                       ",\"options\":" + options + ",\"answer\":" + answer + "}\n";
    // O_APPEND places each write at the current end of the file; a new file is created with mode
    // 0600.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const char* p = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    ::close(fd);
}

// Empty parts are kept: "a\t\tb" gives "a", "" and "b", and an empty text gives one empty part.
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// Paths of a file-dialog answer: TAB-separated, empty ones dropped.
std::vector<std::string> answerPaths(const std::optional<std::string>& answer) {
    std::vector<std::string> paths;
    if (!answer) return paths;
    // An empty answer line therefore gives no paths, which reads as a cancelled dialog.
    for (auto& p : splitAt(*answer, '\t'))
        if (!p.empty()) paths.push_back(p);
    return paths;
}

std::string filtersJson(const std::vector<FileFilter>& filters) {
    std::string out = "[";
    for (std::size_t i = 0; i < filters.size(); ++i)
        out += std::string(i ? "," : "") + "{\"description\":" + jsonString(filters[i].description) +
               ",\"patterns\":" + jsonString(filters[i].patterns) + "}";
    return out + "]";
}

const char* buttonName(MessageResult r) {
    switch (r) {
        case MessageResult::Ok: return "ok";
        case MessageResult::Cancel: return "cancel";
        case MessageResult::Yes: return "yes";
        case MessageResult::No: return "no";
    }
    return "ok";
}

std::vector<std::string> buttonNames(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok: return {"ok"};
        case MessageButtons::OkCancel: return {"ok", "cancel"};
        case MessageButtons::YesNo: return {"yes", "no"};
        case MessageButtons::YesNoCancel: return {"yes", "no", "cancel"};
    }
    return {"ok"};
}

// The result of a dialog closed without a choice: Ok for a lone OK button, No for Yes/No, Cancel
// for the rest.
MessageResult closedResult(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok: return MessageResult::Ok;
        case MessageButtons::YesNo: return MessageResult::No;
        default: return MessageResult::Cancel;
    }
}

// The name must be one of this dialog's buttons and match exactly; "yes" on an OK/Cancel dialog,
// or "Yes" anywhere, falls back to the closed result.
MessageResult resultByName(const std::string& name, MessageButtons buttons) {
    for (const auto& b : buttonNames(buttons)) {
        if (b != name) continue;
        if (name == "ok") return MessageResult::Ok;
        if (name == "cancel") return MessageResult::Cancel;
        if (name == "yes") return MessageResult::Yes;
        return MessageResult::No;
    }
    return closedResult(buttons);
}

}  // namespace

void queueDialogAnswer(const std::string& answer) {
    std::lock_guard<std::mutex> lock(g_answersMutex);
    g_queued.push_back(answer);
}

// Also forgets the file, so the next answer reads it again from the start.
void clearDialogAnswers() {
    std::lock_guard<std::mutex> lock(g_answersMutex);
    g_queued.clear();
    g_fileAnswers.clear();
    g_fileRead = false;
}

MessageResult showMessageBox(WindowId owner, const std::string& caption, const std::string& text,
                             MessageButtons buttons) {
    const std::string recording = recordPath();
    if (!recording.empty()) {
        auto answer = nextAnswer();
        // Once answers run out, the dialog behaves as if closed.
        MessageResult r = answer ? resultByName(*answer, buttons) : closedResult(buttons);
        // The recorded answer is the result actually returned, not the raw line.
        record(recording, "messageBox", caption, text, buttonNames(buttons), "{}", jsonString(buttonName(r)));
        return r;
    }
    std::optional<MessageResult> answer;
    // A dialog that could not be shown, or returned no answer, counts as closed.
    if (!gtk::messageBox(owner, caption, text, buttons, &answer)) return closedResult(buttons);
    return answer ? *answer : closedResult(buttons);
}

std::vector<std::string> showOpenFileDialog(WindowId owner, const std::string& title, const std::string& directory,
                                            const std::vector<FileFilter>& filters, bool multiple) {
    const std::string recording = recordPath();
    if (!recording.empty()) {
        auto paths = answerPaths(nextAnswer());
        // Without multiple selection only the first path is kept, and that trimmed list is both
        // recorded and returned.
        if (!multiple && paths.size() > 1) paths.resize(1);
        std::string options = "{\"directory\":" + jsonString(directory) + ",\"filters\":" + filtersJson(filters) +
                              ",\"multiple\":" + (multiple ? "true" : "false") + "}";
        record(recording, "openFile", title, "", {"ok", "cancel"}, options, jsonArray(paths));
        return paths;
    }
    std::vector<std::string> chosen;
    gtk::openFiles(owner, title, directory, filters, multiple, &chosen);
    return chosen;
}

std::string showSaveFileDialog(WindowId owner, const std::string& title, const std::string& path) {
    const std::string recording = recordPath();
    if (!recording.empty()) {
        auto paths = answerPaths(nextAnswer());
        // An empty string stands for a cancelled dialog here, as it does for the folder dialog.
        std::string chosen = paths.empty() ? std::string() : paths[0];
        record(recording, "saveFile", title, "", {"ok", "cancel"}, "{\"path\":" + jsonString(path) + "}",
               jsonString(chosen));
        return chosen;
    }
    std::string chosen;
    gtk::saveFile(owner, title, path, &chosen);
    return chosen;
}

std::string showFolderDialog(WindowId owner, const std::string& title, const std::string& directory) {
    const std::string recording = recordPath();
    if (!recording.empty()) {
        auto paths = answerPaths(nextAnswer());
        std::string chosen = paths.empty() ? std::string() : paths[0];
        record(recording, "openFolder", title, "", {"ok", "cancel"},
               "{\"directory\":" + jsonString(directory) + "}", jsonString(chosen));
        return chosen;
    }
    std::string chosen;
    gtk::chooseFolder(owner, title, directory, &chosen);
    return chosen;
}

std::optional<std::string> showInputBox(WindowId owner, const std::string& title, const std::string& message,
                                        const std::string& value) {
    const std::string recording = recordPath();
    if (!recording.empty()) {
        auto answer = nextAnswer();
        record(recording, "inputBox", title, message, {"ok", "cancel"}, "{\"value\":" + jsonString(value) + "}",
               answer ? jsonString(*answer) : std::string("null"));
        return answer;
    }
    std::optional<std::string> entered;
    gtk::inputBox(owner, title, message, value, &entered);
    return entered;
}

}  // namespace platform
