// The layering rule of the source tree, kept by the build: every include of a
// project file goes downward through the rooms of the table below (or stays
// in its own room). The first case scans the real tree and lists each include
// that breaks the rule with its file and line; the others feed the checker
// small trees of their own, so that a checker that lets a bad include through
// fails here too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {

// ---------------------------------------------------------------------------
// The rooms, top down (docs/ARCHITECTURE.md, section 2). A file may include
// the files of its own room and of every room on a lower level; rooms on one
// level are peers and include nothing of each other. A prefix ending in "*/"
// makes each of its sub-folders a room of its own on that level. A file
// belongs to the room of the longest prefix that holds it.
struct Room {
    const char* prefix;
    int level;
};

const Room kRooms[] = {
    {"app/", 90},
    {"src/app-shell/", 80},
    {"src/multi-window/", 70},
    {"src/script-extras/", 70},
    {"src/script-registry/", 70},
    // The binding room: the aggregators at its top (the engine's register-all
    // functions, the core manual registration's extender table), then the
    // class families, each a peer of the others, then what several families
    // share.
    {"src/engine-bindings/", 62},
    {"src/engine-bindings/*/", 61},
    {"src/engine-bindings/common/", 60},
    // The runtime, with the binding kit in binding/.
    {"src/script-runtime/", 50},
    {"engine/", 40},
    {"lua-modules/", 40},
    {"platform/", 30},
};

// Narrower rules inside a room: the files below `prefix` include project
// files only from the listed places.
struct OnlyFrom {
    const char* prefix;
    std::vector<const char*> allowed;
};

const OnlyFrom kNarrowerRules[] = {
    // The binding kit needs only the runtime and the engine's base.
    {"src/script-runtime/binding/", {"src/script-runtime/", "engine/base/"}},
};

// The top folders whose code the rule covers, and the others an include may
// name (code that names those breaks the rule: they are in no room).
const char* const kScannedFolders[] = {"app", "src", "engine", "platform", "lua-modules"};
const char* const kOtherFolders[] = {"tests", "bench", "cmake", "scripts", "docs", "sample"};

// ---------------------------------------------------------------------------
// The checker.

struct RoomOf {
    std::string name;  // the room's folder ("src/engine-bindings/sprite/"); empty when none
    int level = 0;
};

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

RoomOf roomOf(const std::string& path) {
    RoomOf best;
    size_t bestLength = 0;
    for (const Room& room : kRooms) {
        std::string prefix = room.prefix;
        std::string name = prefix;
        bool eachSubFolder = prefix.size() >= 2 && prefix.compare(prefix.size() - 2, 2, "*/") == 0;
        if (eachSubFolder) {
            prefix.erase(prefix.size() - 2);
            if (!startsWith(path, prefix)) continue;
            size_t slash = path.find('/', prefix.size());
            if (slash == std::string::npos) continue;  // a file of the parent folder itself
            name = path.substr(0, slash + 1);
        } else if (!startsWith(path, prefix)) {
            continue;
        }
        // A sub-folder room counts as long as its real name, so that a named
        // room below it (common/) wins over the pattern.
        size_t length = eachSubFolder ? name.size() - 1 : name.size();
        if (length > bestLength) {
            bestLength = length;
            best = {name, room.level};
        }
    }
    return best;
}

struct Include {
    std::string file;    // relative to the tree's root
    int line = 0;
    std::string target;  // the project file it names, relative to the root
    std::string text;    // as written
};

// Every include of a project file in the code files below the scanned
// folders. An include names a project file when its text starts with a top
// folder of the tree ("engine/base/Ref.h"), or when it is relative and the
// file exists beside the including file; anything else (system headers,
// generated headers) is no project file.
// The include on a line: its opening character ('"' or '<') and its text;
// false for any other line.
bool parseInclude(const std::string& line, char* open, std::string* text) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return false;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return false;
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (line[i] != '"' && line[i] != '<')) return false;
    *open = line[i];
    size_t end = line.find(*open == '"' ? '"' : '>', i + 1);
    if (end == std::string::npos) return false;
    *text = line.substr(i + 1, end - i - 1);
    return true;
}

bool namesTopFolder(const std::string& text) {
    for (const char* top : kScannedFolders) {
        if (startsWith(text, std::string(top) + "/")) return true;
    }
    for (const char* top : kOtherFolders) {
        if (startsWith(text, std::string(top) + "/")) return true;
    }
    return false;
}

std::vector<Include> projectIncludes(const fs::path& root) {
    std::vector<Include> includes;
    for (const char* top : kScannedFolders) {
        fs::path folder = root / top;
        if (!fs::is_directory(folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            std::string extension = entry.path().extension().string();
            if (extension != ".h" && extension != ".hpp" && extension != ".cpp" && extension != ".cc" &&
                extension != ".c" && extension != ".inl") {
                continue;
            }
            std::string file = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string line;
            int number = 0;
            while (std::getline(in, line)) {
                ++number;
                char open = 0;
                std::string text;
                if (!parseInclude(line, &open, &text)) continue;
                std::string target = namesTopFolder(text) ? text : "";
                if (target.empty() && open == '"') {
                    fs::path beside = entry.path().parent_path() / text;
                    if (fs::exists(beside)) target = fs::relative(fs::weakly_canonical(beside), root).generic_string();
                }
                if (target.empty()) continue;
                includes.push_back({file, number, target, text});
            }
        }
    }
    std::sort(includes.begin(), includes.end(), [](const Include& a, const Include& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    return includes;
}

// Why the include breaks the rule; empty when it keeps it.
std::string offence(const Include& include) {
    RoomOf from = roomOf(include.file);
    RoomOf to = roomOf(include.target);
    if (from.name.empty()) return "the including file is in no room of the table";
    if (to.name.empty()) return "it names a file in no room of the table";
    for (const OnlyFrom& rule : kNarrowerRules) {
        if (!startsWith(include.file, rule.prefix)) continue;
        bool allowed = false;
        for (const char* prefix : rule.allowed) allowed = allowed || startsWith(include.target, prefix);
        if (!allowed) return std::string(rule.prefix) + " includes only from its own list";
    }
    if (from.name == to.name || from.level > to.level) return "";
    return from.name + " may not include " + to.name + (from.level == to.level ? " (peers)" : " (upward)");
}

// One line per include that breaks the rule: "file:line: #include "text": why".
std::vector<std::string> layeringReport(const fs::path& root) {
    std::vector<std::string> report;
    for (const Include& include : projectIncludes(root)) {
        std::string why = offence(include);
        if (!why.empty()) {
            report.push_back(include.file + ":" + std::to_string(include.line) + ": #include \"" + include.text +
                             "\": " + why);
        }
    }
    return report;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// ---------------------------------------------------------------------------

TEST(Layering, EveryIncludeOfTheTreeGoesDownward) {
    fs::path root = CLIENT_SOURCE_ROOT;
    ASSERT_TRUE(fs::is_directory(root / "src")) << root;
    // The scan must see the tree, or an empty report proves nothing.
    EXPECT_GT(projectIncludes(root).size(), 1000u);
    std::vector<std::string> report = layeringReport(root);
    EXPECT_TRUE(report.empty()) << "Includes across the layering rule:\n" << joined(report);
}

TEST(Layering, AFakeTreeWithOneBadIncludeGetsExactlyThatReport) {
    TempDir tree;
    tree.write("engine/base/Ref.h", "#pragma once\n");
    tree.write("engine/scene/Node.h", "#pragma once\n#include \"engine/base/Ref.h\"\n#include <vector>\n");
    tree.write("src/script-runtime/LuaStack.h", "#pragma once\n#include \"engine/scene/Node.h\"\n");
    tree.write("engine/scene/Node.cpp",
               "#include \"engine/scene/Node.h\"\n"
               "\n"
               "  #  include \"src/script-runtime/LuaStack.h\"\n"
               "// #include \"src/app-shell/AppDelegate.h\" in a comment is no include\n");
    tree.write("src/app-shell/AppDelegate.cpp", "#include \"src/script-runtime/LuaStack.h\"\n#include \"BuildSettings.h\"\n");

    EXPECT_EQ(joined(layeringReport(tree.path())),
              "engine/scene/Node.cpp:3: #include \"src/script-runtime/LuaStack.h\": "
              "engine/ may not include src/script-runtime/ (upward)\n");
}

// The rule itself, include by include: the including file, what it names,
// and whether that keeps the rule.
struct Case {
    const char* file;
    const char* target;
    bool keeps;
};

const Case kCases[] = {
    // Downward and within a room.
    {"app/main.cpp", "src/app-shell/AppMain.h", true},
    {"src/app-shell/AppDelegate.cpp", "src/multi-window/manager/Manager.h", true},
    {"src/script-registry/ScriptBindingRegistry.cpp", "src/engine-bindings/sprite/SpriteBindings.h", true},
    {"src/engine-bindings/EngineBindings.cpp", "src/engine-bindings/node/NodeBindings.h", true},
    {"src/engine-bindings/sprite/SpriteManual.cpp", "src/engine-bindings/common/BlendFunc.h", true},
    {"src/engine-bindings/sprite/SpriteManual.cpp", "src/engine-bindings/sprite/SpriteBindings.h", true},
    {"src/engine-bindings/sprite/SpriteManual.cpp", "src/script-runtime/binding/CallingConvention.h", true},
    {"src/script-runtime/binding/Bind.h", "src/script-runtime/ClassIdentity.h", true},
    {"src/script-runtime/binding/BindTypes.h", "engine/base/Ref.h", true},
    {"src/script-runtime/LuaEngine.cpp", "engine/scene/Node.h", true},
    {"src/script-runtime/ChunkLoader.cpp", "lua-modules/LuaModules.h", true},
    {"engine/view/Application.cpp", "platform/Window.h", true},
    // Upward.
    {"engine/scene/Node.cpp", "src/script-runtime/LuaStack.h", false},
    {"platform/Window.cpp", "engine/base/Ref.h", false},
    {"src/script-runtime/LuaStack.cpp", "src/engine-bindings/node/NodeBindings.h", false},
    {"src/engine-bindings/sprite/SpriteManual.cpp", "src/engine-bindings/EngineBindings.h", false},
    {"src/engine-bindings/common/BlendFunc.cpp", "src/engine-bindings/sprite/SpriteBindings.h", false},
    // Peers.
    {"src/multi-window/manager/Manager.cpp", "src/script-extras/http/HTTPRequest.h", false},
    {"src/engine-bindings/sprite/SpriteManual.cpp", "src/engine-bindings/renderer/RendererBindings.h", false},
    {"engine/base/Ref.cpp", "lua-modules/LuaModules.h", false},
    // The kit's own list: nothing of the engine above its base.
    {"src/script-runtime/binding/BindTypes.h", "engine/scene/Node.h", false},
    // Outside every room.
    {"src/engine-bindings/sprite/SpriteManual.cpp", "tests/support/LuaTestHost.h", false},
};

TEST(Layering, TheRuleIncludeByInclude) {
    for (const Case& c : kCases) {
        Include include{c.file, 1, c.target, c.target};
        EXPECT_EQ(offence(include).empty(), c.keeps) << c.file << " -> " << c.target << ": " << offence(include);
    }
}

}  // namespace
