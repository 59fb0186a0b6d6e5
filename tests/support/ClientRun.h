#pragma once
// The real client-host program for the tests that run it: a script tree
// written by the test, the program started on it (on a private Xvfb the
// test owns, see XvfbDisplay), its window found by the process id it
// carries, and its normal end on a close request. Input goes to that window
// through XTestInput, which also reads back what the screen shows of it.
//
//   XvfbDisplay x("640x480x24");
//   TempDir dir;
//   const std::string tree = writeScriptTree(dir, "print('hello')\n");
//   ChildProcess host = startClient(tree, {}, {"DISPLAY=" + x.name()});
//   const unsigned long window = windowOfProcess(x.name(), host.pid(), 10s);
//   ...
//   EXPECT_TRUE(closeClient(host, x.name()));
//
// Link the client_run library: it knows where the program was built.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace testing_support {

/// The settings (client.lua) of a tree that runs in one window: no client
/// limit and no table windows, so closing the window ends the program.
extern const char kOneWindowSettings[];

/// Writes a script tree in `dir`: `folder`/client.lua holding `settings`
/// and `folder`/src/ignore_update/main.lua holding `entryScript`. Returns
/// the tree's path (what -workdir takes).
std::string writeScriptTree(const TempDir& dir, const std::string& entryScript, const std::string& folder = "project",
                            const std::string& settings = kOneWindowSettings);

/// Where the bundled sample tree is.
const char* sampleTreePath();

/// A copy of the bundled sample tree, `dir`/sample; `oneWindow` turns its
/// multi-window mode and its client limit off (the demo table process stays
/// closed). Returns the copy's path.
std::string copySampleTree(const TempDir& dir, bool oneWindow);

/// Lua that opens `file` for writing and defines note(...): writes its
/// arguments as one line of words (tostring of each) and flushes, so that a
/// test reads what the script saw as it happens.
std::string luaNotesTo(const std::string& file);

/// Where client-host was built.
const char* clientHostPath();

/// Starts client-host on the tree with the arguments that follow
/// "-workdir <tree>", with `environment` ("NAME=value") added to the test's,
/// in `workingDirectory` (the test's own when empty).
ChildProcess startClient(const std::string& tree, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment, const std::string& workingDirectory = "");

/// The environment of a client on `display` that plays no sound.
std::vector<std::string> onDisplayWithoutSound(const std::string& display);

/// The shown top-level window of `pid` on `display`, or 0 when none shows
/// up before the deadline.
unsigned long windowOfProcess(const std::string& display, pid_t pid, std::chrono::milliseconds timeout);

/// The shown top-level window of a process that `parent` started (a table
/// window of a main process), with that process's id in `child`; 0 when none
/// shows up before the deadline.
unsigned long windowOfChildProcess(const std::string& display, pid_t parent, std::chrono::milliseconds timeout,
                                   pid_t* child);

/// The first top-level window of `pid` on the display the platform layer
/// is connected to (platform::connectDisplay), shown or not; 0 when none.
unsigned long topLevelWindowOf(pid_t pid);

/// Asks the client's window to close, as a window manager would, and waits
/// for the program's normal end (exit code 0).
::testing::AssertionResult closeClient(ChildProcess& client, const std::string& display,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace testing_support
