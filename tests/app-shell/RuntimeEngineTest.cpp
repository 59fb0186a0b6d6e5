/*
 * Checks RuntimeEngine's registry of runtimes and how setProjectConfig puts folders in front of
 * the shared FileUtils search paths, and also the log lines RuntimeCCSImpl writes. FileUtils and
 * RuntimeEngine are process-wide singletons, so the fixture points the default resource root at a
 * fresh temporary folder and clears the search paths before and after each test. Without this,
 * paths from one test would remain in the next.
 */
#include "src/app-shell/RuntimeEngine.h"

#include <climits>
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/files/FileUtils.h"
#include "platform/Process.h"
#include "src/app-shell/RuntimeCCSImpl.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using testing_support::LogCapture;
using testing_support::TempDir;
using Paths = std::vector<std::string>;

class RuntimeEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(dir.path());
        files->setSearchPaths({});
    }
    void TearDown() override { files->setSearchPaths({}); }

    TempDir dir;
    engine::FileUtils* files = nullptr;
    // The folder RuntimeFileStore writes into; setProjectConfig puts it at the front of the search
    // paths.
    std::string writeFolder() const { return RuntimeFileStore::getInstance()->getWritePath(); }
};

TEST_F(RuntimeEngineTest, TheStudioRuntimeIsRegisteredOnceUnderType4) {
    RuntimeEngine* runtimes = RuntimeEngine::getInstance();
    RuntimeProtocol* studio = runtimes->getRuntime(4);
    ASSERT_NE(studio, nullptr);
    EXPECT_NE(dynamic_cast<RuntimeCCSImpl*>(studio), nullptr);

    LogCapture log;
    RuntimeCCSImpl* second = RuntimeCCSImpl::create();
    // Type 4 is already taken, so the new runtime is logged and not stored, and the test deletes
    // it itself.
    runtimes->addRuntime(second, 4);
    EXPECT_TRUE(log.has("RuntimeEngine already has Runtime type 4."));
    EXPECT_EQ(runtimes->getRuntime(4), studio);
    delete second;
}

TEST_F(RuntimeEngineTest, WriteFolderIsBelowTheWritablePath) {
    const std::string folder = writeFolder();
    // The write folder is the "debugruntime/" folder under the FileUtils writable path.
    EXPECT_EQ(folder, files->getWritablePath() + "debugruntime/");
}

TEST_F(RuntimeEngineTest, ProjectFoldersGoInFrontOfTheSearchPaths) {
    files->setSearchPaths({"/earlier/"});
    ProjectConfig config;
    config.setProjectDir(dir.path() + "/project");
    config.setFirstSearchPaths({"/first/a", "/first/b"});
    RuntimeEngine::getInstance()->setProjectConfig(config);

    const Paths& paths = files->getSearchPaths();
    // The order is: the write folder, the first search paths with a trailing slash added, the
    // project folder, the earlier paths, and last the resource root.
    Paths expected{writeFolder(), "/first/a/", "/first/b/", dir.path() + "/project/", "/earlier/", dir.path() + "/"};
    EXPECT_EQ(paths, expected);

    // A second drop of the folder adds them to the front again.
    RuntimeEngine::getInstance()->setProjectConfig(config);
    // The four new entries go in front again without removing the old ones, so the earlier list
    // starts at index 4 and its project folder is at index 7.
    ASSERT_EQ(files->getSearchPaths().size(), expected.size() + 4);
    EXPECT_EQ(files->getSearchPaths()[4], writeFolder());
    EXPECT_EQ(files->getSearchPaths()[7], dir.path() + "/project/");
}

TEST_F(RuntimeEngineTest, EmptyPathUsesTheProgramsFolder) {
    RuntimeEngine::getInstance()->setProjectConfig(ProjectConfig());
    std::string exe = platform::executablePath();
    char folder[PATH_MAX];
    // With no project folder, the program's own folder is used. realpath resolves it so the
    // comparison holds even if links are involved.
    ASSERT_NE(realpath(exe.substr(0, exe.find_last_of('/')).c_str(), folder), nullptr);
    const Paths& paths = files->getSearchPaths();
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths[0], writeFolder());
    EXPECT_EQ(paths[1], std::string(folder) + "/");
}

TEST(RuntimeCCSImplTest, StudioFilesAreAnnouncedOthersIgnored) {
    RuntimeCCSImpl runtime;
    struct Case {
        std::string path, expected;
    } cases[] = {
        {"scene/Main.csb", "LOAD Studio FILE (.csb): scene/Main.csb"},
        {"scene/Main.csd", "LOAD Studio FILE (.csd): scene/Main.csd"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // .csb and .csd files each log a line naming their extension and path.
        runtime.startScript(c.path);
        EXPECT_TRUE(log.has(c.expected)) << c.path;
    }
    LogCapture log;
    runtime.startScript("src/main.lua");
    // Other files log nothing.
    EXPECT_TRUE(log.lines().empty());

    rapidjson::Document args, reply;
    // Both calls only log that they are not supported.
    runtime.onClearCompile(args, reply);
    runtime.onPrecompile(args, reply);
    EXPECT_TRUE(log.has("RuntimeProtocol::onClearCompile: NOT SUPPRT"));
    EXPECT_TRUE(log.has("RuntimeProtocol::onPrecompile: NOT SUPPRT"));
}

}  // namespace
