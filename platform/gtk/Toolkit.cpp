#include "platform/gtk/Toolkit.h"

#include <gtk/gtk.h>
#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Window.h"

namespace platform {
namespace gtk {

namespace {

enum class State { NotStarted, Starting, Ready, Stopping, Stopped, Failed };

// How long the exit waits for the toolkit's thread to finish what it is
// doing and stop. Its work takes a fraction of a second, several seconds on
// a busy machine; a thread still working when the exit goes on crashes it
// (see stop), so only a toolkit stuck in a call that never returns (a
// display server that stopped answering) is given up on.
constexpr auto kStopDeadline = std::chrono::seconds(30);

// Lives as long as the process (never destroyed): the exit may give up on
// a toolkit that does not stop, whose thread then still uses it.
struct Toolkit {
    std::mutex mutex;
    std::condition_variable changed;  // the state, and the answers of modal callers
    State state = State::NotStarted;
    std::thread thread;
    std::thread::id threadId;
    GMainLoop* loop = nullptr;  // the toolkit's thread's, once Ready
};

Toolkit& toolkit() {
    static Toolkit* instance = new Toolkit();
    return *instance;
}

void setState(State state) {
    Toolkit& t = toolkit();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.state = state;
    t.changed.notify_all();
}

gboolean runTask(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

void deleteTask(gpointer data) { delete static_cast<std::function<void()>*>(data); }

// Queues `task` for the toolkit's thread. Always queued, never run on the
// calling thread (as g_main_context_invoke would while nobody owns the
// context: before the toolkit's loop runs, and after it has stopped).
void queue(std::function<void()> task) {
    g_idle_add_full(G_PRIORITY_DEFAULT, runTask, new std::function<void()>(std::move(task)), deleteTask);
}

// On the toolkit's thread, as its last task: every window goes (an open
// dialog, the console), and the loop ends.
void closeEverything() {
    GList* windows = gtk_window_list_toplevels();
    // Held: destroying one window may take others with it.
    for (GList* item = windows; item; item = item->next) g_object_ref(item->data);
    for (GList* item = windows; item; item = item->next) {
        GtkWindow* window = GTK_WINDOW(item->data);
        // Popups (tooltips, menus) belong to a window and go with it.
        if (gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL) gtk_widget_destroy(GTK_WIDGET(window));
    }
    g_list_free_full(windows, g_object_unref);
    gdk_display_flush(gdk_display_get_default());  // the windows leave the screen now
    Toolkit& t = toolkit();
    std::lock_guard<std::mutex> lock(t.mutex);
    g_main_loop_quit(t.loop);
}

// At the process's exit: the toolkit's thread finishes what it is doing,
// closes its windows and ends before the exit tears down the libraries it
// uses (Xlib's locks go with them: a toolkit still handling the events that
// followed a dialog would crash the exit).
void stop() {
    Toolkit& t = toolkit();
    std::unique_lock<std::mutex> lock(t.mutex);
    // The toolkit's own thread cannot wait for itself.
    if (t.state != State::Ready || std::this_thread::get_id() == t.threadId) return;
    t.state = State::Stopping;
    t.changed.notify_all();
    queue(closeEverything);  // after whatever was posted before
    if (t.changed.wait_for(lock, kStopDeadline, [&] { return t.state == State::Stopped; })) {
        lock.unlock();
        t.thread.join();
    }
    // Else the exit goes on without it rather than hang: a thread blocked in
    // a call that does not return touches nothing while the libraries go.
}

void toolkitThread(std::string display) {
    // The process's locale stays as the program set it (number formatting in
    // scripts depends on it); GTK then shows its own texts untranslated.
    gtk_disable_setlocale();
    // The dialogs belong on the X display of the game's window, whatever
    // other display servers the session offers.
    gdk_set_allowed_backends("x11");
    std::vector<std::string> words{"client-host"};
    if (!display.empty()) {
        words.push_back("--display");
        words.push_back(display);
    }
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    int argc = static_cast<int>(words.size());
    char** args = argv.data();
    if (!gtk_init_check(&argc, &args)) {
        setState(State::Failed);
        return;
    }
    // Serves the dialogs and the console until the process exits.
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    {
        Toolkit& t = toolkit();
        std::lock_guard<std::mutex> lock(t.mutex);
        t.loop = loop;
        t.state = State::Ready;
        t.changed.notify_all();
    }
    g_main_loop_run(loop);
    setState(State::Stopped);  // the last act: no task runs after it
}

}  // namespace

bool available() {
    Toolkit& t = toolkit();
    std::unique_lock<std::mutex> lock(t.mutex);
    if (t.state == State::NotStarted) {
        t.state = State::Starting;
        // Xlib must know that several threads use it before the toolkit's
        // connection opens next to the engine's.
        XInitThreads();
        try {
            t.thread = std::thread(toolkitThread, displayName());
            t.threadId = t.thread.get_id();
            // Registered after the statics constructed so far: it runs
            // before their destructors, and before the libraries' own.
            std::atexit(stop);
        } catch (const std::system_error&) {
            t.state = State::Failed;
        }
    }
    t.changed.wait(lock, [&] { return t.state != State::Starting; });
    return t.state == State::Ready;
}

void post(std::function<void()> task) {
    if (available()) queue(std::move(task));
}

bool runModal(const std::function<void(std::function<void()> answered)>& show) {
    if (!available()) return false;
    Toolkit& t = toolkit();
    // The toolkit's own thread would wait for itself.
    if (std::this_thread::get_id() == t.threadId) return false;
    // Shared: the toolkit may still unwind `show` (a copy) after the caller
    // has returned.
    auto done = std::make_shared<bool>(false);
    queue([show, done] {
        show([done] {
            Toolkit& t = toolkit();
            std::lock_guard<std::mutex> lock(t.mutex);
            *done = true;
            t.changed.notify_all();
        });
    });
    std::unique_lock<std::mutex> lock(t.mutex);
    // A toolkit stopped by the exit answers nothing more.
    t.changed.wait(lock, [&] { return *done || t.state == State::Stopped; });
    return true;
}

bool runAndWait(const std::function<void()>& task) {
    return runModal([&task](std::function<void()> answered) {
        task();
        answered();
    });
}

}  // namespace gtk
}  // namespace platform
