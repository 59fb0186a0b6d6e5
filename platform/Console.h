#pragma once
// The console window: for a program started without a terminal (from a
// desktop launcher), a window of the desktop toolkit that shows what the
// program writes to its standard output and error as it is written.
//
// Descriptors 1 and 2 then lead into pipes; a reader thread copies what
// arrives to the window and on to where the output went before (a log, a
// file), so nothing that was kept is lost. Standard output becomes line
// buffered, as on a terminal. At exit the descriptors are put back and the
// reader drains the pipes before the process ends.
#include <string>

namespace platform {

/// Opens the console window titled `title` and leads the output into it.
/// False, with nothing changed, when no window can be shown (no display) or
/// the output cannot be redirected. Once per process: later calls answer as
/// the first did. Closing the window leaves the program running; its output
/// then only goes where it went before.
bool openConsoleWindow(const std::string& title);

/// The descriptor that child processes get as `fd` (1 or 2): while the
/// console captures the program's output, the original standard output or
/// error (a child writes where the program would have written without a
/// console, and outlives the program's pipes safely), -1 when the program
/// was started without it; otherwise `fd` itself.
int childStandardDescriptor(int fd);

}  // namespace platform
