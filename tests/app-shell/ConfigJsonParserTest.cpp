/*
 * Tests ConfigJsonParser, which reads a config.json file into a view size, a name, an entry
 * script, ports, flags, a window offset and a list of screen sizes, keeping its defaults for
 * anything missing, mistyped or out of range. Reading again overwrites the single values but
 * appends to the screen list. The tests then pass the parsed values to a ProjectConfig through
 * applyToProjectConfig. The built-in ScreenSizePresets list and its lookup are checked at the end.
 */
#include "src/app-shell/ConfigJsonParser.h"

#include <functional>

#include <gtest/gtest.h>
#include <rapidjson/error/error.h>

#include "engine/files/FileUtils.h"
#include "src/app-shell/ProjectConfig.h"
#include "src/app-shell/ScreenSizePresets.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using testing_support::LogCapture;
using testing_support::TempDir;
using S = engine::Size;
using P = engine::Vec2;

// Every test gets its own temporary folder, so config files written by one test never reach
// another.
class ConfigJsonParserTest : public ::testing::Test {
protected:
    // A parser with its defaults after reading `json` from a file.
    ConfigJsonParser parse(const std::string& json) {
        // A fresh parser for each call, so earlier documents leave nothing behind.
        ConfigJsonParser parser;
        parser.read(dir.write("config.json", json));
        return parser;
    }

    TempDir dir;
};

// The values a parser holds when nothing valid was read: no screen sizes, a 960 x 640 view, name
// "simulator", an empty entry, landscape, ports 6010, 6020 and 1024, and a (0, 0) offset.
void expectDefaults(const ConfigJsonParser& p) {
    EXPECT_TRUE(p.screenSizes().empty());
    EXPECT_EQ(p.viewSize(), S(960, 640));
    EXPECT_EQ(p.name(), "simulator");
    EXPECT_EQ(p.entry(), "");
    EXPECT_TRUE(p.isLandscape());
    EXPECT_FALSE(p.isWindowTop());
    EXPECT_EQ(p.consolePort(), 6010);
    EXPECT_EQ(p.uploadPort(), 6020);
    EXPECT_EQ(p.debugPort(), 1024);
    EXPECT_FALSE(p.showConsole());
    EXPECT_EQ(p.windowOffset(), P(0, 0));
}

struct DocumentCase {
    const char* label;
    const char* json;
    std::function<void(const ConfigJsonParser&)> expect;
};

TEST_F(ConfigJsonParserTest, Documents) {
    // The cases show the parser's rules. A width and height are taken only together, as
    // non-negative integers, with the larger side stored first: 640 x 1136 becomes 1136 x 640. A
    // window offset likewise needs both parts, each non-negative. A port of 0, or one too large
    // for an int, keeps the default. A root or init_cfg that is not an object is ignored as a
    // whole.
    const DocumentCase cases[] = {
        {"example file",
         R"({"init_cfg": {"width": 1136, "height": 640, "isLandscape": true, "showConsole": true},
             "simulator_screen_size": [{"title": "iPad", "width": 768, "height": 1024}]})",
         [](auto& p) {
             EXPECT_EQ(p.viewSize(), S(1136, 640));
             EXPECT_TRUE(p.showConsole());
             ASSERT_EQ(p.screenSizes().size(), 1u);
             EXPECT_EQ(p.screenSizes()[0].title, "iPad");
             EXPECT_EQ(p.screenSizes()[0].width, 768);
             EXPECT_EQ(p.screenSizes()[0].height, 1024);
             EXPECT_EQ(p.name(), "simulator");
             EXPECT_EQ(p.consolePort(), 6010);
         }},
        {"every key",
         R"({"init_cfg": {"width": 800, "height": 600, "name": "poker", "isLandscape": false, "entry": "src/a.lua",
             "consolePort": 7010, "debugPort": 9229, "uploadPort": 7020, "isWindowTop": true,
             "showConsole": true, "winOffsetX": 10, "winOffsetY": 20}})",
         [](auto& p) {
             EXPECT_EQ(p.viewSize(), S(800, 600));
             EXPECT_EQ(p.name(), "poker");
             EXPECT_FALSE(p.isLandscape());
             EXPECT_EQ(p.entry(), "src/a.lua");
             EXPECT_EQ(p.consolePort(), 7010);
             EXPECT_EQ(p.debugPort(), 9229);
             EXPECT_EQ(p.uploadPort(), 7020);
             EXPECT_TRUE(p.isWindowTop());
             EXPECT_TRUE(p.showConsole());
             EXPECT_EQ(p.windowOffset(), P(10, 20));
         }},
        {"portrait size is swapped", R"({"init_cfg": {"width": 640, "height": 1136}})",
         [](auto& p) { EXPECT_EQ(p.viewSize(), S(1136, 640)); }},
        {"width as a string", R"({"init_cfg": {"width": "1136", "height": 640}})",
         [](auto& p) { EXPECT_EQ(p.viewSize(), S(960, 640)); }},
        {"negative height", R"({"init_cfg": {"width": 1136, "height": -640}})",
         [](auto& p) { EXPECT_EQ(p.viewSize(), S(960, 640)); }},
        {"fractional width", R"({"init_cfg": {"width": 1136.5, "height": 640}})",
         [](auto& p) { EXPECT_EQ(p.viewSize(), S(960, 640)); }},
        {"width alone", R"({"init_cfg": {"width": 1136}})", [](auto& p) { EXPECT_EQ(p.viewSize(), S(960, 640)); }},
        {"only winOffsetX", R"({"init_cfg": {"winOffsetX": 30}})",
         [](auto& p) { EXPECT_EQ(p.windowOffset(), P(0, 0)); }},
        {"negative winOffsetY", R"({"init_cfg": {"winOffsetX": 30, "winOffsetY": -1}})",
         [](auto& p) { EXPECT_EQ(p.windowOffset(), P(0, 0)); }},
        {"wrong types are ignored",
         R"({"init_cfg": {"name": 5, "isLandscape": "false", "entry": true, "consolePort": "7000",
             "uploadPort": 1.5, "debugPort": -3, "isWindowTop": 1, "showConsole": null}})",
         [](auto& p) { expectDefaults(p); }},
        {"port 0 keeps the default", R"({"init_cfg": {"consolePort": 0, "uploadPort": 0, "debugPort": 0}})",
         [](auto& p) { expectDefaults(p); }},
        {"port beyond an int is ignored", R"({"init_cfg": {"consolePort": 4294967295}})",
         [](auto& p) { EXPECT_EQ(p.consolePort(), 6010); }},
        {"init_cfg not an object", R"({"init_cfg": [1, 2], "simulator_screen_size": {}})",
         [](auto& p) { expectDefaults(p); }},
        {"root not an object", R"([{"init_cfg": {"name": "x"}}])", [](auto& p) { expectDefaults(p); }},
        {"root a number", "42", [](auto& p) { expectDefaults(p); }},
        {"empty screen list", R"({"simulator_screen_size": []})", [](auto& p) { expectDefaults(p); }},
        {"bad array elements are skipped",
         R"({"simulator_screen_size": [
             {"title": "A", "width": 1, "height": 2},
             {"width": 3, "height": 4},
             {"title": "C", "width": "5", "height": 6},
             {"title": "D", "width": 7},
             {"title": 8, "width": 9, "height": 10},
             {"title": "F", "width": -1, "height": 11},
             {"title": "G", "width": 3000000000, "height": 12},
             5, "text", null, [],
             {"title": "L", "width": 13, "height": 14}]})",
         [](auto& p) {
             // Of the entries, only A and L have a string title and two integer sides that are
             // non-negative and fit an int (3000000000 does not), so every other entry is skipped
             // without stopping the list.
             ASSERT_EQ(p.screenSizes().size(), 2u);
             EXPECT_EQ(p.screenSizes()[0].title, "A");
             EXPECT_EQ(p.screenSizes()[1].title, "L");
             EXPECT_EQ(p.screenSizes()[1].width, 13);
             EXPECT_EQ(p.screenSizes()[1].height, 14);
         }},
        {"unknown keys are fine", R"({"other": 1, "init_cfg": {"x": {}, "name": "n"}})",
         [](auto& p) { EXPECT_EQ(p.name(), "n"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // SCOPED_TRACE puts the label into any failure raised inside the lambda.
        c.expect(parse(c.json));
    }
}

TEST_F(ConfigJsonParserTest, MissingOrEmptyFileChangesNothingSilently) {
    // Also one searched for where there is none (the process-wide parser
    // looks before the project's folder is known).
    engine::FileUtils::setDelegate(new engine::FileUtils());
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(dir.path() + "/");
    LogCapture log;
    ConfigJsonParser parser;
    // An absent file, an empty file and an empty path, where the file search finds no config.json,
    // must all leave the defaults and write nothing to the log.
    parser.read(dir.file("absent.json"));
    parser.read(dir.write("empty.json", ""));
    parser.read("");
    expectDefaults(parser);
    EXPECT_EQ(log.lines(), std::vector<std::string>());
    engine::FileUtils::destroyInstance();
}

TEST_F(ConfigJsonParserTest, InvalidJsonIsLoggedAndChangesNothing) {
    struct Case {
        const char* json;
        rapidjson::ParseErrorCode code;
    };
    const Case cases[] = {
        {R"({"init_cfg": {"name": "x",}})", rapidjson::kParseErrorObjectMissName},
        {R"({"init_cfg": })", rapidjson::kParseErrorValueInvalid},
        {R"({"init_cfg": {}} trailing)", rapidjson::kParseErrorDocumentRootNotSingular},
        {"  \n", rapidjson::kParseErrorDocumentEmpty},
    };
    for (const auto& c : cases) {
        ConfigJsonParser parser;
        // A valid file is read first, so the test can show that a failed read keeps what was
        // already parsed instead of resetting to the defaults.
        std::string good = dir.write("good.json", R"({"init_cfg": {"name": "first"}})");
        parser.read(good);
        std::string bad = dir.write("bad.json", c.json);
        LogCapture log;
        parser.read(bad);
        // The log line gives the path and rapidjson's error code as a number, for example
        // kParseErrorDocumentEmpty for a file holding only whitespace.
        EXPECT_EQ(log.lines(), std::vector<std::string>{"read json file " + bad + " failed because of " +
                                                         std::to_string(static_cast<int>(c.code))})
            << c.json;
        EXPECT_EQ(parser.name(), "first");
        // Still the default size, because the good file set only the name.
        EXPECT_EQ(parser.viewSize(), S(960, 640));
    }
}

TEST_F(ConfigJsonParserTest, ReadingTwiceDoublesOnlyTheScreenList) {
    std::string path = dir.write("config.json", R"({"init_cfg": {"width": 1024, "height": 768, "name": "n"},
        "simulator_screen_size": [{"title": "A", "width": 1, "height": 2}, {"title": "B", "width": 3, "height": 4}]})");
    ConfigJsonParser parser;
    parser.read(path);
    parser.read(path);
    // Two entries per read, and the second read appends them again: 2 + 2 = 4, with A and B
    // repeated at indices 2 and 3.
    ASSERT_EQ(parser.screenSizes().size(), 4u);
    EXPECT_EQ(parser.screenSizes()[2].title, "A");
    EXPECT_EQ(parser.screenSizes()[3].title, "B");
    // Single values are overwritten by the second read with the same data, so they stay unchanged.
    EXPECT_EQ(parser.viewSize(), S(1024, 768));
    EXPECT_EQ(parser.name(), "n");
}

TEST_F(ConfigJsonParserTest, EmptyPathLooksUpConfigJsonThroughTheFileSearch) {
    dir.write("config.json", R"({"init_cfg": {"name": "found"}})");
    // A fresh file search rooted at the folder.
    engine::FileUtils::setDelegate(new engine::FileUtils());
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(dir.path() + "/");

    ConfigJsonParser parser;
    parser.read("");
    EXPECT_EQ(parser.name(), "found");
    // The process-wide parser reads it once when it is created.
    EXPECT_EQ(ConfigJsonParser::getInstance()->name(), "found");
    EXPECT_EQ(ConfigJsonParser::getInstance(), ConfigJsonParser::getInstance());

    engine::FileUtils::destroyInstance();
}

TEST_F(ConfigJsonParserTest, AppliedToTheProjectConfiguration) {
    {
        ConfigJsonParser parser = parse(R"({"init_cfg": {"width": 640, "height": 1136, "isLandscape": false,
            "consolePort": 7010, "uploadPort": 7020, "showConsole": true, "winOffsetX": 5, "winOffsetY": 6,
            "entry": "src/main.lua"}})");
        ProjectConfig config(PathStyle::posix());
        config.setProjectDir("/g");
        // The parser holds 1136 x 640, and because isLandscape is false the frame is applied as
        // 640 x 1136; the entry is joined to the "$(PROJDIR)/" prefix.
        parser.applyToProjectConfig(config);
        EXPECT_EQ(config.getFrameSize(), S(640, 1136));
        EXPECT_EQ(config.getConsolePort(), 7010);
        EXPECT_EQ(config.getFileUploadPort(), 7020);
        EXPECT_TRUE(config.isShowConsole());
        EXPECT_EQ(config.getWindowOffset(), P(5, 6));
        EXPECT_EQ(config.getScriptFile(), "$(PROJDIR)/src/main.lua");
    }
    {
        // Defaults: a landscape 960 x 640 frame, and an empty entry normalised.
        ProjectConfig config(PathStyle::posix());
        // Portrait mode, an entry and a console set on the command line are all overridden by a
        // parser that read nothing: landscape 960 x 640, no console, and an empty entry, which
        // becomes just "$(PROJDIR)/".
        config.parseArguments({"prog", "-portrait", "-entry", "x.lua", "-console", "enable"});
        ConfigJsonParser().applyToProjectConfig(config);
        EXPECT_EQ(config.getFrameSize(), S(960, 640));
        EXPECT_FALSE(config.isShowConsole());
        EXPECT_EQ(config.getScriptFile(), "$(PROJDIR)/");
    }
    {
        // A view size with a zero side is kept by the parser but not taken.
        ConfigJsonParser parser = parse(R"({"init_cfg": {"width": 0, "height": 500}})");
        // The larger side goes first even when the other side is zero: 0 < 500 gives 500 x 0.
        EXPECT_EQ(parser.viewSize(), S(500, 0));
        ProjectConfig config(PathStyle::posix());
        parser.applyToProjectConfig(config);
        // A size with a zero side is not applied, so the frame keeps its 960 x 640 default.
        EXPECT_EQ(config.getFrameSize(), S(960, 640));
    }
}

TEST(ScreenSizePresets, BuiltInListAndFind) {
    auto* presets = ScreenSizePresets::getInstance();
    // Fourteen presets, indices 0 to 13; get(14) lies past the end and returns a preset with an
    // empty title.
    ASSERT_EQ(presets->count(), 14);
    EXPECT_EQ(presets->get(0).title, "iPhone 3Gs (320x480)");
    EXPECT_EQ(presets->get(4).title, "iPhone 6Plus (1242x2208)");
    EXPECT_EQ(presets->get(13).title, "Android (1080x1920)");
    EXPECT_EQ(presets->get(13).width, 1080);
    EXPECT_EQ(presets->get(13).height, 1920);
    EXPECT_EQ(presets->get(14).title, "");
    for (int i = 0; i < presets->count(); ++i) {
        ScreenSize s = presets->get(i);
        EXPECT_LT(s.width, s.height) << s.title;
        // Every preset is taller than it is wide, and find returns its own index for each one.
        EXPECT_EQ(presets->find(S(s.width, s.height)), i) << s.title;
    }
    // find matches either orientation (960 x 640 and 640 x 960 both give 1), still finds index 2
    // for sizes with fractional parts, and gives -1 when nothing matches, 0 x 0 included.
    const std::pair<S, int> finds[] = {
        {S(960, 640), 1}, {S(640, 960), 1}, {S(1000, 1000), -1}, {S(1136.9f, 640.2f), 2}, {S(2208, 1242), 4},
        {S(0, 0), -1},
    };
    for (const auto& f : finds) EXPECT_EQ(presets->find(f.first), f.second) << f.first.width << "x" << f.first.height;
}

}  // namespace
