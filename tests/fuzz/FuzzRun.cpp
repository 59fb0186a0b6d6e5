/*
 * Sets up the stage a fuzzer runs on and the helpers both fuzzer programs share. A FuzzStage moves
 * the process into a temporary folder, routes dialogs and the log, and starts a private X server
 * whose pid the crash report will end. It makes its GL view only on the first view() call. The
 * remaining functions turn argv into RunOptions and carry seeds into and out of replay lines and
 * findings lists.
 */
#include "FuzzRun.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <sstream>

#include "FuzzWatch.h"
#include "engine/base/Log.h"
#include "engine/view/GLViewImpl.h"
#include "platform/Dialogs.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

namespace fuzz {

FuzzStage::FuzzStage(const std::string& name, bool logLines) : _name(name), _sandbox(new testing_support::TempDir()) {
    // Everything a script or a file writes lands in a folder of its own;
    // dialogs answer from the recording back end instead of waiting for a
    // person.
    if (chdir(_sandbox->path().c_str()) != 0) std::exit(2);
    setenv(platform::kDialogRecordVariable, (_sandbox->path() + "/dialogs.jsonl").c_str(), 1);
    if (logLines) {
        engine::setLogSink([](const std::string& line) { say("  log: " + line); });
    } else {
        engine::setLogSink([](const std::string&) {});
    }
    // A private X server for the GL view (ended with any report).
    _display.reset(new testing_support::XvfbDisplay("320x240x24"));
    setenv("DISPLAY", _display->name().c_str(), 1);
    // Registering the X server's pid lets a crash or timeout report send it SIGTERM, so a dying
    // fuzzer leaves no server behind.
    endWithReport(_display->pid());
}

engine::GLViewImpl* FuzzStage::view() {
    // _viewTried keeps a failed creation from being retried on every call; a null view stays null.
    if (!_viewTried) {
        _viewTried = true;
        _view = engine::GLViewImpl::createWithRect(_name, engine::Rect(0, 0, 64, 64));
        if (_view) _view->retain();
    }
    return _view;
}

FuzzStage::~FuzzStage() {
    if (_view) {
        _view->end();
        _view->release();
    }
}

const std::string& FuzzStage::folder() const { return _sandbox->path(); }

bool readRunOption(int argc, char** argv, int* i, RunOptions* o) {
    const std::string word = argv[*i];
    // A missing value reads as 0 and leaves *i in place, e.g. a trailing --seed sets the seed to
    // 0.
    auto next = [&]() -> double { return *i + 1 < argc ? std::atof(argv[++*i]) : 0; };
    if (word == "--seconds") o->seconds = next();
    else if (word == "--seed") o->seed = next();
    else if (word == "--round") o->round = static_cast<int>(next());
    else if (word == "--case") o->lastCase = static_cast<int>(next());
    else if (word == "--limit") o->limit = next();
    else if (word == "--verbose") o->verbose = true;
    else if (word == "--findings") o->findings = true;
    else return false;
    return true;
}

void unknownOption(const std::string& program, const std::string& word) {
    say(program + ": unknown option " + word);
    std::exit(2);
}

void seedFromClock(RunOptions* options) {
    // Only a negative seed, the default -1, is replaced; the modulus keeps clock seeds below
    // 1000000007.
    if (options->seed < 0) options->seed = static_cast<double>(std::time(nullptr) % 1000000007);
}

std::string numberText(double value) {
    std::ostringstream out;
    // 17 significant digits let a double round-trip through text, e.g. 0.1 prints as
    // 0.10000000000000001, so a replay gets the same seed.
    out.precision(17);
    out << value;
    return out.str();
}

std::vector<Finding> readFindings(const std::string& path, const std::string& program) {
    std::vector<Finding> out;
    lua_State* L = luaL_newstate();
    if (luaL_dofile(L, path.c_str()) != 0 || !lua_istable(L, -1)) {
        say(program + ": cannot read " + path);
        lua_close(L);
        return out;
    }
    // Reads entries 1, 2, ... up to the first slot that is not a table, so a gap ends the list.
    for (int i = 1;; ++i) {
        lua_rawgeti(L, -1, i);
        if (!lua_istable(L, -1)) break;
        Finding f;
        lua_getfield(L, -1, "seed");
        f.seed = lua_tonumber(L, -1);
        lua_getfield(L, -2, "round");
        f.round = static_cast<int>(lua_tonumber(L, -1));
        lua_getfield(L, -3, "case");
        f.fileCase = static_cast<int>(lua_tonumber(L, -1));
        lua_getfield(L, -4, "note");
        f.note = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        // Pops the four fields and the entry itself, leaving the list table on top for the next
        // index.
        lua_pop(L, 5);
        out.push_back(f);
    }
    lua_close(L);
    return out;
}

void pushFunctionTable(lua_State* L, const luaL_Reg* functions) {
    lua_newtable(L);
    for (const luaL_Reg* f = functions; f->name; ++f) {
        lua_pushcfunction(L, f->func);
        lua_setfield(L, -2, f->name);
    }
}

}  // namespace fuzz
