#pragma once
// Fatal-signal handler that leaves a dump file behind. A crash (SIGSEGV,
// SIGBUS, SIGILL, SIGFPE, SIGABRT) runs the handler on an alternate stack, so
// even a stack overflow of the installing thread gets its dump. The handler
// allocates nothing and takes no lock: the dump's path is prepared
// beforehand. It writes the signal, the faulting address, the process and
// thread, a backtrace and the memory map, then restores the default action
// and raises the signal again, so the process still dies by that signal.
#include <string>

namespace platform {

/// Installs the handler for the five signals and an alternate signal stack
/// for the calling thread. Harmless when called again.
bool installCrashHandler();

/// Sets where the next crash writes its dump. With `appendTime` the handler
/// appends the local time of the crash as "(%Y%m%d%H%M%S).dmp" to `path`.
/// The folder must exist: it is never created. An empty path writes none.
/// False when the path is too long to prepare.
bool setCrashDumpPath(const std::string& path, bool appendTime = false);

}  // namespace platform
