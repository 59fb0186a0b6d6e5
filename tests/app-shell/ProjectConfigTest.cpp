/*
 * Checks ProjectConfig from the command-line words it parses through to the words it writes back.
 * Most tests build a configuration with parsed, then compare its getters, the output of
 * makeArguments or makeCommandLine, or the lines dump logs against fixed values. Path tests run in
 * both POSIX and Windows styles: a path inside the project folder is stored behind the $(PROJDIR)
 * macro, and the real-path getters expand it. Round-trip tests split makeCommandLine output with
 * CommandLine::split into a fresh configuration and compare the two. Language-data tests swap the
 * process-wide loader and localization managers, and restore or destroy them at the end.
 */
#include "src/app-shell/ProjectConfig.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "engine/studio/LocalizationManager.h"
#include "src/app-shell/CommandLine.h"
#include "src/app-shell/SimulatorWin.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using Words = std::vector<std::string>;
using testing_support::LogCapture;

// Put before the option words by parsed and relaunched, so the list has the same shape as a real
// argument vector, with the program path first.
const char kProgram[] = "/usr/bin/client-host";

// Parses `args` after the program's own path into a fresh configuration.
ProjectConfig parsed(const Words& args, PathStyle style = PathStyle::posix()) {
    ProjectConfig config(style);
    // The program path leads, as in argv, so the options that follow are read from the second word
    // on.
    Words words = {kProgram};
    words.insert(words.end(), args.begin(), args.end());
    config.parseArguments(words);
    return config;
}

// In both styles the script file and writable path start as the macro plus that style's separator,
// e.g. "$(PROJDIR)/" or "$(PROJDIR)\", while the project folder and real writable path are empty.
// The other values are the defaults later tests fall back to, such as 960x640, scale 1 and ports
// 6010 and 6020.
TEST(ProjectConfigDefaults, FreshConfiguration) {
    for (PathStyle style : {PathStyle::posix(), PathStyle::windows()}) {
        ProjectConfig config(style);
        const std::string macroDir = std::string("$(PROJDIR)") + style.separator();
        EXPECT_EQ(config.getProjectDir(), "");
        EXPECT_EQ(config.getScriptFile(), macroDir);
        EXPECT_EQ(config.getWritablePath(), macroDir);
        EXPECT_EQ(config.getPackagePath(), "");
        EXPECT_EQ(config.getWritableRealPath(), "");
        EXPECT_EQ(config.getFrameSize(), engine::Size(960, 640));
        EXPECT_FLOAT_EQ(config.getFrameScale(), 1.0f);
        EXPECT_FALSE(config.isShowConsole());
        EXPECT_FALSE(config.isWriteDebugLogToFile());
        EXPECT_EQ(config.getWindowOffset(), engine::Vec2(0, 0));
        EXPECT_EQ(config.getDebuggerType(), ProjectConfig::kDebuggerNone);
        EXPECT_TRUE(config.isAppMenu());
        EXPECT_FALSE(config.isResizeWindow());
        EXPECT_FALSE(config.isRetinaDisplay());
        EXPECT_EQ(config.getDebugLogFileName(), "debug.log");
        EXPECT_EQ(config.debugLogPath(), "debug.log");
        EXPECT_EQ(config.getConsolePort(), 6010);
        EXPECT_EQ(config.getFileUploadPort(), 6020);
        EXPECT_EQ(config.getListenAddress(), "");
        EXPECT_TRUE(config.getSearchPaths().empty());
        EXPECT_TRUE(config.getFirstSearchPaths().empty());
        EXPECT_EQ(config.getLanguageDataPath(), "");
    }
}

// Portable paths, in both path styles.
struct PathCase {
    const char* label;
    PathStyle style;
    Words args;
    // scriptFile and writablePath are the stored forms, with $(PROJDIR) standing for a path inside
    // the project folder; scriptReal and writableReal are the expanded forms.
    std::string projectDir, scriptFile, scriptReal, writablePath, writableReal;
};

TEST(ProjectConfigPaths, NormalisedAndExpanded) {
    const PathStyle win = PathStyle::windows(), posix = PathStyle::posix();
    // Windows cases turn forward slashes into backslashes and give folders a trailing separator.
    // With workdir C:\game, C:/game/src/a.lua is stored as $(PROJDIR)\src\a.lua, while
    // D:\other\main.lua stays absolute. A bare "C:" is treated as relative and lands after the
    // macro. On POSIX, workdir /g does not collapse /game/main.lua, because the match is by whole
    // folder, not by text. An entry given before -workdir is still collapsed once the folder is
    // known.
    const PathCase cases[] = {
        {"windows workdir", win, {"-workdir", "C:/game"},
         R"(C:\game\)", R"($(PROJDIR)\)", R"(C:\game\)", R"($(PROJDIR)\)", R"(C:\game\)"},
        {"windows relative entry", win, {"-workdir", "C:/game", "-entry", "src/main.lua"},
         R"(C:\game\)", R"($(PROJDIR)\src\main.lua)", R"(C:\game\src\main.lua)", R"($(PROJDIR)\)", R"(C:\game\)"},
        {"windows absolute entry elsewhere", win, {"-workdir", R"(C:\game\)", "-entry", R"(D:\other\main.lua)"},
         R"(C:\game\)", R"(D:\other\main.lua)", R"(D:\other\main.lua)", R"($(PROJDIR)\)", R"(C:\game\)"},
        {"windows absolute entry inside", win, {"-workdir", R"(C:\game)", "-entry", "C:/game/src/a.lua"},
         R"(C:\game\)", R"($(PROJDIR)\src\a.lua)", R"(C:\game\src\a.lua)", R"($(PROJDIR)\)", R"(C:\game\)"},
        {"windows writable path elsewhere", win, {"-workdir", "C:/game", "-writable-path", "E:/save"},
         R"(C:\game\)", R"($(PROJDIR)\)", R"(C:\game\)", R"(E:\save\)", R"(E:\save\)"},
        {"windows drive only is relative", win, {"-entry", "C:"},
         "", R"($(PROJDIR)\C:)", R"(C:)", R"($(PROJDIR)\)", ""},
        {"posix workdir", posix, {"-workdir", "/home/u/my game"},
         "/home/u/my game/", "$(PROJDIR)/", "/home/u/my game/", "$(PROJDIR)/", "/home/u/my game/"},
        // On POSIX systems a backslash is a character of a name, not a separator.
        {"posix entry with a backslash in a name", posix, {"-workdir", "/g/", "-entry", R"(src\main.lua)"},
         "/g/", R"($(PROJDIR)/src\main.lua)", R"(/g/src\main.lua)", "$(PROJDIR)/", "/g/"},
        {"posix workdir with a backslash in a name", posix, {"-workdir", R"(/home/u/poker\nights)"},
         R"(/home/u/poker\nights/)", "$(PROJDIR)/", R"(/home/u/poker\nights/)", "$(PROJDIR)/",
         R"(/home/u/poker\nights/)"},
        {"posix absolute entry elsewhere", posix, {"-workdir", "/g", "-entry", "/opt/main.lua"},
         "/g/", "/opt/main.lua", "/opt/main.lua", "$(PROJDIR)/", "/g/"},
        {"posix prefix is a folder, not a text prefix", posix, {"-workdir", "/g", "-entry", "/game/main.lua"},
         "/g/", "/game/main.lua", "/game/main.lua", "$(PROJDIR)/", "/g/"},
        {"posix entry before workdir is collapsed later", posix, {"-entry", "/g/src/a.lua", "-workdir", "/g"},
         "/g/", "$(PROJDIR)/src/a.lua", "/g/src/a.lua", "$(PROJDIR)/", "/g/"},
        {"posix writable inside project", posix, {"-workdir", "/g", "-writable-path", "/g/save"},
         "/g/", "$(PROJDIR)/", "/g/", "$(PROJDIR)/save/", "/g/save/"},
        {"posix entry without project folder", posix, {"-entry", "main.lua"},
         "", "$(PROJDIR)/main.lua", "main.lua", "$(PROJDIR)/", ""},
    };
    for (const auto& c : cases) {
        // Labels each failure with the case it came from, since all cases share one test.
        SCOPED_TRACE(c.label);
        ProjectConfig config = parsed(c.args, c.style);
        EXPECT_EQ(config.getProjectDir(), c.projectDir);
        EXPECT_EQ(config.getScriptFile(), c.scriptFile);
        EXPECT_EQ(config.getScriptFileRealPath(), c.scriptReal);
        EXPECT_EQ(config.getWritablePath(), c.writablePath);
        EXPECT_EQ(config.getWritableRealPath(), c.writableReal);
    }
}

// A relative project folder is taken from the current folder when it is
// given, and stays that folder when the current one changes afterwards (the
// shell enters the project folder; copies it starts get it written back).
TEST(ProjectConfigPaths, ARelativeProjectFolderIsMadeAbsoluteWhenGiven) {
    // The test enters a temporary folder, so relative -workdir values resolve against a known
    // path. It returns to the saved folder before checking, so the expected values prove the
    // folder was fixed when the words were parsed, not when it was read.
    testing_support::TempDir dir;
    char saved[4096];
    // Saves the starting folder so it can be entered again before the checks.
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const std::string here = dir.path();
    struct Case {
        Words args;
        std::string projectDir, writableReal, scriptReal;
    } cases[] = {
        {{"-workdir", "mygame"}, here + "/mygame/", here + "/mygame/", here + "/mygame/"},
        {{"-workdir", "./mygame/./"}, here + "/mygame/", here + "/mygame/", here + "/mygame/"},
        {{"-workdir", "."}, here + "/", here + "/", here + "/"},
        {{"-workdir", "../up"}, here + "/../up/", here + "/../up/", here + "/../up/"},
        {{"-workdir", "mygame", "-writable-path", "save", "-entry", "src/main.lua"}, here + "/mygame/",
         here + "/mygame/save/", here + "/mygame/src/main.lua"},
        {{"-workdir", "/abs/game"}, "/abs/game/", "/abs/game/", "/abs/game/"},
    };
    std::vector<ProjectConfig> configs;
    // All configurations are parsed while the temporary folder is still current.
    for (const Case& c : cases) configs.push_back(parsed(c.args));
    ProjectConfig set;
    // setProjectDir and applyFolderArgument also resolve a relative name against the current
    // folder at the moment of the call.
    set.setProjectDir("mygame");
    ProjectConfig folder;
    applyFolderArgument(folder, {kProgram, "mygame"});
    ASSERT_EQ(chdir(saved), 0);  // the shell enters the project folder later
    for (size_t i = 0; i < configs.size(); ++i) {
        // The second word is the -workdir value, which serves as the trace label.
        SCOPED_TRACE(cases[i].args[1]);
        // "./mygame/./" drops its "." segments, but "../up" keeps its ".." segment, giving here +
        // "/../up/".
        EXPECT_EQ(configs[i].getProjectDir(), cases[i].projectDir);
        EXPECT_EQ(configs[i].getWritableRealPath(), cases[i].writableReal);
        EXPECT_EQ(configs[i].getScriptFileRealPath(), cases[i].scriptReal);
    }
    // Both were made absolute while the temporary folder was current, so leaving it has no effect
    // on them.
    EXPECT_EQ(set.getProjectDir(), here + "/mygame/");
    EXPECT_EQ(folder.getProjectDir(), here + "/mygame/");
    // Written back for a copy of the program, the folder stays the same.
    const ProjectConfig copy = parsed(CommandLine::split(configs[4].makeCommandLine(ProjectConfig::kArgAll)));
    // configs[4] is the case with a writable path and an entry. Its written-back line names
    // absolute folders, so parsing it from another current folder gives the same project and
    // writable paths.
    EXPECT_EQ(copy.getProjectDir(), here + "/mygame/");
    EXPECT_EQ(copy.getWritableRealPath(), here + "/mygame/save/");
}

// A project folder whose name holds a backslash can be entered.
TEST(ProjectConfigPaths, ProjectFolderWithABackslashCanBeEntered) {
    testing_support::TempDir dir;
    // A backslash in a POSIX name is an ordinary character. The folder must come back unchanged,
    // with only a trailing slash added.
    const std::string folder = dir.path() + "/tables\\night";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ProjectConfig config = parsed({"-workdir", folder});
    EXPECT_EQ(config.getProjectDir(), folder + "/");
    struct stat st;
    // stat succeeding shows the stored path still names the real folder on disk.
    EXPECT_EQ(stat(config.getProjectDir().c_str(), &st), 0);
}

TEST(ProjectConfigPaths, DebugLogPathInsideOrOutsideTheProject) {
    // A relative log name is joined to the project folder; an absolute one is kept as given.
    EXPECT_EQ(parsed({"-workdir", "/g", "-write-debug-log", "my log.txt"}).debugLogPath(), "/g/my log.txt");
    EXPECT_EQ(parsed({"-workdir", "/g", "-write-debug-log", "/var/log/x.log"}).debugLogPath(), "/var/log/x.log");
    // In Windows style the join uses a backslash, and a path with a drive such as D:\d.log counts
    // as absolute.
    EXPECT_EQ(parsed({"-workdir", "C:/g", "-write-debug-log", "d.log"}, PathStyle::windows()).debugLogPath(),
              R"(C:\g\d.log)");
    EXPECT_EQ(parsed({"-workdir", "C:/g", "-write-debug-log", R"(D:\d.log)"}, PathStyle::windows()).debugLogPath(),
              R"(D:\d.log)");
}

// Every option, with its malformed values.
struct OptionCase {
    const char* label;
    Words args;
    // Receives the configuration parsed from args and makes its own checks.
    std::function<void(const ProjectConfig&)> expect;
};

TEST(ProjectConfigOptions, EachOptionAndItsEdgeCases) {
    using S = engine::Size;
    using P = engine::Vec2;
    // Malformed resolutions, such as a missing or zero side, leave 960x640 in place. -landscape
    // after -resolution 100x200 gives 960x640, not the swapped 200x100. A zero, negative or
    // non-numeric scale keeps 1.0. The second -console case shows that a later option overrides an
    // earlier one and that values are compared case-sensitively. -position without both numbers
    // keeps 0,0. An unknown debugger name leaves the earlier kind in place.
    const OptionCase cases[] = {
        {"resolution", {"-resolution", "1280x720"}, [](auto& c) { EXPECT_EQ(c.getFrameSize(), S(1280, 720)); }},
        {"resolution without width", {"-resolution", "x720"}, [](auto& c) { EXPECT_EQ(c.getFrameSize(), S(960, 640)); }},
        {"resolution without x", {"-resolution", "1280"}, [](auto& c) { EXPECT_EQ(c.getFrameSize(), S(960, 640)); }},
        {"resolution zero width", {"-resolution", "0x720"}, [](auto& c) { EXPECT_EQ(c.getFrameSize(), S(960, 640)); }},
        {"resolution without height", {"-resolution", "1280x"}, [](auto& c) { EXPECT_EQ(c.getFrameSize(), S(960, 640)); }},
        {"portrait", {"-portrait"}, [](auto& c) { EXPECT_EQ(c.getFrameSize(), S(640, 960)); }},
        {"landscape after resolution", {"-resolution", "100x200", "-landscape"},
         [](auto& c) { EXPECT_EQ(c.getFrameSize(), S(960, 640)); }},
        {"scale", {"-scale", "0.5"}, [](auto& c) { EXPECT_FLOAT_EQ(c.getFrameScale(), 0.5f); }},
        {"scale zero", {"-scale", "0"}, [](auto& c) { EXPECT_FLOAT_EQ(c.getFrameScale(), 1.0f); }},
        {"scale negative", {"-scale", "-1"}, [](auto& c) { EXPECT_FLOAT_EQ(c.getFrameScale(), 1.0f); }},
        {"scale not a number", {"-scale", "big"}, [](auto& c) { EXPECT_FLOAT_EQ(c.getFrameScale(), 1.0f); }},
        {"console enable", {"-console", "enable"}, [](auto& c) { EXPECT_TRUE(c.isShowConsole()); }},
        {"console compared exactly", {"-console", "enable", "-console", "ENABLE"},
         [](auto& c) { EXPECT_FALSE(c.isShowConsole()); }},
        {"debug log", {"-write-debug-log", "run.log"}, [](auto& c) {
             // One -write-debug-log word turns logging on and stores the name as given.
             EXPECT_TRUE(c.isWriteDebugLogToFile());
             EXPECT_EQ(c.getDebugLogFileName(), "run.log");
         }},
        {"position", {"-position", "100,0"}, [](auto& c) { EXPECT_EQ(c.getWindowOffset(), P(100, 0)); }},
        {"position negative", {"-position", "-3,4"}, [](auto& c) { EXPECT_EQ(c.getWindowOffset(), P(-3, 4)); }},
        {"position without x", {"-position", ",5"}, [](auto& c) { EXPECT_EQ(c.getWindowOffset(), P(0, 0)); }},
        {"position without comma", {"-position", "7"}, [](auto& c) { EXPECT_EQ(c.getWindowOffset(), P(0, 0)); }},
        {"debugger codeide", {"-debugger", "codeide"}, [](auto& c) { EXPECT_EQ(c.getDebuggerType(), 2); }},
        {"debugger studio", {"-debugger", "studio"}, [](auto& c) { EXPECT_EQ(c.getDebuggerType(), 3); }},
        {"debugger unknown keeps the kind", {"-debugger", "studio", "-debugger", "ldt"},
         [](auto& c) { EXPECT_EQ(c.getDebuggerType(), 3); }},
        {"switches", {"-app-menu", "-resize-window", "-retina-display"}, [](auto& c) {
             // These switches take no value, so all three are read in a row.
             EXPECT_TRUE(c.isAppMenu());
             EXPECT_TRUE(c.isResizeWindow());
             EXPECT_TRUE(c.isRetinaDisplay());
         }},
        {"listen", {"-listen", "0.0.0.0:6010"}, [](auto& c) { EXPECT_EQ(c.getListenAddress(), "0.0.0.0:6010"); }},
        {"search path keeps inner empty items", {"-search-path", "a;;b;"},
         [](auto& c) { EXPECT_EQ(c.getSearchPaths(), (Words{"a", "", "b"})); }},
        {"search path replaces", {"-search-path", "a;b", "-search-path", ";c"},
         [](auto& c) { EXPECT_EQ(c.getSearchPaths(), (Words{"", "c"})); }},
        {"first search path", {"-first-search-path", "x;y"}, [](auto& c) {
             // -first-search-path fills its own list and leaves the ordinary search paths empty.
             EXPECT_EQ(c.getFirstSearchPaths(), (Words{"x", "y"}));
             EXPECT_TRUE(c.getSearchPaths().empty());
         }},
        {"empty search path", {"-search-path", ""}, [](auto& c) { EXPECT_TRUE(c.getSearchPaths().empty()); }},
        {"a rejected value is still consumed", {"-resolution", "-portrait"},
         [](auto& c) { EXPECT_EQ(c.getFrameSize(), S(960, 640)); }},
        {"options are case-sensitive", {"-Portrait", "-WORKDIR", "/g"}, [](auto& c) {
             // -Portrait and -WORKDIR are unknown, so "/g" is then read as a stray word and no
             // project folder is set.
             EXPECT_EQ(c.getFrameSize(), S(960, 640));
             EXPECT_EQ(c.getProjectDir(), "");
         }},
        {"stray words are skipped", {"stray", "-portrait", "words"},
         [](auto& c) { EXPECT_EQ(c.getFrameSize(), S(640, 960)); }},
        {"value missing at the end stops", {"-scale", "0.5", "-workdir"}, [](auto& c) {
             // -workdir is the last word and has no value, so it is dropped, while the -scale
             // before it still applies.
             EXPECT_FLOAT_EQ(c.getFrameScale(), 0.5f);
             EXPECT_EQ(c.getProjectDir(), "");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case parses a fresh configuration, so no case sees the settings of another.
        c.expect(parsed(c.args));
    }
}

// -port logs a notice and takes no value, so the -portrait after it is read as its own option and
// gives 640x960.
TEST(ProjectConfigOptions, PortLogsAndTakesNoValue) {
    LogCapture log;
    ProjectConfig config = parsed({"-port", "-portrait"});
    EXPECT_TRUE(log.has("TODO:"));
    EXPECT_EQ(config.getFrameSize(), engine::Size(640, 960));
}

TEST(ProjectConfigOptions, LanguageDataPathPicksTheManagerBySuffix) {
    // The loader is process-wide, so the program's own loader is saved here and put back at the
    // end of the test.
    const ProjectConfig::LanguageDataLoader program = ProjectConfig::languageDataLoaderInUse();
    std::vector<std::pair<std::string, bool>> loads;
    // Records each call instead of loading anything, so the test sees the path and the
    // JSON-or-binary choice made for each value.
    ProjectConfig::setLanguageDataLoader([&](const std::string& path, bool json) { loads.emplace_back(path, json); });
    ProjectConfig config = parsed({"-language-data-path", "lang/zh.json", "-language-data-path", "lang/zh.bin",
                                   "-language-data-path", "zh.JSON"});
    // The suffix check is case-sensitive: "zh.JSON" goes to the binary form (false).
    const std::vector<std::pair<std::string, bool>> expected = {
        {"lang/zh.json", true}, {"lang/zh.bin", false}, {"zh.JSON", false}};
    EXPECT_EQ(loads, expected);
    EXPECT_EQ(config.getLanguageDataPath(), "");  // acts at once, nothing stored
    // Without a loader the option only consumes its value.
    ProjectConfig::setLanguageDataLoader(nullptr);
    // With no loader set, "-portrait" is still taken as the option's value, so the size stays
    // 960x640.
    EXPECT_EQ(parsed({"-language-data-path", "-portrait"}).getFrameSize(), engine::Size(960, 640));
    // Puts the program's loader back so later tests load files for real.
    ProjectConfig::setLanguageDataLoader(program);
}

// The program's loader: the JSON file's texts by key through the current
// manager, as the layout readers ask for them; the binary form refused.
TEST(ProjectConfigOptions, LanguageDataLoadsTheManagerTheReadersAsk) {
    using studio::LocalizationHelper;
    testing_support::TempDir dir;
    // The file holds one text, an empty text, a number and an object, to show how each kind of
    // value is looked up.
    const std::string zh = dir.write("zh.json", R"({"Deal": "\u53d1\u724c", "Fold": "", "count": 5, "nested": {}})");
    const std::string en = dir.write("en.json", R"({"Deal": "Deal!"})");
    const std::string broken = dir.write("broken.json", "[\"Deal\"]");
    const std::string binary = dir.write("zh.bin", std::string("\0\1\2", 3));
    LogCapture log;

    parsed({"-language-data-path", zh});
    studio::ILocalizationManager* current = LocalizationHelper::getCurrentManager();
    EXPECT_EQ(current, studio::JsonLocalizationManager::getInstance());
    EXPECT_FALSE(LocalizationHelper::isBinManager());
    // The escaped text in the file comes back as its UTF-8 bytes.
    EXPECT_EQ(current->getLocalizationString("Deal"), "\xe5\x8f\x91\xe7\x89\x8c");
    // An empty text is returned as empty, not replaced by its key.
    EXPECT_EQ(current->getLocalizationString("Fold"), "");
    // A number, an object, a missing key and the empty key each read as the key itself.
    for (const char* key : {"count", "nested", "missing", ""}) EXPECT_EQ(current->getLocalizationString(key), key);
    // A successful load logs nothing.
    EXPECT_TRUE(log.lines().empty());

    // Another file replaces the texts; one that cannot be read keeps them.
    parsed({"-language-data-path", en});
    // The new file replaces the whole set of texts: "Fold" is no longer present, so it reads as
    // its own key.
    EXPECT_EQ(LocalizationHelper::getCurrentManager()->getLocalizationString("Deal"), "Deal!");
    EXPECT_EQ(LocalizationHelper::getCurrentManager()->getLocalizationString("Fold"), "Fold");
    // A JSON array and a missing file both log the same message and leave the English texts in
    // place.
    for (const std::string& unreadable : {broken, dir.file("missing.json")}) {
        parsed({"-language-data-path", unreadable});
        EXPECT_TRUE(log.has("JsonLocalizationManager::initLanguageData - cannot read " + unreadable +
                            ": not a JSON object of texts"));
        EXPECT_EQ(LocalizationHelper::getCurrentManager()->getLocalizationString("Deal"), "Deal!");
    }

    // The binary form is not read: its manager is current, and every key
    // reads as itself.
    parsed({"-language-data-path", binary});
    // The binary form is refused with a log line that names the file.
    EXPECT_TRUE(log.has("BinLocalizationManager::initLanguageData - " + binary +
                        " is not read: binary language data is not supported, give a .json file of key to text"));
    // The binary manager is made current even though nothing was read.
    EXPECT_EQ(LocalizationHelper::getCurrentManager(), studio::BinLocalizationManager::getInstance());
    EXPECT_TRUE(LocalizationHelper::isBinManager());
    EXPECT_EQ(LocalizationHelper::getCurrentManager()->getLocalizationString("Deal"), "Deal");

    // Clears the current manager and destroys both singletons, so later tests start with no
    // localization state.
    LocalizationHelper::setCurrentManager(nullptr, false);
    studio::BinLocalizationManager::destroyInstance();
    studio::JsonLocalizationManager::destroyInstance();
}

TEST(ProjectConfigFrame, SizeScaleAndOrientation) {
    ProjectConfig config;
    // Neither size is stored, because each has a side that is zero or below zero.
    config.setFrameSize(engine::Size(0, 100));
    config.setFrameSize(engine::Size(100, -1));
    EXPECT_EQ(config.getFrameSize(), engine::Size(960, 640));
    // A zero scale is refused, so the scale stays 1.0.
    config.setFrameScale(0);
    EXPECT_FLOAT_EQ(config.getFrameScale(), 1.0f);

    // The default 960x640 is wider than tall, so it counts as landscape.
    EXPECT_TRUE(config.isLandscapeFrame());
    config.changeFrameOrientationToPortrait();
    EXPECT_EQ(config.getFrameSize(), engine::Size(640, 960));
    EXPECT_TRUE(config.isPortraitFrame());
    config.changeFrameOrientationToPortrait();  // already portrait
    EXPECT_EQ(config.getFrameSize(), engine::Size(640, 960));
    config.changeFrameOrientationToLandscape();
    EXPECT_EQ(config.getFrameSize(), engine::Size(960, 640));
    config.changeFrameOrientationToLandscape();  // already landscape
    EXPECT_EQ(config.getFrameSize(), engine::Size(960, 640));

    // A square frame is neither landscape nor portrait.
    config.setFrameSize(engine::Size(500, 500));
    EXPECT_FALSE(config.isLandscapeFrame());
    EXPECT_FALSE(config.isPortraitFrame());
}

TEST(ProjectConfigArguments, RelaunchLineOfAWindowsProject) {
    // With workdir C:\game\, the entry and writable path expand to the same folder when written.
    // The backslash before each closing quote is doubled, so splitting does not read it as an
    // escaped quote.
    ProjectConfig config = parsed({"-workdir", R"(C:\game\)"}, PathStyle::windows());
    EXPECT_EQ(config.makeCommandLine(ProjectConfig::kArgAll),
              R"(-workdir "C:\game\\" -entry "C:\game\\" -writable-path "C:\game\\" -resolution 960x640 -console disable)");
    // A configuration with nothing set writes only what is always written.
    EXPECT_EQ(ProjectConfig(PathStyle::posix()).makeCommandLine(ProjectConfig::kArgAll),
              "-resolution 960x640 -console disable");
}

// A configuration with every setting, for the mask table.
ProjectConfig everything() {
    // Every value is set so each mask bit has words to write. The folder and log name contain
    // blanks so quoting can be checked, and 0.333 shows the scale cut to two decimals.
    return parsed({"-workdir", "/home/u/my game", "-entry", "src/main.lua", "-writable-path", "/tmp/save",
                   "-resolution", "1280x720", "-scale", "0.333", "-write-debug-log", "debug log.txt", "-console",
                   "enable", "-position", "10,20", "-debugger", "studio", "-listen", "127.0.0.1:6010",
                   "-search-path", "a b;c/", "-first-search-path", "/f/"});
}

TEST(ProjectConfigArguments, EachMaskBitWritesItsWords) {
    const ProjectConfig config = everything();
    // Bits 0x4 and 0x80 write nothing for this configuration. The relative log name is written
    // joined to the project folder, and the scale 0.333 is written as 0.33.
    const std::pair<unsigned, Words> cases[] = {
        {0x0, {}},
        {0x1, {"-workdir", R"("/home/u/my game/")"}},
        {0x2, {"-entry", R"("/home/u/my game/src/main.lua")"}},
        {0x4, {}},
        {0x8, {"-writable-path", R"("/tmp/save/")"}},
        {0x10, {"-resolution", "1280x720"}},
        {0x20, {"-scale", "0.33"}},
        {0x40, {"-console", "enable"}},
        {0x80, {}},
        {0x100, {"-write-debug-log", R"("/home/u/my game/debug log.txt")"}},
        {0x200, {"-position", "10,20"}},
        {0x400, {"-debugger", "studio"}},
        {0x800, {"-listen", "127.0.0.1:6010"}},
        {0x1000, {"-search-path", R"("a b;c/")"}},
        {0x2000, {"-first-search-path", R"("/f/")"}},
        // The debug log comes before the console.
        {0x140, {"-write-debug-log", R"("/home/u/my game/debug log.txt")", "-console", "enable"}},
    };
    // The failing mask is printed in hex to match the table.
    for (const auto& c : cases) EXPECT_EQ(config.makeArguments(c.first), c.second) << std::hex << c.first;
}

TEST(ProjectConfigArguments, ConditionsOfTheOptionalWords) {
    struct Case {
        const char* label;
        Words args;
        unsigned mask;
        Words expected;
    };
    // The scale is written only when it is below 1. A position of 100,0 writes nothing. The
    // console is written even when it is off, as "disable". Inner empty search-path items survive
    // inside the quoted value.
    const Case cases[] = {
        {"scale 1 is not written", {"-scale", "1"}, 0x20, {}},
        {"scale above 1 is not written", {"-scale", "2"}, 0x20, {}},
        {"scale 0.5", {"-scale", "0.5"}, 0x20, {"-scale", "0.5"}},
        {"a zero coordinate writes no position", {"-position", "100,0"}, 0x200, {}},
        {"position truncated", {"-position", "-5,7"}, 0x200, {"-position", "-5,7"}},
        {"debugger codeide", {"-debugger", "codeide"}, 0x400, {"-debugger", "codeide"}},
        {"no debugger", {}, 0x400, {}},
        {"debug log off", {}, 0x100, {}},
        {"console off", {}, 0x40, {"-console", "disable"}},
        {"inner empty search path", {"-search-path", "a;;b"}, 0x1000, {"-search-path", R"("a;;b")"}},
    };
    for (const auto& c : cases) EXPECT_EQ(parsed(c.args).makeArguments(c.mask), c.expected) << c.label;

    // Width, height and the offset are truncated to integers.
    ProjectConfig config;
    // Truncation is toward zero: 12.9 becomes 12 and -3.7 becomes -3.
    config.setWindowOffset(engine::Vec2(12.9f, -3.7f));
    config.setFrameSize(engine::Size(1023.9f, 767.5f));
    // Mask 0x210 combines the resolution bit 0x10 and the position bit 0x200, and writes the
    // resolution words first.
    EXPECT_EQ(config.makeArguments(0x210), (Words{"-resolution", "1023x767", "-position", "12,-3"}));
}

// The words that makeCommandLine writes, read back as the relaunched program
// reads them.
ProjectConfig relaunched(const ProjectConfig& config) {
    // The program path is added in front so the split line has the same shape as a real argument
    // vector; CommandLine::split keeps quoted words that contain blanks whole.
    std::string line = std::string(kProgram) + " " + config.makeCommandLine(ProjectConfig::kArgAll);
    // The copy uses the same path style, so separators and absolute-path rules match the original.
    ProjectConfig copy(config.pathStyle());
    copy.parseArguments(CommandLine::split(line));
    return copy;
}

// Compares the settings that makeCommandLine writes; the real script path, the menu, window and
// retina switches, and the ports are not compared.
void expectSameSettings(const ProjectConfig& a, const ProjectConfig& b) {
    EXPECT_EQ(a.getProjectDir(), b.getProjectDir());
    EXPECT_EQ(a.getScriptFile(), b.getScriptFile());
    EXPECT_EQ(a.getWritablePath(), b.getWritablePath());
    EXPECT_EQ(a.getWritableRealPath(), b.getWritableRealPath());
    EXPECT_EQ(a.getFrameSize(), b.getFrameSize());
    EXPECT_FLOAT_EQ(a.getFrameScale(), b.getFrameScale());
    EXPECT_EQ(a.isShowConsole(), b.isShowConsole());
    EXPECT_EQ(a.isWriteDebugLogToFile(), b.isWriteDebugLogToFile());
    EXPECT_EQ(a.debugLogPath(), b.debugLogPath());
    EXPECT_EQ(a.getWindowOffset(), b.getWindowOffset());
    EXPECT_EQ(a.getDebuggerType(), b.getDebuggerType());
    EXPECT_EQ(a.getListenAddress(), b.getListenAddress());
    EXPECT_EQ(a.getSearchPaths(), b.getSearchPaths());
    EXPECT_EQ(a.getFirstSearchPaths(), b.getFirstSearchPaths());
}

TEST(ProjectConfigArguments, CommandLineRoundTripRestoresTheSettings) {
    struct Case {
        const char* label;
        PathStyle style;
        Words args;
    };
    // The cases cover trailing separators, blanks inside paths, an inner empty search-path item,
    // an entry outside the project, a relative log name, a UNC first search path and the defaults.
    const Case cases[] = {
        {"posix, blanks and trailing separators", PathStyle::posix(),
         {"-workdir", "/home/u/my game/", "-entry", "src/main.lua", "-writable-path", "/tmp/save dir/",
          "-resolution", "1280x720", "-scale", "0.25", "-write-debug-log", "/var/log/client host.log", "-console",
          "enable", "-position", "10,20", "-debugger", "codeide", "-listen", "127.0.0.1:6010", "-search-path",
          "/a b/;;c/", "-first-search-path", "/first dir/"}},
        {"posix, entry outside the project, relative log", PathStyle::posix(),
         {"-workdir", "/g", "-entry", "/opt/x y/main.lua", "-write-debug-log", "logs/run 1.log", "-portrait",
          "-debugger", "studio"}},
        {"windows, blanks and trailing separators", PathStyle::windows(),
         {"-workdir", R"(C:\Program Files\game\)", "-entry", R"(src\main.lua)", "-writable-path",
          R"(D:\save dir\)", "-resolution", "800x1280", "-scale", "0.5", "-write-debug-log", R"(E:\logs\my log.txt)",
          "-console", "enable", "-position", "-30,40", "-search-path", R"(C:\lib dir\;D:\x\)",
          "-first-search-path", R"(\\server\share\)"}},
        {"defaults", PathStyle::posix(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ProjectConfig config = parsed(c.args, c.style);
        // The relaunched copy must match the original in every compared setting.
        expectSameSettings(relaunched(config), config);
    }
}

TEST(ProjectConfigArguments, DebugLogPathWithABlankSurvivesARelaunch) {
    // The log path has a blank and is followed by another option, so it shows both that quoting
    // keeps the path whole and that the option after it still parses.
    ProjectConfig config = parsed({"-workdir", "/g", "-write-debug-log", "/tmp/my logs/debug.log", "-console", "enable"});
    ProjectConfig copy = relaunched(config);
    EXPECT_EQ(copy.debugLogPath(), "/tmp/my logs/debug.log");
    // If quoting failed, the blank would split the path and shift the words that follow it.
    EXPECT_TRUE(copy.isShowConsole());  // the words after it are not lost
}

TEST(ProjectConfigDump, GoldenLines) {
    ProjectConfig config = everything();
    {
        LogCapture log;
        // dump writes one log line per setting. The scale is printed with two decimals, the log
        // shows its name and then its real path in parentheses, each search path gets its own
        // indented line, and a "\n\n" line closes the block.
        config.dump();
        const Words expected = {
            "Project Config:",
            "    project dir: /home/u/my game/",
            "    writable path: /tmp/save/",
            "    script file: $(PROJDIR)/src/main.lua",
            "    frame size: 1280 x 720",
            "    frame scale: 0.33",
            "    show console: YES",
            "    write debug log: /home/u/my game/debug log.txt (/home/u/my game/debug log.txt)",
            "    listen: 127.0.0.1:6010",
            "    debugger: Studio",
            "    add searching path:",
            "        a b",
            "        c/",
            "\n\n",
        };
        EXPECT_EQ(log.lines(), expected);
    }
    {
        LogCapture log;
        // With nothing set, logging shows "NO ()" and the paths show only the macro.
        ProjectConfig(PathStyle::windows()).dump();
        const Words expected = {
            "Project Config:",
            "    project dir: ",
            R"(    writable path: $(PROJDIR)\)",
            R"(    script file: $(PROJDIR)\)",
            "    frame size: 960 x 640",
            "    frame scale: 1.00",
            "    show console: NO",
            "    write debug log: NO ()",
            "    listen: ",
            "    debugger: none",
            "    add searching path:",
            "\n\n",
        };
        EXPECT_EQ(log.lines(), expected);
    }
    // setDebuggerType stores 1 and 7 directly, without parsing. dump names 1 and 2 and prints
    // "none" for 7.
    const std::pair<int, const char*> kinds[] = {
        {1, "    debugger: Eclipse LDT"}, {2, "    debugger: Code IDE"}, {7, "    debugger: none"}};
    for (const auto& kind : kinds) {
        LogCapture log;
        config.setDebuggerType(kind.first);
        config.dump();
        EXPECT_TRUE(log.has(kind.second)) << kind.first;
    }
}

}  // namespace
