#include "platform/gtk/Toolkit.h"

#include <gtk/gtk.h>
#include <X11/Xlib.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Window.h"

namespace platform {
namespace gtk {

namespace {

enum class State { NotStarted, Starting, Ready, Failed };

// Lives as long as the process: the toolkit's thread never ends, and must
// not meet a destroyed object while the process exits.
struct Toolkit {
    std::mutex mutex;
    std::condition_variable changed;
    State state = State::NotStarted;
    std::thread::id thread;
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
    setState(State::Ready);
    // Serves the dialogs and the console for the rest of the process's life.
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(loop);
}

gboolean runTask(gpointer data) {
    auto* task = static_cast<std::function<void()>*>(data);
    (*task)();
    delete task;
    return G_SOURCE_REMOVE;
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
            std::thread thread(toolkitThread, displayName());
            t.thread = thread.get_id();
            thread.detach();
        } catch (const std::system_error&) {
            t.state = State::Failed;
        }
    }
    t.changed.wait(lock, [&] { return t.state != State::Starting; });
    return t.state == State::Ready;
}

void post(std::function<void()> task) {
    if (!available()) return;
    // Safe from any thread: the toolkit's thread owns the default context.
    g_main_context_invoke(nullptr, runTask, new std::function<void()>(std::move(task)));
}

bool runModal(const std::function<void(std::function<void()> answered)>& show) {
    if (!available()) return false;
    // The toolkit's own thread would wait for itself.
    if (std::this_thread::get_id() == toolkit().thread) return false;
    struct Answer {
        std::mutex mutex;
        std::condition_variable given;
        bool done = false;
    };
    auto answer = std::make_shared<Answer>();
    // A copy: the caller may return while the toolkit still unwinds `show`.
    post([show, answer] {
        show([answer] {
            std::lock_guard<std::mutex> lock(answer->mutex);
            answer->done = true;
            answer->given.notify_all();
        });
    });
    std::unique_lock<std::mutex> lock(answer->mutex);
    answer->given.wait(lock, [&] { return answer->done; });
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
