/*
 * Checks how crash dumps are named and placed, and that a crashing process really writes one.
 * crashDumpIdentity joins three parts in parentheses, turning path separators and control
 * characters into underscores and cutting long parts on whole UTF-8 characters. crashDumpFolder
 * and crashDumpPathPrefix put that identity under log/error/ of the writable path. The process
 * tests fork a child that sets the writable path, installs the crash filter, sets the user info
 * and stores through null, in that order. The parent then checks the signal and the files left
 * below a temporary folder.
 */
#include "src/app-shell/CrashDump.h"

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "engine/files/FileUtils.h"
#include "src/app-shell/ConfigJsonParser.h"
#include "src/multi-window/extand/CrashUserInfo.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

using testing_support::ChildProcess;
using testing_support::TempDir;
namespace fs = std::filesystem;

TEST(CrashDumpName, IdentityPartsAreSafeFileNameParts) {
    struct Case {
        std::string first, second, name, identity;
    } cases[] = {
        {"1001", "Ann", "simulator", "(1001)(Ann)(simulator)"},
        {"", "", "simulator", "()()(simulator)"},
        {"../x", "a\\b", "n/m", "(.._x)(a_b)(n_m)"},
        {"..", "/etc/passwd", "", "(..)(_etc_passwd)()"},
        {"line\nbreak", "tab\t", "\x7f", "(line_break)(tab_)(_)"},
        {"Åsa", "李", "simulator", "(Åsa)(李)(simulator)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(crashDumpIdentity(c.first, c.second, c.name), c.identity) << c.first << "|" << c.second;
}

TEST(CrashDumpName, LongPartsAreCutSoTheTimeStillFitsOneFileName) {
    // 300 two-byte characters: the cut may not split one.
    std::string longText;
    for (int i = 0; i < 300; ++i) longText += "é";
    std::string identity = crashDumpIdentity(longText, "x", "simulator");
    // The parenthesised 14-digit time and ".dmp" add 20 bytes, so the identity may use at most 235
    // of the 255 a file name allows.
    EXPECT_LE(identity.size() + std::string("(20260101000000).dmp").size(), 255u);
    EXPECT_EQ(identity.size() % 2, 1u);  // "(" and whole "é"s only
    EXPECT_EQ(identity.rfind("(", 0), 0u);
}

TEST(CrashDumpName, FolderFollowsTheWritablePath) {
    // With or without a trailing slash on the writable path, the folder ends in exactly one slash.
    EXPECT_EQ(crashDumpFolder("/home/u/.local/share/client-host/"), "/home/u/.local/share/client-host/log/error/");
    EXPECT_EQ(crashDumpFolder("/data/w"), "/data/w/log/error/");
    EXPECT_EQ(crashDumpPathPrefix("/w/", "1", "2", "n"), "/w/log/error/(1)(2)(n)");
}

// Files below `root`, as paths relative to it.
std::vector<std::string> filesBelow(const std::string& root) {
    std::vector<std::string> out;
    // Recursive, so a dump that escaped into any subfolder is still counted.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) out.push_back(fs::relative(entry.path(), root).string());
    return out;
}

// A real invalid access, which the undefined-behaviour sanitizer must not
// stop before it happens.
__attribute__((no_sanitize_undefined)) void storeThroughNull() {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

// A child that prepares the dump like the client does, then crashes.
ChildProcess crashingChild(const std::string& writable, const std::string& first, const std::string& second) {
    return ChildProcess::fork([=] {
        struct rlimit noCore = {0, 0};
        // A zero core limit keeps the kernel's core file out of the folder, so only the filter's
        // dump is counted.
        setrlimit(RLIMIT_CORE, &noCore);  // the dump is ours; no core file beside it
        engine::FileUtils::getInstance()->setWritablePath(writable);
        // Exit code 3 marks a failed install, which crash reports through its exit code.
        if (!installCrashFilter()) return 3;
        setCrashUserInfo(first, second);
        storeThroughNull();
        return 0;
    });
}

class CrashDumpProcess : public ::testing::Test {
protected:
    // The configuration's name ("simulator" unless a config.json was read before).
    static std::string configName() { return ConfigJsonParser::getInstance()->name(); }
    TempDir dir;
    std::string writable() const { return dir.path() + "/writable/"; }
    void makeDumpFolder() const { fs::create_directories(writable() + "log/error"); }
    void crash(const std::string& first, const std::string& second) {
        ChildProcess child = crashingChild(writable(), first, second);
        ASSERT_TRUE(child.waitExit(std::chrono::seconds(20)));
        // The filter must not swallow the crash: the child has to end by SIGSEGV, not return 0 or
        // 3.
        EXPECT_EQ(child.termSignal(), SIGSEGV) << "exited: " << child.exited() << " code " << child.exitCode();
    }
};

TEST_F(CrashDumpProcess, CrashWritesANamedDumpAndStillDiesByTheSignal) {
    makeDumpFolder();
    crash("1001", "Ann");
    std::vector<std::string> files = filesBelow(dir.path());
    ASSERT_EQ(files.size(), 1u);
    const std::string prefix = "writable/log/error/(1001)(Ann)(" + configName() + ")";
    ASSERT_EQ(files[0].find(prefix), 0u) << files[0];
    EXPECT_TRUE(std::regex_match(files[0].substr(prefix.size()), std::regex(R"(\(\d{14}\)\.dmp)"))) << files[0];
    EXPECT_GT(fs::file_size(dir.path() + "/" + files[0]), 0u);
}

TEST_F(CrashDumpProcess, WithoutTheFolderNothingIsWrittenOrCreated) {
    // Only the writable folder exists; the filter must neither create log/error nor write
    // elsewhere.
    fs::create_directories(writable());
    crash("1001", "Ann");
    EXPECT_TRUE(filesBelow(dir.path()).empty());
    EXPECT_FALSE(fs::exists(writable() + "log"));
}

TEST_F(CrashDumpProcess, ScriptGivenPartsCannotMoveTheDump) {
    makeDumpFolder();
    // log/x exists, so a dump path joined from "../x" unchanged would reach a real folder.
    fs::create_directories(writable() + "log/x");
    crash("../x", "../../../escaped");
    std::vector<std::string> files = filesBelow(dir.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(fs::path(files[0]).parent_path().string(), "writable/log/error");
    EXPECT_EQ(files[0].find("writable/log/error/(.._x)(.._.._.._escaped)(" + configName() + ")("), 0u) << files[0];
}

}  // namespace
