// Shows one dialog of the toolkit back end on $DISPLAY and writes the answer
// to a file: the program the dialog tests start (under valgrind in one of
// them) and answer with XTest, so that GTK lives in a process of its own.
//   dialog_helper OUT message CAPTION BUTTONS   BUTTONS: ok, okcancel, yesno,
//                                               yesnocancel; writes ok,
//                                               cancel, yes or no
//   dialog_helper OUT input CAPTION MESSAGE VALUE
//                                               writes "=" and the text, or
//                                               "cancelled"
//   dialog_helper OUT open CAPTION FOLDER [DESCRIPTION PATTERNS]...
//                                               writes the chosen paths, one
//                                               a line (nothing: cancelled)
//   dialog_helper OUT save CAPTION PATH         writes the chosen path
//   dialog_helper OUT folder CAPTION FOLDER     writes the chosen folder
//   dialog_helper OUT console CAPTION MESSAGE VALUE
//                                               opens the console window
//                                               (titled "Helper console"),
//                                               prints "before" to standard
//                                               output and error, then asks
//                                               as "input" does and prints
//                                               "after: " and the answer as
//                                               its last act
//   dialog_helper OUT busy SECONDS              keeps the toolkit's thread
//                                               showing and closing windows
//                                               for SECONDS, as a busy
//                                               machine draws out what
//                                               follows a dialog; writes
//                                               "busy" once it has begun and
//                                               ends meanwhile
// The file is written whole once the dialog has been answered.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/Dialogs.h"
#include "platform/gtk/Toolkit.h"

namespace {

const char* resultName(platform::MessageResult r) {
    switch (r) {
        case platform::MessageResult::Ok: return "ok";
        case platform::MessageResult::Cancel: return "cancel";
        case platform::MessageResult::Yes: return "yes";
        case platform::MessageResult::No: return "no";
    }
    return "?";
}

platform::MessageButtons buttonsNamed(const std::string& name) {
    if (name == "okcancel") return platform::MessageButtons::OkCancel;
    if (name == "yesno") return platform::MessageButtons::YesNo;
    if (name == "yesnocancel") return platform::MessageButtons::YesNoCancel;
    return platform::MessageButtons::Ok;
}

// Starts work on the toolkit's thread that lasts `seconds` and returns once
// it has begun: windows shown, sent to the display and closed, one after
// the other.
bool keepToolkitBusy(double seconds) {
    if (!platform::gtk::available()) return false;
    auto begun = std::make_shared<std::promise<void>>();
    platform::gtk::post([seconds, begun] {
        begun->set_value();
        const gint64 end = g_get_monotonic_time() + static_cast<gint64>(seconds * G_USEC_PER_SEC);
        while (g_get_monotonic_time() < end) {
            GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
            gtk_container_add(GTK_CONTAINER(window), gtk_label_new("Busy"));
            gtk_widget_show_all(window);
            while (gtk_events_pending()) gtk_main_iteration();
            gtk_widget_destroy(window);
            gdk_display_sync(gdk_display_get_default());
        }
    });
    begun->get_future().wait();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    unsetenv(platform::kDialogRecordVariable);
    if (argc < 4) return 2;
    const std::string out = argv[1], kind = argv[2], caption = argv[3];
    std::string answer;
    const bool console = kind == "console";
    if (console) {
        if (!platform::openConsoleWindow("Helper console")) return 4;
        std::printf("before (standard output)\n");
        std::fprintf(stderr, "before (standard error)\n");
    }
    if (kind == "message" && argc == 5) {
        answer = resultName(platform::showMessageBox(0, caption, "Answer me", buttonsNamed(argv[4])));
    } else if ((kind == "input" || console) && argc == 6) {
        auto text = platform::showInputBox(0, caption, argv[4], argv[5]);
        answer = text ? "=" + *text : "cancelled";
    } else if (kind == "open" && argc >= 5 && argc % 2 == 1) {
        std::vector<platform::FileFilter> filters;
        for (int i = 5; i + 1 < argc; i += 2) filters.push_back({argv[i], argv[i + 1]});
        for (const auto& path : platform::showOpenFileDialog(0, caption, argv[4], filters, false))
            answer += path + "\n";
    } else if (kind == "save" && argc == 5) {
        answer = platform::showSaveFileDialog(0, caption, argv[4]);
    } else if (kind == "folder" && argc == 5) {
        answer = platform::showFolderDialog(0, caption, argv[4]);
    } else if (kind == "busy" && argc == 4) {
        if (!keepToolkitBusy(std::atof(argv[3]))) return 4;
        answer = "busy";
    } else {
        return 2;
    }
    // Written under another name and renamed: the test never reads half.
    const std::string partial = out + ".partial";
    {
        std::ofstream file(partial);
        file << answer;
        if (!file) return 3;
    }
    if (std::rename(partial.c_str(), out.c_str()) != 0) return 3;
    // Nothing follows: the console must pass this on before the process ends.
    if (console) std::printf("after: %s\n", answer.c_str());
    return 0;
}
