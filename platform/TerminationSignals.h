#pragma once
// SIGTERM, SIGINT and SIGHUP ask the program to end: from a session that
// ends, a terminal's Ctrl-C, a service manager or `kill`. Ended at once by
// the default action, a process would leave behind what only its own end
// removes (its lock files, the shared memory of a main process, a table's
// last values). The handlers do no work of their own: they write the
// signal's number to a pipe, and the engine thread reads it between frames
// and ends the program as it does when its window closes.
//
// The same signal again while the first is still unread ends the process at
// once (the default action): a program whose engine thread is stuck can
// still be ended with a second Ctrl-C.
#include "platform/Result.h"

namespace platform {

/// Installs the handlers (once; later calls do nothing). False with `error`
/// when the pipe or a handler cannot be set up.
bool installTerminationHandlers(Error* error = nullptr);

/// The signal that asked the program to end since the last call, or 0.
/// Never waits.
int takeTerminationRequest();

/// "SIGTERM", "SIGINT", "SIGHUP" or "signal <n>".
const char* terminationSignalName(int signal);

}  // namespace platform
