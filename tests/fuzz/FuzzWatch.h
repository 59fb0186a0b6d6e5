#pragma once
// What the fuzzer is doing right now, and what it says when that call never
// comes back: a crash (a signal, or a sanitizer report) or a call that runs
// past the time limit. Either way the last line printed names the call and
// the command that replays it. The same goes for a process whose memory
// grows past its limit.
#include <string>

namespace fuzz {

/// The name a report begins its lines with ("script fuzz" by default).
void setProgramName(const std::string& name);

/// The command line that replays the current round ("script_fuzz --seed S
/// --round R"); a report adds the case it stopped in.
void setReplayCommand(const std::string& command);

/// Marks the start of one call (or frame) of case `caseNumber` (0 in the
/// round's set-up): `text` names it in a report. The time limit counts from
/// here; `limitFactor` stretches it for this call (a frame, which draws
/// whatever the calls before put in the scene, in software GL).
void beginCall(const std::string& text, long caseNumber, double limitFactor = 1.0);
/// The call came back.
void endCall();

/// Starts the thread that ends the process when one call runs longer than
/// `limitSeconds`, and installs the crash report (signal handlers, or the
/// sanitizer's death callback in a sanitizer build).
void startWatch(double limitSeconds);

/// Ends the process with a report when its resident memory passes
/// `megabytes` (0: no limit). Checked by the watch thread.
void setMemoryLimit(long megabytes);

/// A process (the private X server) to end with the report, so that a
/// crash leaves nothing running.
void endWithReport(int pid);

/// Writes one line to standard output at once (the engine's log is quiet
/// while the fuzzer runs).
void say(const std::string& line);

}  // namespace fuzz
