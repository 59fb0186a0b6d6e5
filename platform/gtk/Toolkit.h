#pragma once
// The desktop toolkit (GTK 3) behind the dialogs and the console window.
//
// GTK runs on a thread of its own, started and initialised on first use
// and stopped (its windows closed, the thread joined) when the process
// exits, with its own connection to the display the platform layer uses: the
// engine's window, its X connection and its GL context are never touched,
// and the toolkit's main loop never waits for the engine's frame loop (nor
// the other way round, but for a dialog, which is modal: its caller waits).
//
// Only sources that include <gtk/gtk.h> use the functions that take GTK
// types; everything else goes through runModal and post.
#include <functional>
#include <string>

namespace platform {
namespace gtk {

/// Starts the toolkit's thread and initialises GTK on it, once. False when
/// GTK could not be initialised (no display): every later call is false too.
bool available();

/// Runs `task` on the toolkit's thread (later, in the order posted). Does
/// nothing when the toolkit is not available.
void post(std::function<void()> task);

/// Shows something modal: `show` runs on the toolkit's thread and is handed
/// a function to call once the user has answered; the calling thread waits
/// until then (or until the toolkit has stopped at the exit, with no answer).
/// False at once (`show` not run) when the toolkit is not available. Results
/// travel in variables that `show` captures by reference.
bool runModal(const std::function<void(std::function<void()> answered)>& show);

/// Runs `task` on the toolkit's thread and waits until it has run. False
/// (not run) when the toolkit is not available.
bool runAndWait(const std::function<void()>& task);

}  // namespace gtk
}  // namespace platform
