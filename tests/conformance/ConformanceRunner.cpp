// Runs one conformance suite of the script API inside the real client-host:
// a project whose entry script loads the harness (lib/conformance.lua) and
// the suite, on a private X server, with a writable folder of its own. The
// suite writes one line per test and a closing "done" line to a results
// file, then ends the program. Exit code 0 when the program ended by itself,
// every test passed and the closing line is there.
//
//   conformance_runner <client-host> <suite.lua> <lib folder> <fixtures folder>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "support/ChildProcess.h"
#include "support/ClientRun.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::XvfbDisplay;

namespace {

// A Lua string literal of any text.
std::string quoted(const std::string& text) { return "[==[" + text + "]==]"; }

std::string entryScript(const std::string& lib, const std::string& suite, const std::string& results) {
    return "local ok, err = pcall(function()\n"
           "  local T = dofile(" + quoted(lib + "/conformance.lua") + ")\n"
           "  T.start(" + quoted(results) + ", " + quoted(suite) + ")\n"
           "end)\n"
           "if not ok then\n"
           "  local f = io.open(" + quoted(results) + ", 'a') f:write('not ok loading: ', tostring(err), '\\n') f:close()\n"
           "  cc.Director:getInstance():endToLua()\n"
           "end\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: conformance_runner <client-host> <suite.lua> <lib folder> <fixtures folder>\n";
        return 2;
    }
    const std::string host = argv[1], suite = argv[2], lib = argv[3], fixtures = argv[4];
    TempDir dir;
    const std::string results = dir.file("results.txt");
    testing_support::writeScriptTree(dir, entryScript(lib, suite, results));
    fs::copy(fixtures, dir.file("project/res"), fs::copy_options::recursive);
    fs::create_directories(dir.file("writable"));

    // An address opener that notes what it was asked to open, found first
    // in the program's PATH.
    const std::string opened = dir.file("opened.txt");
    dir.write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + opened + "'\n");
    fs::permissions(dir.file("bin/xdg-open"), fs::perms::owner_all);
    const char* path = std::getenv("PATH");

    XvfbDisplay x("1024x768x24");
    ChildProcess child = ChildProcess::spawn(
        host, {"client-host", "-workdir", dir.file("project"), "-writable-path", dir.file("writable")},
        {"DISPLAY=" + x.name(), "PATH=" + dir.file("bin") + ":" + (path ? path : "/usr/bin:/bin"),
         "CONFORMANCE_OPENED=" + opened, "LANG=de_DE.UTF-8", "LANGUAGE=", "LC_ALL=", "LC_MESSAGES="});
    const bool ended = child.waitExit(std::chrono::seconds(90));
    if (!ended) child.stop();

    const std::string report = readFile(results);
    std::cout << report;
    if (!ended) {
        std::cout << "not ok: the suite did not end within 90 s\n";
        return 1;
    }
    if (!child.exited() || child.exitCode() != 0) {
        std::cout << "not ok: client-host ended with " << (child.exited() ? "code " : "signal ")
                  << (child.exited() ? child.exitCode() : child.termSignal()) << "\n";
        return 1;
    }
    if (report.find("\ndone ") == std::string::npos && report.rfind("done ", 0) != 0) {
        std::cout << "not ok: the suite wrote no closing line\n";
        return 1;
    }
    return report.find("not ok") == std::string::npos ? 0 : 1;
}
