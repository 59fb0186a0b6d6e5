#include "platform/gtk/ConsoleWindow.h"

#include <gtk/gtk.h>

#include <mutex>

#include "platform/gtk/Toolkit.h"

namespace platform {
namespace gtk {

namespace {

// What the window keeps: the last lines (older ones scroll away for good),
// and what may wait for the toolkit when it falls behind.
constexpr int kMaxLines = 5000;
constexpr std::size_t kMaxPending = 1 << 20;

// Lives as long as the process (the toolkit's thread may outlive the exit's
// wait for it).
struct Console {
    std::mutex mutex;  // guards the three below
    std::string pending;
    bool flushPosted = false;
    bool open = false;

    // The toolkit's thread only:
    GtkWidget* window = nullptr;
    GtkTextView* view = nullptr;
    std::string cutCharacter;  // the start of a UTF-8 character the last bytes cut
};

Console& console() {
    static Console* instance = new Console();
    return *instance;
}

// The length of `text`'s head that holds whole characters: all of it but a
// UTF-8 character cut at the end.
std::size_t wholeCharacters(const std::string& text) {
    const char* end = nullptr;
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), &end)) return text.size();
    const std::size_t valid = static_cast<std::size_t>(end - text.data());
    const std::size_t rest = text.size() - valid;
    const unsigned char lead = static_cast<unsigned char>(text[valid]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (rest >= length) return text.size();  // really invalid: shown as replacement characters
    for (std::size_t i = valid + 1; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return text.size();
    return valid;
}

bool atBottom(GtkTextView* view) {
    GtkAdjustment* adjustment = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view));
    return gtk_adjustment_get_value(adjustment) + gtk_adjustment_get_page_size(adjustment) >=
           gtk_adjustment_get_upper(adjustment) - 4;
}

gboolean flushToWindow(gpointer) {
    Console& c = console();
    std::string bytes;
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        bytes.swap(c.pending);
        c.flushPosted = false;
    }
    if (!c.view) return G_SOURCE_REMOVE;
    bytes.insert(0, c.cutCharacter);
    const std::size_t whole = wholeCharacters(bytes);
    c.cutCharacter = bytes.substr(whole);
    bytes.resize(whole);
    gchar* text = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));

    // The view follows new output while the reader is at its end; one who
    // scrolled back to read keeps his place.
    const bool follow = atBottom(c.view);
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(c.view);
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer, &end);
    gtk_text_buffer_insert(buffer, &end, text, -1);
    g_free(text);
    const int lines = gtk_text_buffer_get_line_count(buffer);
    if (lines > kMaxLines) {
        GtkTextIter start, cut;
        gtk_text_buffer_get_start_iter(buffer, &start);
        gtk_text_buffer_get_iter_at_line(buffer, &cut, lines - kMaxLines);
        gtk_text_buffer_delete(buffer, &start, &cut);
    }
    // (Aligned to the bottom once the new lines are laid out.)
    if (follow) gtk_text_view_scroll_to_mark(c.view, gtk_text_buffer_get_mark(buffer, "end"), 0.0, TRUE, 0.0, 1.0);
    return G_SOURCE_REMOVE;
}

void onDestroyed(GtkWidget*, gpointer) {
    Console& c = console();
    c.window = nullptr;
    c.view = nullptr;
    std::lock_guard<std::mutex> lock(c.mutex);
    c.open = false;
    c.pending.clear();
}

void createWindow(const std::string& title) {
    Console& c = console();
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), 720, 400);
    // A group of its own: a modal dialog blocks the other windows of its
    // group, and the console must keep scrolling meanwhile.
    GtkWindowGroup* group = gtk_window_group_new();
    gtk_window_group_add_window(group, GTK_WINDOW(window));
    g_object_unref(group);

    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    GtkWidget* view = gtk_text_view_new();
    gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
    gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(view), FALSE);
    gtk_text_view_set_monospace(GTK_TEXT_VIEW(view), TRUE);
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_CHAR);
    // Stays behind all text inserted at the end: where the view follows to.
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer, &end);
    gtk_text_buffer_create_mark(buffer, "end", &end, FALSE);
    gtk_container_add(GTK_CONTAINER(scrolled), view);
    gtk_container_add(GTK_CONTAINER(window), scrolled);
    g_signal_connect(window, "destroy", G_CALLBACK(onDestroyed), nullptr);
    gtk_widget_show_all(window);

    c.window = window;
    c.view = GTK_TEXT_VIEW(view);
    std::lock_guard<std::mutex> lock(c.mutex);
    c.open = true;
}

}  // namespace

bool showConsoleWindow(const std::string& title) {
    static std::once_flag once;
    std::call_once(once, [&] { runAndWait([&] { createWindow(title); }); });
    Console& c = console();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.open;
}

void appendToConsole(const char* bytes, std::size_t size) {
    Console& c = console();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.open) return;
    c.pending.append(bytes, size);
    // A toolkit that falls far behind loses the oldest output, not the
    // program's memory.
    if (c.pending.size() > kMaxPending) c.pending.erase(0, c.pending.size() - kMaxPending);
    if (c.flushPosted) return;
    c.flushPosted = true;
    g_idle_add(flushToWindow, nullptr);  // safe from any thread
}

}  // namespace gtk
}  // namespace platform
