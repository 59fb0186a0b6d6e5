#pragma once
// What both fuzzers' programs share: the stage they run on (a folder of
// their own as the working folder, dialogs answered by the recording back
// end, a private X server with a GL view), the seeds printed in full, the
// findings lists they replay, and Lua tables of host functions.
#include <memory>
#include <string>
#include <vector>

#include <lua.hpp>

namespace engine {
class GLViewImpl;
}

namespace testing_support {
class TempDir;
class XvfbDisplay;
}  // namespace testing_support

namespace fuzz {

class FuzzStage {
public:
    /// `name` titles the GL view; `logLines` prints the engine's log (else
    /// it is quiet).
    FuzzStage(const std::string& name, bool logLines);
    ~FuzzStage();
    FuzzStage(const FuzzStage&) = delete;
    FuzzStage& operator=(const FuzzStage&) = delete;

    const std::string& folder() const;
    /// The GL view on the private display, made on the first call (in the
    /// process that draws: a child made by fork makes its own); null when
    /// none can be made.
    engine::GLViewImpl* view();

private:
    std::string _name;
    std::unique_ptr<testing_support::TempDir> _sandbox;
    std::unique_ptr<testing_support::XvfbDisplay> _display;
    engine::GLViewImpl* _view = nullptr;
    bool _viewTried = false;
};

/// The options both fuzzers take.
struct RunOptions {
    double seconds = 60;  // --seconds
    double seed = -1;     // --seed (from the clock when none is given)
    int round = 0;        // --round
    int lastCase = 0;     // --case
    double limit = 2.0;   // --limit: seconds one call or file may take
    bool verbose = false; // --verbose
    bool findings = false;  // --findings
};

/// Reads argv[*i] when it is one of the shared options (moving *i past its
/// value); false for any other word.
bool readRunOption(int argc, char** argv, int* i, RunOptions* options);
/// Ends the program (status 2) for a word no option knows.
[[noreturn]] void unknownOption(const std::string& program, const std::string& word);
/// A seed from the clock when none was given.
void seedFromClock(RunOptions* options);

/// A seed or other number with every digit (a replay needs them all).
std::string numberText(double value);

/// One entry of a findings list: {seed = S, round = R, case = K, note = "..."}.
struct Finding {
    double seed = 0;
    int round = 0;
    int fileCase = 0;
    std::string note;
};

/// The entries of a findings list (a Lua file returning them); empty, with
/// a line from `program`, when it cannot be read.
std::vector<Finding> readFindings(const std::string& path, const std::string& program);

/// Pushes a new table holding `functions` (ended by a null name).
void pushFunctionTable(lua_State* L, const luaL_Reg* functions);

}  // namespace fuzz
