#pragma once
// The real client-host for input tests: started on a script tree on a
// private X server, and its window found by the process id it carries.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace input_tests {

/// The top-level window of `pid` on `display`, or 0 when none shows up before the deadline.
unsigned long windowOfProcess(const std::string& display, pid_t pid, std::chrono::milliseconds timeout);

/// The shown top-level window of a process that `parent` started (a table
/// window of a main process), with that process's id in `child`; 0 when none
/// shows up before the deadline.
unsigned long windowOfChildProcess(const std::string& display, pid_t parent, std::chrono::milliseconds timeout,
                                   pid_t* child);

/// Lua that opens `file` for writing and defines note(...): writes its
/// arguments as one line of words (tostring of each) and flushes, so that a
/// test reads what the script saw as it happens.
std::string luaNotesTo(const std::string& file);

/// Starts client-host on `project` with the arguments after the project folder, on `display`, without sound.
testing_support::ChildProcess startClient(const std::string& project, const std::vector<std::string>& arguments,
                                          const std::string& display);

}  // namespace input_tests
