#include "platform/gtk/GtkDialogs.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <functional>

#include "platform/gtk/Toolkit.h"

namespace platform {
namespace gtk {

namespace {

// GTK shows UTF-8 only; a script's text in another encoding is shown with
// replacement characters instead of being refused.
std::string utf8(const std::string& text) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string out(valid);
    g_free(valid);
    return out;
}

// The transient parent of every dialog: a window that is never realised.
// With it GTK accepts the dialogs as owned, sets no transient hint of its
// own, and the game's window (the real owner, when there is one) is named
// to the window manager by its X id instead.
GtkWindow* anchorWindow() {
    static GtkWidget* anchor = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    return GTK_WINDOW(anchor);
}

bool hasWindowManager(GdkWindow* window) {
    return gdk_x11_screen_supports_net_wm_hint(gdk_window_get_screen(window),
                                               gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW"));
}

// One dialog on the screen and the caller waiting for it.
struct ModalDialog {
    GtkWidget* dialog = nullptr;
    /// Takes a response; false keeps the dialog open (a check failed).
    std::function<bool(int response)> accept;
    std::function<void()> answered;
    Window previousFocus = 0;
};

void deleteModal(gpointer data, GClosure*) { delete static_cast<ModalDialog*>(data); }

gboolean onMapped(GtkWidget* widget, GdkEvent*, gpointer) {
    // Without a window manager nobody gives the new window the keyboard;
    // with one, this asks it to (with a time it will not refuse as stale).
    GdkWindow* window = gtk_widget_get_window(widget);
    gtk_window_present_with_time(GTK_WINDOW(widget), gdk_x11_get_server_time(window));
    return FALSE;
}

void onResponse(GtkDialog*, gint response, gpointer data) {
    auto* modal = static_cast<ModalDialog*>(data);
    if (!modal->accept(response)) return;
    GdkWindow* window = gtk_widget_get_window(modal->dialog);
    GdkDisplay* display = gdk_window_get_display(window);
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    // Without a window manager the keyboard would fall back to the root
    // window: it goes back to where it was when the dialog opened.
    const bool giveBack = focus == GDK_WINDOW_XID(window) && modal->previousFocus != 0 &&
                          modal->previousFocus != PointerRoot && !hasWindowManager(window);
    const Window previous = modal->previousFocus;
    std::function<void()> answered = std::move(modal->answered);
    gtk_widget_destroy(modal->dialog);  // `modal` goes with it
    if (giveBack) {
        gdk_x11_display_error_trap_push(display);  // it may have gone meanwhile
        XSetInputFocus(x, previous, RevertToParent, CurrentTime);
        gdk_x11_display_error_trap_pop_ignored(display);
    }
    answered();
}

// No dialog grows past nine tenths of the screen's work area (the file
// chooser sizes itself for a full desktop), so that its buttons stay within
// reach on a small screen.
void limitToScreen(GtkWindow* window) {
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(gdkWindow), gdkWindow);
    if (!monitor) return;
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    GdkGeometry limit = {};
    limit.max_width = area.width * 9 / 10;
    limit.max_height = area.height * 9 / 10;
    gtk_window_set_geometry_hints(window, nullptr, &limit, GDK_HINT_MAX_SIZE);
}

// Shows a dialog built by the caller and routes its responses to `accept`.
void present(GtkWidget* dialog, WindowId owner, const std::string& title, std::function<bool(int)> accept,
             std::function<void()> answered) {
    auto* modal = new ModalDialog{dialog, std::move(accept), std::move(answered), 0};
    GtkWindow* window = GTK_WINDOW(dialog);
    gtk_window_set_title(window, utf8(title).c_str());
    gtk_window_set_transient_for(window, anchorWindow());
    gtk_window_set_modal(window, TRUE);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    g_signal_connect_data(dialog, "response", G_CALLBACK(onResponse), modal, deleteModal, GConnectFlags(0));
    g_signal_connect(dialog, "map-event", G_CALLBACK(onMapped), nullptr);

    gtk_widget_realize(dialog);
    GdkWindow* gdkWindow = gtk_widget_get_window(dialog);
    GdkDisplay* display = gdk_window_get_display(gdkWindow);
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    int revert = 0;
    XGetInputFocus(x, &modal->previousFocus, &revert);
    if (owner != 0) {
        // Read, never changed: the owner only appears in the dialog's hint.
        gdk_x11_display_error_trap_push(display);
        XSetTransientForHint(x, GDK_WINDOW_XID(gdkWindow), owner);
        gdk_x11_display_error_trap_pop_ignored(display);
    }
    limitToScreen(window);
    gtk_widget_show(dialog);
}

// ---- Message box ---------------------------------------------------------

struct ButtonSpec {
    const char* label;
    int response;
    MessageResult result;
};

std::vector<ButtonSpec> buttonsOf(MessageButtons buttons) {
    // The toolkit's order: the affirmative button last, at the right.
    const ButtonSpec ok{"_OK", GTK_RESPONSE_OK, MessageResult::Ok};
    const ButtonSpec cancel{"_Cancel", GTK_RESPONSE_CANCEL, MessageResult::Cancel};
    const ButtonSpec yes{"_Yes", GTK_RESPONSE_YES, MessageResult::Yes};
    const ButtonSpec no{"_No", GTK_RESPONSE_NO, MessageResult::No};
    switch (buttons) {
        case MessageButtons::Ok: return {ok};
        case MessageButtons::OkCancel: return {cancel, ok};
        case MessageButtons::YesNo: return {no, yes};
        case MessageButtons::YesNoCancel: return {cancel, no, yes};
    }
    return {ok};
}

// ---- File dialogs ---------------------------------------------------------

bool isFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string currentFolder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("/");
}

std::string absolute(const std::string& path) {
    return !path.empty() && path[0] == '/' ? path : currentFolder() + "/" + path;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::vector<std::string> chosenPaths(GtkFileChooser* chooser) {
    std::vector<std::string> paths;
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    for (GSList* item = names; item; item = item->next) paths.emplace_back(static_cast<char*>(item->data));
    g_slist_free_full(names, g_free);
    return paths;
}

// The folder the chooser opens in: the given one when it exists, else the
// current folder.
std::string initialFolder(const std::string& directory) {
    return !directory.empty() && isFolder(absolute(directory)) ? absolute(directory) : currentFolder();
}

void openIn(GtkFileChooser* chooser, const std::string& directory) {
    gtk_file_chooser_set_current_folder(chooser, initialFolder(directory).c_str());
}

GtkWidget* newChooser(GtkFileChooserAction action, const char* acceptLabel) {
    return gtk_file_chooser_dialog_new(nullptr, anchorWindow(), action, "_Cancel", GTK_RESPONSE_CANCEL, acceptLabel,
                                       GTK_RESPONSE_ACCEPT, nullptr);
}

// A name to save under: in an existing folder, and no folder itself.
bool isSavePath(const std::string& path) { return !isFolder(path) && isFolder(folderOf(path)); }

// Shows a file chooser. Its choice counts once every chosen path passes
// `valid` (else the dialog stays open, as with a typed name of nothing
// there) and goes to `take`; a cancelled or closed chooser gives none.
void presentChooser(GtkWidget* dialog, WindowId owner, const std::string& title, bool (*valid)(const std::string&),
                    std::function<void(std::vector<std::string>)> take, std::function<void()> answered) {
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    present(dialog, owner, title,
            [chooser, valid, take](int response) {
                if (response != GTK_RESPONSE_ACCEPT) {
                    take({});
                    return true;
                }
                std::vector<std::string> paths = chosenPaths(chooser);
                if (paths.empty() || !std::all_of(paths.begin(), paths.end(), valid)) return false;
                take(std::move(paths));
                return true;
            },
            std::move(answered));
}

}  // namespace

std::string filePattern(const std::string& pattern) {
    if (pattern == "*.*") return "*";
    std::string out;
    for (char c : pattern) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalpha(u)) {
            out += '[';
            out += static_cast<char>(std::tolower(u));
            out += static_cast<char>(std::toupper(u));
            out += ']';
        } else if (c == '[') {
            out += "[[]";
        } else {
            out += c;
        }
    }
    return out;
}

bool messageBox(WindowId owner, const std::string& caption, const std::string& text, MessageButtons buttons,
                std::optional<MessageResult>* result) {
    return runModal([&](std::function<void()> answered) {
        // The caption leads in bold (a box may have no title bar to show it
        // in), the text follows; a box without caption shows only the text.
        const bool headed = !caption.empty();
        GtkWidget* box =
            gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL,
                                   buttons == MessageButtons::Ok ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION,
                                   GTK_BUTTONS_NONE, "%s", utf8(headed ? caption : text).c_str());
        if (headed) gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s", utf8(text).c_str());
        const std::vector<ButtonSpec> specs = buttonsOf(buttons);
        GtkWidget* affirmative = nullptr;
        for (const ButtonSpec& spec : specs) affirmative = gtk_dialog_add_button(GTK_DIALOG(box), spec.label, spec.response);
        gtk_dialog_set_default_response(GTK_DIALOG(box), specs.back().response);
        gtk_widget_grab_focus(affirmative);
        present(box, owner, caption,
                [result, specs](int response) {
                    *result = std::nullopt;  // closed
                    for (const ButtonSpec& spec : specs)
                        if (spec.response == response) *result = spec.result;
                    return true;
                },
                std::move(answered));
    });
}

bool inputBox(WindowId owner, const std::string& title, const std::string& message, const std::string& value,
              std::optional<std::string>* entered) {
    return runModal([&](std::function<void()> answered) {
        GtkWidget* dialog = gtk_dialog_new_with_buttons(nullptr, nullptr, GTK_DIALOG_MODAL, "_Cancel",
                                                        GTK_RESPONSE_CANCEL, "_OK", GTK_RESPONSE_OK, nullptr);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
        gtk_container_set_border_width(GTK_CONTAINER(content), 12);
        gtk_box_set_spacing(GTK_BOX(content), 8);
        GtkWidget* label = gtk_label_new(utf8(message).c_str());
        gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
        gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
        gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
        GtkWidget* entry = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(entry), utf8(value).c_str());
        gtk_entry_set_width_chars(GTK_ENTRY(entry), 40);
        gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);  // Enter answers OK
        gtk_box_pack_start(GTK_BOX(content), label, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(content), entry, FALSE, FALSE, 0);
        gtk_widget_show(label);
        gtk_widget_show(entry);
        gtk_widget_grab_focus(entry);
        present(dialog, owner, title,
                [entered, entry](int response) {
                    if (response == GTK_RESPONSE_OK)
                        *entered = std::string(gtk_entry_get_text(GTK_ENTRY(entry)));
                    else
                        *entered = std::nullopt;
                    return true;
                },
                std::move(answered));
    });
}

bool openFiles(WindowId owner, const std::string& title, const std::string& directory,
               const std::vector<FileFilter>& filters, bool multiple, std::vector<std::string>* chosen) {
    return runModal([&](std::function<void()> answered) {
        GtkWidget* dialog = newChooser(GTK_FILE_CHOOSER_ACTION_OPEN, "_Open");
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        gtk_file_chooser_set_select_multiple(chooser, multiple ? TRUE : FALSE);
        openIn(chooser, directory);
        for (const FileFilter& f : filters) {
            GtkFileFilter* filter = gtk_file_filter_new();
            gtk_file_filter_set_name(filter, utf8(f.description).c_str());
            std::string::size_type start = 0;
            while (start <= f.patterns.size()) {
                auto end = f.patterns.find(';', start);
                if (end == std::string::npos) end = f.patterns.size();
                std::string one = f.patterns.substr(start, end - start);
                one.erase(0, one.find_first_not_of(' '));
                one.erase(one.find_last_not_of(' ') + 1);
                if (!one.empty()) gtk_file_filter_add_pattern(filter, filePattern(one).c_str());
                start = end + 1;
            }
            gtk_file_chooser_add_filter(chooser, filter);  // the first one is in force
        }
        presentChooser(dialog, owner, title.empty() ? "Open" : title, isFile,
                       [chosen](std::vector<std::string> paths) { *chosen = std::move(paths); }, std::move(answered));
    });
}

bool saveFile(WindowId owner, const std::string& title, const std::string& path, std::string* chosen) {
    return runModal([&](std::function<void()> answered) {
        GtkWidget* dialog = newChooser(GTK_FILE_CHOOSER_ACTION_SAVE, "_Save");
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        if (path.empty()) {
            openIn(chooser, std::string());
        } else {
            const std::string full = absolute(path);
            openIn(chooser, folderOf(full));
            gtk_file_chooser_set_current_name(chooser, utf8(full.substr(full.find_last_of('/') + 1)).c_str());
        }
        presentChooser(dialog, owner, title.empty() ? "Save As" : title, isSavePath,
                       [chosen](std::vector<std::string> paths) { *chosen = paths.empty() ? "" : paths[0]; },
                       std::move(answered));
    });
}

bool chooseFolder(WindowId owner, const std::string& title, const std::string& directory, std::string* chosen) {
    return runModal([&](std::function<void()> answered) {
        GtkWidget* dialog = newChooser(GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Select");
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        // The initial folder is the one selected (shown in its parent), so
        // that accepted at once the dialog gives it.
        gtk_file_chooser_select_filename(chooser, initialFolder(directory).c_str());
        presentChooser(dialog, owner, title.empty() ? "Select Folder" : title, isFolder,
                       [chosen](std::vector<std::string> paths) { *chosen = paths.empty() ? "" : paths[0]; },
                       std::move(answered));
    });
}

}  // namespace gtk
}  // namespace platform
